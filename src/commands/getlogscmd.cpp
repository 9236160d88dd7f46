#include "commands/getlogscmd.h"

#include "commands/commandoptions.h"
#include "options/loginoptions.h"

namespace TarvoBinary {

CGetLogsCmd::CGetLogsCmd()
{
    m_names.append(CCommandTable::word(CommandId::GetLogs));
    m_options.append(new CGetlogsLogDirOption);
    m_options.append(new CGetlogsDebugLogDirOption);
}

CGetLogsCmd::~CGetLogsCmd() = default;

void CGetLogsCmd::execute(CSessionSettings &settings)
{
    notAvailable(QStringLiteral("running the ") + settings.command + QStringLiteral(" command"));
}

QString CGetLogsCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::GetLogs);
}

QString CGetLogsCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::GetLogs);
}

}  // namespace TarvoBinary
