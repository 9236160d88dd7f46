#include "commands/getneededupdatescmd.h"

#include "commands/commandoptions.h"
#include "options/nodeoptions.h"

namespace TarvoBinary {

CGetNeededUpdatesCmd::CGetNeededUpdatesCmd()
{
    m_names.append(CCommandTable::word(CommandId::GetNeededUpdates));
    m_options.append(new CNodesOption(0));
}

CGetNeededUpdatesCmd::~CGetNeededUpdatesCmd() = default;

QString CGetNeededUpdatesCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::GetNeededUpdates);
}

QString CGetNeededUpdatesCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::GetNeededUpdates);
}

CGetCurrentlyInstalledVersionsCmd::CGetCurrentlyInstalledVersionsCmd()
{
    // Built on the needed-updates command; both lists are replaced.
    m_names = QStringList{CCommandTable::word(CommandId::GetCurrentlyInstalledVersions)};
    resetOptions();
    m_options.append(new CNodesOption(0));
}

CGetCurrentlyInstalledVersionsCmd::~CGetCurrentlyInstalledVersionsCmd() = default;

QString CGetCurrentlyInstalledVersionsCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::GetCurrentlyInstalledVersions);
}

QString CGetCurrentlyInstalledVersionsCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::GetCurrentlyInstalledVersions);
}

}  // namespace TarvoBinary
