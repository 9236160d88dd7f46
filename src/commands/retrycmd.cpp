#include "commands/retrycmd.h"

#include "options/retryoptions.h"

namespace TarvoBinary {

CRetryCmd::CRetryCmd()
{
    m_options.append(new CRetryOption);
    // Complete as it is: its execute refuses every run before any request is built.
}

CRetryCmd::~CRetryCmd() = default;

void CRetryCmd::execute(CSessionSettings &)
{
    fail(ERR_238);
}

}  // namespace TarvoBinary
