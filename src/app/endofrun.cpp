#include "app/endofrun.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <iterator>

#include "app/manager.h"
#include "runtime/global.h"
#include "runtime/trustedpath.h"

namespace TarvoBinary {

namespace {

enum class Outcome { ShutdownUnlessShared, Keep, Shutdown, WaitForEngine };

struct CEndRow
{
    bool failedRun;          // the row is for results below 0, else for 0 and more
    const char *modes[3];    // compared ignoring case; none listed: every mode
    Outcome outcome;
};

// The first row that fits the result and the mode decides.
const CEndRow k_endRows[] = {
    {true, {"sui", "brannic", "express_install"}, Outcome::ShutdownUnlessShared},
    {true, {nullptr, nullptr, nullptr}, Outcome::Keep},
    {false, {"sui", "brannic", nullptr}, Outcome::Shutdown},
    {false, {"console", nullptr, nullptr}, Outcome::Keep},
    {false, {nullptr, nullptr, nullptr}, Outcome::WaitForEngine},
};

bool rowFits(const CEndRow &row, int runResult, const QString &mode)
{
    if (row.failedRun != (runResult < 0))
        return false;
    if (!row.modes[0])
        return true;
    for (const char *word : row.modes) {
        if (word && mode.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool engineRuns()
{
    return CGlobal::isEngineRunning();
}

// The file's path, or an empty one while its folder is refused.
QString exitStatusFilePath()
{
    const QString path = CGlobal::g_binaryTmpDir.filePath(QStringLiteral("binarylog/exitstatus.txt"));
    return CTrustedPath::isTrustedDirectory(QFileInfo(path).absolutePath()) ? path : QString();
}

} // namespace

int CEndOfRun::exitCode(CManager &manager, int runResult)
{
    const QString mode = manager.mode();
    for (const CEndRow &row : k_endRows) {
        if (!rowFits(row, runResult, mode))
            continue;
        switch (row.outcome) {
        case Outcome::ShutdownUnlessShared:
            // A failed run ends with its own result: a shutdown that went well must not
            // make a script take the run for a success.
            if (!manager.otherInstanceRunning() && engineRuns())
                manager.shutdownEngine();
            return runResult;
        case Outcome::Keep:
            return runResult;
        case Outcome::Shutdown:
            return manager.shutdownEngine();
        case Outcome::WaitForEngine:
            while (engineRuns())
                CGlobal::waitMs(CGlobal::g_runWaits.engineCheckMs);
            collectEngineExit();
            {
                const int code = manager.engineExitCode();
                if (mode.compare(QLatin1String("express_install"), Qt::CaseInsensitive) == 0)
                    printExitStatusFile();
                return code;
            }
        }
    }
    return runResult;
}

void CEndOfRun::collectEngineExit()
{
    QProcess *engine = CGlobal::g_process;
    if (engine && engine->state() != QProcess::NotRunning)
        engine->waitForFinished(5000);
}

void CEndOfRun::printExitStatusFile()
{
    QByteArray content;
    const QString path = exitStatusFilePath();
    QFile file(path);
    if (!path.isEmpty() && file.exists()) {
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            content = file.readAll();
            file.close();
        } else {
            TARVO_LOG(2, QStringLiteral("Failed to open the file \"%localappdata%/tarvo/binarylog/exitstatus.txt\""));
        }
    }
    const int end = content.indexOf('\0');
    const QString text = QString::fromUtf8(end < 0 ? content : content.left(end));
    // The file's text ends with an empty line on the console.
    TARVO_SAY(2, text + QLatin1Char('\n'));
}

void CEndOfRun::removeExitStatusFile()
{
    const QString path = exitStatusFilePath();
    if (!path.isEmpty() && QFile::exists(path) && !QFile::remove(path))
        TARVO_LOG(2, QStringLiteral("Failed to remove the file \"%localappdata%/tarvo/binarylog/exitstatus.txt\""));
}

} // namespace TarvoBinary
