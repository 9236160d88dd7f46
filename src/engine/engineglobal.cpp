#include "runtime/global.h"

#include <QRegularExpression>

#include <cstring>

#include <curl/curl.h>

#include "engine/engineprocess.h"
#include "messages/textfill.h"

namespace TarvoBinary {

namespace {

const char *const k_sharedMemoryKey = "tarvo_share_mem_binary_and_engine";
const int k_sharedMemorySize = 2048;
// Runs starting and ending at the same moment race on the segment's key file and lock;
// such a failure passes within moments, so it is tried again before it counts.
const int k_segmentAttempts = 5;
const int k_segmentPauseMs = 50;
const char *const k_ownProgramName = "tarvo_bin_x64";

// Lists the command line of every process whose line mentions %1 in any case.
const char *const k_processLinesCommand =
    R"(ps -efww | grep -i %1 | grep -v grep | awk -F" " '{for(i=8;i<=NF;i++) {printf $i " "} printf "\n"}')";

} // namespace

bool CGlobal::createSharedMemory()
{
    g_sharedMemory.setKey(QLatin1String(k_sharedMemoryKey));
    for (int attempt = 1;; ++attempt) {
        if (g_sharedMemory.create(k_sharedMemorySize, QSharedMemory::ReadWrite)) {
            std::memset(g_sharedMemory.data(), 0, static_cast<size_t>(g_sharedMemory.size()));
            return true;
        }
        if (g_sharedMemory.error() == QSharedMemory::AlreadyExists) {
            TARVO_LOG(1, QStringLiteral("Warnning: Create share memory failed because it already exist."));
            return true;
        }
        if (attempt == k_segmentAttempts)
            break;
        sleepMs(k_segmentPauseMs);
    }
    TARVO_LOG(3, fillPlaceholders(QStringLiteral("Error: Cannot create share memory (%1)"),
                                  {g_sharedMemory.errorString()}));
    return false;
}

void CGlobal::detachSharedMemory()
{
    for (int attempt = 1; g_sharedMemory.isAttached(); ++attempt) {
        // A failure that leaves the object detached only means that another run removed
        // the segment's key file first; one that leaves it attached, that another run
        // held the lock at that moment.
        if (g_sharedMemory.detach() || !g_sharedMemory.isAttached())
            return;
        if (attempt == k_segmentAttempts)
            break;
        sleepMs(k_segmentPauseMs);
    }
    if (!g_sharedMemory.isAttached())
        return;
    const QString text = QStringLiteral(
        "Could not detach TARVO Binary from shared memory. Either the segment does not "
        "exist or it is locked by another process.");
    if (gp_logger)
        TARVO_LOG(3, text);
    else
        printToConsole(text);
}

bool CGlobal::runShellCommand(const QString &command, QByteArray &output)
{
    return runWithRetries(QStringLiteral("sh"), {QStringLiteral("-c"), command}, command, output);
}

bool CGlobal::isNameInListing(const QByteArray &listing, const QString &name, ProgramCounter otherProcessesOf)
{
    const QString text = QString::fromUtf8(listing);
    if (text.isEmpty() || !text.contains(name, Qt::CaseInsensitive))
        return false;
    if (name != QLatin1String(k_ownProgramName))
        return true;

    // Our own copy is listed too; only a second copy counts. A line whose first word is this
    // program is a copy; a wrapper that started one (sudo, su, timeout, strace) is listed
    // again on a line of its own, and so is any other mention of the name. A line that names
    // the program as a path further on is either a wrapper's ("/usr/bin/timeout 300
    // /opt/tarvo/x64/tarvo_bin_x64") or a copy in a folder whose name holds a blank
    // ("/opt/my apps/tarvo/x64/tarvo_bin_x64"): its words cannot tell which, the process
    // table can.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QString ownPathEnd = QLatin1Char('/') + QLatin1String(k_ownProgramName);
    static const QRegularExpression pathFurtherOn(QRegularExpression::escape(ownPathEnd) + QStringLiteral("(\\s|$)"));
    int copies = 0;
    bool undecided = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words.first() == name || words.first().endsWith(ownPathEnd))
            ++copies;
        else
            undecided = undecided || pathFurtherOn.match(line).hasMatch();
    }
    if (copies > 1)
        return true;
    return undecided && otherProcessesOf(name) > 0;
}

bool CGlobal::isProcessRunning(const QString &name)
{
    // Process names reach a shell command; only plain program names are accepted.
    if (!isPlainProcessName(name))
        return false;
    QByteArray listing;
    const QString command = fillPlaceholders(QLatin1String(k_processLinesCommand), {name});
    if (!runShellCommand(command, listing))
        return false;
    return isNameInListing(listing, name);
}

// ---- The engine program and the transfer library ----

bool CGlobal::isEngineRunning()
{
    return isProcessRunning(QLatin1String(k_engineProgramName));
}

int CGlobal::initTransferLibrary()
{
    return static_cast<int>(curl_global_init(CURL_GLOBAL_ALL));
}

void CGlobal::cleanUpTransferLibrary()
{
    // Harmless without a matching init: the library counts the calls.
    curl_global_cleanup();
}

} // namespace TarvoBinary
