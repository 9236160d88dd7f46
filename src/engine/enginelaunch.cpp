#include "runtime/global.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <functional>
#include <new>

#include "engine/launchstatus.h"
#include "engine/sessionmanager.h"
#include "messages/programnames.h"
#include "messages/textfill.h"
#include "runtime/persistenceoperator.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

const int k_startWaitMs = 30000;
const int k_launchChecks = 38;
const int k_checkPauseMs = 1000;
const int k_settlePauseMs = 2000;
const int k_initializingEvery = 10;
// Between the two looks at the process list after a launcher returned 0: far longer than a
// process stays inside execve, short enough that a launcher that started nothing still ends
// the wait within about two seconds.
const int k_secondLookPauseMs = 500;

// Runs the command given to su as "$0" "$@": the engine path and its switches travel as
// positional parameters, never as shell text.
const char *const k_suExecText = "exec \"$0\" \"$@\"";

struct CEngineSwitch
{
    const char *name;
    std::function<bool(const CSessionSettings &)> applies;
};

// The engine's switches in the order it is given them.
const CEngineSwitch k_engineSwitches[] = {
    {"-open_firewall", [](const CSessionSettings &s) { return s.openFirewall; }},
    {"-remote_node", [](const CSessionSettings &s) { return s.remoteNode; }},
    {"-overridedb", [](const CSessionSettings &s) { return s.overrideDb; }},
    {"-local_service_only", [](const CSessionSettings &s) { return s.localhostOnly && !s.serviceOnly; }},
    {"-serviceonly", [](const CSessionSettings &s) { return s.serviceOnly; }},
    {"-webserver_log", [](const CSessionSettings &s) { return s.webserverLog; }},
    {"-skip_prereqs",
     [](const CSessionSettings &s) {
         return s.skipPrereqs && s.mode.compare(QLatin1String("GUI"), Qt::CaseInsensitive) == 0;
     }},
};

bool isFtpPortTested(const QString &ftpPort)
{
    return !ftpPort.isEmpty() && ftpPort.compare(QLatin1String("disabled"), Qt::CaseInsensitive) != 0;
}

// Information 119 for every busy port, in the order HTTP, SSL, FTP.
bool anyPortBusy(const CSessionSettings &settings)
{
    QStringList ports{settings.port, settings.sslPort};
    if (isFtpPortTested(settings.ftpPort))
        ports << settings.ftpPort;
    bool busy = false;
    for (const QString &port : qAsConst(ports)) {
        if (!CGlobal::isPortInUse(port.toInt()))
            continue;
        busy = true;
        const QString text = fillPlaceholders(CGlobal::g_strings.getInfo(INFO_119), {port});
        TARVO_SAY(0, text);
    }
    return busy;
}

bool isEngineOutputCaptured()
{
    return CGlobal::gp_engineConfig
           && CGlobal::gp_engineConfig->value(QStringLiteral("Engine/mode")).toString().compare(
                  QLatin1String("debug"), Qt::CaseInsensitive)
                  == 0;
}

// Output that nobody reads would fill the pipe and stall the engine, and the pipe breaks
// once this client ends while the engine goes on; so it goes to the null device unless it
// is captured.
void routeEngineOutput(QProcess *process)
{
    if (isEngineOutputCaptured() && CGlobal::g_serviceOutput.init(process, QString())) {
        QObject::connect(process, &QProcess::readyReadStandardOutput, &CGlobal::g_serviceOutput,
                         &CServiceOutput::slot_readServiceOutput);
        return;
    }
    process->setStandardOutputFile(QProcess::nullDevice());
}

enum class CheckOutcome { KeepWaiting, Answered, Failed };

// The engine runs but cannot be trusted: no later check would change that. It is left
// running, as after a failure status.
CheckOutcome refuseCertificate(const QString &problem, QString &reason)
{
    TARVO_LOG(3, fillPlaceholders(QStringLiteral("The engine's certificate failed verification: %1"), {problem}));
    reason = fillPlaceholders(CGlobal::g_strings.getInfo(INFO_179), {problem});
    return CheckOutcome::Failed;
}

// What became of the started process, which it is noticed to have during the pauses.
enum class ProcessEnd { Running, Failed, EndedWell };

ProcessEnd startedProcessEnd(const QProcess &process)
{
    if (process.state() != QProcess::NotRunning)
        return ProcessEnd::Running;
    if (process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0)
        return ProcessEnd::Failed;
    return ProcessEnd::EndedWell;
}

