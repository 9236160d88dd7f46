#include "runtime/global.h"

#include <cstring>

#include <curl/curl.h>

#include "messages/textfill.h"

namespace TarvoBinary {

namespace {

const char *const k_sharedMemoryKey = "tarvo_share_mem_binary_and_engine";
const int k_sharedMemorySize = 2048;
// Runs starting and ending at the same moment race on the segment's key file and lock;
// such a failure passes within moments, so it is tried again before it counts.
const int k_segmentAttempts = 5;
const int k_segmentPauseMs = 50;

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

// ---- The transfer library ----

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
