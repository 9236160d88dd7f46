#include "commands/findavailablenodescmd.h"

#include "engine/engineaddress.h"
#include "options/reportoptions.h"

namespace TarvoBinary {

CFindAvailableNodesCmd::CFindAvailableNodesCmd()
{
    m_options.append(new CSearchTypeOption);
}

CFindAvailableNodesCmd::~CFindAvailableNodesCmd() = default;

QString CFindAvailableNodesCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("DiscoverNodes"));
}

}  // namespace TarvoBinary
