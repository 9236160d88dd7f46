#include "commands/getlogscmd.h"

#include <QFileInfo>
#include <QProcess>

#include "options/loginoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// Ends a script that is still running before its failure leaves the command.
void endScript(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(-1);
}

} // namespace

CGetLogsCmd::CGetLogsCmd()
{
    m_options.append(new CGetlogsLogDirOption);
    m_options.append(new CGetlogsDebugLogDirOption);
}

CGetLogsCmd::~CGetLogsCmd() = default;

QStringList CGetLogsCmd::scriptArguments(const CSessionSettings &settings)
{
    QStringList arguments{QStringLiteral("-s")};
    if (!settings.logDir.isEmpty())
        arguments << QStringLiteral("--logdir") << settings.logDir;
    if (!settings.debugLogDir.isEmpty())
        arguments << QStringLiteral("--debuglogdir") << settings.debugLogDir;
    return arguments;
}

// The script gets its arguments as they are, never through a shell: a directory from the
// command line stays one argument whatever blanks or quotes it holds.
void CGetLogsCmd::execute(CSessionSettings &settings)
{
    const QString script = CGlobal::g_binaryAppDir.canonicalPath() + QStringLiteral("/gatherlogs.sh");
    if (!QFileInfo::exists(script))
        fail(ERR_33);

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(script, scriptArguments(settings), QIODevice::ReadWrite);
    if (!process.waitForStarted(CGlobal::g_getLogsWaits.startMs)) {
        endScript(process);
        fail(ERR_116);
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(CGlobal::g_getLogsWaits.finishMs)) {
        endScript(process);
        fail(ERR_117);
    }

    QByteArray output = process.readAll();
    const int nul = output.indexOf('\0');
    if (nul >= 0)
        output.truncate(nul);
    TARVO_SAY(0, QString::fromUtf8(output));
    // A script ended by a signal has no exit code to trust.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(ERR_118);
}

}  // namespace TarvoBinary
