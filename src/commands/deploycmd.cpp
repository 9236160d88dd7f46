#include "commands/deploycmd.h"

#include "commands/commandoptions.h"
#include "options/nodeoptions.h"
#include "options/retryoptions.h"

namespace TarvoBinary {

CDeployCmd::CDeployCmd()
    : m_deployAll(false)
{
    m_names.append(CCommandTable::word(CommandId::Deploy));
    m_options.append(new CNodesOption(0));
    m_options.append(new CCleanUpOnExitOption);
    m_options.append(new CCleanUpAllOnExitOption);
}

CDeployCmd::~CDeployCmd() = default;

QString CDeployCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::Deploy);
}

QString CDeployCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::Deploy);
}

}  // namespace TarvoBinary
