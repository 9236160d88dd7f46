/*
 * Ties the help option to its table row and leaves words and settings untouched when parsed.
 */
#include "commands/cmdhelpoption.h"

namespace TarvoBinary {

CCmdHelpOption::CCmdHelpOption()
{
    useTableRow(OptionId::CmdHelp);
}

CCmdHelpOption::~CCmdHelpOption() = default;

void CCmdHelpOption::parse(QStringList &, CSessionSettings &)
{
}

}  // namespace TarvoBinary
