// The node deploy payload: the chosen components, the saved-updates baseline and the
// stage-only flag, the same for every target, and the node deploy step.

#include "legacy/legacycommandoptions.h"

#include "legacy/legacyexecsay.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// A force, "downgrade" or "rewrite" record installs every component forced.
bool forceRequested(const CLegacyRecordList &deployOptions)
{
    for (const CLegacyOptionRecord &record : deployOptions) {
        // The word "force" counts anywhere in the name and in lower case only, so "force_x" and
        // "x_force" both match but "Force" does not; the other two names must match in full.
        if (record.name.contains(QLatin1String("force")) || record.name == QLatin1String("downgrade")
            || record.name == QLatin1String("rewrite"))
            return true;
    }
    return false;
}

} // namespace

// Works in two passes over the component records: the first fills the shared components and
// baselines, the second makes one node per "target". Both elements are thus complete before a node
// takes them, wherever the targets stand among the records. A target named twice gives two nodes,
// and no target gives an empty "node" list.
JSharedPtr CLegacyCommandOptions::buildNodeDeployPayload() const
{
    JSharedPtr nodes(new CJIntent(QStringLiteral("nodes")));
    nodes->setIntentList(QStringLiteral("node"), JIntentList());
    JSharedPtr components(new CJIntent(QStringLiteral("components")));
    JSharedPtr baselines(new CJIntent(QStringLiteral("baselines")));

    const bool stageOnly = holdsRecordNamed(m_componentOptions, QStringLiteral("stage_only"));
    // A bundle among the target records turns this flag off; otherwise it is true. It reaches a
    // node only if at least one "component" record was seen, because the element is left out
    // without one.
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
            // The comparison ignores case, but the uri keeps the spelling of the record. As the
            // list is emptied for each such record, a queued-updates record followed by one with
            // another value leaves no baseline.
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
        // Without this check a run naming no component would send an empty component list together
        // with its "use_these_components" flag.
        if (componentSeen)
            node->setIntent(QStringLiteral("components"), components);
        // This is set on every node, even when no saved-updates record put a baseline list in it.
        node->setIntent(QStringLiteral("baselines"), baselines);
        // The flag is written only when true; an ordinary deploy carries no "stage_only" at all.
        if (stageOnly)
            node->setBool(QStringLiteral("stage_only"), true);
        nodes->appendIntent(QStringLiteral("node"), node);
    }
    return nodes;
}

} // namespace TarvoBinary

namespace TarvoBinary {

// Posts the payload, waits for the task and tells the result of each node. The step fails when the
// command is not accepted, when the task as a whole fails, or when a node's state is "ERROR".
bool CLegacyCommandOptions::deployNodes()
{
    m_payload.reset(new CJIntent(QStringLiteral("japi")));
    m_payload->setIntent(QStringLiteral("nodes"), buildNodeDeployPayload());
    m_payload->setBool(QStringLiteral("cleanupall_onexit"), CGlobal::g_cleanUpAllOnExit);
    m_payload->setBool(QStringLiteral("cleanup_onexit"), CGlobal::g_cleanUpOnExit);
    // This value chooses the wording and the console message below; the flags in the payload were
    // already set node by node by buildNodeDeployPayload.
    bool stageOnly = false;
    hasStageOnly(stageOnly);
    const QString operation = stageOnly ? QStringLiteral("Stage") : QStringLiteral("Deploy");
    const QString refusal = operation + QStringLiteral(" command not accepted ");
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = postPayloadCommand(
        QStringLiteral("deploy"), fillPlaceholders(QStringLiteral("Failed to write %1 payload details into a file."), {operation}),
        refusal, transfer);
    if (!reply)
        return false;
    // The helper checks the reply, stores the complex id, waits for the end and checks the final
    // code. It has told any failure itself, so a null status just ends the step.
    const JSharedPtr status =
        waitForAcceptedTask(reply, transfer, refusal, fillPlaceholders(QStringLiteral("Failed to %1 operation."), {operation}));
    if (!status)
        return false;
    bool found = false;
    JIntentList nodes;
    // If the status holds no "nodes", the list stays empty and the step returns true.
    statusNodes(status, nodes);
    bool failed = false;
    for (const JSharedPtr &node : nodes) {
        if (!node)
            continue;
        const QString ip = node->getString(QStringLiteral("ip"), found);
        const int code = node->getInt(QStringLiteral("jcode"), found);
        const JSharedPtr nodeStatus = node->getIntent(QStringLiteral("node_status"), found);
        QString state;
        QString statusText;
        QString warnings;
        int statusCode = 0;
        // A node without "node_status" keeps an empty state and text, so its own "jcode" alone
        // decides between completed and completed with errors.
        if (nodeStatus) {
            state = nodeStatus->getString(QStringLiteral("node_state"), found);
            statusText = nodeStatus->getString(QStringLiteral("node_status"), found);
            statusCode = nodeStatus->getInt(QStringLiteral("node_status_jcode"), found);
            warnings = nodeStatus->getString(QStringLiteral("warnings"), found);
        }
        // The state is judged before the code: a node in "ERROR" fails even with "jcode" 0.
        const bool nodeFailed = state == QLatin1String("ERROR");
        // This message comes in addition to the failure lines below, not in their place. The inner
        // fill puts the operation and address into the text, and the outer one sets the result
        // between spaces.
        if (nodeFailed && statusCode == 5041) {
            TARVO_SAY(0, fillPlaceholders(QStringLiteral(" %1 "),
                                          {fillPlaceholders(CGlobal::g_strings.getInfo(INFO_188), {operation, ip})}));
        }
        if (nodeFailed) {
            // Only a stage run prints the node's "jmessage", and it does so ahead of the failure
            // lines.
            if (stageOnly && node->contains(QStringLiteral("jmessage"))) {
                CGlobal::printToConsole(fillPlaceholders(QStringLiteral("%1 "), {node->getString(QStringLiteral("jmessage"), found)})
                                        + QLatin1Char('\n'));
            }
            TARVO_SAY(2, fillPlaceholders(QStringLiteral("%1 failed on Node - %2 "), {operation, ip}));
            TARVO_SAY(2, CGlobal::stripEngineWarnings(statusText));
            if (!warnings.isEmpty())
                TARVO_SAY(2, warnings);
            // The failure is remembered rather than returned, so the remaining nodes are still
            // reported.
            failed = true;
        } else if (code != 0) {
            TARVO_SAY(2, fillPlaceholders(QStringLiteral("%1 completed with errors on Node - %2 "), {operation, ip}));
            // With code 9250 the node's own "jmessage" is told as it stands; other codes use the
            // status text after stripEngineWarnings.
            TARVO_SAY(2, code == 9250 ? node->getString(QStringLiteral("jmessage"), found)
                                      : CGlobal::stripEngineWarnings(statusText));
        } else {
            TARVO_SAY(0, fillPlaceholders(QStringLiteral("%1 completed on Node - %2 "), {operation, ip}));
            TARVO_SAY(0, CGlobal::stripEngineWarnings(statusText));
        }
    }
    // Completing with errors does not count: one clean node and one with a nonzero code return
    // true, and adding a node in "ERROR" makes it false.
    return !failed;
}

} // namespace TarvoBinary
