#include "commands/setattributescmd.h"

#include "commands/commandoptions.h"
#include "options/nodeskeymapoption.h"
#include "options/sessionoptions.h"

namespace TarvoBinary {

CSetAttributesCmd::CSetAttributesCmd()
{
    m_names.append(CCommandTable::word(CommandId::SetAttributes));
    m_options.append(new CNodesKeyMapOption);
    m_options.append(new CSessionKeyMapOption);
}

CSetAttributesCmd::~CSetAttributesCmd() = default;

QString CSetAttributesCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::SetAttributes);
}

QString CSetAttributesCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::SetAttributes);
}

}  // namespace TarvoBinary
