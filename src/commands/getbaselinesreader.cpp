// The getbaselines readers: baselines, bare locations and web baselines of each final
// reply, the components of a detailed baseline and the install sets saved on nodes.

#include "commands/getbaselinescmd.h"

#include <algorithm>

#include "commands/sizetext.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

QString text(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getString(QLatin1String(key), found);
}

bool flag(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getBool(QLatin1String(key), found);
}

QString yesNo(const JSharedPtr &tree, const char *key)
{
    return flag(tree, key) ? QStringLiteral("Yes") : QStringLiteral("No");
}

bool has(const JSharedPtr &tree, const char *key)
{
    return tree->contains(QLatin1String(key));
}

JSharedPtr childTree(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return has(tree, key) ? tree->getIntent(QLatin1String(key), found) : JSharedPtr();
}

JIntentList entries(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    tree->toList(QLatin1String(key));
    return tree->getIntentList(QLatin1String(key), found);
}

// The text, or the fallback's when it is empty.
QString textOr(const JSharedPtr &tree, const char *key, const QString &fallback)
{
    const QString value = text(tree, key);
    return value.isEmpty() ? fallback : value;
}

QString textOrNa(const JSharedPtr &tree, const char *key)
{
    return textOr(tree, key, QStringLiteral("NA"));
}

bool isRemoteType(const QString &type)
{
    return type.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

CInstallSet readInstallSet(const JSharedPtr &entry)
{
    CInstallSet set;
    set.m_id = text(entry, "id");
    set.m_name = text(entry, "name");
    set.m_description = text(entry, "description");
    set.m_date = text(entry, "date");
    // Read in 64 bits: install sets pass 2 GiB.
    bool found = false;
    set.m_size = sizeText(entry->getLongLong(QStringLiteral("size"), found), k_baselineInstallSetSizeUnits);
    set.m_isRecoverySet = yesNo(entry, "isRecoverySet");
    set.m_uri = text(entry, "uri");
    return set;
}

} // namespace

void CGetBaselinesCmd::parseBaselines(const JSharedPtr &reply)
{
    parseLocations(reply);
}

void CGetBaselinesCmd::parseLocations(const JSharedPtr &reply)
{
    if (!reply)
        return;
    if (!has(reply, "locations")) {
        if (const JSharedPtr baselines = childTree(reply, "baselines"))
            parseBaseline(baselines);
        return;
    }
    const JSharedPtr locations = childTree(reply, "locations");
    if (!locations || !has(locations, "location"))
        return;
    for (const JSharedPtr &location : entries(locations, "location")) {
        if (!location)
            continue;
        if (const JSharedPtr baselines = childTree(location, "baselines")) {
            parseBaseline(baselines);
            continue;
        }
        CBaselineRecord record;
        record.location = text(location, "uri");
        if (record.location.isEmpty())
            continue;
        record.locationOnly = true;
        m_baselines.append(record);
    }
}

