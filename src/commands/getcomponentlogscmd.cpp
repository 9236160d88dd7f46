#include "commands/getcomponentlogscmd.h"

#include "options/nodeoptions.h"

namespace TarvoBinary {

CGetComponentLogsCmd::CGetComponentLogsCmd()
{
    m_options.append(new CNodesOption(2));
}

CGetComponentLogsCmd::~CGetComponentLogsCmd() = default;

}  // namespace TarvoBinary
