/*
 * Logs on to the engine and, separately, probes whether an engine answers at the same address. A
 * login completes the credentials, builds the XML request, posts it and parses the answer into
 * m_reply; once the engine's jcode is 0, the session id moves on into the caller's settings.
 * m_reply holds the last login's answer, so read it before logging on again. The probe is static
 * and leaves m_reply alone.
 */
#include "engine/sessionmanager.h"

#include "datamodel/jintent.h"
#include "engine/engineaddress.h"
#include "engine/httpconnection.h"
#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/persistenceoperator.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

// Compared whole with the engine's jmessage; a different wording would leave sessionExists unset.
const char *const k_sessionAlreadyExists = "Session already exists.";
const int k_keyReadFailed = 9070;
const int k_keyWriteFailed = 9071;
const int k_probeConnectTimeout = 10;
const int k_waitAfterTimeoutMs = 5000;
const int k_firstWaitAfterFailureMs = 10000;
const int k_secondWaitAfterFailureMs = 5000;
// No request was sent: not a transport result, so callers report their generic error.
const int k_nothingSent = -1;

// The comparison is exact and case-sensitive. Other texts, the empty one included, count as not
// offline, which decides the port named in the login request.
bool isOfflineMode(const QString &mode)
{
    return mode == QLatin1String("offline_automatic") || mode == QLatin1String("offline_interactive");
}

} // namespace

CSessionManager::CSessionManager() : QObject(nullptr)
{
}

CSessionManager::~CSessionManager() = default;

QString CSessionManager::loginUrl(const CSessionSettings &settings)
{
    return CEngineAddress::engineUrl(settings, QStringLiteral("/Session/create"));
}

// A local engine without credentials logs the current operating-system user on; otherwise
// at most one missing credential is asked for per call.
void CSessionManager::settleCredentials(CSessionSettings &settings)
{
    const QString selfUser = CGlobal::logonAsSelfUser();
    const QString selfPassword = CGlobal::logonAsSelfPassword();
    // The self-logon value counts as missing too, so settings already filled that way are settled
    // again. With user "admin" and no password, even a local host skips the first branch and the
    // password is asked for.
    const bool userMissing = settings.user.isEmpty() || settings.user == selfUser;
    const bool passwordMissing = settings.password.isEmpty() || settings.password == selfPassword;
    if (userMissing && passwordMissing && CGlobal::isLocalHost(settings.host)) {
        settings.user = selfUser;
        settings.password = selfPassword;
    } else if (userMissing) {
        settings.user = CGlobal::promptUser(fillPlaceholders(QStringLiteral("%1 User: "), {settings.host}));
    } else if (passwordMissing) {
        settings.password = CGlobal::promptPassword(fillPlaceholders(QStringLiteral("%1 Password: "), {settings.host}));
    }
}

// Changes the caller's settings even when the login fails, because the credentials are settled in
// place. True needs both a successful transfer and jcode 0.
bool CSessionManager::createSession(CSessionSettings &settings, int *httpResult, bool *keyAccessFailed, bool persist)
{
    // -1 cannot pass for the success code 0, so an unreadable reply, which leaves these values
    // untouched, ends as a failed login.
    m_reply.jcode = -1;
    m_reply.portNumber = -1;
    m_reply.jmessage.clear();
    m_reply.sessionId.clear();
    m_reply.outputFilter.clear();
    if (httpResult)
        *httpResult = k_nothingSent;

    settleCredentials(settings);
    // The prompt may come back empty; nothing is sent then and httpResult keeps -1.
    if (settings.user.isEmpty())
        return false;

    QByteArray body;
    buildLoginRequest(settings, &body);
    QByteArray reply;
    int result;
    {
        CHttpConnection connection(CGlobal::skipTlsVerification());
        result = connection.sendPostRequest(loginUrl(settings), body, &reply);
    }
    if (httpResult)
        *httpResult = result;

    // The body of an HTTP error is parsed only so that the engine's code and message reach
    // m_reply; the login fails whatever jcode it holds.
    if (result == CHttpConnection::HttpError) {
        parseSessionResponse(reply, &m_reply);
        return false;
    }
    if (result != CHttpConnection::Success)
        return false;

    parseSessionResponse(reply, &m_reply);
    if (m_reply.jcode != 0) {
        if ((m_reply.jcode == k_keyReadFailed || m_reply.jcode == k_keyWriteFailed) && keyAccessFailed)
            *keyAccessFailed = true;
        return false;
    }
    settings.sessionId = m_reply.sessionId;
    // Still a success with jcode 0: the message only marks the session as one that was there
    // before.
    if (m_reply.jmessage == QLatin1String(k_sessionAlreadyExists))
        settings.sessionExists = true;
    // Saving comes last so that the stored settings include the new session id and the
    // sessionExists mark.
    if (persist)
        CPersistenceOperator::saveSession(settings);
    return true;
}