void CGetBaselinesCmd::parseBaseline(const JSharedPtr &container)
{
    if (container && has(container, "baseline")) {
        for (const JSharedPtr &baseline : entries(container, "baseline")) {
            if (!baseline)
                continue;
            CBaselineRecord record;
            record.location = text(baseline, "baseline_url");
            record.version = text(baseline, "baseline_version");
            record.name = text(baseline, "baseline_name");
            record.locationType = text(baseline, "location_type");
            if (isRemoteType(record.locationType)) {
                if (record.locationType.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0) {
                    // A uri without any segment keeps the baseline's address as its location.
                    const QStringList parts = text(baseline, "baseline_uri").split(QLatin1Char('/'), Qt::SkipEmptyParts);
                    if (!parts.isEmpty())
                        record.location = parts.last();
                }
                record.url = text(baseline, "baseline_url");
            }
            record.hasDetails = has(baseline, "baseline_enhancements") || has(baseline, "components")
                || has(baseline, "baseline_os") || has(baseline, "baseline_languages");
            if (record.hasDetails) {
                if (has(baseline, "baseline_languages"))
                    record.languages = text(baseline, "baseline_languages");
                const JSharedPtr systems = childTree(baseline, "CBaseLineOS");
                if (systems && has(systems, "os")) {
                    bool found = false;
                    systems->toList(QStringLiteral("os"));
                    record.operatingSystems = systems->getStringList(QStringLiteral("os"), found);
                    std::sort(record.operatingSystems.begin(), record.operatingSystems.end());
                }
                if (const JSharedPtr components = childTree(baseline, "components")) {
                    const std::pair<const char *, QList<CBaselineComponent> *> lists[] = {
                        {"component_available", &record.availableComponents},
                        {"componentProcessing_failed", &record.processingFailedComponents},
                        {"component_sigfile_missing", &record.sigfileMissingComponents},
                        {"component_signature_invalid", &record.signatureInvalidComponents},
                        {"componentinfo_missing", &record.infoMissingComponents},
                    };
                    for (const auto &[key, into] : lists) {
                        if (has(components, key))
                            parseComponents(entries(components, key), *into);
                    }
                }
            }
            m_baselines.append(record);
        }
        return;
    }
    if (container && has(container, "webbaselines")) {
        const JSharedPtr web = childTree(container, "webbaselines");
        const JIntentList products = web ? entries(web, "product") : JIntentList();
        if (products.isEmpty())
            TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_1));
        for (const JSharedPtr &product : products) {
            if (!product)
                continue;
            CWebBaselineRecord record;
            record.version = text(product, "version");
            record.bundleFileName = QStringLiteral("zembric.") + record.version;
            record.releaseDate = text(product, "release_date");
            if (const JSharedPtr name = childTree(product, "name"))
                record.name = text(name, "name_en");
            else
                TARVO_LOG(1, QStringLiteral("Baseline name is empty."));
            m_webBaselines.append(record);
        }
        return;
    }
    TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
}

void CGetBaselinesCmd::parseComponents(const JIntentList &components, QList<CBaselineComponent> &into)
{
    for (const JSharedPtr &entry : components) {
        if (!entry)
            continue;
        CBaselineComponent component;
        component.m_fileName = textOr(entry, "component_file_name", text(entry, "component_id"));
        component.m_packageName = textOrNa(entry, "package_name");
        component.m_version = textOrNa(entry, "component_version");
        component.m_productType = textOrNa(entry, "product_typeInString");
        component.m_productSubtype = textOrNa(entry, "product_subtypeInString");
        component.m_criticality = textOrNa(entry, "criticality");
        component.m_platform = textOrNa(entry, "platform");
        component.m_rebootRequired = yesNo(entry, "reboot_required");
        component.m_status = textOr(entry, "status", text(entry, "sigfile_location"));
        component.m_configRequired = flag(entry, "config_required");
        component.m_isConfigured = component.m_configRequired && flag(entry, "is_configured");
        for (const JSharedPtr &detail : entries(entry, "reboot_details")) {
            if (!detail)
                continue;
            bool found = false;
            component.m_rebootDetails.append({text(detail, "value"), text(detail, "language"),
                                              detail->getInt(QStringLiteral("text_jcode"), found)});
        }
        into.append(component);
    }
}

void CGetBaselinesCmd::parseInstallSets(const JSharedPtr &reply)
{
    const JSharedPtr nodes = reply ? childTree(reply, "nodes") : JSharedPtr();
    if (!nodes)
        return;
    for (const JSharedPtr &node : entries(nodes, "node")) {
        if (!node)
            continue;
        CInstallSetNode record;
        record.m_ip = text(node, "ip");
        record.m_nodeName = text(node, "node_name");
        record.m_type = text(node, "type");
        if (const JSharedPtr sets = childTree(node, "installsets")) {
            for (const JSharedPtr &set : entries(sets, "installset")) {
                if (set)
                    record.m_installSets.append(readInstallSet(set));
            }
        }
        m_installSetNodes.append(record);
    }
}

} // namespace TarvoBinary
