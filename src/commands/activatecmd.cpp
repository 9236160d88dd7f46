/*
 * Sends an activation request built from the given options and turns the reply into one printed
 * line per node. Parsing only collects records in a list; printing reads that list later and
 * reports each code to the console return code. Parsing must therefore come first, and repeated
 * parsing adds to the same list.
 */
#include "commands/activatecmd.h"

#include "commands/replyentries.h"
#include "messages/textfill.h"
#include "options/nodeoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

CActivateCmd::CActivateCmd()
{
    m_options.append(new CNodesCancelpendingOption);
}

CActivateCmd::~CActivateCmd() = default;

void CActivateCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body = bodyText(bodyFromGivenOptions());
}

void CActivateCmd::parseNodes(const JSharedPtr &reply)
{
    for (const JSharedPtr &node : replyEntries(reply, QStringLiteral("nodes"), QStringLiteral("node"))) {
        CActivateRecord record;
        record.code = nodeResultCode(node);
        record.message = errorMessage(record.code, replyText(node, QStringLiteral("jmessage")));
        // The first field present wins, in this order, so a node with both an ip and a node_name
        // is shown by its ip.
        record.address = firstPresentText(node, {QStringLiteral("ip"), QStringLiteral("ipv6"),
                                                 QStringLiteral("domain_name"), QStringLiteral("node_name")});
        // A record starts as an activation. Only "cancel", in any case, changes that; a missing
        // action keeps the default, and an unknown word keeps it too but is logged.
        if (node->contains(QStringLiteral("action"))) {
            const QString action = replyText(node, QStringLiteral("action"));
            if (action.compare(QLatin1String("cancel"), Qt::CaseInsensitive) == 0)
                record.activate = false;
            else if (action.compare(QLatin1String("active"), Qt::CaseInsensitive) != 0)
                TARVO_LOG(3, fillPlaceholders(QStringLiteral("Warning: Activate command cannot parse the aciton %1"),
                                              {action}));
        }
        m_nodeResults.append(record);
    }
}

void CActivateCmd::printResult()
{
    for (const CActivateRecord &node : qAsConst(m_nodeResults)) {
        QString text;
        // The action picks the message and the code picks success or failure; only the failure
        // texts carry the engine's message.
        if (node.code == 0)
            text = fillPlaceholders(CGlobal::g_strings.getInfo(node.activate ? INFO_109 : INFO_111), {node.address});
        else
            text = fillPlaceholders(CGlobal::g_strings.getInfo(node.activate ? INFO_110 : INFO_112),
                                    {node.address, node.message});
        TARVO_SAY(0, text);
        CGlobal::updateConsoleReturnCode(node.code);
    }
}

}  // namespace TarvoBinary
