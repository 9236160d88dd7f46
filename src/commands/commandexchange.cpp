// The session check and the single request-and-reply exchange of every console command,
// and the sending and running steps of the two command families.

#include "commands/basewithoutstatuscmd.h"
#include "commands/basewithstatuscmd.h"
#include "commands/replycodes.h"
#include "engine/engineaddress.h"
#include "engine/httpconnection.h"
#include "engine/logmask.h"
#include "engine/sessionmanager.h"
#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

// Only the returned success counts for ensureSession; the HTTP result and the key flag are
// required by createSession and dropped here.
bool logIn(CSessionSettings &settings)
{
    CSessionManager manager;
    int httpResult = 0;
    bool keyAccessFailed = false;
    return manager.createSession(settings, &httpResult, &keyAccessFailed, true);
}

} // namespace

// Without a session id it logs in at once. Otherwise it posts an empty body to /getstatus and
// keeps the session unless the exchange gives HttpError or the reply carries the invalid-session
// code, both of which lead to a new login. A result that is neither Success nor HttpError leaves
// usable false, so the command ends with ERR_40 without a login attempt.
bool CBaseCommand::ensureSession(CSessionSettings &settings)
{
    bool usable = false;
    if (settings.sessionId.isEmpty()) {
        usable = logIn(settings);
    } else {
        // m_jcode is read below, so a code left from an earlier reply must not be taken for this
        // one.
        resetResponseHeader();
        QByteArray reply;
        int result;
        {
            // The inner block destroys the connection before a login may start.
            CHttpConnection connection(CGlobal::skipTlsVerification());
            result = connection.sendPostRequest(CEngineAddress::sessionUrl(settings, QStringLiteral("/getstatus")),
                                                QByteArray(), &reply);
        }
        if (result == CHttpConnection::HttpError) {
            usable = logIn(settings);
        } else if (result == CHttpConnection::Success) {
            // An unreadable answer reads as code 0 and keeps the session.
            parseResponseHeader(reply);
            if (m_jcode == k_codeInvalidSession) {
                // The re-login notice is shown for remote hosts only; on the local host the
                // session is renewed silently.
                if (!CGlobal::isLocalHost(settings.host))
                    TARVO_SAY(0, QStringLiteral("The session is invalid,  please re-login"));
                usable = logIn(settings);
            } else {
                usable = true;
            }
        }
    }
    if (!usable)
        fail(ERR_40);
    CGlobal::printToConsole(fillPlaceholders(CGlobal::g_strings.getInfo(INFO_32), {displayName()}));
    return true;
}

// Returns true only for a delivered, readable reply with code 0. False means there was no address
// or no code to report, and the callers turn it into ERR_47. A non-zero code never returns: it
// ends in fail with ERR_49 or ERR_48, and since no return follows the last call, fail must not
// come back.
bool CBaseCommand::sendCommand(const QString &url, const QByteArray &body, QByteArray &reply)
{
    if (url.isEmpty())
        return false;
    // Each exchange is judged by its own reply only, never by an earlier one's header.
    resetResponseHeader();
    forgetReply();
    reply.clear();
    int result;
    {
        CHttpConnection connection(CGlobal::skipTlsVerification());
        result = connection.sendPostRequest(url, body, &reply);
    }
    if (result == CHttpConnection::Success) {
        // The kept reply is what the handlers later ask for through takeReplyTree, which is why
        // the previous one is forgotten before sending.
        if (!readResponseHeader(keepReply(reply))) {
            // A reply nobody can read is no answer, whatever its status.
            TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        } else if (m_jcode == 0) {
            return true;
        } else if (m_jcode == k_codeInvalidSession) {
            TARVO_LOG(3, QStringLiteral("The session is invalid"));
        }
    }
    // Code 0 at this point means that no error code was read, because a readable reply with code 0
    // has already returned true. The address is masked before it is logged.
    if (m_jcode == 0) {
        TARVO_LOG(3, fillPlaceholders(QStringLiteral("Error: there is an internal issue happend when execute %1"),
                                      {CLogMask::maskUrl(url)}));
        return false;
    }
    if (m_jcode == k_codeNoNodeOrBaseline)
        fail(ERR_49, {displayName().toLower()});
    fail(ERR_48, {displayName().toLower(), m_jmessage});
}

// The order is fixed: the request needs a session, and pollStatus follows the task named by the
// reply that sendRequest obtained.
void CBaseWithStatusCmd::execute(CSessionSettings &settings)
{
    ensureSession(settings);
    sendRequest(settings);
    pollStatus(settings);
}

void CBaseWithStatusCmd::sendRequest(CSessionSettings &settings)
{
    QByteArray body;
    buildRequest(settings, body);
    // This must stand between building and sending, since it may move a long node list into the
    // payload file and change the body.
    preparePayload(body);
    const QString url = requestUrl(settings);
    QByteArray reply;
    if (!sendCommand(url, body, reply))
        fail(ERR_47, {displayName().toLower()});
}

void CBaseWithoutStatusCmd::execute(CSessionSettings &settings)
{
    ensureSession(settings);
    sendRequest(settings);
}

void CBaseWithoutStatusCmd::sendRequest(CSessionSettings &settings)
{
    // The address is formed before the body here, so requestUrl cannot depend on anything
    // buildRequest sets. CBaseWithStatusCmd uses the opposite order.
    const QString url = requestUrl(settings);
    QByteArray body;
    buildRequest(settings, body);
    QByteArray reply;
    if (!sendCommand(url, body, reply))
        fail(ERR_47, {displayName().toLower()});
    handleResponse(reply);
}

} // namespace TarvoBinary
