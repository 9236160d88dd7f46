// The finalisation of a legacy parse. Only its first check exists so far: the defaults
// and the other cross-checks concern the options whose handlers come later, and those
// options are refused until then.

#include "legacy/legacyoptions.h"

#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

void CLegacyOptions::finalize(CLegacyCommandOptions *executor, CSessionSettings *settings)
{
    Q_UNUSED(executor);
    Q_UNUSED(settings);
    if (m_invalidOptionSeen)
        refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_158), {m_invalidOptions}));
}

} // namespace TarvoBinary
