#include "commands/baseattributescmd.h"

#include "engine/engineaddress.h"

namespace TarvoBinary {

CBaseAttributesCmd::CBaseAttributesCmd() = default;

CBaseAttributesCmd::~CBaseAttributesCmd() = default;

QString CBaseAttributesCmd::displayName() const
{
    return displayNameOr(QStringLiteral("Base Attributes Command"));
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

QString CBaseAttributesCmd::sessionAttributesUrl(const CSessionSettings &settings)
{
    return CEngineAddress::sessionUrl(settings, QLatin1Char('/') + CEngineAddress::segment(settings.command),
                                      QStringLiteral("/Session/"));
}

QString CBaseAttributesCmd::nodeAttributesUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, settings.command);
}

}  // namespace TarvoBinary
