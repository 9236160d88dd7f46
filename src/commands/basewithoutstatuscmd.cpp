#include "commands/basewithoutstatuscmd.h"

#include "runtime/global.h"

namespace TarvoBinary {

CBaseWithoutStatusCmd::CBaseWithoutStatusCmd() = default;

CBaseWithoutStatusCmd::~CBaseWithoutStatusCmd() = default;

QString CBaseWithoutStatusCmd::displayName() const
{
    return QStringLiteral("Base Command Without Status");
}

void CBaseWithoutStatusCmd::handleSuccessTree(const JSharedPtr &)
{
    CGlobal::printToConsole(m_jmessage + QLatin1Char('\n'));
    TARVO_LOG(0, m_jmessage);
}

void CBaseWithoutStatusCmd::handleSpecialTree(const JSharedPtr &)
{
    CGlobal::printToConsole(m_jmessage + QLatin1Char('\n'));
    TARVO_LOG(0, m_jmessage);
}

}  // namespace TarvoBinary
