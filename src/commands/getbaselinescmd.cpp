#include "commands/getbaselinescmd.h"

#include "commands/commandoptions.h"
#include "commands/makerwebdomain.h"
#include "options/detailsoptions.h"
#include "options/reportoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

CGetBaselinesCmd::CGetBaselinesCmd()
{
    m_names.append(CCommandTable::word(CommandId::GetBaselines));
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

QString CGetBaselinesCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::GetBaselines);
}

QString CGetBaselinesCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::GetBaselines);
}

}  // namespace TarvoBinary
