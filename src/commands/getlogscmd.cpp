#include "commands/getlogscmd.h"

#include "options/loginoptions.h"

namespace TarvoBinary {

CGetLogsCmd::CGetLogsCmd()
{
    m_options.append(new CGetlogsLogDirOption);
    m_options.append(new CGetlogsDebugLogDirOption);
}

CGetLogsCmd::~CGetLogsCmd() = default;

void CGetLogsCmd::execute(CSessionSettings &settings)
{
    notAvailable(QStringLiteral("running the ") + settings.command + QStringLiteral(" command"));
}

}  // namespace TarvoBinary
