// The node inventory step: each node's inventory result, the nodes passed over under
// continue-on-error, and the note for nodes with a Trusted Platform Module warning.

#include "legacy/legacycommandoptions.h"

#include "legacy/legacyexecsay.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// "The specified node is a loopback address or another address of a node already added."
const int k_sameNodeAgain = 5026;

} // namespace

// Sends the nodes and any named components, then judges each node of the final status. Under
// continue-on-error, failed nodes leave the target records, so later steps work with the rest.
bool CLegacyCommandOptions::inventoryNodes()
{
    m_payload.reset(new CJIntent(QStringLiteral("japi")));
    m_payload->setIntent(QStringLiteral("nodes"), buildNodeList());
    QStringList components;
    for (const CLegacyOptionRecord &record : m_componentOptions) {
        if (record.name == QLatin1String("component"))
            components.append(record.value);
    }
    // Without a component record the request has no "components" child at all, not an empty one.
    if (!components.isEmpty()) {
        // Looks for the bundle among the target records, while the group requests look among the
        // group records. The named components are used on their own only when none is found.
        bool bundleNamed = false;
        for (const CLegacyOptionRecord &record : m_targetOptions)
            bundleNamed = bundleNamed || record.name == QLatin1String("bundle");
        JSharedPtr chosen(new CJIntent(QStringLiteral("components")));
        chosen->setBool(QStringLiteral("use_these_components"), !bundleNamed);
        // Sends the bare names as a string list, unlike the group deploy, where each component is
        // a tree with its own members.
        chosen->setStringList(QStringLiteral("component"), components);
        m_payload->setIntent(QStringLiteral("components"), chosen);
    }
    const QString refusal = QStringLiteral("inventory Node request failed to process");
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = postPayloadCommand(QStringLiteral("inventory"),
                                                QStringLiteral("Failed to write inventory payload details into a file."),
                                                refusal, transfer);
    if (!reply)
        return false;
    bool found = false;
    const int code = reply->getInt(QStringLiteral("jcode"), found);
    // Tested before the general nonzero case because these two codes get their own message and no
    // transfer error report.
    if (code == 6 || code == 16) {
        LEGACY_SAY_VERBOSE(*this, 2, QStringLiteral("Failed to open/parse inventory payload details from xml file."));
        return false;
    }
    if (code != 0) {
        reportHttpError(transfer, refusal);
        return false;
    }
    // Has to be stored before the wait, which gets no id as an argument.
    m_complexId = reply->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr status = waitForCommandStatus(false);
    // Only a missing status fails here. Its own jcode is not looked at, since each node is judged
    // by its own code below.
    if (!status) {
        TARVO_LOG(2, QStringLiteral("Failed to inventory Node"));
        if (m_verbose)
            CGlobal::printToConsole(QStringLiteral("Failed to inventory Node.\n"));
        return false;
    }
    JIntentList nodes;
    // A status without nodes to judge counts as success.
    if (!statusNodes(status, nodes))
        return true;
    // The parent tree is kept beside the list because the warnings are read from it, not from the
    // single nodes.
    const JSharedPtr holder = status->getIntent(QStringLiteral("nodes"), found);
    bool result = true;
    int failures = 0;
    QString warningText;
    for (const JSharedPtr &node : nodes) {
        if (!node)
            continue;
        QString state;
        QString reason;
        bool portBlocked = false;
        const JSharedPtr nodeStatus = node->getIntent(QStringLiteral("node_status"), found);
        if (nodeStatus) {
            state = nodeStatus->getString(QStringLiteral("node_state"), found);
            reason = nodeStatus->getString(QStringLiteral("node_status"), found);
            // The found flag is part of the test, so a missing member counts as not blocked.
            portBlocked = nodeStatus->getBool(QStringLiteral("port_blocked"), found) && found;
            holder->toList(QStringLiteral("warnings"));
            for (const JSharedPtr &warning : holder->getIntentList(QStringLiteral("warnings"), found)) {
                if (warning)
                    warningText += warning->getString(QStringLiteral("message"), found);
            }
        } else {
            // Without a node_status tree the state stays empty, and the reason comes from the
            // node's own message.
            reason = node->getString(QStringLiteral("jmessage"), found);
        }
        const int nodeCode = node->getInt(QStringLiteral("jcode"), found);
        const QString name = node->getString(QStringLiteral("ip"), found);
        // An empty state is accepted so that a node without a status tree is judged by its jcode
        // alone. State UAN with a nonzero code still fails.
        if ((state.isEmpty() || state == QLatin1String("UAN")) && nodeCode == 0) {
            LEGACY_SAY_VERBOSE(*this, 0, fillPlaceholders(QStringLiteral("Inventory completed for Node - %1 "), {name}));
        } else {
            // Added before the message is built, so the advice appears as part of the reason.
            if (portBlocked)
                reason += QStringLiteral("Restart TARVO with open_firewall option to have TARVO enable ports in the firewall.");
            TARVO_SAY(2, fillPlaceholders(QStringLiteral("Inventory failed for Node - %1 Reason: %2"), {name, reason}));
            if (state == QLatin1String("PENDING_FW_UPDATE"))
                TARVO_LOG(2, fillPlaceholders(QStringLiteral("Node %1 has a pending FW update"), {name}));
            ++failures;
            if (m_continueOnError) {
                // With two nodes, the first failure gives 1 < 2 and drops that node. A second
                // gives 2 < 2, false: every node has failed, so the option is turned off and the
                // step fails.
                if (failures < nodes.size()) {
                    dropTarget(name);
                } else {
                    m_continueOnError = false;
                    result = false;
                }
            } else if (nodeCode != k_sameNodeAgain) {
                result = false;
                break;
            }
        }
        // Reached by failed nodes too, unless the loop has stopped at them. The match ignores case
        // and covers both wordings of the warning.
        if (!m_ignoreWarnings
            && (warningText.contains(QLatin1String("Trusted Platform Module"), Qt::CaseInsensitive)
                || warningText.contains(QLatin1String("Trusted Module"), Qt::CaseInsensitive))) {
            TARVO_LOG(1, fillPlaceholders(QStringLiteral("%1 Node is having TPM/TM Warning"), {name}));
            // Printed even when the run is not verbose, because the user has to add a flag before
            // the deploy.
            CGlobal::printToConsole(
                fillPlaceholders(QStringLiteral("Node: %1 is having TPM/TM Warning. \nNote: In order to Deploy to a node with "
                                                "warnings, use the ignore_warnings (for Legacy Mode) / IGNOREWARNINGS=YES "
                                                "(for Input file Mode) flag in command."),
                                 {name})
                + QLatin1Char('\n'));
        }
    }
    // Wherever result is cleared, the option is off, so a step that dropped some nodes but kept at
    // least one still returns true.
    if (result || m_continueOnError)
        return true;
    LEGACY_SAY_VERBOSE(*this, 2, QStringLiteral("Inventory failed"));
    return false;
}

} // namespace TarvoBinary
