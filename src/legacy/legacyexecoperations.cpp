// The executor operations that the controller's runs call. The connection data is kept;
// the engine steps themselves are not part of this version, so each one fails plainly.

#include "legacy/legacycommandoptions.h"

#include "app/sessionsettings.h"
#include "runtime/global.h"

namespace TarvoBinary {

void CLegacyCommandOptions::setInstanceFlag(bool value)
{
    m_otherInstanceRunning = value;
}

void CLegacyCommandOptions::setConnectionInfo(const CSessionSettings &settings)
{
    m_host = settings.host;
    m_sslPort = settings.sslPort;
    m_language = settings.language;
}

void CLegacyCommandOptions::setSessionId(const QString &id)
{
    m_sessionId = id;
    m_baseUrl = QStringLiteral("https://") + m_host + QLatin1Char(':') + m_sslPort + QStringLiteral("/Session/")
                + m_sessionId + QStringLiteral("/complex/");
}

bool CLegacyCommandOptions::executeCommand(int type, JSharedPtr result, const QString &node)
{
    Q_UNUSED(result);
    Q_UNUSED(node);
    const QString message =
        QStringLiteral("Error: legacy step %1 is not available in this version yet.").arg(type);
    TARVO_SAY(2, message);
    return false;
}

// No record lists exist yet, so there is neither a target nor a group.
bool CLegacyCommandOptions::hasTarget() const
{
    return false;
}

bool CLegacyCommandOptions::hasGroup() const
{
    return false;
}

QStringList CLegacyCommandOptions::getGroupNodes()
{
    return QStringList();
}

void CLegacyCommandOptions::removeTargets(const QStringList &names)
{
    Q_UNUSED(names);
}

} // namespace TarvoBinary
