#include "commands/getnodescmd.h"

#include "engine/engineaddress.h"
#include "options/detailsoptions.h"

namespace TarvoBinary {

CGetNodesCmd::CGetNodesCmd()
{
    auto *details = new CNodeDetailsOption;
    details->appendName(QStringLiteral("nodes"));
    m_options.append(details);
}

CGetNodesCmd::~CGetNodesCmd() = default;

QString CGetNodesCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, m_detailsRequested ? QStringLiteral("getdata") : QStringLiteral("index"));
}

}  // namespace TarvoBinary
