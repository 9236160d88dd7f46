// The getbaselines printer: the list layout, or with the baseline option the details
// layout with the install sets of nodes numbered after the baselines; the web baselines
// last. It reads only the records and never touches the exit status.

#include "commands/getbaselinescmd.h"

#include "options/options.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const QLatin1String k_detailsOption("Details Option");

QString info(InfoNumber number, const QStringList &values = QStringList())
{
    return fillPlaceholders(CGlobal::g_strings.getInfo(number), values);
}

void say(InfoNumber number, const QStringList &values = QStringList())
{
    TARVO_SAY(0, info(number, values));
}

// Both flags come from the reader, which sets m_isConfigured only together with m_configRequired,
// so the first test decides "NA" alone. A component that needs configuration and has it prints
// "Configured"; one that still lacks it prints "Configurable".
QString configurationState(const CBaselineComponent &component)
{
    if (!component.m_configRequired)
        return QStringLiteral("NA");
    return component.m_isConfigured ? QStringLiteral("Configured") : QStringLiteral("Configurable");
}

void printComponent(const CBaselineComponent &component)
{
    // The reboot columns are worked out from the reply's detail entries together with the "Yes" or
    // "No" text. The eight values after it must stay in the order of the placeholders in INFO_148.
    const CRebootText reboot = rebootText(component.m_rebootDetails, component.m_rebootRequired);
    say(INFO_148, {component.m_fileName, component.m_packageName, component.m_productType, component.m_criticality,
                   component.m_version, configurationState(component), reboot.value, reboot.details});
}

// The status is a parameter because it has two sources: a fixed text for the three problem lists,
// and the component's own m_status for the failed ones. The reboot flag is printed as the plain
// "Yes" or "No" here, without the detail texts.
void printProblem(const CBaselineComponent &component, const QString &status)
{
    say(INFO_149, {component.m_fileName, status, component.m_packageName, component.m_productType,
                   component.m_criticality, component.m_version, component.m_rebootRequired});
}

void printBareLocation(const QString &number, const CBaselineRecord &baseline)
{
    // The third value is itself a message text, looked up first and then filled into the line.
    say(INFO_49, {number, baseline.location, info(INFO_141)});
}

// The headings are printed even when the list below them is empty, so every detailed baseline has
// the same sections in the same order.
void printDetails(const CBaselineRecord &baseline)
{
    say(INFO_143, {baseline.languages});
    say(INFO_144);
    for (const QString &system : baseline.operatingSystems)
        say(INFO_145, {system});
    say(INFO_146);
    for (const CBaselineComponent &component : baseline.availableComponents)
        printComponent(component);
    say(INFO_147);
    // The pairs point into the caller's baseline and copy no list. Their order is the order of
    // printing, and each list's status text stands beside it, so a new kind of problem needs one
    // more row here and a place in the emptiness test below.
    const std::pair<const QList<CBaselineComponent> *, InfoNumber> problems[] = {
        {&baseline.sigfileMissingComponents, INFO_151},
        {&baseline.signatureInvalidComponents, INFO_152},
        {&baseline.infoMissingComponents, INFO_153},
    };
    for (const auto &[list, status] : problems) {
        for (const CBaselineComponent &component : *list)
            printProblem(component, info(status));
    }
    for (const CBaselineComponent &component : baseline.processingFailedComponents)
        printProblem(component, component.m_status);
    // Failed components have their own status and do not count as missing.
    if (baseline.sigfileMissingComponents.isEmpty() && baseline.signatureInvalidComponents.isEmpty()
        && baseline.infoMissingComponents.isEmpty())
        say(INFO_150);
}

} // namespace

void CGetBaselinesCmd::printResult()
{
    // All three lists must be empty for this early end; a run that brought only install sets or
    // only web baselines still goes on to its own section.
    if (m_baselines.isEmpty() && m_webBaselines.isEmpty() && m_installSetNodes.isEmpty()) {
        say(INFO_1);
        return;
    }
    // The option decides, with or without its "details" word.
    bool detailsLayout = false;
    for (CBaseOption *option : qAsConst(m_givenOptions)) {
        if (option && option->displayName().contains(k_detailsOption))
            detailsLayout = true;
    }
    if (!m_baselines.isEmpty() || !m_installSetNodes.isEmpty()) {
        say(INFO_162);
        // One counter runs through baselines and nodes: after two baselines the first install set
        // node is number 3.
        int count = 0;
        for (const CBaselineRecord &baseline : qAsConst(m_baselines)) {
            const QString number = QString::number(++count);
            // Tested before the layout, since a bare location has no version, name or details to
            // show in either one.
            if (baseline.locationOnly) {
                printBareLocation(number, baseline);
            } else if (detailsLayout) {
                say(INFO_142, {number, baseline.location, baseline.version, baseline.name});
                if (baseline.hasDetails)
                    printDetails(baseline);
            } else if (isRemoteLocationType(baseline.locationType)) {
                // Remote baselines show their full address, because the reader may have cut the
                // location of an "ftp" one down to its last segment.
                say(INFO_51, {number, baseline.url, baseline.version, baseline.name, baseline.locationType});
            } else {
                say(INFO_50, {number, baseline.location, baseline.version, baseline.name});
            }
        }
        if (detailsLayout) {
            // Reached when only install set nodes were read: the missing baselines are reported
            // before the nodes are listed.
            if (m_baselines.isEmpty())
                say(INFO_1);
            for (const CInstallSetNode &node : qAsConst(m_installSetNodes)) {
                say(INFO_53, {QString::number(++count), node.m_nodeName});
                say(INFO_194, {node.m_ip, node.m_nodeName, node.m_type});
                say(INFO_189, {QStringLiteral("    ")});
                if (node.m_installSets.isEmpty())
                    say(INFO_195);
                for (const CInstallSet &set : node.m_installSets)
                    say(INFO_191, {set.m_name, set.m_description, set.m_date, set.m_size, set.m_isRecoverySet});
            }
        }
    }
    if (!m_webBaselines.isEmpty()) {
        say(INFO_163);
        // Web baselines have their own heading and are numbered from 1 again.
        int count = 0;
        for (const CWebBaselineRecord &web : qAsConst(m_webBaselines))
            say(INFO_52, {QString::number(++count), web.name, web.bundleFileName, web.version, web.releaseDate});
    }
}

}  // namespace TarvoBinary
