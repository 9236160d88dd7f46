#include "commands/retrycmd.h"

#include "commands/commandoptions.h"
#include "options/retryoptions.h"

namespace TarvoBinary {

CRetryCmd::CRetryCmd()
{
    m_names.append(CCommandTable::word(CommandId::Retry));
    m_options.append(new CRetryOption);
    // Complete as it is: its execute refuses every run before any request is built.
    m_requestBuilt = true;
}

CRetryCmd::~CRetryCmd() = default;

void CRetryCmd::execute(CSessionSettings &)
{
    fail(ERR_238);
}

QString CRetryCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::Retry);
}

QString CRetryCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::Retry);
}

}  // namespace TarvoBinary
