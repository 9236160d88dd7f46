// Drives CHttpConnection and CSessionManager from a process of its own in the bin
// directory, set up as the client sets itself up (directories, logger, settings file and
// log under "-debuglogdir"), and prints what came back as one JSON object.
//
//   tarvo_engine_probe -debuglogdir DIR [-connect-timeout S] [-stall-seconds S] [-reply-limit BYTES]
//                      COMMAND ARGS...
//     post URL BODY | get URL BODY | postget URL BODY   (BODY "@file" reads a file)
//     nohandle URL                                       (handle creation fails)
//     login key=value...   (host sslport port user password mode language logdir
//                           reportdir persist attempts)
//     alive HOST SSLPORT
//     probeonce HOST SSLPORT   (one exchange of the probe: its answer and whether it timed out)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "datamodel/limits.h"
#include "engine/httpconnection.h"
#include "engine/sessionmanager.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;

namespace {

// Seconds given with -connect-timeout, written in main before a command runs. Zero or less keeps
// the connection's own timeout, and text that is no number also ends up as 0 through toInt.
int g_connectTimeout = 0;

// Inline text is sent as UTF-8, a file's bytes as they are. A file that can't be opened gives an
// empty body and no error, so the request still goes out. A body that itself begins with '@' has
// to come from a file.
QByteArray bodyArgument(const QString &text)
{
    if (!text.startsWith(QLatin1Char('@')))
        return text.toUtf8();
    QFile file(text.mid(1));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps both arrays in step: entry i of "results" and entry i of "responses" belong to the same
// request. value() returns a copy, so the grown arrays must be inserted again; on the first call
// the missing keys read as empty arrays. Bytes that aren't valid UTF-8 come out as replacement
// characters.
void addExchange(QJsonObject &out, int result, const QByteArray &response)
{
    QJsonArray results = out.value(QStringLiteral("results")).toArray();
    QJsonArray responses = out.value(QStringLiteral("responses")).toArray();
    results.append(result);
    responses.append(QString::fromUtf8(response));
    out.insert(QStringLiteral("results"), results);
    out.insert(QStringLiteral("responses"), responses);
}

// The caller owns the returned connection.
CHttpConnection *newConnection()
{
    auto *connection = new CHttpConnection(CGlobal::skipTlsVerification());
    if (g_connectTimeout > 0)
        connection->setConnectTimeout(g_connectTimeout);
    return connection;
}

// The return value only says whether URL and BODY were given. A failed transfer still returns true
// and shows in its "results" entry.
bool exchange(const QStringList &args, QJsonObject &out, bool post, bool thenGet)
{
    if (args.size() < 2)
        return false;
    QScopedPointer<CHttpConnection> connection(newConnection());
    const QByteArray body = bodyArgument(args.at(1));
    QByteArray response;
    // addExchange takes the response by reference and reads it after the request has returned, so
    // the order in which the arguments are evaluated doesn't matter.
    addExchange(out, post ? connection->sendPostRequest(args.at(0), body, &response)
                          : connection->sendGetRequest(args.at(0), body, &response), response);
    if (thenGet) {
        // The GET runs on the same connection object as the request before it, but with its own
        // buffer, so bytes of the first reply can't pass for the second.
        QByteArray second;
        addExchange(out, connection->sendGetRequest(args.at(0), body, &second), second);
    }
    return true;
}

CURL *noHandle()
{
    return nullptr;
}

// The factory belongs to the class, not to one connection, so it is set before the connection is
// made and reset before returning.
bool withoutHandle(const QStringList &args, QJsonObject &out)
{
    if (args.isEmpty())
        return false;
    CHttpConnection::setHandleFactory(&noHandle);
    QScopedPointer<CHttpConnection> connection(newConnection());
    // The preset text shows in the output whether a request without a handle writes to its
    // response. Both requests share the buffer, so a change made by the first is also visible in
    // the second entry.
    QByteArray response("untouched");
    addExchange(out, connection->sendPostRequest(args.at(0), QByteArray("<japi/>"), &response), response);
    addExchange(out, connection->sendGetRequest(args.at(0), QByteArray("<japi/>"), &response), response);
    CHttpConnection::setHandleFactory(nullptr);
    return true;
}

// Keys may come in any order, and a repeated key keeps its last value. An unknown key or an
// argument without '=' ends the command before any login is tried.
bool login(const QStringList &args, QJsonObject &out)
{
    CSessionSettings settings;
    bool persist = false;
    // With attempts=0, or a value that is no number, the loop doesn't run and "attempts" is
    // printed as an empty array.
    int attempts = 1;
    const std::map<QString, std::function<void(const QString &)>> fields = {
        {QStringLiteral("host"), [&](const QString &v) { settings.host = v; }},
        {QStringLiteral("sslport"), [&](const QString &v) { settings.sslPort = v; }},
        {QStringLiteral("port"), [&](const QString &v) { settings.port = v; }},
        {QStringLiteral("user"), [&](const QString &v) { settings.user = v; }},
        {QStringLiteral("password"), [&](const QString &v) { settings.password = v; }},
        {QStringLiteral("mode"), [&](const QString &v) { settings.mode = v; }},
        {QStringLiteral("language"), [&](const QString &v) { settings.language = v; }},
        {QStringLiteral("logdir"), [&](const QString &v) { settings.logDir = v; }},
        {QStringLiteral("reportdir"), [&](const QString &v) { settings.reportDir = v; }},
        {QStringLiteral("persist"), [&](const QString &v) { persist = v == QLatin1String("1"); }},
        {QStringLiteral("attempts"), [&](const QString &v) { attempts = v.toInt(); }},
    };
    for (const QString &arg : args) {
        // Only the first '=' separates, so a password may contain more of them. For "sslport=8443"
        // eq is 7, the key is "sslport" and the value starts at index 8.
        const int eq = arg.indexOf(QLatin1Char('='));
        const auto field = fields.find(arg.left(eq));
        if (eq < 0 || field == fields.end())
            return false;
        field->second(arg.mid(eq + 1));
    }
    // One manager and one settings object serve all attempts, so what an attempt leaves in them is
    // there for the next.
    CSessionManager manager;
    QJsonArray tries;
    for (int i = 0; i < attempts; ++i) {
        // Reset for each attempt: if createSession returns without setting it, -99 is printed and
        // not the result of the attempt before.
        int httpResult = -99;
        bool keyAccessFailed = false;
        const bool granted = manager.createSession(settings, &httpResult, &keyAccessFailed, persist);
        QJsonObject attempt;
        attempt.insert(QStringLiteral("granted"), granted);
        attempt.insert(QStringLiteral("httpResult"), httpResult);
        attempt.insert(QStringLiteral("keyAccessFailed"), keyAccessFailed);
        attempt.insert(QStringLiteral("jcode"), manager.m_reply.jcode);
        attempt.insert(QStringLiteral("jmessage"), manager.m_reply.jmessage);
        attempt.insert(QStringLiteral("replySessionId"), manager.m_reply.sessionId);
        attempt.insert(QStringLiteral("outputFilter"), manager.m_reply.outputFilter);
        attempt.insert(QStringLiteral("portNumber"), manager.m_reply.portNumber);
        attempt.insert(QStringLiteral("isSameSessionExists"), manager.m_reply.isSameSessionExists);
        // Read from the settings after the call, while "replySessionId" comes from the manager's
        // reply; printing both lets a test compare them.
        attempt.insert(QStringLiteral("sessionId"), settings.sessionId);
        attempt.insert(QStringLiteral("sessionExists"), settings.sessionExists);
        attempt.insert(QStringLiteral("user"), settings.user);
        tries.append(attempt);
    }
    out.insert(QStringLiteral("attempts"), tries);
    return true;
}

// Runs one probe of the engine at HOST SSLPORT, its answer written into out, timed.
bool timedProbe(const QStringList &args, QJsonObject &out,
                const std::function<void(const CSessionSettings &, QJsonObject &)> &probe)
{
    if (args.size() < 2)
        return false;
    CSessionSettings settings;
    settings.host = args.at(0);
    settings.sslPort = args.at(1);
    // Started after the settings are filled, so elapsedMs covers the probe alone.
    QElapsedTimer timer;
    timer.start();
    probe(settings, out);
    out.insert(QStringLiteral("elapsedMs"), static_cast<qint64>(timer.elapsed()));
    return true;
}

bool alive(const QStringList &args, QJsonObject &out)
{
    return timedProbe(args, out, [](const CSessionSettings &settings, QJsonObject &o) {
        o.insert(QStringLiteral("alive"), CSessionManager::checkEngineAlive(settings));
    });
}

bool probeOnce(const QStringList &args, QJsonObject &out)
{
    return timedProbe(args, out, [](const CSessionSettings &settings, QJsonObject &o) {
        // Starts as true, so a printed false means that probeEngineOnce wrote it.
        bool timedOut = true;
        const CSessionManager::ProbeAnswer answer = CSessionManager::probeEngineOnce(settings, nullptr, &timedOut);
        // Indexed by the numeric value of ProbeAnswer: the texts must follow the order of its
        // enumerators, and a new enumerator needs a text here.
        const char *const names[] = {"answered", "no answer", "certificate refused"};
        o.insert(QStringLiteral("answer"), QLatin1String(names[static_cast<int>(answer)]));
        o.insert(QStringLiteral("timedOut"), timedOut);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // Declared outside the loop so that the override outlives option parsing and is still held
    // while the command runs. If the option is repeated, emplace destroys the earlier override
    // before making the new one.
    std::optional<TarvoLimits::CLimitOverride> replyLimit;
    // Options are taken in pairs until an argument doesn't start with '-'. From "-reply-limit 1000
    // post URL BODY" one round leaves "post URL BODY". An unknown option is dropped together with
    // its value.
    while (args.size() >= 2 && args.first().startsWith(QLatin1Char('-'))) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("-debuglogdir"))
            CGlobal::g_debugLogDir = value;
        else if (option == QLatin1String("-connect-timeout"))
            g_connectTimeout = value.toInt();
        else if (option == QLatin1String("-stall-seconds"))
            CHttpConnection::g_stallSeconds = value.toInt();
        else if (option == QLatin1String("-reply-limit"))
            replyLimit.emplace(TarvoLimits::g_replyBytes, value.toLongLong());
    }
    if (args.isEmpty() || CGlobal::g_debugLogDir.isEmpty()) {
        std::fprintf(stderr, "usage: tarvo_engine_probe -debuglogdir DIR COMMAND ARGS...\n");
        return 2;
    }
    CGlobal::initDirectories();
    // CGlobal::init without the launch-status segment: the probe never launches an engine,
    // and many probes start at once in the tests.
    CGlobal::initTransferLibrary();
    // Qt derives the default place of QSettings from these two names, so they are set before the
    // application settings are handled below.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("TARVO-Binary"));
    // Applies to local 8-bit conversions from here on; the arguments were already decoded above.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    CGlobal::gp_logger = new CLogger(QStringLiteral("Global"), 1);
    CGlobal::gp_logger->setStyle(3);
    CGlobal::gp_logger->setColumnWidth(0, 30);
    CGlobal::gp_logger->setColumnWidth(1, 100);
    CGlobal::gp_logger->setDebug(true);
    // Exit code 3 keeps a logger failure apart from a bad command line, which gives 2.
    if (!CGlobal::gp_logger->init()) {
        std::fprintf(stderr, "tarvo_engine_probe: the logger did not start\n");
        return 3;
    }
    CGlobal::setLanguage();
    CGlobal::setAppSettings();

    // Each command gets the arguments after its name, fills the object and returns false if the
    // arguments don't fit.
    const std::map<QString, std::function<bool(const QStringList &, QJsonObject &)>> commands = {
        {QStringLiteral("post"), [](const QStringList &a, QJsonObject &o) { return exchange(a, o, true, false); }},
        {QStringLiteral("get"), [](const QStringList &a, QJsonObject &o) { return exchange(a, o, false, false); }},
        {QStringLiteral("postget"), [](const QStringList &a, QJsonObject &o) { return exchange(a, o, true, true); }},
        {QStringLiteral("nohandle"), withoutHandle},
        {QStringLiteral("login"), login},
        {QStringLiteral("alive"), alive},
        {QStringLiteral("probeonce"), probeOnce},
    };
    const auto command = commands.find(args.first());
    QJsonObject out;
    // The end test must come first, as an unknown name has no function to call.
    if (command == commands.end() || !command->second(args.mid(1), out)) {
        std::fprintf(stderr, "tarvo_engine_probe: bad command line\n");
        // The code relies on exitProcess not returning; otherwise the partly filled object would
        // be printed as a result.
        CGlobal::exitProcess(2);
    }
    const QByteArray text = QJsonDocument(out).toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed explicitly, so the object reaches the reader however exitProcess ends the process.
    // Exit code 0 means that the command ran, not that the engine answered.
    std::fflush(stdout);
    CGlobal::exitProcess(0);
}
