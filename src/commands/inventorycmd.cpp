#include "commands/inventorycmd.h"

#include "commands/commandoptions.h"
#include "options/baselineoptions.h"
#include "options/nodeoptions.h"

namespace TarvoBinary {

CInventoryCmd::CInventoryCmd()
{
    m_names.append(CCommandTable::word(CommandId::Inventory));
    m_options.append(new CNodesInventoryOption);
    m_options.append(new CBaseLinesOption);
}

CInventoryCmd::~CInventoryCmd() = default;

QString CInventoryCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::Inventory);
}

QString CInventoryCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::Inventory);
}

}  // namespace TarvoBinary
