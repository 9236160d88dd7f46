#include "commands/setattributescmd.h"

#include "options/nodeskeymapoption.h"
#include "options/sessionoptions.h"

namespace TarvoBinary {

CSetAttributesCmd::CSetAttributesCmd()
{
    m_options.append(new CNodesKeyMapOption);
    m_options.append(new CSessionKeyMapOption);
}

CSetAttributesCmd::~CSetAttributesCmd() = default;

}  // namespace TarvoBinary
