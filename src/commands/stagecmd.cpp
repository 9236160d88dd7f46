/*
 * Sends a stage request for nodes and baselines and turns the parsed results into console lines.
 * Lines are first collected, nodes before baselines, then printed in one loop that also reports
 * each line's code.
 */
#include "commands/stagecmd.h"

#include "options/baselineoptions.h"
#include "options/nodeoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const int k_codeNoBaselineForNode = 27;

} // namespace

CStageCmd::CStageCmd()
{
    m_options.append(new CNodesInventoryOption);
    m_options.append(new CBaseLinesOption);
}

CStageCmd::~CStageCmd() = default;

void CStageCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    buildOperationRequest(body, 1);
}

// Picks one text per node, testing the most specific case first. Code 27 gets its own text even if
// the state also says failed; a failed state shows the node's status, and any other non-zero code
// shows its message.
void CStageCmd::printResult()
{
    QList<CResultLine> lines;
    for (const CNodeResultRecord &node : qAsConst(m_nodeResults)) {
        // A node can fail by its state while its code is 0; it is then reported as -1. A non-zero
        // code, such as 27, is kept as it is.
        const bool byState = failedByState(node);
        // A node printed as failed never reports success.
        const int code = node.code == 0 && byState ? -1 : node.code;
        if (node.code != 0 || byState) {
            if (node.code == k_codeNoBaselineForNode)
                lines.append({infoText(INFO_3, {node.name}), code, 0});
            else if (byState)
                lines.append({infoText(INFO_36, {node.name, node.nodeStatus}), code, 2});
            else
                lines.append({infoText(INFO_36, {node.name, node.message}), code, 0});
        } else if (node.nodeState.compare(QLatin1String("REMOTE_STAGING_SCHEDULED"), Qt::CaseInsensitive) == 0) {
            lines.append({infoText(INFO_37, {node.name, node.nodeStatus}), code, 0});
        } else {
            lines.append({infoText(INFO_35, {node.name, node.nodeStatus}), code, 0});
        }
    }
    lines += baselineLines();
    // Baseline lines pass through the same loop, so their codes reach the console return code just
    // as node codes do.
    for (const CResultLine &line : qAsConst(lines)) {
        TARVO_SAY(line.level, line.text);
        CGlobal::updateConsoleReturnCode(line.code);
    }
}

}  // namespace TarvoBinary
