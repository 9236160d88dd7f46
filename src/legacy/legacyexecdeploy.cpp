// The node deploy payload: the chosen components, the saved-updates baseline and the
// stage-only flag, the same for every target. The deploy step comes later.

#include "legacy/legacycommandoptions.h"

namespace TarvoBinary {

namespace {

// A force, "downgrade" or "rewrite" record installs every component forced.
bool forceRequested(const CLegacyRecordList &deployOptions)
{
    for (const CLegacyOptionRecord &record : deployOptions) {
        if (record.name.contains(QLatin1String("force")) || record.name == QLatin1String("downgrade")
            || record.name == QLatin1String("rewrite"))
            return true;
    }
    return false;
}

} // namespace

JSharedPtr CLegacyCommandOptions::buildNodeDeployPayload() const
{
    JSharedPtr nodes(new CJIntent(QStringLiteral("nodes")));
    nodes->setIntentList(QStringLiteral("node"), JIntentList());
    JSharedPtr components(new CJIntent(QStringLiteral("components")));
    JSharedPtr baselines(new CJIntent(QStringLiteral("baselines")));

    const bool stageOnly = holdsRecordNamed(m_componentOptions, QStringLiteral("stage_only"));
    components->setBool(QStringLiteral("use_these_components"),
                        !holdsRecordNamed(m_targetOptions, QStringLiteral("bundle")));
    components->setIntentList(QStringLiteral("component"), JIntentList());
    const bool force = forceRequested(m_deployOptions);

    bool componentSeen = false;
    for (const CLegacyOptionRecord &record : m_componentOptions) {
        if (record.name == QLatin1String("component")) {
            JSharedPtr component(new CJIntent(QStringLiteral("component")));
            component->setString(QStringLiteral("component_name"), record.value);
            component->setBool(QStringLiteral("selected"), true);
            if (force)
                component->setString(QStringLiteral("install_options"), QStringLiteral("force"));
            components->appendIntent(QStringLiteral("component"), component);
            componentSeen = true;
        } else if (record.name == QLatin1String("use_vemra_saved")) {
            // Only the last record counts; it names a baseline only for the queued updates.
            baselines->setIntentList(QStringLiteral("baseline"), JIntentList());
            if (record.value.compare(QLatin1String("Vemra_queued_updates"), Qt::CaseInsensitive) == 0) {
                JSharedPtr baseline(new CJIntent(QStringLiteral("baseline")));
                baseline->setString(QStringLiteral("uri"), record.value);
                baselines->appendIntent(QStringLiteral("baseline"), baseline);
            }
        }
    }

    for (const CLegacyOptionRecord &record : m_componentOptions) {
        if (record.name != QLatin1String("target"))
            continue;
        JSharedPtr node(new CJIntent(QStringLiteral("node")));
        node->setString(QStringLiteral("ip"), record.value);
        if (componentSeen)
            node->setIntent(QStringLiteral("components"), components);
        node->setIntent(QStringLiteral("baselines"), baselines);
        if (stageOnly)
            node->setBool(QStringLiteral("stage_only"), true);
        nodes->appendIntent(QStringLiteral("node"), node);
    }
    return nodes;
}

} // namespace TarvoBinary
