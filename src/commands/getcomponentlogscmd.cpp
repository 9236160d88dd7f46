#include "commands/getcomponentlogscmd.h"

#include "commands/commandoptions.h"
#include "options/nodeoptions.h"

namespace TarvoBinary {

CGetComponentLogsCmd::CGetComponentLogsCmd()
{
    m_names.append(CCommandTable::word(CommandId::GetComponentLogs));
    m_options.append(new CNodesOption(2));
}

CGetComponentLogsCmd::~CGetComponentLogsCmd() = default;

QString CGetComponentLogsCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::GetComponentLogs);
}

QString CGetComponentLogsCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::GetComponentLogs);
}

}  // namespace TarvoBinary
