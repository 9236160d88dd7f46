#include "runtime/global.h"

#include <QProcess>
#include <QRegularExpression>

#include <cstring>

#include "messages/textfill.h"

namespace TarvoBinary {

namespace {

const char *const k_sharedMemoryKey = "tarvo_share_mem_binary_and_engine";
const int k_sharedMemorySize = 2048;
const int k_shellAttempts = 3;
const char *const k_ownProgramName = "tarvo_bin_x64";

// Lists the command line of every process whose line mentions %1 in any case.
const char *const k_processLinesCommand =
    R"(ps -efww | grep -i %1 | grep -v grep | awk -F" " '{for(i=8;i<=NF;i++) {printf $i " "} printf "\n"}')";

// Process names reach a shell command; only plain program names are accepted.
bool isPlainProgramName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return plain.match(name).hasMatch();
}

} // namespace

bool CGlobal::createSharedMemory()
{
    g_sharedMemory.setKey(QLatin1String(k_sharedMemoryKey));
    if (g_sharedMemory.create(k_sharedMemorySize, QSharedMemory::ReadWrite)) {
        std::memset(g_sharedMemory.data(), 0, static_cast<size_t>(g_sharedMemory.size()));
        return true;
    }
    if (g_sharedMemory.error() == QSharedMemory::AlreadyExists) {
        TARVO_LOG(1, QStringLiteral("Warnning: Create share memory failed because it already exist."));
        return true;
    }
    TARVO_LOG(3, fillPlaceholders(QStringLiteral("Error: Cannot create share memory (%1)"),
                                  {g_sharedMemory.errorString()}));
    return false;
}

bool CGlobal::runShellCommand(const QString &command, QByteArray &output)
{
    for (int attempt = 1; attempt <= k_shellAttempts; ++attempt) {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command}, QIODevice::ReadWrite);
        if (!process.waitForStarted(g_shellWaits.startMs)) {
            TARVO_LOG(1, fillPlaceholders(g_strings.getWarning(WARN_8), {command}));
        } else if (process.waitForFinished(g_shellWaits.finishMs)) {
            output = process.readAllStandardOutput().trimmed();
            return true;
        } else {
            TARVO_LOG(1, fillPlaceholders(
                             QStringLiteral("Timeout reached to get the status of the TARVO "
                                            "service. Process State: %1"),
                             {QString::number(static_cast<int>(process.state()))}));
        }
        process.kill();
        process.waitForFinished(g_shellWaits.finishMs);
        if (attempt == k_shellAttempts)
            break;
        printToConsole(QStringLiteral("Retrying...\n"));
        TARVO_LOG(0, QStringLiteral("Retrying..."));
        waitMs(g_shellWaits.retryPauseMs);
    }
    return false;
}

bool CGlobal::isNameInListing(const QByteArray &listing, const QString &name)
{
    const QString text = QString::fromUtf8(listing);
    if (text.isEmpty() || !text.contains(name, Qt::CaseInsensitive))
        return false;
    if (name != QLatin1String(k_ownProgramName))
        return true;

    // Our own copy is listed too; only a second copy counts. A sudo or su line is the
    // privilege wrapper of a copy that is listed again on its own line.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int copies = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString &first = words.first();
        if (first.endsWith(QLatin1String("sudo")) || first.endsWith(QLatin1String("su")))
            continue;
        ++copies;
    }
    return copies > 1;
}

bool CGlobal::isProcessRunning(const QString &name)
{
    if (!isPlainProgramName(name))
        return false;
    QByteArray listing;
    const QString command = fillPlaceholders(QLatin1String(k_processLinesCommand), {name});
    if (!runShellCommand(command, listing))
        return false;
    return isNameInListing(listing, name);
}

} // namespace TarvoBinary
