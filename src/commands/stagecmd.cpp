#include "commands/stagecmd.h"

#include "options/baselineoptions.h"
#include "options/nodeoptions.h"

namespace TarvoBinary {

CStageCmd::CStageCmd()
{
    m_options.append(new CNodesInventoryOption);
    m_options.append(new CBaseLinesOption);
}

CStageCmd::~CStageCmd() = default;

}  // namespace TarvoBinary
