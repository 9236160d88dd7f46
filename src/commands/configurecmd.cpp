#include "commands/configurecmd.h"

#include "commands/commandoptions.h"
#include "options/configureoptions.h"

namespace TarvoBinary {

CConfigureCmd::CConfigureCmd()
{
    m_names.append(CCommandTable::word(CommandId::Configure));
    m_options.append(new CConfigureComponentExportOption);
    m_options.append(new CConfigureComponentImportOption);
    m_options.append(new CConfigureComponentShowOption);
}

CConfigureCmd::~CConfigureCmd() = default;

QString CConfigureCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::Configure);
}

QString CConfigureCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::Configure);
}

}  // namespace TarvoBinary