void CSessionManager::buildLoginRequest(const CSessionSettings &settings, QByteArray *body)
{
    CJIntent root(QStringLiteral("japi"));
    JSharedPtr child(new CJIntent(QStringLiteral("settings")));
    root.setString(QStringLiteral("username"), settings.user);
    root.setString(QStringLiteral("password"), settings.password);
    root.setString(QStringLiteral("language"), settings.language);
    root.setString(QStringLiteral("mode"), settings.mode);
    if (!settings.logDir.isEmpty())
        root.setString(QStringLiteral("logdir"), settings.logDir);
    // Empty folders are left out of the request rather than sent as empty values.
    if (!settings.reportDir.isEmpty())
        root.setString(QStringLiteral("report_dir"), settings.reportDir);
    child->setString(QStringLiteral("output_filter"), QStringLiteral("passed"));
    // For "offline_automatic" the engine is told settings.port, for a mode outside the two offline
    // ones settings.sslPort.
    child->setString(QStringLiteral("port_number"), isOfflineMode(settings.mode) ? settings.port : settings.sslPort);
    root.setIntent(QStringLiteral("settings"), child);
    root.setString(QStringLiteral("no_session_expire"), QStringLiteral("yes"));
    *body = root.toXmlString(true).toLocal8Bit();
}

void CSessionManager::parseSessionResponse(const QByteArray &reply, CSessionReply *out)
{
    // The XML ends at the first zero byte: "abc\0xyz" is parsed as "abc", and a reply without one
    // is taken whole.
    const int zero = reply.indexOf('\0');
    const JSharedPtr tree = CJIntent::fromXmlString(QString::fromUtf8(zero >= 0 ? reply.left(zero) : reply));
    // An unreadable reply leaves out as the caller prepared it, so defaults must be set
    // beforehand.
    if (!tree || !out)
        return;
    bool found = false;
    out->jcode = tree->getInt(QStringLiteral("jcode"), found);
    out->jmessage = tree->getString(QStringLiteral("jmessage"), found);
    out->sessionId = tree->getString(QStringLiteral("sessionId"), found);
    out->isSameSessionExists = tree->getBool(QStringLiteral("isSameSessionExists"), found);
    const JSharedPtr settings = tree->getIntent(QStringLiteral("settings"), found);
    CJIntent empty;
    // Without a "settings" child both reads below go to the empty intent, which spares them a null
    // check.
    const CJIntent &source = settings ? *settings : empty;
    out->outputFilter = source.getString(QStringLiteral("output_filter"), found);
    out->portNumber = source.getInt(QStringLiteral("port_number"), found);
}

bool CSessionManager::checkEngineAlive(const CSessionSettings &settings)
{
    return probeEngine(settings, nullptr) == ProbeAnswer::Answered;
}

// Makes one exchange and pauses only after NoAnswer, without trying again itself; a caller can
// loop on it without a delay of its own. The calling code is held up for 5000 ms after a time-out,
// otherwise for 10000 + 5000 = 15000 ms.
CSessionManager::ProbeAnswer CSessionManager::probeEngine(const CSessionSettings &settings, QString *certificateProblem)
{
    bool timedOut = false;
    const ProbeAnswer answer = probeEngineOnce(settings, certificateProblem, &timedOut);
    if (answer != ProbeAnswer::NoAnswer)
        return answer;
    if (timedOut) {
        CGlobal::waitMs(k_waitAfterTimeoutMs);
        return ProbeAnswer::NoAnswer;
    }
    CGlobal::waitMs(k_firstWaitAfterFailureMs);
    CGlobal::waitMs(k_secondWaitAfterFailureMs);
    return ProbeAnswer::NoAnswer;
}

CSessionManager::ProbeAnswer CSessionManager::probeEngineOnce(const CSessionSettings &settings,
                                                              QString *certificateProblem, bool *timedOut)
{
    // Only host and port are copied, so neither credentials nor a session id can travel with the
    // probe.
    CSessionSettings probe;
    probe.host = settings.host;
    probe.sslPort = settings.sslPort;
    QByteArray reply;
    int result;
    QString refused;
    {
        CHttpConnection connection(CGlobal::skipTlsVerification());
        connection.setConnectTimeout(k_probeConnectTimeout);
        result = connection.sendPostRequest(loginUrl(probe), QByteArray(), &reply);
        // Has to be read inside this block, while the connection still exists.
        refused = connection.verificationFailure();
    }
    // An HTTP error counts as an answer, since something at the address replied; the empty login
    // body need not be accepted.
    if (result == CHttpConnection::Success || result == CHttpConnection::HttpError)
        return ProbeAnswer::Answered;
    if (!refused.isEmpty()) {
        if (certificateProblem)
            *certificateProblem = refused;
        return ProbeAnswer::CertificateRefused;
    }
    // Written on this path only, so the caller must initialise the flag, as probeEngine does with
    // false.
    if (timedOut)
        *timedOut = result == CHttpConnection::Timeout;
    return ProbeAnswer::NoAnswer;
}

void CSessionManager::removeSession()
{
    TARVO_LOG(3, QStringLiteral("RemoveSession"));
}

} // namespace TarvoBinary
