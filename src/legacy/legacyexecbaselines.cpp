// The baseline fragments: the add-baseline payload from the baseline records, the
// "baselines" element from the target records, and the placement of named bundles.

#include "legacy/legacycommandoptions.h"

#include <QFileInfo>

#include "legacy/legacyexecsay.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// The empty list is set before anything is appended, so a caller gets a "baselines" element with a
// "baseline" list in it even when no record matches.
JSharedPtr newBaselines()
{
    JSharedPtr baselines(new CJIntent(QStringLiteral("baselines")));
    baselines->setIntentList(QStringLiteral("baseline"), JIntentList());
    return baselines;
}

// The bundle test is for null, not for empty: the default argument is null and leaves
// "bundle_name" out, while an empty but non-null name would still be written.
void appendBaseline(const JSharedPtr &baselines, const QString &uri, const QString &bundle = QString())
{
    JSharedPtr baseline(new CJIntent(QStringLiteral("baseline")));
    baseline->setString(QStringLiteral("uri"), uri);
    if (!bundle.isNull())
        baseline->setString(QStringLiteral("bundle_name"), bundle);
    baselines->appendIntent(QStringLiteral("baseline"), baseline);
}

} // namespace

// Makes one baseline for each "use_location" record, in record order and with repeats kept. The
// path and credential records belong to no single location: the inner pass reads the whole list
// again for each one, so they may stand before or after the locations they apply to.
JSharedPtr CLegacyCommandOptions::buildAddBaselinePayload() const
{
    JSharedPtr baselines = newBaselines();
    for (const CLegacyOptionRecord &location : m_baselineOptions) {
        if (location.name != QLatin1String("use_location"))
            continue;
        JSharedPtr baseline(new CJIntent(QStringLiteral("baseline")));
        baseline->setString(QStringLiteral("uri"), location.value);
        // One leading backslash decides the type: \\server\share is sent as "unc", while C:\repo
        // and //server/share are both sent as "local".
        const bool share = location.value.startsWith(QLatin1Char('\\'));
        baseline->setString(QStringLiteral("locationtype"), share ? QStringLiteral("unc") : QStringLiteral("local"));
        // The user name and password are copied for a share only; a local location gets at most
        // the configuration folder.
        for (const CLegacyOptionRecord &record : m_baselineOptions) {
            if (record.name == QLatin1String("configFolderPath")
                || (share && (record.name == QLatin1String("unc_username") || record.name == QLatin1String("unc_password"))))
                baseline->setString(record.name, record.value);
        }
        baselines->appendIntent(QStringLiteral("baseline"), baseline);
    }
    return baselines;
}

// Unlike the add payload this reads the target records. With location A, bundle b1 and non-bundle
// components allowed, the list holds A without a bundle name and then A with "bundle_name" b1.
// Without the allowance only the second entry is made.
JSharedPtr CLegacyCommandOptions::buildBaselineList() const
{
    JSharedPtr baselines = newBaselines();
    const QStringList locations = targetValues(QStringLiteral("use_location"));
    const QStringList bundles = targetValues(QStringLiteral("bundle"));
    const bool nonBundle = !targetValues(QStringLiteral("allow_non_bundle_components")).isEmpty();
    auto appendLocations = [this, &baselines]() {
        for (const CLegacyOptionRecord &record : m_targetOptions) {
            if (record.name == QLatin1String("use_location"))
                appendBaseline(baselines, record.value);
        }
    };
    if (nonBundle)
        appendLocations();
    // With no bundle named the locations themselves are the answer, and no disk lookup is made.
    if (bundles.isEmpty()) {
        appendLocations();
        return baselines;
    }
    // The map is keyed by bundle name, so a bundle named twice yields one entry, and the entries
    // come out in hash order, not in the order of the records.
    QHash<QString, QString> bundleMap;
    findBundle(locations, bundles, bundleMap);
    for (auto pair = bundleMap.constBegin(); pair != bundleMap.constEnd(); ++pair)
        appendBaseline(baselines, pair.value(), pair.key());
    return baselines;
}

// Maps each bundle to the location that holds it. When this returns, every requested bundle has an
// entry, since one that cannot be placed ends the program; callers therefore need no check for
// gaps. Bundles without any location end the same way, because the search below has nowhere to
// look.
void CLegacyCommandOptions::findBundle(const QStringList &locations, const QStringList &bundles,
                                       QHash<QString, QString> &bundleMap) const
{
    if (bundles.isEmpty())
        return;
    // A single location is taken for all bundles without looking at the disk; the existence test
    // serves only to choose between several.
    if (locations.size() == 1) {
        for (const QString &bundle : bundles)
            bundleMap.insert(bundle, locations.first());
        return;
    }
    for (const QString &bundle : bundles) {
        bool placed = false;
        for (const QString &location : locations) {
            // A relative location is taken against the working directory, the bin directory.
            if (QFileInfo::exists(QFileInfo(location).absoluteFilePath() + QLatin1Char('/') + bundle)) {
                bundleMap.insert(bundle, location);
                placed = true;
                // The first location in record order wins: if A and B both hold the bundle, A is
                // used.
                break;
            }
        }
        if (!placed) {
            TARVO_SAY(2, fillPlaceholders(QStringLiteral("The bundle %1 is not found"), {bundle}));
            CGlobal::exitProcess(-1);
        }
    }
}

} // namespace TarvoBinary

