/*
 * Gives one-reply commands default endings that print the header's message and leave the tree
 * unread, plus a check for an engine missing on this machine.
 */
#include "commands/basewithoutstatuscmd.h"

#include "runtime/global.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

CBaseWithoutStatusCmd::CBaseWithoutStatusCmd() = default;

CBaseWithoutStatusCmd::~CBaseWithoutStatusCmd() = default;

QString CBaseWithoutStatusCmd::displayName() const
{
    return displayNameOr(QStringLiteral("Base Command Without Status"));
}

void CBaseWithoutStatusCmd::handleSuccessTree(const JSharedPtr &)
{
    TARVO_SAY(0, m_jmessage);
}

void CBaseWithoutStatusCmd::handleSpecialTree(const JSharedPtr &)
{
    TARVO_SAY(0, m_jmessage);
}

bool CBaseWithoutStatusCmd::noLocalEngine(const CSessionSettings &settings)
{
    // For another host the engine check is skipped and the answer is false.
    if (!CGlobal::isLocalHost(settings.host) || CGlobal::isEngineRunning())
        return false;
    TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_122));
    return true;
}

}  // namespace TarvoBinary
