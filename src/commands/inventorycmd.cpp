#include "commands/inventorycmd.h"

#include "options/baselineoptions.h"
#include "options/nodeoptions.h"

namespace TarvoBinary {

CInventoryCmd::CInventoryCmd()
{
    m_options.append(new CNodesInventoryOption);
    m_options.append(new CBaseLinesOption);
}

CInventoryCmd::~CInventoryCmd() = default;

}  // namespace TarvoBinary
