// The login command: completes ports and credentials, makes sure a local engine runs and
// logs in through the session manager.

#include "commands/logincmd.h"

#include "engine/httpconnection.h"
#include "engine/logmask.h"
#include "engine/sessionmanager.h"
#include "messages/textfill.h"
#include "options/loginoptions.h"
#include "options/topleveloptions.h"
#include "runtime/global.h"
#include "runtime/persistenceoperator.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

const int k_unauthorised = 401;

// Ties a part of an option's display name to the flag raised when an option with that name was
// given.
struct CPortOptionRow {
    const char *displayNamePart;
    bool *given;
};

} // namespace

CLoginCmd::CLoginCmd()
{
    m_options.append(new CLoginHostOption);
    m_options.append(new CLoginPortOption);
    m_options.append(new CLoginSSLPortOption);
    m_options.append(new CLoginFTPPortOption);
    m_options.append(new CLoginUserOption);
    m_options.append(new CLoginPasswordOption);
    m_options.append(new CLoginLanguageOption);
    m_options.append(new CDebugLogDir);
    m_options.append(new CLogdirOption);
    m_options.append(new COpenFirewallOption);
}

CLoginCmd::~CLoginCmd() = default;

// Runs in three steps that each build on the one before: self logon for a local host without
// options, then saved ports, then prompts for a remote host. The first step returns early, so a
// plain local login keeps the ports already in the settings.
void CLoginCmd::beforeExecute(CSessionSettings &settings)
{
    // Logging on as oneself only works on the engine's own machine; for another host the
    // saved ports and the prompts below apply.
    if (m_givenOptions.isEmpty() && CGlobal::isLocalHost(settings.host)) {
        settings.user = CGlobal::logonAsSelfUser();
        settings.password = CGlobal::logonAsSelfPassword();
        return;
    }

    bool sslPortGiven = false;
    bool httpPortGiven = false;
    bool ftpPortGiven = false;
    const CPortOptionRow rows[] = {
        {"SSL Port Option", &sslPortGiven},
        {"Login Port Option", &httpPortGiven},
        {"FTP Port Option", &ftpPortGiven},
    };
    // Options are recognised by their display name, so these name parts must stay in step with the
    // option classes. If one no longer matched, its flag would stay false and the saved port would
    // overwrite the port the user typed.
    for (CBaseOption *option : qAsConst(m_givenOptions)) {
        const QString name = option->displayName();
        for (const CPortOptionRow &row : rows) {
            if (name.contains(QLatin1String(row.displayNamePart)))
                *row.given = true;
        }
    }

    CSavedHttpPorts savedPorts;
    const bool httpPortsLoaded = CPersistenceOperator::loadHttpPorts(savedPorts);
    QString savedFtpPort;
    const bool ftpPortLoaded = CPersistenceOperator::loadFtpPort(savedFtpPort);
    // A port given on the command line wins over a saved one, and a failed load leaves the setting
    // as it was. The two HTTP ports load together but are applied one by one: with only the SSL
    // port given, the saved plain port is still taken.
    if (!sslPortGiven && httpPortsLoaded)
        settings.sslPort = savedPorts.sslPort;
    if (!httpPortGiven && httpPortsLoaded)
        settings.port = savedPorts.port;
    if (!ftpPortGiven && ftpPortLoaded)
        settings.ftpPort = savedFtpPort;

    // A local host is never prompted for, so credentials left out stay empty here.
    if (CGlobal::isLocalHost(settings.host))
        return;
    const QString userPrompt = fillPlaceholders(QStringLiteral("%1 User: "), {settings.host});
    const QString passwordPrompt = fillPlaceholders(QStringLiteral("%1 Password: "), {settings.host});
    // A missing user asks for both values, and the password typed then replaces one given without
    // a user. A user without a password is asked for the password only.
    if (settings.user.isEmpty()) {
        settings.user = CGlobal::promptUser(userPrompt);
        settings.password = CGlobal::promptPassword(passwordPrompt);
    } else if (settings.password.isEmpty()) {
        settings.password = CGlobal::promptPassword(passwordPrompt);
    }
}

void CLoginCmd::execute(CSessionSettings &settings)
{
    // This has to be asked before the local engine is started; afterwards an engine that was
    // already running could not be told from one started here. It is false for a remote host.
    const bool engineRan = CGlobal::isLocalHost(settings.host) && CGlobal::isEngineRunning();
    CGlobal::startLocalEngine(settings);

    CSessionManager manager;
    int httpResult = 0;
    bool keyAccessFailed = false;
    // The key access failure is tested first, then the transport results; ERR_44 covers whatever
    // none of them matches.
    if (!manager.createSession(settings, &httpResult, &keyAccessFailed, true)) {
        if (keyAccessFailed)
            fail(ERR_263);
        if (httpResult == CHttpConnection::ConnectError)
            fail(ERR_101, {settings.host + QLatin1Char(':') + settings.sslPort});
        if (httpResult == CHttpConnection::InvalidUrl)
            fail(ERR_107, {settings.host});
        // The transport result says only that HTTP failed, so the 401 has to be read from the
        // reply's own jcode.
        if (httpResult == CHttpConnection::HttpError && manager.m_reply.jcode == k_unauthorised)
            fail(ERR_274);
        fail(ERR_44);
    }

    // The console shows the session id; the log keeps it masked.
    QString text;
    QString logged;
    // The two messages take their values in different orders: INFO_8 expects the session id first,
    // INFO_7 expects the host first and the id as its sixth value. A value added to either list
    // shifts the placeholders of those after it, and the shown and logged texts must change
    // together.
    if (engineRan && settings.sessionExists) {
        const QStringList rest{settings.port, settings.sslPort, settings.ftpPort, settings.language};
        const QString info = CGlobal::g_strings.getInfo(INFO_8);
        text = fillPlaceholders(info, QStringList{settings.sessionId} + rest);
        logged = fillPlaceholders(info, QStringList{CLogMask::g_maskText} + rest);
    } else {
        const QStringList head{settings.host, settings.port, settings.sslPort, settings.ftpPort, settings.language};
        const QString info = CGlobal::g_strings.getInfo(INFO_7);
        text = fillPlaceholders(info, head + QStringList{settings.sessionId});
        logged = fillPlaceholders(info, head + QStringList{CLogMask::g_maskText});
    }
    CGlobal::printToConsole(text + QLatin1Char('\n'));
    TARVO_LOG(0, logged);
    CGlobal::updateConsoleReturnCode(httpResult);
}

}  // namespace TarvoBinary