// Logs how the started process ended and gives the text, which is also the launch's reason.
QString logProcessEnd(const QProcess &process)
{
    const QString text = process.exitStatus() == QProcess::CrashExit
                             ? QStringLiteral("TARVO engine process was ended by signal %1 before it answered")
                             : QStringLiteral("TARVO engine process ended with exit code %1 before it answered");
    const QString end = fillPlaceholders(text, {QString::number(process.exitCode())});
    TARVO_LOG(3, end);
    return end;
}

// Whether a launcher that returned 0 left an engine behind. Not listed by its name is not
// enough to tell: a process inside execve shows no command line for a moment (ps then shows
// its cut name), and a start script may leave the engine running under another name. So the
// engine is probed once, without the probe's pauses, and the list looked at once more.
bool engineLeftBehind(const CSessionSettings &settings)
{
    if (CGlobal::isEngineRunning())
        return true;
    // A refused certificate is an engine too; the check's own probe reports it.
    if (CSessionManager::probeEngineOnce(settings, nullptr) != CSessionManager::ProbeAnswer::NoAnswer)
        return true;
    CGlobal::waitMs(k_secondLookPauseMs);
    return CGlobal::isEngineRunning();
}

// Whether the wait is over because the engine will never come up. A launcher that starts the
// engine in the background and returns 0 (a daemon's start script, an engine that forks
// itself away) has done its part: the wait goes on while the engine it left runs, and while
// that engine reports that it still prepares, whatever it runs as and although it does not
// answer yet; the checks bound that wait. One that failed, or returned 0 and left no engine
// behind, ends the wait; end then says which.
bool engineWillNotCome(const CSessionSettings &settings, const QProcess &process, bool preparing,
                       bool &endedWellNoted, QString &end)
{
    switch (startedProcessEnd(process)) {
    case ProcessEnd::Running:
        return false;
    case ProcessEnd::EndedWell:
        if (preparing || engineLeftBehind(settings)) {
            if (!endedWellNoted) {
                TARVO_LOG(3, fillPlaceholders(QStringLiteral("TARVO engine process ended with exit code 0; "
                                                             "waiting for the %1 it left running"),
                                              {QLatin1String(k_engineProgramName)}));
                endedWellNoted = true;
            }
            return false;
        }
        // An exit code of 0 alone would not tell why the wait ended.
        end = fillPlaceholders(QStringLiteral("%1, and no %2 runs or answers"),
                               {logProcessEnd(process), QLatin1String(k_engineProgramName)});
        return true;
    case ProcessEnd::Failed:
        break;
    }
    end = logProcessEnd(process);
    return true;
}

// What the checks have seen so far: the launch status and its text keep what the last
// read set.
struct CLaunchWait
{
    int status = CEngineLaunchStatus::k_noOutcomeYet;
    QString text;
    bool endedWellNoted = false;
};

CheckOutcome checkLaunch(const CSessionSettings &settings, const QProcess &engine, int checksLeft, CLaunchWait &wait,
                         QString &reason)
{
    int &status = wait.status;
    QString &text = wait.text;
    const bool read = CGlobal::readEngineLaunchStatus(status, text);
    // A launch that left no engine never comes up, and waiting on would only cost the
    // remaining checks; a failure status written before the end says more than the end does.
    // This comes before the probe, whose failure alone costs seconds.
    const bool preparing = read && status == CEngineLaunchStatus::k_stillPreparing;
    const bool failedYet = read && status != CEngineLaunchStatus::k_noOutcomeYet && !preparing;
    QString end;
    if (!failedYet && engineWillNotCome(settings, engine, preparing, wait.endedWellNoted, end)) {
        reason = fillPlaceholders(CGlobal::g_strings.getInfo(INFO_179), {end});
        return CheckOutcome::Failed;
    }
    QString problem;
    if (!read || status == CEngineLaunchStatus::k_noOutcomeYet) {
        const CSessionManager::ProbeAnswer answer = CSessionManager::probeEngine(settings, &problem);
        if (answer == CSessionManager::ProbeAnswer::CertificateRefused)
            return refuseCertificate(problem, reason);
        if (answer == CSessionManager::ProbeAnswer::Answered) {
            TARVO_LOG(3, fillPlaceholders(QStringLiteral("%1 started successfully."),
                                          {QLatin1String(k_engineProgramName)}));
            CGlobal::waitMs(k_settlePauseMs);
            return CheckOutcome::Answered;
        }
        if (checksLeft % k_initializingEvery == 0) {
            reason = CGlobal::g_strings.getInfo(INFO_69);
            CGlobal::printToConsole(reason);
            TARVO_LOG(3, fillPlaceholders(QStringLiteral("Trying to connect %1"), {reason}));
        }
        return CheckOutcome::KeepWaiting;
    }
    if (status == CEngineLaunchStatus::k_stillPreparing) {
        TARVO_LOG(3, fillPlaceholders(QStringLiteral("%1 - %2"), {text, QString::number(checksLeft)}));
        // While the engine still prepares, its answer does not count; a refused certificate does.
        if (CSessionManager::probeEngine(settings, &problem) == CSessionManager::ProbeAnswer::CertificateRefused)
            return refuseCertificate(problem, reason);
        return CheckOutcome::KeepWaiting;
    }
    if (status == CEngineLaunchStatus::k_databaseCopyFailed) {
        TARVO_LOG(3, fillPlaceholders(QStringLiteral("Failed to copy prepopulated database. TARVO "
                                                     "engine exited with %1 (%2)"),
                                      {QString::number(status), text}));
        reason = fillPlaceholders(CGlobal::g_strings.getInfo(INFO_187), {QString::number(status), text});
    } else {
        TARVO_LOG(3, fillPlaceholders(QStringLiteral("Failed to launch TARVO service. TARVO engine "
                                                     "exited with %1(%2)"),
                                      {QString::number(status), text}));
        reason = fillPlaceholders(CGlobal::g_strings.getInfo(INFO_179), {text});
    }
    CGlobal::detachSharedMemory();
    return CheckOutcome::Failed;
}

} // namespace

