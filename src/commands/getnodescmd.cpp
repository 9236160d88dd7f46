#include "commands/getnodescmd.h"

#include "commands/commandoptions.h"
#include "options/detailsoptions.h"

namespace TarvoBinary {

CGetNodesCmd::CGetNodesCmd()
{
    m_names.append(CCommandTable::word(CommandId::GetNodes));
    auto *details = new CNodeDetailsOption;
    details->appendName(QStringLiteral("nodes"));
    m_options.append(details);
}

CGetNodesCmd::~CGetNodesCmd() = default;

QString CGetNodesCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::GetNodes);
}

QString CGetNodesCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::GetNodes);
}

}  // namespace TarvoBinary
