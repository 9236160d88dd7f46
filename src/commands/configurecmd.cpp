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

void CConfigureCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    body = bodyText(bodyFromGivenOptions([](CBaseOption *option) {
        const QString name = option->displayName();
        if (name.contains(QLatin1String("Configure Component Export Option"))
            || name.contains(QLatin1String("Configure Component Import Option"))) {
            if (auto *action = dynamic_cast<CConfigureComponentOption *>(option))
                action->buildIntent();
        } else if (name.contains(QLatin1String("Configure Component Show Option"))) {
            if (auto *show = dynamic_cast<CConfigureComponentShowOption *>(option))
                show->buildIntent();
        }
    }));
}

}  // namespace TarvoBinary
