#include "commands/getattributescmd.h"

#include "commands/commandoptions.h"
#include "options/nodeoptions.h"
#include "options/sessionoptions.h"

namespace TarvoBinary {

CGetAttributesCmd::CGetAttributesCmd()
{
    m_names.append(CCommandTable::word(CommandId::GetAttributes));
    m_options.append(new CNodesOption(0));
    m_options.append(new CSessionOption);
}

CGetAttributesCmd::~CGetAttributesCmd() = default;

QString CGetAttributesCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::GetAttributes);
}

QString CGetAttributesCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::GetAttributes);
}

}  // namespace TarvoBinary
