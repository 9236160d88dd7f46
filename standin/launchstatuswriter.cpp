/*
 * Plays a list of timed status records into a shared memory segment that another party has
 * created. load() parses the list, start() hands a copy to a detached thread, and that thread
 * waits, writes and notes each step in turn. A step marked "ready" blocks until markReady() has
 * been called from elsewhere in the process. The ready flag is shared by the whole process, so the
 * order of start() and markReady() does not matter.
 */
#include "launchstatuswriter.h"

#include "engine/launchstatus.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QSharedMemory>
#include <QStringList>
#include <QThread>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace TarvoStandin {

namespace {

std::mutex g_readyMutex;
std::condition_variable g_readyChanged;
// Guarded by g_readyMutex and not set back to false here, so later waits return at once.
bool g_ready = false;

void awaitReady()
{
    std::unique_lock<std::mutex> lock(g_readyMutex);
    // The condition covers both a flag set before the wait began and a wake-up without a cause.
    g_readyChanged.wait(lock, [] { return g_ready; });
}

void noteWritten(const QString &notesPath, int status)
{
    if (notesPath.isEmpty())
        return;
    // Opened in append mode and closed again for each status, so the line has left this process's
    // buffer when the function returns and a waiting reader can see it.
    QFile notes(notesPath);
    if (notes.open(QIODevice::WriteOnly | QIODevice::Append))
        notes.write(QByteArray::number(status) + '\n');
}

void writeRecord(QSharedMemory &segment, const CLaunchStatusWriter::CStep &step)
{
    CEngineLaunchStatus record;
    record.marker = CEngineLaunchStatus::k_presentMarker;
    record.status = step.status;
    record.text = step.text;
    // Serialised before the lock is taken, to hold the segment only for the copy.
    const QByteArray bytes = record.toBytes();
    if (!segment.lock()) {
        std::fprintf(stderr, "tarvo_service_x64: cannot lock the launch-status segment\n");
        return;
    }
    // Copies no more than the segment holds, so a longer record is cut off at its end.
    const int size = qMin(bytes.size(), segment.size());
    std::memcpy(segment.data(), bytes.constData(), static_cast<size_t>(size));
    segment.unlock();
}

} // namespace

bool CLaunchStatusWriter::load(const QString &steps, QString &error)
{
    m_steps.clear();
    for (const QString &entry : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        CStep step;
        bool delayOk = false;
        bool statusOk = false;
        if (parts.size() >= 2) {
            // Example: "500:3:Disk: full" gives a delay of 500, status 3 and the text "Disk:
            // full". The text is joined again from the third part on, so it may contain ":", but
            // not ";", which ends the entry.
            step.onceReady = parts.at(0).trimmed() == QLatin1String("ready");
            step.delayMs = step.onceReady ? 0 : parts.at(0).trimmed().toInt(&delayOk);
            delayOk = delayOk || step.onceReady;
            step.status = parts.at(1).trimmed().toInt(&statusOk);
            step.text = parts.mid(2).join(QLatin1Char(':'));
        }
        // Also refuses an entry without ":", as both flags are still false then. On failure the
        // steps read before the bad entry stay in m_steps.
        if (!delayOk || !statusOk || step.delayMs < 0) {
            error = QStringLiteral("launch status entry \"%1\" is no DELAY:STATUS[:TEXT]").arg(entry);
            return false;
        }
        m_steps << step;
    }
    return true;
}

void CLaunchStatusWriter::start()
{
    if (m_steps.isEmpty())
        return;
    // The thread works on copies, so it does not depend on this object still being there.
    const QList<CStep> steps = m_steps;
    const QString notesPath =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("TARVO_STANDIN_LAUNCH_STATUS_NOTES"));
    // Detached: the engine's life is the server's; the segment stays attached to the end.
    std::thread([steps, notesPath]() {
        // Static, so that it lives until the process ends; a local one would detach as soon as the
        // last step is written. It only attaches: the segment has to exist before the thread runs.
        static QSharedMemory segment(QLatin1String(CEngineLaunchStatus::k_segmentKey));
        if (!segment.attach(QSharedMemory::ReadWrite)) {
            std::fprintf(stderr, "tarvo_service_x64: no launch-status segment: %s\n",
                         segment.errorString().toLocal8Bit().constData());
            return;
        }
        for (const CStep &step : steps) {
            if (step.onceReady)
                awaitReady();
            // The pause starts when the step before is finished, so "100:1;200:0" writes at about
            // 100 and 300 ms.
            QThread::msleep(static_cast<unsigned long>(step.delayMs));
            writeRecord(segment, step);
            noteWritten(notesPath, step.status);
        }
    }).detach();
}

void CLaunchStatusWriter::markReady()
{
    {
        // Setting the flag under the mutex keeps a waiter from missing the signal between its
        // check and its sleep.
        std::lock_guard<std::mutex> lock(g_readyMutex);
        g_ready = true;
    }
    g_readyChanged.notify_all();
}

int CLaunchStatusWriter::listenDelayMs()
{
    bool ok = false;
    const int ms = QProcessEnvironment::systemEnvironment()
                       .value(QStringLiteral("TARVO_STANDIN_LISTEN_DELAY_MS"))
                       .toInt(&ok);
    // Unset, unreadable and negative values all mean no pause: "250" gives 250, "-5" and "abc"
    // give 0.
    return ok && ms > 0 ? ms : 0;
}

} // namespace TarvoStandin
