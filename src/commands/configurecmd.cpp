/*
 * Sends a request that exports, imports or shows component configurations, then prints what the
 * engine reported. The action options supply the body; when they supply none, nothing is sent and
 * only the printing remains. While the task is followed, handleResponseTree receives the reply and
 * the parse methods turn its baselines, components and parameters into records in
 * m_configurations. printResult reads only those records, so it has to come after polling.
 */
#include "commands/configurecmd.h"

#include "engine/engineaddress.h"
#include "engine/logmask.h"
#include "commands/replyentries.h"
#include "messages/textfill.h"
#include "options/configureoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// What a secret parameter shows instead of its value.
const QString k_maskedValue = QStringLiteral("********");

// Messages without placeholders are fetched by leaving the value list empty.
QString info(InfoNumber number, const QStringList &values = QStringList())
{
    return fillPlaceholders(CGlobal::g_strings.getInfo(number), values);
}

// Reads one component entry of the reply; the entry must not be null, which the caller checks.
CComponentConfigRecord readComponent(const JSharedPtr &entry)
{
    CComponentConfigRecord component;
    component.fileName = replyText(entry, "component_file_name");
    component.packageName = replyText(entry, "package_name");
    component.componentId = replyText(entry, "component_id");
    component.status = replyText(entry, "status");
    // The id stands in for a missing file name, so the printed line still identifies the
    // component.
    if (component.fileName.isEmpty())
        component.fileName = component.componentId;
    bool found = false;
    component.configurationState =
        entry->getBool(QStringLiteral("is_configured"), found) ? QStringLiteral("Configured") : QStringLiteral("Configurable");
    const JSharedPtr parameters = childTree(entry, "parameters");
    // hasParameters records that the reply has a parameter member, not that any could be read. If
    // all its entries are null, the component still counts as having parameters and is printed
    // with the heading but no values.
    if (parameters && parameters->contains(QStringLiteral("parameter"))) {
        component.hasParameters = true;
        for (const JSharedPtr &parameter : entries(parameters, "parameter")) {
            if (parameter)
                component.parameters.insert(replyText(parameter, "name__attr"), replyText(parameter, "value__attr"));
        }
    }
    return component;
}

} // namespace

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

// The callback prepares an option's fragment before bodyFromGivenOptions collects it. Display
// names decide which options are prepared, so renaming one of these three would leave its fragment
// unbuilt. Other options pass through unchanged.
void CConfigureCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    body = bodyText(bodyFromGivenOptions([](CBaseOption *option) {
        const QString name = option->displayName();
        if (name.contains(QLatin1String("Configure Component Export Option"))
            || name.contains(QLatin1String("Configure Component Import Option"))) {
            // Export and import share this base class; the cast yields null for an option that
            // only has a matching name, and it is then skipped.
            if (auto *action = dynamic_cast<CConfigureComponentOption *>(option))
                action->buildIntent();
        } else if (name.contains(QLatin1String("Configure Component Show Option"))) {
            if (auto *show = dynamic_cast<CConfigureComponentShowOption *>(option))
                show->buildIntent();
        }
    }));
}

// Replaces the inherited sequence because the request is optional here. With an empty body neither
// sending nor polling takes place, and printResult reports INFO_1 if no records exist.
void CConfigureCmd::execute(CSessionSettings &settings)
{
    ensureSession(settings);
    QByteArray body;
    buildRequest(settings, body);
    if (!body.isEmpty()) {
        preparePayload(body);
        QByteArray reply;
        if (!sendCommand(requestUrl(settings), body, reply))
            fail(ERR_47, {displayName().toLower()});
        // The replies read while polling fill m_configurations, so this has to finish before
        // printResult.
        pollStatus(settings);
    }
    printResult();
}

// An unreadable reply is logged and adds no record; printResult then works with whatever was
// collected before.
void CConfigureCmd::handleResponseTree(const JSharedPtr &reply)
{
    if (!reply) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        return;
    }
    parseBaselines(reply);
}

// A reply without baselines is normal and passes without a warning, unlike a null baseline entry
// inside the list.
void CConfigureCmd::parseBaselines(const JSharedPtr &reply)
{
    const JSharedPtr baselines = reply ? childTree(reply, "baselines") : JSharedPtr();
    if (!baselines || !baselines->contains(QStringLiteral("baseline")))
        return;
    for (const JSharedPtr &baseline : entries(baselines, "baseline"))
        parseComponentConfigurations(baseline);
}

// A baseline is recorded even if it has no components, so that printResult can list it with
// INFO_172. Records are appended, so further replies extend the list instead of replacing it.
void CConfigureCmd::parseComponentConfigurations(const JSharedPtr &baseline)
{
    if (!baseline) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        return;
    }
    CBaselineConfigRecord record;
    record.location = replyText(baseline, "baseline_location");
    record.name = replyText(baseline, "baseline_name");
    const JSharedPtr components = childTree(baseline, "components");
    record.hasComponents = components && components->contains(QStringLiteral("component"));
    if (record.hasComponents) {
        for (const JSharedPtr &component : entries(components, "component")) {
            if (component)
                record.components.append(readComponent(component));
        }
    }
    m_configurations.append(record);
}

// Baselines are numbered from 1. A component without parameters shows the engine's status text
// (INFO_174); one with parameters shows Configured or Configurable (INFO_173), followed by a line
// for each parameter in name order.
void CConfigureCmd::printResult()
{
    if (m_configurations.isEmpty()) {
        TARVO_SAY(0, info(INFO_1));
        return;
    }
    TARVO_SAY(0, info(INFO_162));
    int count = 0;
    for (const CBaselineConfigRecord &baseline : qAsConst(m_configurations)) {
        TARVO_SAY(0, info(INFO_171, {QString::number(++count), baseline.location, baseline.name}));
        if (!baseline.hasComponents) {
            TARVO_SAY(0, info(INFO_172));
            continue;
        }
        for (const CComponentConfigRecord &component : baseline.components) {
            if (!component.hasParameters) {
                TARVO_SAY(0, info(INFO_174, {component.fileName, component.packageName, component.status}));
                continue;
            }
            TARVO_SAY(0, info(INFO_173, {component.fileName, component.packageName, component.configurationState}));
            TARVO_SAY(0, info(INFO_176));
            for (auto it = component.parameters.cbegin(); it != component.parameters.cend(); ++it) {
                // An empty secret is shown as empty, which tells the user that it is not set. A
                // filled one always appears as the same eight asterisks, so not even its length is
                // revealed.
                const bool masked = !it.value().isEmpty() && CLogMask::isSecretParameterName(it.key());
                TARVO_SAY(0, info(INFO_175, {it.key(), masked ? k_maskedValue : it.value()}));
            }
        }
    }
}

}  // namespace TarvoBinary
