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

}  // namespace TarvoBinary
