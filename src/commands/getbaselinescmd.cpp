#include "commands/getbaselinescmd.h"

#include "commands/makerwebdomain.h"
#include "engine/engineaddress.h"
#include "options/detailsoptions.h"
#include "options/reportoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

CGetBaselinesCmd::CGetBaselinesCmd()
{
    auto *details = new CBaselineDetailsOption;
    details->appendName(QStringLiteral("baselines"));
    m_options.append(details);
    m_options.append(new CWebBaselinesOption);
}

CGetBaselinesCmd::~CGetBaselinesCmd() = default;

void CGetBaselinesCmd::skipOptionToken(QStringList &args, const QString &word)
{
    if (CGlobal::isOptionToken(word) && word.compare(QLatin1String("--list"), Qt::CaseInsensitive) == 0 &&
        !args.isEmpty() && CMakerWebDomain::isWebDomain(args.last()))
        args.removeFirst();
}

QString CGetBaselinesCmd::complexUrl(const CSessionSettings &settings, const QString &name) const
{
    return CEngineAddress::complexUrl(settings, name);
}

}  // namespace TarvoBinary
