#include "commands/activatecmd.h"

#include "options/nodeoptions.h"

namespace TarvoBinary {

CActivateCmd::CActivateCmd()
{
    m_options.append(new CNodesCancelpendingOption);
}

CActivateCmd::~CActivateCmd() = default;

void CActivateCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body = bodyText(bodyFromGivenOptions());
}

}  // namespace TarvoBinary
