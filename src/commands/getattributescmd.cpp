/*
 * Registers the options with which the command can be given nodes or the session to show.
 */
#include "commands/getattributescmd.h"

#include "options/nodeoptions.h"
#include "options/sessionoptions.h"

namespace TarvoBinary {

CGetAttributesCmd::CGetAttributesCmd()
{
    m_options.append(new CNodesOption(0));
    m_options.append(new CSessionOption);
}

CGetAttributesCmd::~CGetAttributesCmd() = default;

}  // namespace TarvoBinary
