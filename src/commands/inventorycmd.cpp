/*
 * Asks for an inventory of nodes and baselines and turns the parsed results into console lines.
 * The base class builds the request body from the options registered here. printResult picks one
 * message for each node result, adds the baseline lines after them, and only then prints the whole
 * list, passing each line's code to the console return code.
 */
#include "commands/inventorycmd.h"

#include "options/baselineoptions.h"
#include "options/nodeoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const int k_codeNoBaselineForNode = 27;
const QString k_selfInventoryError = QStringLiteral("Self inventory Error: Failed to execute a component.");
const QStringList k_trustedModuleWarnings = {QStringLiteral("Trusted Platform Module"),
                                             QStringLiteral("Trusted Module")};

bool hasTrustedModuleWarning(const QString &warnings)
{
    for (const QString &marker : k_trustedModuleWarnings) {
        if (warnings.contains(marker, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

CInventoryCmd::CInventoryCmd()
{
    m_options.append(new CNodesInventoryOption);
    m_options.append(new CBaseLinesOption);
}

CInventoryCmd::~CInventoryCmd() = default;

void CInventoryCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    buildOperationRequest(body, 0);
}

void CInventoryCmd::printResult()
{
    QList<CResultLine> lines;
    for (const CNodeResultRecord &node : qAsConst(m_nodeResults)) {
        const bool byState = failedByState(node);
        // A node printed as failed never reports success.
        const int code = node.code == 0 && byState ? -1 : node.code;
        QString text;
        // Code 27 wins over the status text, and a self inventory error in the status wins over
        // the general failure line. For example, code 0 with a failing state and no such error
        // prints INFO_34 with the node status and reports -1; code 12 without a failing state
        // prints the message instead and reports 12.
        if (node.code != 0 || byState) {
            if (node.code == k_codeNoBaselineForNode)
                text = infoText(INFO_3, {node.name});
            else if (node.nodeStatus.contains(k_selfInventoryError))
                text = infoText(INFO_186);
            else
                text = infoText(INFO_34, {node.name, byState ? node.nodeStatus : node.message});
        } else if (node.warnings.isEmpty()) {
            text = infoText(INFO_33, {node.name, node.nodeStatus});
        } else {
            text = infoText(hasTrustedModuleWarning(node.warnings) ? INFO_184 : INFO_185,
                            {node.name, node.nodeStatus, node.warnings});
        }
        lines.append({text, code, 0});
    }
    lines += baselineLines();
    for (const CResultLine &line : qAsConst(lines)) {
        TARVO_SAY(line.level, line.text);
        CGlobal::updateConsoleReturnCode(line.code);
    }
}

}  // namespace TarvoBinary
