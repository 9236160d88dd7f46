// The shared readers of the node commands' replies and the small helpers of their printers.

#include "commands/baseparsenandbcmd.h"

#include "commands/replyentries.h"
#include "messages/textfill.h"
#include "options/baselineoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

CBaseParseNAndBCmd::CBaseParseNAndBCmd() = default;

CBaseParseNAndBCmd::~CBaseParseNAndBCmd() = default;

QString CBaseParseNAndBCmd::displayName() const
{
    return displayNameOr(QStringLiteral("Base Parse Nodes And Baselines Command"));
}

void CBaseParseNAndBCmd::parseNodes(const JSharedPtr &reply)
{
    for (const JSharedPtr &node : replyEntries(reply, QStringLiteral("nodes"), QStringLiteral("node"))) {
        CNodeResultRecord record;
        record.code = nodeResultCode(node);
        record.message = errorMessage(record.code, replyText(node, QStringLiteral("jmessage")));
        record.type = replyText(node, QStringLiteral("type"));
        record.exists = replyInt(node, QStringLiteral("exists"));
        // When the element is absent the field keeps its default 0, which then looks the same as a
        // reported 0.
        if (node->contains(QStringLiteral("node_status_jcode")))
            record.nodeStatusCode = replyInt(node, QStringLiteral("node_status_jcode"));
        // Presence decides, not content.
        if (node->contains(QStringLiteral("ip"))) {
            // An empty "ip" element therefore gives an empty name even if "ipv6" holds text.
            record.name = replyText(node, QStringLiteral("ip"));
        } else if (node->contains(QStringLiteral("ipv6"))) {
            record.name = replyText(node, QStringLiteral("ipv6"));
        } else if (node->contains(QStringLiteral("domain_name"))) {
            record.name = replyText(node, QStringLiteral("domain_name"));
            // Any casing becomes lower case, so "LOCALHOST" is stored as "localhost". This applies
            // to the domain_name branch only.
            if (record.name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
                record.name = QStringLiteral("localhost");
        }
        // Replaces whatever address was chosen above, also when node_name is present but empty,
        // and its casing is kept.
        if (node->contains(QStringLiteral("node_name")))
            record.name = replyText(node, QStringLiteral("node_name"));
        bool found = false;
        const JSharedPtr status =
            node->contains(QStringLiteral("node_status")) ? node->getIntent(QStringLiteral("node_status"), found)
                                                          : JSharedPtr();
        // Without a node_status child the state fields stay empty, and failedByState then answers
        // false for the node.
        if (status) {
            record.statusName = replyText(status, QStringLiteral("node_name"));
            record.nodeState = replyText(status, QStringLiteral("node_state"));
            record.nodePhase = replyText(status, QStringLiteral("node_phase"));
            record.nodeStatus = replyText(status, QStringLiteral("node_status"));
            record.componentPath = replyText(status, QStringLiteral("component_path"));
            record.statusType = replyText(status, QStringLiteral("type"));
            const QString warnings = replyText(status, QStringLiteral("warnings"));
            if (!warnings.isEmpty())
                record.warnings = CGlobal::stripEngineWarnings(warnings);
            // In the two install states the status text stands in for a missing path: state
            // "INSTALL" with node_status "abc" and no component_path gives the path "abc". The
            // states are compared with exact case here, unlike in failedByState.
            if (record.componentPath.isEmpty()
                && (record.nodeState == QLatin1String("INSTALLDONE") || record.nodeState == QLatin1String("INSTALL")))
                record.componentPath = record.nodeStatus;
        }
        m_nodeResults.append(record);
    }
}

// Records are added in reply order to those already held, so a caller that reads several replies
// must empty m_baselineResults itself to avoid repeated lines.
void CBaseParseNAndBCmd::parseBaselines(const JSharedPtr &reply)
{
    for (const JSharedPtr &baseline : replyEntries(reply, QStringLiteral("baselines"), QStringLiteral("baseline"))) {
        CBaselineResultRecord record;
        record.code = replyInt(baseline, QStringLiteral("jcode"));
        record.message = errorMessage(record.code, replyText(baseline, QStringLiteral("jmessage")));
        record.uri = replyText(baseline, QStringLiteral("uri"));
        record.version = replyText(baseline, QStringLiteral("baseline_version"));
        record.name = replyText(baseline, QStringLiteral("baseline_name"));
        record.exists = replyInt(baseline, QStringLiteral("exists"));
        m_baselineResults.append(record);
    }
}

void CBaseParseNAndBCmd::buildOperationRequest(QByteArray &body, int operationMode) const
{
    body.clear();
    // The step runs on each option before its value is read, so a baselines option without entries
    // ends the build with error 214 while body is still empty.
    const JSharedPtr root = bodyFromGivenOptions([](CBaseOption *option) {
        if (option->displayName() != QLatin1String("BaseLines Option"))
            return;
        // The name picks the candidate and the cast confirms its type; an option that has the name
        // but another type is passed over.
        const auto *baselines = dynamic_cast<CBaseLinesOption *>(option);
        if (baselines && !baselines->hasBaselines())
            fail(ERR_214);
    });
    // Set after the options' fragments are in the root, and present even when no option gave one.
    root->setInt(QStringLiteral("operation_mode"), operationMode);
    body = bodyText(root);
}

bool CBaseParseNAndBCmd::failedByState(const CNodeResultRecord &node)
{
    const auto same = [](const QString &text, const char *word) {
        return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    // "error" counts as failed whatever the phase; "Idle" counts only with phase "warning", so
    // "IDLE" with an empty phase is not a failure. Casing is ignored. The node's own code is not
    // looked at, so a caller has to test that separately.
    return same(node.nodeState, "ERROR") || (same(node.nodeState, "IDLE") && same(node.nodePhase, "Warning"));
}

QList<CBaseParseNAndBCmd::CResultLine> CBaseParseNAndBCmd::baselineLines() const
{
    QList<CResultLine> lines;
    for (const CBaselineResultRecord &baseline : m_baselineResults) {
        // A code other than 0 selects the text with the error message in place of version and
        // name.
        const QString text = baseline.code == 0
                                 ? infoText(INFO_38, {baseline.uri, baseline.version, baseline.name})
                                 : infoText(INFO_39, {baseline.uri, baseline.message});
        // The level is 0 for failed baselines too; the code travels in the line so that the
        // printer can still tell them apart.
        lines.append({text, baseline.code, 0});
    }
    return lines;
}

QString CBaseParseNAndBCmd::infoText(InfoNumber number, const QStringList &values)
{
    return fillPlaceholders(CGlobal::g_strings.getInfo(number), values);
}

}  // namespace TarvoBinary
