#include "commands/activatecmd.h"

#include "commands/commandoptions.h"
#include "options/nodeoptions.h"

namespace TarvoBinary {

CActivateCmd::CActivateCmd()
{
    m_names.append(CCommandTable::word(CommandId::Activate));
    m_options.append(new CNodesCancelpendingOption);
}

CActivateCmd::~CActivateCmd() = default;

QString CActivateCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::Activate);
}

QString CActivateCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::Activate);
}

}  // namespace TarvoBinary
