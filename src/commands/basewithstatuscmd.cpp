#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

CBaseWithStatusCmd::CBaseWithStatusCmd()
    : m_progressReported(false)
    , m_allNodes(false)
{
    mp_allNodesFlag = &m_allNodes;
}

CBaseWithStatusCmd::~CBaseWithStatusCmd() = default;

QString CBaseWithStatusCmd::displayName() const
{
    return displayNameOr(QStringLiteral("Base Command With Status"));
}

}  // namespace TarvoBinary
