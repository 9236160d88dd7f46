#include "commands/findavailablenodescmd.h"

#include "commands/commandoptions.h"
#include "options/reportoptions.h"

namespace TarvoBinary {

CFindAvailableNodesCmd::CFindAvailableNodesCmd()
{
    m_names.append(CCommandTable::word(CommandId::FindAvailableNodes));
    m_options.append(new CSearchTypeOption);
}

CFindAvailableNodesCmd::~CFindAvailableNodesCmd() = default;

QString CFindAvailableNodesCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::FindAvailableNodes);
}

QString CFindAvailableNodesCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::FindAvailableNodes);
}

}  // namespace TarvoBinary
