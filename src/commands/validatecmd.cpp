#include "commands/validatecmd.h"

#include "engine/engineaddress.h"
#include "options/baselineoptions.h"

namespace TarvoBinary {

CValidateCmd::CValidateCmd()
{
    m_options.append(new CBaseLinesOption);
}

CValidateCmd::~CValidateCmd() = default;

QString CValidateCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("validate"));
}

}  // namespace TarvoBinary
