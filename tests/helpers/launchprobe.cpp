// Runs the engine lifecycle services from a process of its own in the bin directory, set up
// as the client sets itself up (directories, logger, launch-status segment, settings file),
// until the client's own run calls them.
//
//   tarvo_launch_probe start [key=value...]   start or reuse the local engine
//       keys: host port sslport ftpport mode debuglogdir logdir and the flags overridedb
//             serviceonly localhostonly openfirewall remotenode webserverlog skipprereqs (=1)
//   tarvo_launch_probe ports PORT...          "PORT busy" or "PORT free" per port
//   tarvo_launch_probe running                "running" or "not running"
//   tarvo_launch_probe gone | kill            "true" or "false"
//       the process names come from PROBE_NAMES (blank-separated): a name on the probe's
//       own command line would make the probe a process of that name
//   tarvo_launch_probe loopback               "true" or "false"
//   tarvo_launch_probe shell START FINISH PAUSE COMMAND   runShellCommand with those waits
//   tarvo_launch_probe listen PORT...         listens on the ports until killed (no set-up)

#include <QCoreApplication>
#include <QTcpServer>

#include <cstdio>
#include <functional>
#include <map>

#include "datamodel/tarvobinexception.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;

namespace {

void say(const QString &text)
{
    CGlobal::printToConsole(text + QStringLiteral("\n"));
}

int start(const QStringList &args)
{
    CSessionSettings settings;
    const std::map<QString, std::function<void(const QString &)>> fields = {
        {QStringLiteral("host"), [&](const QString &v) { settings.host = v; }},
        {QStringLiteral("port"), [&](const QString &v) { settings.port = v; }},
        {QStringLiteral("sslport"), [&](const QString &v) { settings.sslPort = v; }},
        {QStringLiteral("ftpport"), [&](const QString &v) { settings.ftpPort = v; }},
        {QStringLiteral("mode"), [&](const QString &v) { settings.mode = v; }},
        {QStringLiteral("debuglogdir"), [&](const QString &v) { settings.debugLogDir = v; }},
        {QStringLiteral("logdir"), [&](const QString &v) { settings.logDir = v; }},
        {QStringLiteral("overridedb"), [&](const QString &v) { settings.overrideDb = v == QLatin1String("1"); }},
        {QStringLiteral("serviceonly"), [&](const QString &v) { settings.serviceOnly = v == QLatin1String("1"); }},
        {QStringLiteral("localhostonly"), [&](const QString &v) { settings.localhostOnly = v == QLatin1String("1"); }},
        {QStringLiteral("openfirewall"), [&](const QString &v) { settings.openFirewall = v == QLatin1String("1"); }},
        {QStringLiteral("remotenode"), [&](const QString &v) { settings.remoteNode = v == QLatin1String("1"); }},
        {QStringLiteral("webserverlog"), [&](const QString &v) { settings.webserverLog = v == QLatin1String("1"); }},
        {QStringLiteral("skipprereqs"), [&](const QString &v) { settings.skipPrereqs = v == QLatin1String("1"); }},
    };
    for (const QString &arg : args) {
        const int eq = arg.indexOf(QLatin1Char('='));
        const auto field = fields.find(arg.left(eq));
        if (eq < 0 || field == fields.end())
            return 2;
        field->second(arg.mid(eq + 1));
    }
    try {
        CGlobal::startLocalEngine(settings);
    } catch (const CTarvoBinException &e) {
        // As the controller's run reports a failed command.
        say(e.m_message);
        return -4;
    }
    say(QStringLiteral("engine ready"));
    return 0;
}

int ports(const QStringList &args)
{
    for (const QString &port : args)
        say(port + (CGlobal::isPortInUse(port.toInt()) ? QStringLiteral(" busy") : QStringLiteral(" free")));
    return 0;
}

QStringList probedNames()
{
    return QString::fromLocal8Bit(qgetenv("PROBE_NAMES")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

int running(const QStringList &)
{
    const QStringList names = probedNames();
    if (names.size() != 1)
        return 2;
    say(CGlobal::isProcessRunning(names.first()) ? QStringLiteral("running") : QStringLiteral("not running"));
    return 0;
}

int answer(bool value)
{
    say(value ? QStringLiteral("true") : QStringLiteral("false"));
    return 0;
}

int shell(const QStringList &args)
{
    if (args.size() != 4)
        return 2;
    CGlobal::g_shellWaits = {args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt()};
    QByteArray output("untouched");
    const bool ran = CGlobal::runShellCommand(args.at(3), output);
    say(QStringLiteral("%1 [%2]").arg(ran ? QStringLiteral("true") : QStringLiteral("false"),
                                      QString::fromUtf8(output)));
    return 0;
}

// A plain listener for the port checks; needs none of the client's set-up.
int listen(const QStringList &args, QCoreApplication &app)
{
    QList<QTcpServer *> servers;
    for (const QString &port : args) {
        auto *server = new QTcpServer(&app);
        if (!server->listen(QHostAddress::Any, static_cast<quint16>(port.toUInt()))) {
            std::fprintf(stderr, "cannot listen on %s\n", port.toLocal8Bit().constData());
            return 3;
        }
        servers << server;
    }
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: tarvo_launch_probe COMMAND ARGS...\n");
        return 2;
    }
    if (args.first() == QLatin1String("listen"))
        return listen(args.mid(1), app);

    CGlobal::initDirectories();
    CGlobal::init();
    CGlobal::setAppSettings();

    const std::map<QString, std::function<int(const QStringList &)>> commands = {
        {QStringLiteral("start"), start},
        {QStringLiteral("ports"), ports},
        {QStringLiteral("running"), running},
        {QStringLiteral("gone"), [](const QStringList &) { return answer(CGlobal::waitProcessesGone(probedNames())); }},
        {QStringLiteral("kill"), [](const QStringList &) { return answer(CGlobal::killProcesses(probedNames())); }},
        {QStringLiteral("loopback"), [](const QStringList &) { return answer(CGlobal::checkLoopback()); }},
        {QStringLiteral("shell"), shell},
    };
    const auto command = commands.find(args.first());
    if (command == commands.end()) {
        std::fprintf(stderr, "tarvo_launch_probe: unknown command\n");
        CGlobal::exitProcess(2);
    }
    CGlobal::exitProcess(command->second(args.mid(1)));
}
