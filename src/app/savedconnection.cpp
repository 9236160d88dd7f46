// The engine ports and the console session that the settings file keeps between runs.

#include "app/manager.h"

#include "options/options.h"
#include "runtime/global.h"
#include "runtime/persistenceoperator.h"

namespace TarvoBinary {

// Changes only what the file provides: the HTTP pair and the FTP port are loaded independently,
// and a failed load leaves the record's values standing. settlePorts() relies on this to keep
// defaults when nothing is stored.
void CManager::loadHttpFtpInfo(CSessionSettings &settings)
{
    CSavedHttpPorts ports;
    if (CPersistenceOperator::loadHttpPorts(ports)) {
        settings.port = ports.port;
        settings.sslPort = ports.sslPort;
        TARVO_LOG(3, QStringLiteral("http info loaded successfully"));
    } else {
        TARVO_LOG(0, CGlobal::g_strings.getInfo(INFO_169));
    }

    QString ftpPort;
    if (CPersistenceOperator::loadFtpPort(ftpPort)) {
        settings.ftpPort = ftpPort;
        TARVO_LOG(3, QStringLiteral("ftp info loaded successfully"));
    } else {
        TARVO_LOG(0, CGlobal::g_strings.getInfo(INFO_169));
    }
}

void CManager::loadSessionInfo()
{
    // Loaded into a local object first, so a failed load leaves user, session id and host
    // untouched. The console run then continues with those values.
    CSavedSession session;
    if (!CPersistenceOperator::loadSession(session)) {
        TARVO_LOG(1, QStringLiteral("Warning: Unable to load session info"));
        return;
    }
    m_settings.user = session.user;
    m_settings.sessionId = session.sessionId;
    m_settings.host = session.host;
    TARVO_LOG(3, QStringLiteral("session info loaded successfully"));
}

// True for the login command, or when a given option's display name contains "host" or "port" in
// any case. This is a substring test, so the wording of a display name decides whether the saved
// session is loaded.
bool CManager::usesExplicitConnection() const
{
    if (m_settings.command.compare(QLatin1String("login"), Qt::CaseInsensitive) == 0)
        return true;
    for (const CBaseOption *option : m_givenOptions) {
        if (!option)
            continue;
        const QString name = option->displayName();
        if (name.contains(QLatin1String("host"), Qt::CaseInsensitive)
            || name.contains(QLatin1String("port"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void CManager::saveHttpFtpInfo(const CSessionSettings &settings)
{
    // The two saves are independent: the FTP port is tried even if the HTTP pair was not saved.
    if (CPersistenceOperator::saveHttpPorts(settings))
        TARVO_LOG(3, QStringLiteral("http info saved successfully"));
    if (CPersistenceOperator::saveFtpPort(settings))
        TARVO_LOG(3, QStringLiteral("ftp info saved successfully"));
}

} // namespace TarvoBinary
