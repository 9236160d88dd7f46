#include "commands/deploycmd.h"

#include "options/nodeoptions.h"
#include "options/retryoptions.h"

namespace TarvoBinary {

CDeployCmd::CDeployCmd()
    : m_deployAll(false)
{
    mp_allNodesFlag = &m_deployAll;
    m_options.append(new CNodesOption(0));
    m_options.append(new CCleanUpOnExitOption);
    m_options.append(new CCleanUpAllOnExitOption);
}

CDeployCmd::~CDeployCmd() = default;

}  // namespace TarvoBinary
