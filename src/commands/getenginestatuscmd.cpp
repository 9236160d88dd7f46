/*
 * Asks the engine's status address for its service figures and prints them to the console, one
 * line each. The command supplies the address and the handling of a successful reply, and leaves
 * the request itself to the base class. That request starts only if the check for a local engine
 * lets it.
 */
#include "commands/getenginestatuscmd.h"

#include "engine/engineaddress.h"
#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

struct CMetricLine {
    InfoNumber text;
    const char *member;
};

// The order of the rows is the order of printing. Another figure needs only another row, with its
// text and the reply member it is read from.
const CMetricLine k_metricLines[] = {
    {INFO_10, "application_name"},
    {INFO_11, "application_version"},
    {INFO_19, "active_sessions"},
    {INFO_20, "service_status"},
    {INFO_21, "total_number_of_sessions"},
};

} // namespace

CGetTARVOServiceStatusCmd::CGetTARVOServiceStatusCmd() = default;

CGetTARVOServiceStatusCmd::~CGetTARVOServiceStatusCmd() = default;

QString CGetTARVOServiceStatusCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::engineUrl(settings, QStringLiteral("/session/getservicestatus"));
}

void CGetTARVOServiceStatusCmd::execute(CSessionSettings &settings)
{
    if (!noLocalEngine(settings))
        CBaseWithoutStatusCmd::execute(settings);
}

void CGetTARVOServiceStatusCmd::handleSuccessTree(const JSharedPtr &tree)
{
    if (!tree) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        return;
    }
    bool found = false;
    const JSharedPtr metrics =
        tree->contains(QStringLiteral("service_metrics")) ? tree->getIntent(QStringLiteral("service_metrics"), found)
                                                          : JSharedPtr();
    // A reply without metrics prints nothing and, unlike a null tree, logs no warning.
    if (!metrics)
        return;
    // Printed only: the engine's figures are not written to the log.
    for (const CMetricLine &line : k_metricLines) {
        const QString value = metrics->getString(QLatin1String(line.member), found);
        // The line break is added here, as the text goes straight to the console.
        CGlobal::printToConsole(fillPlaceholders(CGlobal::g_strings.getInfo(line.text), {value}) + QLatin1Char('\n'));
    }
}

}  // namespace TarvoBinary