namespace TarvoBinary {

// Sends the baselines, waits for the inventory to end and keeps the ids that configureComponents
// later puts in its address. The session id must be set beforehand, because postPayloadCommand
// builds on the base address made from it.
bool CLegacyCommandOptions::addBaselines()
{
    m_payload.reset(new CJIntent(QStringLiteral("japi")));
    m_payload->setIntent(QStringLiteral("baselines"), buildAddBaselinePayload());
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = postPayloadCommand(QStringLiteral("add"),
                                                QStringLiteral("Failed to write addbaseline payload details into a file."),
                                                QStringLiteral("Add - %1 "), transfer);
    // postPayloadCommand has already told why there is no reply, so nothing more is said here.
    if (!reply)
        return false;
    bool found = false;
    // A readable reply can come with a failed transfer, since postCommand returns the tree first;
    // passing transfer on lets reportHttpError add the matching phrase.
    if (reply->getInt(QStringLiteral("jcode"), found) != 0) {
        reportHttpError(transfer, fillPlaceholders(QStringLiteral("Add - %1 "),
                                                   {reply->getString(QStringLiteral("jmessage"), found)}));
        return false;
    }
    // This must be stored before the wait, which builds its polling address from it.
    m_complexId = reply->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr status = waitForCommandStatus(false);
    if (!status) {
        TARVO_LOG(2, QStringLiteral("Failed to add baseline"));
        if (m_verbose)
            CGlobal::printToConsole(QStringLiteral("Failed to add baseline.\n"));
        return false;
    }
    if (status->getInt(QStringLiteral("jcode"), found) != 0) {
        reportHttpError(transfer, QStringLiteral("Failed to Add  baseline."));
        return false;
    }
    LEGACY_SAY_VERBOSE(*this, 0, QStringLiteral("Added  baseline Successfully."));
    // A status without "baselines" counts as success but records no ids, so a later component
    // configuration finds no baseline to address.
    if (!status->contains(QStringLiteral("baselines")))
        return true;
    const JSharedPtr baselines = status->getIntent(QStringLiteral("baselines"), found);
    if (!baselines) {
        LEGACY_SAY_VERBOSE(*this, 2, QStringLiteral("Inventory failed for specified baseline."));
        return false;
    }
    baselines->toList(QStringLiteral("baseline"));
    for (const JSharedPtr &baseline : baselines->getIntentList(QStringLiteral("baseline"), found)) {
        if (!baseline)
            continue;
        const QString uri = baseline->getString(QStringLiteral("uri"), found);
        const QString baselineId = baseline->getString(QStringLiteral("baseline_id"), found);
        // Both ids are appended together and before the result is checked, so the two lists stay
        // in step by index and also hold the ids of a baseline that then fails.
        m_baselineIds.append(baselineId);
        m_locationIds.append(baseline->getString(QStringLiteral("location_id"), found));
        if (baseline->getInt(QStringLiteral("jcode"), found) != 0) {
            TARVO_SAY(2, fillPlaceholders(QStringLiteral("Inventory failed for location - %1 Reason - %2"),
                                          {uri, baseline->getString(QStringLiteral("jmessage"), found)}));
            // The first failing baseline ends the step; those after it are neither checked nor
            // recorded.
            return false;
        }
        // Both totals must be zero here. With 0 components and 2 bundles the baseline passes this
        // test, and the detail below still has to report at least one component. The key there is
        // "total_no_component", without the "of".
        const bool nothingFound = baseline->getInt(QStringLiteral("total_no_of_component"), found) == 0
                                  && baseline->getInt(QStringLiteral("total_no_of_bundle"), found) == 0;
        const JSharedPtr detail = baseline->getIntent(QStringLiteral("baseline_state_detail"), found);
        if (nothingFound || !detail || detail->getInt(QStringLiteral("total_no_component"), found) < 1) {
            LEGACY_SAY_VERBOSE(*this, 0, fillPlaceholders(QStringLiteral("No component found inside - %1 "), {uri}));
            return false;
        }
        LEGACY_SAY_VERBOSE(*this, 0, fillPlaceholders(QStringLiteral("Inventory Completed for bundle - %1 "), {baselineId}));
    }
    return true;
}

} // namespace TarvoBinary
