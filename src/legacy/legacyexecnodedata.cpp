// The node data step: each node's installation result after the deploy, and whether a
// node waits for a scheduled deployment.

#include "legacy/legacycommandoptions.h"

#include "legacy/legacyexecsay.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

// Asks for the installation data of the listed nodes and stops at the first one that finished with
// an error. Besides the return value it leaves m_deploymentScheduled for the caller.
bool CLegacyCommandOptions::getNodesData()
{
    m_payload.reset(new CJIntent(QStringLiteral("japi")));
    m_payload->setIntent(QStringLiteral("nodes"), buildNodeList());
    const QString refusal = QStringLiteral("getdata - %1 ");
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = postPayloadCommand(
        QStringLiteral("getdata"), QStringLiteral("Failed to write getData payload details into a file."), refusal, transfer);
    if (!reply)
        return false;
    bool stageOnly = false;
    // The answer is taken from the argument, not from the return value. It only picks the word
    // used in the messages, not what is sent.
    hasStageOnly(stageOnly);
    const QString operation = stageOnly ? QStringLiteral("Stage") : QStringLiteral("Deploy");
    // Takes over the check of the reply and the wait that the inventory step does by hand; a null
    // status ends the step.
    const JSharedPtr status = waitForAcceptedTask(reply, transfer, refusal,
                                                  fillPlaceholders(QStringLiteral("Failed to %1 operation."), {operation}));
    if (!status)
        return false;
    bool found = false;
    JIntentList nodes;
    if (!statusNodes(status, nodes))
        return true;
    // Cleared only once there are nodes to judge, so the returns above leave the earlier value in
    // place.
    m_deploymentScheduled = false;
    for (const JSharedPtr &node : nodes) {
        if (!node)
            continue;
        const QString state = node->getString(QStringLiteral("node_state"), found);
        const int code = node->getInt(QStringLiteral("jcode"), found);
        const QString ip = node->getString(QStringLiteral("ip"), found);
        // Returns at once, so later nodes are neither reported nor checked for a schedule.
        if (code != 0 && state == QLatin1String("INSTALLDONE")) {
            LEGACY_SAY_VERBOSE(*this, 2, fillPlaceholders(QStringLiteral("%1 failed on Node - %2 "), {operation, ip}));
            return false;
        }
        if (state == QLatin1String("SCHEDULED") && !m_deploymentScheduled) {
            m_deploymentScheduled = true;
            TARVO_LOG(0, fillPlaceholders(QStringLiteral("Deploy Sheduled on Node - %1 "), {ip}));
            continue;
        }
        LEGACY_SAY_VERBOSE(*this, 0, fillPlaceholders(QStringLiteral("%1 completed on Node - %2 "), {operation, ip}));
    }
    return true;
}

} // namespace TarvoBinary
