#include "commands/baseattributescmd.h"

namespace TarvoBinary {

CBaseAttributesCmd::CBaseAttributesCmd() = default;

CBaseAttributesCmd::~CBaseAttributesCmd() = default;

QString CBaseAttributesCmd::displayName() const
{
    return QStringLiteral("Base Attributes Command");
}

void CBaseAttributesCmd::runAttributeRequests(CSessionSettings &settings)
{
    notAvailable(QStringLiteral("running the ") + settings.command + QStringLiteral(" command"));
}

void CBaseAttributesCmd::buildSessionAttributesRequest(CSessionSettings &, QByteArray &)
{
    notAvailable(QStringLiteral("the session attributes request"));
}

void CBaseAttributesCmd::buildNodeAttributesRequest(CSessionSettings &, QByteArray &)
{
    notAvailable(QStringLiteral("the node attributes request"));
}

}  // namespace TarvoBinary
