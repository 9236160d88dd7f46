#include "commands/cmdhelpoption.h"

namespace TarvoBinary {

CCmdHelpOption::CCmdHelpOption()
{
    m_names = COptionTable::words(OptionId::CmdHelp);
}

CCmdHelpOption::~CCmdHelpOption() = default;

void CCmdHelpOption::parse(QStringList &, CSessionSettings &)
{
}

QString CCmdHelpOption::displayName() const
{
    return COptionTable::displayName(OptionId::CmdHelp);
}

}  // namespace TarvoBinary
