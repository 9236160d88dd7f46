// The executor operations that the controller's runs call before their step families
// exist. The group lookup and the target removal come with the group steps, which no
// legacy parse reaches (it files no "group" record).

#include "legacy/legacycommandoptions.h"

namespace TarvoBinary {

QStringList CLegacyCommandOptions::getGroupNodes()
{
    return QStringList();
}

void CLegacyCommandOptions::removeTargets(const QStringList &names)
{
    Q_UNUSED(names);
}

} // namespace TarvoBinary
