/*
 * Runs an external program without a shell and collects its standard output, with a limited number
 * of attempts. runProgram joins program and arguments into the text shown in messages;
 * runWithRetries takes that text separately from what it really runs. A result of true means that
 * the program finished in time, whatever its exit code, and on false the output argument is left
 * untouched.
 */
#include "runtime/global.h"

#include <QProcess>

#include "messages/textfill.h"

namespace TarvoBinary {

namespace {

const int k_programAttempts = 3;

} // namespace

// The program gets its arguments as they are: a directory that came from outside can never
// become shell syntax or an option of the program.
bool CGlobal::runProgram(const QString &program, const QStringList &arguments, QByteArray &output)
{
    return runWithRetries(program, arguments, (QStringList(program) + arguments).join(QLatin1Char(' ')),
                          output);
}

bool CGlobal::runWithRetries(const QString &program, const QStringList &arguments,
                             const QString &shownCommand, QByteArray &output)
{
    for (int attempt = 1; attempt <= k_programAttempts; ++attempt) {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program, arguments, QIODevice::ReadWrite);
        if (!process.waitForStarted(g_shellWaits.startMs)) {
            TARVO_LOG(1, fillPlaceholders(g_strings.getWarning(WARN_8), {shownCommand}));
        } else if (process.waitForFinished(g_shellWaits.finishMs)) {
            output = process.readAllStandardOutput().trimmed();
            return true;
        } else {
            TARVO_LOG(1, fillPlaceholders(
                             QStringLiteral("Timeout reached to get the status of the TARVO "
                                            "service. Process State: %1"),
                             {QString::number(static_cast<int>(process.state()))}));
        }
        // Reached after a failed start or a timeout. The process is ended and waited for here, so
        // that it is gone before the next attempt starts a new one.
        process.kill();
        process.waitForFinished(g_shellWaits.finishMs);
        // The pause falls only between attempts: three failures make two pauses, and the last
        // returns at once.
        if (attempt == k_programAttempts)
            break;
        TARVO_SAY(0, QStringLiteral("Retrying..."));
        waitMs(g_shellWaits.retryPauseMs);
    }
    return false;
}

} // namespace TarvoBinary
