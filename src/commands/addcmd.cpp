#include "commands/addcmd.h"

#include "commands/commandoptions.h"
#include "options/addbaselinesoption.h"
#include "options/addnodesoption.h"

namespace TarvoBinary {

CAddCmd::CAddCmd()
{
    m_names.append(CCommandTable::word(CommandId::Add));
    m_options.append(new CAddNodesOption);
    m_options.append(new CAddBaselinesOption);
}

CAddCmd::~CAddCmd() = default;

QString CAddCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::Add);
}

QString CAddCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::Add);
}

}  // namespace TarvoBinary
