#include "commands/addcmd.h"

#include "options/addbaselinesoption.h"
#include "options/addnodesoption.h"

namespace TarvoBinary {

CAddCmd::CAddCmd()
{
    m_options.append(new CAddNodesOption);
    m_options.append(new CAddBaselinesOption);
}

CAddCmd::~CAddCmd() = default;

}  // namespace TarvoBinary
