// The getbaselines readers: baselines, bare locations and web baselines of each final
// reply, the components of a detailed baseline and the install sets saved on nodes.

#include "commands/getbaselinescmd.h"

#include <algorithm>

#include "commands/replyentries.h"
#include "commands/sizetext.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// The flag is kept as text because the printer puts it into its lines unchanged.
QString yesNo(const JSharedPtr &tree, const char *key)
{
    return fieldFlag(tree, key) ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Tests presence, not content, and reads through the pointer at once, so the caller must have
// ruled out a null tree.
bool has(const JSharedPtr &tree, const char *key)
{
    return tree->contains(QLatin1String(key));
}

// The text, or the fallback's when it is empty.
QString textOr(const JSharedPtr &tree, const char *key, const QString &fallback)
{
    const QString value = replyText(tree, key);
    return value.isEmpty() ? fallback : value;
}

// For columns that must not be blank: a field that reads as empty is stored as "NA".
QString textOrNa(const JSharedPtr &tree, const char *key)
{
    return textOr(tree, key, QStringLiteral("NA"));
}

// The entry must not be null; parseInstallSets checks each one before calling.
CInstallSet readInstallSet(const JSharedPtr &entry)
{
    CInstallSet set;
    set.m_id = replyText(entry, "id");
    set.m_name = replyText(entry, "name");
    set.m_description = replyText(entry, "description");
    set.m_date = replyText(entry, "date");
    // Read in 64 bits: install sets pass 2 GiB.
    bool found = false;
    set.m_size = sizeText(entry->getLongLong(QStringLiteral("size"), found), k_baselineInstallSetSizeUnits);
    set.m_isRecoverySet = yesNo(entry, "isRecoverySet");
    set.m_uri = replyText(entry, "uri");
    return set;
}

} // namespace

void CGetBaselinesCmd::parseBaselines(const JSharedPtr &reply)
{
    parseLocations(reply);
}

// Takes two shapes of reply: a "locations" tree, whose entries hold baselines or just a uri, or a
// "baselines" tree directly under the reply. Records are appended to what earlier replies left, so
// the lists grow across the index and details replies.
void CGetBaselinesCmd::parseLocations(const JSharedPtr &reply)
{
    if (!reply)
        return;
    // The presence of "locations" settles the shape. Once it is there, even empty, a "baselines"
    // tree beside it is not looked at.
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
        // A location that holds baselines is described by them alone; its own uri is read only
        // when they are absent.
        if (const JSharedPtr baselines = childTree(location, "baselines")) {
            parseBaseline(baselines);
            continue;
        }
        CBaselineRecord record;
        record.location = replyText(location, "uri");
        // Without a uri a bare location has nothing to print, so no record is kept.
        if (record.location.isEmpty())
            continue;
        record.locationOnly = true;
        m_baselines.append(record);
    }
}

