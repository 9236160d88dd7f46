#include "commands/setattributescmd.h"

#include "messages/textfill.h"
#include "options/nodeskeymapoption.h"
#include "options/sessionoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

CSetAttributesCmd::CSetAttributesCmd()
{
    m_options.append(new CNodesKeyMapOption);
    m_options.append(new CSessionKeyMapOption);
}

CSetAttributesCmd::~CSetAttributesCmd() = default;

void CSetAttributesCmd::parseNodes(const JSharedPtr &reply)
{
    for (const JSharedPtr &node : nodeElements(reply)) {
        if (node)
            m_result.nodes.append(readNodeOutcome(node));
    }
}

void CSetAttributesCmd::printResult()
{
    for (const CNodeAttributes &node : qAsConst(m_result.nodes)) {
        reportNodeResult(node.address, node.code, node.message);
        // A node that failed must not leave the run looking successful; one that
        // succeeded leaves the status as the session line gives it.
        if (node.code != 0)
            CGlobal::updateConsoleReturnCode(node.code);
    }
    if (!m_result.received)
        return;
    if (m_result.code == 0)
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_65));
    else
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_66), {m_result.message}));
    CGlobal::updateConsoleReturnCode(m_result.code);
}

}  // namespace TarvoBinary
