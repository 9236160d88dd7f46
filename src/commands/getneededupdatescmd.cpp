#include "commands/getneededupdatescmd.h"

#include "engine/engineaddress.h"
#include "options/nodeoptions.h"

namespace TarvoBinary {

CGetNeededUpdatesCmd::CGetNeededUpdatesCmd()
{
    m_options.append(new CNodesOption(0));
}

CGetNeededUpdatesCmd::~CGetNeededUpdatesCmd() = default;

CGetCurrentlyInstalledVersionsCmd::CGetCurrentlyInstalledVersionsCmd()
{
    // Built on the needed-updates command; its options are replaced (its words come
    // from its own row).
    resetOptions();
    m_options.append(new CNodesOption(0));
}

CGetCurrentlyInstalledVersionsCmd::~CGetCurrentlyInstalledVersionsCmd() = default;

QString CGetNeededUpdatesCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("GetUpdateList"));
}

void CGetNeededUpdatesCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    const JSharedPtr root = CBaseOption::createIntent(QStringLiteral("japi"));
    if (m_allNodes) {
        // An empty "nodes" asks for every node.
        root->setIntent(QStringLiteral("nodes"), JSharedPtr(new CJIntent));
    } else {
        for (CBaseOption *option : qAsConst(m_givenOptions)) {
            if (const JSharedPtr fragment = option->value())
                root->setIntent(option->names().value(0), fragment);
        }
    }
    body = root->toXmlString(true).toUtf8();
}

}  // namespace TarvoBinary
