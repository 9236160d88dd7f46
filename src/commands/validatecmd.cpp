#include "commands/validatecmd.h"

#include "commands/commandoptions.h"
#include "options/baselineoptions.h"

namespace TarvoBinary {

CValidateCmd::CValidateCmd()
{
    m_names.append(CCommandTable::word(CommandId::Validate));
    m_options.append(new CBaseLinesOption);
}

CValidateCmd::~CValidateCmd() = default;

QString CValidateCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::Validate);
}

QString CValidateCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::Validate);
}

}  // namespace TarvoBinary
