/*
 * Removes nodes and baselines from the engine and reports the outcome of each. The request body is
 * built from the given options and goes to the "remove" address. The two parse methods turn the
 * reply into records of code, message and target, which printResult reads afterwards, baselines
 * first and then nodes, so both must have run before it.
 */
#include "commands/removecmd.h"

#include "commands/replyentries.h"
#include "engine/engineaddress.h"
#include "messages/textfill.h"
#include "options/baselineoptions.h"
#include "options/nodeoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// The engine's code for a saved install set it kept.
const int k_codeInstallSetKept = 5705;

} // namespace

CRemoveCmd::CRemoveCmd()
{
    m_options.append(new CNodesOption(0));
    m_options.append(new CBaseLinesOption);
}

CRemoveCmd::~CRemoveCmd() = default;

QString CRemoveCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("remove"));
}

void CRemoveCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    body = bodyText(bodyFromGivenOptions());
}

void CRemoveCmd::parseNodes(const JSharedPtr &reply)
{
    for (const JSharedPtr &node : replyEntries(reply, QStringLiteral("nodes"), QStringLiteral("node"))) {
        CDeleteResultRecord record;
        // An engine may leave the code out on success.
        record.code = nodeResultCode(node, 0);
        if (node->contains(QStringLiteral("jmessage")))
            record.message = errorMessage(record.code, replyText(node, QStringLiteral("jmessage")));
        // The target is the first of these members that is present, so a node with both an ip and
        // a domain name is shown by its ip.
        record.target = firstPresentText(node, {QStringLiteral("ip"), QStringLiteral("ipv6"), QStringLiteral("domain_name")});
        m_nodeResults.append(record);
    }
}

void CRemoveCmd::parseBaselines(const JSharedPtr &reply)
{
    if (!reply)
        return;
    JIntentList entries;
    bool found = false;
    // Results come in one of two shapes: "baseline" entries inside "baselines", or
    // "vemra_installsets" directly in the reply. The first wins only if "baselines" really holds a
    // tree; otherwise the second is tried, and with neither nothing is recorded.
    if (reply->contains(QStringLiteral("baselines")) && reply->getIntent(QStringLiteral("baselines"), found)) {
        entries = replyEntries(reply, QStringLiteral("baselines"), QStringLiteral("baseline"));
    } else if (reply->contains(QStringLiteral("vemra_installsets"))) {
        // A single install set may not arrive as a list, so the member is made one before it is
        // read. Null entries are dropped because the loop below reads from every entry.
        reply->toList(QStringLiteral("vemra_installsets"));
        entries = reply->getIntentList(QStringLiteral("vemra_installsets"), found);
        entries.removeAll(JSharedPtr());
    }
    for (const JSharedPtr &entry : qAsConst(entries)) {
        CDeleteResultRecord record;
        record.code = replyInt(entry, QStringLiteral("jcode"));
        record.message = errorMessage(record.code, replyText(entry, QStringLiteral("jmessage")));
        record.target = replyText(entry, QStringLiteral("uri"));
        m_baselineResults.append(record);
    }
}

void CRemoveCmd::printResult()
{
    const auto say = [](InfoNumber number, const QStringList &values, int code) {
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(number), values));
        CGlobal::updateConsoleReturnCode(code);
    };
    // A kept install set (5705) has its own message without the target, yet its code still goes to
    // the console return code like that of other failures.
    for (const CDeleteResultRecord &baseline : qAsConst(m_baselineResults)) {
        if (baseline.code == 0)
            say(INFO_101, {baseline.target}, baseline.code);
        else if (baseline.code == k_codeInstallSetKept)
            say(INFO_103, {errorMessage(baseline.code, baseline.message)}, baseline.code);
        else
            say(INFO_102, {baseline.target, errorMessage(baseline.code, baseline.message)}, baseline.code);
    }
    for (const CDeleteResultRecord &node : qAsConst(m_nodeResults)) {
        if (node.code == 0)
            say(INFO_99, {node.target}, node.code);
        else
            say(INFO_100, {node.target, node.message}, node.code);
    }
}

}  // namespace TarvoBinary
