// The baseline fragments: the add-baseline payload from the baseline records, the
// "baselines" element from the target records, and the placement of named bundles.

#include "legacy/legacycommandoptions.h"

#include <QFileInfo>

#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

JSharedPtr newBaselines()
{
    JSharedPtr baselines(new CJIntent(QStringLiteral("baselines")));
    baselines->setIntentList(QStringLiteral("baseline"), JIntentList());
    return baselines;
}

void appendBaseline(const JSharedPtr &baselines, const QString &uri, const QString &bundle = QString())
{
    JSharedPtr baseline(new CJIntent(QStringLiteral("baseline")));
    baseline->setString(QStringLiteral("uri"), uri);
    if (!bundle.isNull())
        baseline->setString(QStringLiteral("bundle_name"), bundle);
    baselines->appendIntent(QStringLiteral("baseline"), baseline);
}

} // namespace

JSharedPtr CLegacyCommandOptions::buildAddBaselinePayload() const
{
    JSharedPtr baselines = newBaselines();
    for (const CLegacyOptionRecord &location : m_baselineOptions) {
        if (location.name != QLatin1String("use_location"))
            continue;
        JSharedPtr baseline(new CJIntent(QStringLiteral("baseline")));
        baseline->setString(QStringLiteral("uri"), location.value);
        const bool share = location.value.startsWith(QLatin1Char('\\'));
        baseline->setString(QStringLiteral("locationtype"), share ? QStringLiteral("unc") : QStringLiteral("local"));
        for (const CLegacyOptionRecord &record : m_baselineOptions) {
            if (record.name == QLatin1String("configFolderPath")
                || (share && (record.name == QLatin1String("unc_username") || record.name == QLatin1String("unc_password"))))
                baseline->setString(record.name, record.value);
        }
        baselines->appendIntent(QStringLiteral("baseline"), baseline);
    }
    return baselines;
}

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
    if (bundles.isEmpty()) {
        appendLocations();
        return baselines;
    }
    QHash<QString, QString> bundleMap;
    findBundle(locations, bundles, bundleMap);
    for (auto pair = bundleMap.constBegin(); pair != bundleMap.constEnd(); ++pair)
        appendBaseline(baselines, pair.value(), pair.key());
    return baselines;
}

void CLegacyCommandOptions::findBundle(const QStringList &locations, const QStringList &bundles,
                                       QHash<QString, QString> &bundleMap) const
{
    if (bundles.isEmpty())
        return;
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