void CGlobal::buildEngineCommand(const CSessionSettings &settings, const QString &enginePath, bool asRoot,
                                 QString &program, QStringList &arguments)
{
    arguments.clear();
    if (!asRoot && settings.useSudo) {
        program = QStringLiteral("sudo");
        arguments << QStringLiteral("-S") << enginePath;
    } else if (!asRoot && settings.useSu) {
        program = QStringLiteral("su");
        arguments << settings.elevationUser << QStringLiteral("-c") << QLatin1String(k_suExecText)
                  << QStringLiteral("--") << enginePath;
    } else {
        program = enginePath;
    }
    for (const CEngineSwitch &engineSwitch : k_engineSwitches) {
        if (engineSwitch.applies(settings))
            arguments << QLatin1String(engineSwitch.name);
    }
    if (!settings.debugLogDir.isEmpty())
        arguments << QStringLiteral("-debuglogdir") << QDir(settings.debugLogDir).absolutePath();
    if (!settings.logDir.isEmpty())
        arguments << QStringLiteral("-logdir") << QDir(settings.logDir).absolutePath();
}

bool CGlobal::launchEngine(CSessionSettings &settings, QString &reason)
{
    if (anyPortBusy(settings)) {
        reason = fillPlaceholders(g_strings.getInfo(INFO_177), {settings.port, settings.sslPort, settings.ftpPort});
        return false;
    }
    CPersistenceOperator::saveHttpPorts(settings);
    CPersistenceOperator::saveFtpPort(settings);

    const QString enginePath = QDir::currentPath() + QLatin1Char('/') + QLatin1String(k_engineProgramName);
    if (!QFileInfo::exists(enginePath)) {
        reason = g_strings.getInfo(INFO_180);
        return false;
    }
    QString program;
    QStringList arguments;
    buildEngineCommand(settings, enginePath, isRootUser(), program, arguments);
    const bool elevated = program != enginePath;

    // Never deleted: the engine outlives this client and its exit code is read at the end.
    g_process = new (std::nothrow) QProcess();
    if (!g_process) {
        reason = g_strings.getInfo(INFO_182);
        return false;
    }
    g_process->setReadChannel(QProcess::StandardOutput);
    g_process->setProcessChannelMode(QProcess::MergedChannels);
    TARVO_LOG(3, fillPlaceholders(QStringLiteral("Path %1, args %2"), {program, arguments.join(QLatin1Char(' '))}));
    routeEngineOutput(g_process);

    g_process->start(program, arguments, QIODevice::ReadWrite);
    if (!g_process->waitForStarted(k_startWaitMs)) {
        TARVO_LOG(1, QStringLiteral("Failed to start TARVO engine process"));
        reason = g_strings.getInfo(INFO_181);
        return false;
    }

    CLaunchWait wait;
    for (int check = 1; check <= k_launchChecks; ++check) {
        waitMs(k_checkPauseMs);
        if (elevated && check == 1)
            g_process->write(settings.elevationPassword.toUtf8() + '\n');
        switch (checkLaunch(settings, *g_process, k_launchChecks - check, wait, reason)) {
        case CheckOutcome::Answered:
            return true;
        case CheckOutcome::Failed:
            return false;
        case CheckOutcome::KeepWaiting:
            break;
        }
    }
    reason = g_strings.getInfo(INFO_178);
    return false;
}

} // namespace TarvoBinary
