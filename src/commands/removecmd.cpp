#include "commands/removecmd.h"

#include "engine/engineaddress.h"
#include "options/baselineoptions.h"
#include "options/nodeoptions.h"

namespace TarvoBinary {

CRemoveCmd::CRemoveCmd()
{
    m_options.append(new CNodesOption(0));
    m_options.append(new CBaseLinesOption);
}

CRemoveCmd::~CRemoveCmd() = default;

QString CRemoveCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("remove"));
}

}  // namespace TarvoBinary
