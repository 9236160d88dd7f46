// The request address of every console command. All of them are formed by the engine
// address helper, which encodes the session id and names taken from outside.

#include "app/sessionsettings.h"
#include "commands/baseattributescmd.h"
#include "commands/basecommand.h"
#include "commands/configurecmd.h"
#include "commands/findavailablenodescmd.h"
#include "commands/getbaselinescmd.h"
#include "commands/getenginestatuscmd.h"
#include "commands/getneededupdatescmd.h"
#include "commands/getnodescmd.h"
#include "commands/removecmd.h"
#include "commands/shutdownservicecmd.h"
#include "commands/validatecmd.h"
#include "engine/engineaddress.h"

namespace TarvoBinary {

// Default address, built from settings.command, which CCommandOption::parse sets to the command's
// first name. It fits commands whose engine name equals that word; the overrides below serve those
// that need another name or another kind of address.
QString CBaseCommand::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, settings.command);
}

QString CShutdownServiceCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::sessionUrl(settings, QStringLiteral("/shutdown"));
}

QString CGetTARVOServiceStatusCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::engineUrl(settings, QStringLiteral("/session/getservicestatus"));
}

// The typed word is getneededupdates but the engine is asked for GetUpdateList, so the default
// address would name the wrong operation.
QString CGetNeededUpdatesCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("GetUpdateList"));
}

// Same reason as above: findavailablenodes is sent as DiscoverNodes.
QString CFindAvailableNodesCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("DiscoverNodes"));
}

QString CValidateCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("validate"));
}

// The command table knows this class by the word delete, while the address says remove.
QString CRemoveCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("remove"));
}

// m_detailsRequested must be settled before the address is formed, because it alone chooses
// between getdata and index.
QString CGetNodesCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, m_detailsRequested ? QStringLiteral("getdata") : QStringLiteral("index"));
}

QString CConfigureCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("configure"));
}

// The caller supplies the operation name here, so one getbaselines run can address different
// operations.
QString CGetBaselinesCmd::complexUrl(const CSessionSettings &settings, const QString &name) const
{
    return CEngineAddress::complexUrl(settings, name);
}

// The command word goes through segment before it joins the path; for setattributes the second
// argument becomes "/setattributes". The third argument replaces the helper's own default.
QString CBaseAttributesCmd::sessionAttributesUrl(const CSessionSettings &settings)
{
    return CEngineAddress::sessionUrl(settings, QLatin1Char('/') + CEngineAddress::segment(settings.command),
                                      QStringLiteral("/Session/"));
}

// Node attributes use the same form of address as the default requestUrl, while session attributes
// need the separate one above.
QString CBaseAttributesCmd::nodeAttributesUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, settings.command);
}

} // namespace TarvoBinary
