#include "commands/removecmd.h"

#include "commands/commandoptions.h"
#include "options/baselineoptions.h"
#include "options/nodeoptions.h"

namespace TarvoBinary {

CRemoveCmd::CRemoveCmd()
{
    m_names.append(CCommandTable::word(CommandId::Delete));
    m_options.append(new CNodesOption(0));
    m_options.append(new CBaseLinesOption);
}

CRemoveCmd::~CRemoveCmd() = default;

QString CRemoveCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::Delete);
}

QString CRemoveCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::Delete);
}

}  // namespace TarvoBinary
