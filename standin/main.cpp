// The stand-in engine service: answers the client over HTTPS as the engine would, from
// a built-in small world or from a test's scenario folder.

#include "engineworld.h"
#include "payloadreader.h"
#include "launchstatuswriter.h"
#include "requestrecorder.h"
#include "scenario.h"
#include "standinconfig.h"
#include "standinserver.h"
#include "tlsidentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace TarvoStandin;

namespace {

// Prints the reason to stderr and hands back 2, so a startup step that fails can end main with
// that exit code in one statement.
int fail(const QString &text)
{
    std::fprintf(stderr, "tarvo_service_x64: %s\n", text.toLocal8Bit().constData());
    return 2;
}

} // namespace

// Sets everything up in order and then blocks in waitForShutdown, whose result is the exit code.
// The server is declared last because it is given pointers to the scenario, world, recorder and
// payload reader: locals are destroyed in reverse order, so it goes before them.
int main(int argc, char **argv)
{
    // The client may end while a reply is still being written.
    std::signal(SIGPIPE, SIG_IGN);
    // applicationDirPath and arguments below need the application object to exist.
    QCoreApplication app(argc, argv);

    const QString binDir = QCoreApplication::applicationDirPath();
    // cleanPath folds the "..": a program in /opt/x/bin gives /opt/x.
    const QString appDir = QDir::cleanPath(binDir + QStringLiteral("/.."));
    CStandinConfig config(binDir, appDir);
    QString error;
    if (!config.parseArguments(QCoreApplication::arguments().mid(1), error))
        return fail(error);
    if (!config.writeInstanceFile(error))
        return fail(QStringLiteral("cannot write %1: %2").arg(CStandinConfig::instanceFilePath(), error));
    const CStandinPorts ports = config.readPorts();

    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Stays null when the variable is unset or empty; the null pointer then goes to the world and
    // the server, and the scenario-only steps below are skipped.
    std::unique_ptr<CScenario> scenario;
    const QString scenarioDir = env.value(QStringLiteral("TARVO_STANDIN_SCENARIO"));
    if (!scenarioDir.isEmpty()) {
        scenario = std::make_unique<CScenario>();
        if (!scenario->load(scenarioDir, error))
            return fail(error);
    }
    CRequestRecorder recorder;
    const QString recordFile = env.value(QStringLiteral("TARVO_STANDIN_RECORD"));
    if (!recordFile.isEmpty() && !recorder.open(recordFile, error))
        return fail(error);
    CLaunchStatusWriter launchStatus;
    if (!launchStatus.load(env.value(QStringLiteral("TARVO_STANDIN_LAUNCH_STATUS")), error))
        return fail(error);
    launchStatus.start();

    CTlsIdentity identity;
    if (!identity.loadOrCreate(appDir + QStringLiteral("/assets/company/certificates/japi.pem"),
                               binDir + QStringLiteral("/standin-private/japi-key.pem"), error))
        return fail(error);
    if (scenario) {
        CTlsIdentity::Kind kind;
        // A scenario that names no "tls" yields "valid" here; a name that kindFromName does not
        // know ends the start with exit code 2.
        if (!CTlsIdentity::kindFromName(scenario->tlsKind(), kind))
            return fail(QStringLiteral("unknown tls kind \"%1\"").arg(scenario->tlsKind()));
        if (!identity.deriveFault(kind, error))
            return fail(error);
        if (scenario->listenDelayMs() > 0)
            QThread::msleep(static_cast<unsigned long>(scenario->listenDelayMs()));
    }

    // Both waits come before server.start and add up: 500 ms from the scenario and 300 ms here
    // hold it back 800 ms.
    if (CLaunchStatusWriter::listenDelayMs() > 0)
        QThread::msleep(static_cast<unsigned long>(CLaunchStatusWriter::listenDelayMs()));

    CEngineWorld world(scenario.get());
    CCommandPlans commandPlans;
    if (scenario) {
        CTaskPlan plan;
        if (!CTaskPlan::fromScenarioFolder(scenarioDir, plan, error))
            return fail(error);
        world.setTaskPlan(plan);
        if (!commandPlans.load(scenarioDir, error))
            return fail(error);
        world.setCommandPlans(&commandPlans);
    }
    // The client's temp directory: "tarvo" under the debug log directory it gave us.
    const CPayloadReader payloadReader((config.debugLogDir().isEmpty() ? QStringLiteral("/var/tmp") : config.debugLogDir())
                                       + QStringLiteral("/tarvo"));
    // With a debug log directory of /var/log the reader looks for
    // /var/log/tarvo/binarylog/payload.xml; the world and the server share this one reader.
    world.setPayloadReader(&payloadReader);
    CStandinServer server(scenario.get(), &world, recordFile.isEmpty() ? nullptr : &recorder);
    server.setPayloadReader(&payloadReader);
    if (!server.start(identity, ports.sslPort, error))
        return fail(error);
    // Must follow a successful start, or the service would be marked ready when it had failed to
    // come up.
    CLaunchStatusWriter::markReady();
    std::printf("tarvo_service_x64 stand-in: HTTPS on port %d (settings %s), HTTP port %d, FTP port %s\n",
                ports.sslPort, ports.settingsFile.isEmpty() ? "none" : ports.settingsFile.toLocal8Bit().constData(),
                ports.httpPort, ports.ftpPort.toLocal8Bit().constData());
    // Output to a pipe is buffered and the next call blocks, so the line is pushed out now.
    std::fflush(stdout);
    return server.waitForShutdown();
}
