#include "commands/configurecmd.h"

#include "engine/engineaddress.h"
#include "options/configureoptions.h"

namespace TarvoBinary {

CConfigureCmd::CConfigureCmd()
{
    m_options.append(new CConfigureComponentExportOption);
    m_options.append(new CConfigureComponentImportOption);
    m_options.append(new CConfigureComponentShowOption);
}

CConfigureCmd::~CConfigureCmd() = default;

QString CConfigureCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("configure"));
}

}  // namespace TarvoBinary
