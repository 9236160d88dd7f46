#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

CBaseWithStatusCmd::CBaseWithStatusCmd()
    : m_progressReported(false)
    , m_allNodes(false)
{
}

CBaseWithStatusCmd::~CBaseWithStatusCmd() = default;

QString CBaseWithStatusCmd::displayName() const
{
    return QStringLiteral("Base Command With Status");
}

}  // namespace TarvoBinary
