#include "commands/activatecmd.h"

#include "options/nodeoptions.h"

namespace TarvoBinary {

CActivateCmd::CActivateCmd()
{
    m_options.append(new CNodesCancelpendingOption);
}

CActivateCmd::~CActivateCmd() = default;

}  // namespace TarvoBinary
