/*
 * Builds the node listing request: the given options fill the body and also settle which of two
 * addresses is used, so the body has to be built before the address is asked for.
 */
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

void CGetNodesCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    const JSharedPtr root = bodyFromGivenOptions([this](CBaseOption *option) {
        if (option->displayName().contains(QLatin1String("Details Option")))
            m_detailsRequested = static_cast<CDetailsOption *>(option)->m_detailsRequested;
    });
    // With no option given, the body still carries an empty "nodes" member.
    if (m_givenOptions.isEmpty())
        root->setIntent(QStringLiteral("nodes"), JSharedPtr(new CJIntent));
    body = bodyText(root);
}

}  // namespace TarvoBinary
