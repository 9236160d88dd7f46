/*
 * Adds nodes and baselines: it checks the given options, builds the request body from them and
 * later prints one line for each node and baseline result. Progress output and final output share
 * the node result list, and the progress step empties it. The final lines therefore show only the
 * node results gathered after the last progress call.
 */
#include "commands/addcmd.h"

#include "messages/textfill.h"
#include "options/addbaselinesoption.h"
#include "options/addnodesoption.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const QString k_vmwareLoginText = QStringLiteral(
    "Unable to login. Please ensure that login credentials are correct or Enter the vCenter credentials if the host "
    "is in lockdown mode.");
const QList<int> k_unsupportedVmwareCodes = {5199, 5200, 5204};
const int k_codeNoHostInterfaceDriver = 44;
const int k_codeCacMode = 48;
const int k_codeHighSecurity = 49;
const int k_codeWrongCredentials = 53;
const int k_codeBiosPassword = 54;

} // namespace

CAddCmd::CAddCmd()
{
    m_options.append(new CAddNodesOption);
    m_options.append(new CAddBaselinesOption);
}

CAddCmd::~CAddCmd() = default;

void CAddCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    // Cleared first, so a check that throws leaves no old request text behind.
    body.clear();
    // The callback prepares each option before its part goes into the body. The display name
    // selects the branch and the cast confirms the class. Checks come before buildIntent(), so an
    // option that fails by throwing never gets its intent built.
    const JSharedPtr root = bodyFromGivenOptions([](CBaseOption *option) {
        const QString name = option->displayName();
        if (name.contains(QLatin1String("Add Nodes Option"))) {
            if (auto *nodes = dynamic_cast<CAddNodesOption *>(option)) {
                nodes->validateNodes();
                nodes->buildIntent();
            }
        } else if (name.contains(QLatin1String("Add Baselines Option"))) {
            if (auto *baselines = dynamic_cast<CAddBaselinesOption *>(option)) {
                baselines->checkLocationCredentials();
                baselines->buildIntent();
            }
        }
    });
    body = bodyText(root);
}

// Announces nodes in progress once per command. The flag is tested before the loop and not inside
// it, so every node in progress in that first batch gets its line, and later batches print none.
void CAddCmd::outputProgressInfo()
{
    if (!m_progressReported) {
        for (const CNodeResultRecord &node : qAsConst(m_nodeResults)) {
            TARVO_LOG(0, fillPlaceholders(QStringLiteral("CAddCmd::outputProgressInfo node status = [%1]"),
                                          {node.nodeStatus}));
            if (node.nodeState == QLatin1String("VEMRA_TASK_INPROGRESS")) {
                m_progressReported = true;
                TARVO_SAY(0, infoText(INFO_54, {node.statusName}));
            }
        }
    }
    // Emptied on every call, also when nothing was printed, so the results of successive polls do
    // not pile up.
    m_nodeResults.clear();
}

// Chooses the text by node type first: a vmware node gets the general login advice unless its
// status code is in the list of unsupported ones, which keep the engine's message. For other types
// the status code decides which hints follow that message; wrong credentials replace it with a
// text naming the node.
QString CAddCmd::failureText(const CNodeResultRecord &node) const
{
    if (node.type.compare(QLatin1String("vmware"), Qt::CaseInsensitive) == 0)
        return k_unsupportedVmwareCodes.contains(node.nodeStatusCode) ? node.message : k_vmwareLoginText;
    const QString syntaxHint = fillPlaceholders(CGlobal::g_strings.getError(ERR_115), {displayName().toLower()});
    switch (node.nodeStatusCode) {
    case k_codeNoHostInterfaceDriver:
        return node.message + CGlobal::skipPrereqsHint();
    case k_codeCacMode:
        return node.message + syntaxHint;
    case k_codeHighSecurity:
    case k_codeBiosPassword:
        return node.message + CGlobal::bmcCredentialsHint() + syntaxHint;
    case k_codeWrongCredentials:
        return fillPlaceholders(CGlobal::g_strings.getError(ERR_45), {node.name});
    default:
        return node.message;
    }
}

void CAddCmd::printResult()
{
    QList<CResultLine> lines;
    for (const CNodeResultRecord &node : qAsConst(m_nodeResults)) {
        QString text;
        // The code is tested first, so a failed node is reported as failed even if it also exists
        // already. Only a newly added node shows the engine's message, with its warnings stripped.
        if (node.code != 0)
            text = infoText(INFO_24, {node.name, failureText(node)});
        else if (node.exists == 1)
            text = infoText(INFO_25, {node.name});
        else
            text = infoText(INFO_23, {node.name, CGlobal::stripEngineWarnings(node.message)});
        lines.append({text, node.code, 0});
    }
    for (const CBaselineResultRecord &baseline : qAsConst(m_baselineResults)) {
        QString text;
        // Unlike the node texts, both success texts take the same three values, so one call can
        // serve them.
        if (baseline.code != 0)
            text = infoText(INFO_29, {baseline.uri, baseline.message});
        else
            text = infoText(baseline.exists == 1 ? INFO_30 : INFO_28, {baseline.uri, baseline.version, baseline.name});
        lines.append({text, baseline.code, 0});
    }
    // Nodes come before baselines, each in reply order, and every line reports its code, including
    // 0.
    for (const CResultLine &line : qAsConst(lines)) {
        TARVO_SAY(line.level, line.text);
        CGlobal::updateConsoleReturnCode(line.code);
    }
}

}  // namespace TarvoBinary