// Reads one of two kinds of container. "baseline" is tried first and ends the call, so
// "webbaselines" is read only when "baseline" is absent. A null container, or one with neither,
// adds no record and leaves a warning in the log.
void CGetBaselinesCmd::parseBaseline(const JSharedPtr &container)
{
    if (container && has(container, "baseline")) {
        for (const JSharedPtr &baseline : entries(container, "baseline")) {
            if (!baseline)
                continue;
            CBaselineRecord record;
            record.location = replyText(baseline, "baseline_url");
            record.version = replyText(baseline, "baseline_version");
            record.name = replyText(baseline, "baseline_name");
            record.locationType = replyText(baseline, "location_type");
            if (isRemoteLocationType(record.locationType)) {
                // Only "ftp" shortens the location. A baseline_uri of "/pub/sets/b1.xml" splits
                // into "pub", "sets" and "b1.xml", and the location becomes "b1.xml". An "http"
                // baseline keeps its address in both location and url.
                if (record.locationType.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0) {
                    // A uri without any segment keeps the baseline's address as its location.
                    const QStringList parts = replyText(baseline, "baseline_uri").split(QLatin1Char('/'), Qt::SkipEmptyParts);
                    if (!parts.isEmpty())
                        record.location = parts.last();
                }
                record.url = replyText(baseline, "baseline_url");
            }
            // One of these four members is enough. The printer shows the detail sections by this
            // flag, so they appear even if the members found turn out to be empty.
            record.hasDetails = has(baseline, "baseline_enhancements") || has(baseline, "components")
                || has(baseline, "baseline_os") || has(baseline, "baseline_languages");
            if (record.hasDetails) {
                if (has(baseline, "baseline_languages"))
                    record.languages = replyText(baseline, "baseline_languages");
                const JSharedPtr systems = childTree(baseline, "CBaseLineOS");
                if (systems && has(systems, "os")) {
                    bool found = false;
                    systems->toList(QStringLiteral("os"));
                    record.operatingSystems = systems->getStringList(QStringLiteral("os"), found);
                    // Sorted for a steady printed order whatever order the reply has. The
                    // comparison is by character code, so "Windows" comes before "linux".
                    std::sort(record.operatingSystems.begin(), record.operatingSystems.end());
                }
                if (const JSharedPtr components = childTree(baseline, "components")) {
                    // Ties each reply member to the list it fills. The pointers lead into the
                    // local record, so the lists must be filled before the record is appended
                    // below; the appended copy would not see later additions.
                    const std::pair<const char *, QList<CBaselineComponent> *> lists[] = {
                        {"component_available", &record.availableComponents},
                        {"componentProcessing_failed", &record.processingFailedComponents},
                        {"component_sigfile_missing", &record.sigfileMissingComponents},
                        {"component_signature_invalid", &record.signatureInvalidComponents},
                        {"componentinfo_missing", &record.infoMissingComponents},
                    };
                    for (const auto &[key, into] : lists) {
                        // A group that is absent leaves its list empty, which the printer relies
                        // on to tell whether there are problem components.
                        if (has(components, key))
                            parseComponents(entries(components, key), *into);
                    }
                }
            }
            // Appended with or without details, so a plain index entry is listed too.
            m_baselines.append(record);
        }
        return;
    }
    if (container && has(container, "webbaselines")) {
        const JSharedPtr web = childTree(container, "webbaselines");
        // A null tree and one without products are handled alike, through an empty list.
        const JIntentList products = web ? entries(web, "product") : JIntentList();
        if (products.isEmpty())
            TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_1));
        for (const JSharedPtr &product : products) {
            if (!product)
                continue;
            CWebBaselineRecord record;
            record.version = replyText(product, "version");
            // The bundle's file name is built here and not read from the reply: version "1.20"
            // gives "zembric.1.20".
            record.bundleFileName = QStringLiteral("zembric.") + record.version;
            record.releaseDate = replyText(product, "release_date");
            // The name is a tree of its own, of which "name_en" is kept. A product without it is
            // logged and still recorded, with an empty name.
            if (const JSharedPtr name = childTree(product, "name"))
                record.name = replyText(name, "name_en");
            else
                TARVO_LOG(1, QStringLiteral("Baseline name is empty."));
            m_webBaselines.append(record);
        }
        return;
    }
    TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
}

// Appends to the list the caller chose and touches no member of the command, so the same code
// serves all five component groups. Null entries are skipped.
void CGetBaselinesCmd::parseComponents(const JIntentList &components, QList<CBaselineComponent> &into)
{
    for (const JSharedPtr &entry : components) {
        if (!entry)
            continue;
        CBaselineComponent component;
        // A component without a file name is shown by its id, so its line can still be told apart.
        component.m_fileName = textOr(entry, "component_file_name", replyText(entry, "component_id"));
        component.m_packageName = textOrNa(entry, "package_name");
        component.m_version = textOrNa(entry, "component_version");
        component.m_productType = textOrNa(entry, "product_typeInString");
        component.m_productSubtype = textOrNa(entry, "product_subtypeInString");
        component.m_criticality = textOrNa(entry, "criticality");
        component.m_platform = textOrNa(entry, "platform");
        component.m_rebootRequired = yesNo(entry, "reboot_required");
        // The fallback gives the printer something to show for a failed component whose status is
        // empty. For the other groups the printer does not use this field.
        component.m_status = textOr(entry, "status", replyText(entry, "sigfile_location"));
        component.m_configRequired = fieldFlag(entry, "config_required");
        // Kept only where configuration is required: with "config_required" unset, a set
        // "is_configured" is stored as false.
        component.m_isConfigured = component.m_configRequired && fieldFlag(entry, "is_configured");
        for (const JSharedPtr &detail : entries(entry, "reboot_details")) {
            if (!detail)
                continue;
            bool found = false;
            // Value, language and text code stay together in one entry, because the printer passes
            // the whole list on to choose the reboot text.
            component.m_rebootDetails.append({replyText(detail, "value"), replyText(detail, "language"),
                                              detail->getInt(QStringLiteral("text_jcode"), found)});
        }
        into.append(component);
    }
}

// A node is recorded even without "installsets"; its empty list makes the printer say so under the
// node's heading instead of leaving the node out.
void CGetBaselinesCmd::parseInstallSets(const JSharedPtr &reply)
{
    for (const JSharedPtr &node : replyEntries(reply, QStringLiteral("nodes"), QStringLiteral("node"))) {
        CInstallSetNode record;
        record.m_ip = replyText(node, "ip");
        record.m_nodeName = replyText(node, "node_name");
        record.m_type = replyText(node, "type");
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
