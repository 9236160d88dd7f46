// The one run of the controller, chosen by the mode of the settings record.

#include "app/manager.h"

#include <QUuid>

#include <ios>
#include <iterator>

#include "app/endofrun.h"
#include "datamodel/tarvobinexception.h"
#include "engine/engineaddress.h"
#include "engine/httpconnection.h"
#include "engine/logmask.h"
#include "engine/sessionmanager.h"
#include "messages/textfill.h"
#include "options/options.h"
#include "runtime/global.h"
#include "runtime/persistenceoperator.h"

namespace TarvoBinary {

namespace {

// Looks up the text by number, fills in the values and throws. Inside a run the exception ends in
// the handler of run(), which prints the text and returns -4.
[[noreturn]] void fail(ErrorNumber number, const QStringList &values = QStringList())
{
    throw CTarvoBinException(number, fillPlaceholders(CGlobal::g_strings.getError(number), values));
}

// Each word carries its own case rule, because one list can mix both kinds: "SUI" is accepted for
// "sui", but "Silent" is not accepted for "silent".
struct CModeWord
{
    const char *word;
    Qt::CaseSensitivity sensitivity;
};

bool modeIsOneOf(const QString &mode, const CModeWord *words, int count)
{
    for (int i = 0; i < count; ++i) {
        if (mode.compare(QLatin1String(words[i].word), words[i].sensitivity) == 0)
            return true;
    }
    return false;
}

// This list cuts across the families in run(): it takes some browser modes and some legacy modes,
// but leaves out the offline modes, "brannic", "console" and "api".
bool isNoticeMode(const QString &mode)
{
    static const CModeWord k_noticeWords[] = {{"gui", Qt::CaseSensitive},
                                              {"sui", Qt::CaseInsensitive},
                                              {"s", Qt::CaseInsensitive},
                                              {"silent", Qt::CaseSensitive},
                                              {"express_install", Qt::CaseInsensitive}};
    return modeIsOneOf(mode, k_noticeWords, int(std::size(k_noticeWords)));
}

bool isOfflineMode(const QString &mode)
{
    return mode == QLatin1String("offline_automatic") || mode == QLatin1String("offline_interactive");
}

// Ports are compared as text, pair by pair, so two empty strings count as a clash just as 8443 and
// 8443 do.
bool portsClash(const QString &port, const QString &sslPort, const QString &ftpPort)
{
    return port == sslPort || port == ftpPort || sslPort == ftpPort;
}

bool portsClash(const CSessionSettings &settings)
{
    return portsClash(settings.port, settings.sslPort, settings.ftpPort);
}

// The whole word must match after the prefix, in any case: for the name "abc", "/abc", "-ABC" and
// "--abc" are found, but a bare "abc" or "-abc=1" is not.
bool holdsPrefixedWord(const QStringList &words, const QString &name)
{
    for (const QString &word : words) {
        for (const char *prefix : {"/", "-", "--"}) {
            if (word.compare(QLatin1String(prefix) + name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

// Saves given ports, loads the stored ones over the record and then puts the given ones back. Take
// stored ports 8080, 8443 and 2121 with only an FTP port of 8443 given: the expected set is 8080,
// 8443, 8443, which clashes, so nothing is saved. The load brings back 2121, the last step
// restores 8443, and a local browser run then refuses the clash with ERR_222, while the file still
// holds 2121.
void CManager::settlePorts()
{
    // Ports stored before anything is saved: the running engine, if any, has those.
    CGlobal::captureStoredEnginePorts();
    const CGlobal::StoredEnginePorts &stored = CGlobal::g_storedEnginePorts;

    // Copied now because the load further down overwrites these fields with whatever the file
    // holds.
    const QString givenPort = m_settings.port;
    const QString givenSslPort = m_settings.sslPort;
    const QString givenFtpPort = m_settings.ftpPort;
    // The ports the load will leave: the given ones, saved first, and the stored rest.
    const bool httpStored = !stored.port.isEmpty() && !stored.sslPort.isEmpty();
    // The HTTP and SSL ports count as one pair: they are expected from the file only when both are
    // stored and neither was marked as given. The FTP port is judged by itself.
    const bool httpFromFile = !m_settings.portsGiven && httpStored;
    const bool ftpFromFile = !m_settings.ftpPortGiven && !stored.ftpPort.isEmpty();
    // A clash is refused by the run; stored, it would fail every later run too.
    if (!portsClash(httpFromFile ? stored.port : givenPort, httpFromFile ? stored.sslPort : givenSslPort,
                    ftpFromFile ? stored.ftpPort : givenFtpPort)) {
        // Each group is saved only if the command line gave it, so defaults in the record are not
        // written here.
        if (m_settings.portsGiven)
            CPersistenceOperator::saveHttpPorts(m_settings);
        if (m_settings.ftpPortGiven)
            CPersistenceOperator::saveFtpPort(m_settings);
    }
    loadHttpFtpInfo(m_settings);
    // Given ports win over stored ones, also when they were not saved.
    if (m_settings.portsGiven) {
        m_settings.port = givenPort;
        m_settings.sslPort = givenSslPort;
    }
    if (m_settings.ftpPortGiven)
        m_settings.ftpPort = givenFtpPort;
}

// Settles the ports, does the preliminary checks and hands over to the method of one mode family,
// whose result becomes the result of the run. A program exception or a stream failure raised
// inside the try block is printed and turned into -4.
int CManager::run()
{
    const QString mode = m_settings.mode;
    if (mode != QLatin1String("console"))
        m_settings.showPrerequisiteNotice = true;
    settlePorts();

    // Ties a word list to the member function that runs it. The count is stored beside the pointer
    // because a pointer no longer knows the length of its array.
    struct CFamily
    {
        const CModeWord *words;
        int count;
        int (CManager::*run)();
    };
    // No word appears in two families, so their order does not matter today; a word added to a
    // second list would go to the earlier family.
    static const CModeWord k_guiWords[] = {
        {"gui", Qt::CaseSensitive},  {"offline_automatic", Qt::CaseSensitive},
        {"offline_interactive", Qt::CaseSensitive}, {"zilt", Qt::CaseSensitive},
        {"quvel", Qt::CaseSensitive}, {"tulm", Qt::CaseSensitive},
        {"express_install", Qt::CaseSensitive}};
    static const CModeWord k_consoleWords[] = {{"console", Qt::CaseSensitive}};
    static const CModeWord k_apiWords[] = {{"api", Qt::CaseSensitive}};
    static const CModeWord k_legacyWords[] = {
        {"sui", Qt::CaseInsensitive}, {"s", Qt::CaseInsensitive},
        {"brannic", Qt::CaseInsensitive}, {"silent", Qt::CaseSensitive}};
    // The first family that names the mode runs it; any other mode does nothing more.
    static const CFamily k_families[] = {
        {k_guiWords, int(std::size(k_guiWords)), &CManager::runGuiType},
        {k_consoleWords, int(std::size(k_consoleWords)), &CManager::runConsole},
        {k_apiWords, int(std::size(k_apiWords)), &CManager::runApi},
        {k_legacyWords, int(std::size(k_legacyWords)), &CManager::runLegacy},
    };

    try {
        // Both calls come before any family method, so an exception from either ends the run
        // before an engine is started.
        if (isNoticeMode(mode)) {
            printPrerequisiteNotice();
            CGlobal::checkTempDiskSpace();
        }
        for (const CFamily &family : k_families) {
            if (modeIsOneOf(mode, family.words, family.count))
                return (this->*family.run)();
        }
        return 0;
    } catch (const CTarvoBinException &error) {
        TARVO_SAY(2, error.m_message);
    } catch (const std::ios_base::failure &error) {
        TARVO_SAY(2, QStringLiteral("Caught an ios_base::failure."));
        TARVO_SAY(2, QString::fromLocal8Bit(error.what()));
    }
    // Reached only through one of the handlers. Failed express and schedule steps also return -4,
    // so the number alone does not tell these cases apart.
    return -4;
}

// This mode gets the port handling of run() and nothing further.
int CManager::runApi()
{
    return 0;
}

// Works out the address first, runs the two express steps if the mode asks for them, then waits
// and opens the browser. Only a local host gets an engine start and a session; for a remote host
// the address is built from the record alone.
int CManager::runGuiType()
{
    const QString mode = m_settings.mode;
    const QString browserMode = m_browserModes.value(mode);
    // "gui" maps to an empty value and so adds no parameter, while "express_install" gives
    // "&mode=express".
    const QString modePart = browserMode.isEmpty() ? QString() : QStringLiteral("&mode=") + browserMode;
    const QString languagePart = QStringLiteral("&lang=") + CEngineAddress::queryValue(m_settings.language);

    QString url;
    if (!CGlobal::isLocalHost(m_settings.host)) {
        url = CEngineAddress::origin(m_settings.host, m_settings.sslPort) + QStringLiteral("/index.html?") + modePart
              + languagePart;
    } else {
        CEndOfRun::removeExitStatusFile();
        // Checked before the start, because given ports that clash are still in the record after
        // settlePorts(), which only declines to save them.
        if (portsClash(m_settings))
            fail(ERR_222, {m_settings.port, m_settings.sslPort, m_settings.ftpPort});
        CGlobal::startLocalEngine(m_settings);

        CSessionManager session;
        int httpResult = 0;
        bool keyAccessFailed = false;
        bool authorizationError = false;
        // A failed login has several outcomes. A key access failure and any failure other than an
        // HTTP error end the run with their own messages. An HTTP error lets the run go on, and a
        // reply code of 401 is remembered so that the user can log in through the browser.
        if (!session.createSession(m_settings, &httpResult, &keyAccessFailed, false)) {
            if (keyAccessFailed)
                fail(ERR_263);
            if (httpResult != CHttpConnection::HttpError)
                fail(ERR_41);
            authorizationError = session.m_reply.jcode == 401;
        }

        // An empty location leaves the parameter out altogether instead of sending it without a
        // value.
        const QString location = legacySteps().useLocation();
        const QString locationPart =
            location.isEmpty() ? QString() : QStringLiteral("&express_location=") + CEngineAddress::queryValue(location);
        const bool offline = isOfflineMode(mode);
        const QString origin = offline ? CEngineAddress::origin(m_settings.host, m_settings.port, QStringLiteral("http"))
                                       : CEngineAddress::origin(m_settings.host, m_settings.sslPort);
        // With session id abc, mode "tulm" and language en, the part after the origin reads
        // /index.html?session_id=abc&mode=tulm&lang=en. The session id comes first, so the later
        // parts can each start with an ampersand.
        url = origin + QStringLiteral("/index.html?session_id=") + CEngineAddress::queryValue(m_settings.sessionId)
              + modePart + languagePart + locationPart;
        // The login address replaces the whole address built above, so session id, mode, language
        // and location are all dropped.
        if (authorizationError) {
            TARVO_LOG(1, QStringLiteral("Authorization error. Launching Tarvo browser with login url for "
                                        "authentication.\""));
            url = CEngineAddress::origin(m_settings.host, m_settings.sslPort) + QStringLiteral("/#/login");
        }
    }

    // These steps come before the browser is opened, and a failure returns without opening it.
    if (mode == QLatin1String("express_install")) {
        CLegacySteps &steps = legacySteps();
        // The executor's requests go to the engine this run reached, not to its defaults.
        steps.setConnectionInfo(m_settings);
        steps.setSessionId(m_settings.sessionId);
        struct CExpressStep
        {
            int type;
            const char *name;
        };
        // Run from top to bottom, and the first failure stops the rest: attributes are not set if
        // adding the nodes failed. The name serves only the error text.
        static const CExpressStep k_expressSteps[] = {
            {CLegacyCommandOptions::AddNodes, "ADDNODE"},
            {CLegacyCommandOptions::SetNodeDeployAttributes, "SETNODEATTRIBUTES"},
        };
        for (const CExpressStep &step : k_expressSteps) {
            if (!steps.executeCommand(step.type, m_legacyResult, mode)) {
                TARVO_SAY(2, fillPlaceholders(CGlobal::g_strings.getError(ERR_47), {QLatin1String(step.name)}));
                return -4;
            }
        }
    }

    // The address carries the session id, which the log never holds.
    TARVO_LOG(3, QStringLiteral("Browser UI: ") + CLogMask::maskUrl(url));
    // Whole seconds only: a delay of 2500 ms is logged as 2, while the wait itself uses the full
    // 2500.
    TARVO_LOG(3, QStringLiteral("Waiting %1 seconds.").arg(CGlobal::g_runWaits.browserDelayMs / 1000));
    CGlobal::waitMs(CGlobal::g_runWaits.browserDelayMs);

    // A service-only run has done everything up to here, including the wait, and leaves out just
    // the browser and its message.
    if (!m_settings.serviceOnly) {
        if (!launchBrowser(url))
            fail(ERR_105);
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_89));
    }
    return 0;
}

// Runs the given options in list order against the shared settings record, after filling in the
// saved session unless the command line describes its own connection.
int CManager::runConsole()
{
    if (!usesExplicitConnection()) {
        loadSessionInfo();
        QString id;
        // An id from the environment replaces only the session id; user and host stay as loaded.
        // It is also used when no saved session could be loaded.
        if (CGlobal::getSessionIdFromEnv(id))
            m_settings.sessionId = id;
    }
    const bool addCommand = m_settings.command.compare(QLatin1String("add"), Qt::CaseInsensitive) == 0;
    for (CBaseOption *option : m_givenOptions) {
        if (addCommand)
            printPrerequisiteNotice();
        option->execute(m_settings);
    }
    // The commands report their codes to this global while they print results, so it must be read
    // after the last option has run.
    return CGlobal::g_consoleReturnCode;
}

// Starts the engine, logs in, hands the connection to the executor and then takes one of three
// roads: scheduling only, the node flow or the full step order.
int CManager::runLegacy()
{
    CLegacySteps &steps = legacySteps();
    // A second instance is refused unless this run only schedules; in that case the executor is
    // told about the other instance.
    if (m_otherInstanceRunning) {
        if (!m_settings.scheduleOnly)
            fail(ERR_111);
        steps.setInstanceFlag(true);
    }
    CGlobal::startLocalEngine(m_settings);

    CSessionManager session;
    bool loggedIn = false;
    // Up to three attempts are made. A key access failure ends the run at once, while other
    // failures use up the attempts and then end with ERR_41.
    for (int attempt = 0; attempt < 3 && !loggedIn; ++attempt) {
        int httpResult = 0;
        bool keyAccessFailed = false;
        loggedIn = session.createSession(m_settings, &httpResult, &keyAccessFailed, false);
        if (!loggedIn && keyAccessFailed)
            fail(ERR_263);
    }
    if (!loggedIn)
        fail(ERR_41);

    // Handed over after the login and before the first command, so the executor works with the
    // record as the login left it.
    steps.setConnectionInfo(m_settings);
    steps.setSessionId(m_settings.sessionId);
    // Tested before the switch below, so scheduling wins when both are present. The executor's
    // true becomes 0 and its false -4.
    if (m_settings.scheduleOnly)
        return steps.executeCommand(CLegacyCommandOptions::ScheduleNodes, m_legacyResult, QString()) ? 0 : -4;
    if (holdsPrefixedWord(m_arguments, QStringLiteral("use_vemra_saved")))
        return runLegacyNodeFlow();
    return runLegacyOrder();
}

JSharedPtr CManager::createLocationIntent(const QString &uri, const QString &userName, const QString &password,
                                          bool selected)
{
    JSharedPtr location(new CJIntent(QStringLiteral("japi")));
    location->setString(QStringLiteral("uri"), uri);
    location->setString(QStringLiteral("username"), userName);
    location->setString(QStringLiteral("password"), password);
    location->setBool(QStringLiteral("selected"), selected);
    return location;
}

JSharedPtr CManager::createHostNodeIntent(const QString &host, bool selected)
{
    JSharedPtr node(new CJIntent(QStringLiteral("japi")));
    const bool localhost = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    node->setString(QStringLiteral("domain_name"), host);
    node->setString(QStringLiteral("ip"), localhost ? QStringLiteral("127.0.0.1") : host);
    node->setString(QStringLiteral("ipv6"), QStringLiteral("::1"));
    node->setString(QStringLiteral("node_type"), QStringLiteral("windows"));
    node->setBool(QStringLiteral("selected"), selected);
    // Each child starts as an empty intent named after its own key, so the node has all three from
    // the start.
    for (const char *child : {"groups", "baseline", "authentication"})
        node->setIntent(QLatin1String(child), JSharedPtr(new CJIntent(QLatin1String(child))));
    return node;
}

// The text has 36 characters, grouped 8-4-4-4-12 by hyphens.
QString CManager::createUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace TarvoBinary
