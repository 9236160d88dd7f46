/*
 * Requests the installation logs of components, for all nodes or for the given ones, and prints
 * them node by node. The request is an XML body made from the given options, or one with an empty
 * node list. Each reply is turned into records that pile up in m_nodeLogs, and printing reads only
 * those records, so it has to come after the replies are parsed. A node's result code travels with
 * its record: it chooses between logs and failure message, and is passed on to the exit status.
 */
#include "commands/getcomponentlogscmd.h"

#include "commands/replyentries.h"
#include "messages/textfill.h"
#include "options/nodeoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

QString info(InfoNumber number, const QStringList &values)
{
    return fillPlaceholders(CGlobal::g_strings.getInfo(number), values);
}

} // namespace

CGetComponentLogsCmd::CGetComponentLogsCmd()
{
    m_options.append(new CNodesOption(2));
}

CGetComponentLogsCmd::~CGetComponentLogsCmd() = default;

void CGetComponentLogsCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    if (!m_allNodes) {
        body = bodyText(bodyFromGivenOptions());
        return;
    }
    // An empty "nodes" asks for every node's logs.
    const JSharedPtr root = CBaseOption::createIntent(QStringLiteral("japi"));
    root->setIntent(QStringLiteral("nodes"), JSharedPtr(new CJIntent));
    body = bodyText(root);
}

void CGetComponentLogsCmd::parseNodes(const JSharedPtr &reply)
{
    for (const JSharedPtr &node : replyEntries(reply, QStringLiteral("nodes"), QStringLiteral("node"))) {
        CNodeLogRecord record;
        record.code = nodeResultCode(node);
        // The message is made from both the code and the reply's own text, so the code has to be
        // read first.
        record.message = errorMessage(record.code, replyText(node, "jmessage"));
        record.nodeId = replyText(node, "node_id");
        // Presence decides, not content.
        for (const char *key : {"ip", "ipv6", "domain_name"}) {
            // The first member present wins, in the order "ip", "ipv6", "domain_name". A present
            // but empty "ip" ends the search and leaves the address empty, even if a domain name
            // follows.
            if (node->contains(QLatin1String(key))) {
                record.address = replyText(node, key);
                break;
            }
        }
        // Any letter case, such as "LOCALHOST", is brought to one spelling for printing.
        if (record.address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            record.address = QStringLiteral("localhost");
        if (const JSharedPtr components = childTree(node, "components")) {
            for (const JSharedPtr &component : entries(components, "component")) {
                if (!component)
                    continue;
                const QString log = replyText(component, "component_log");
                // Components with an empty log are dropped, so a node that has no others counts as
                // having no logs and gets INFO_59 when printed.
                if (!log.isEmpty())
                    record.componentLogs.append({replyText(component, "component_id"), log});
            }
        }
        m_nodeLogs.append(record);
    }
}

void CGetComponentLogsCmd::printResult()
{
    int count = 0;
    for (const CNodeLogRecord &node : qAsConst(m_nodeLogs)) {
        const QString number = QString::number(++count);
        // A failed node shows only its message; logs that came with it stay in the record and are
        // not printed.
        if (node.code != 0) {
            TARVO_SAY(0, info(INFO_56, {number, node.address, node.message}));
        } else {
            TARVO_SAY(0, info(INFO_58, {number, node.address}));
            if (node.componentLogs.isEmpty())
                TARVO_SAY(0, info(INFO_59, {}));
            for (const auto &log : node.componentLogs)
                TARVO_SAY(0, info(INFO_60, {log.first, log.second}));
        }
        // Called for successful nodes as well, with code 0.
        CGlobal::updateConsoleReturnCode(node.code);
    }
}

}  // namespace TarvoBinary
