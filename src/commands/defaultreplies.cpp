// The reply handling that commands inherit unless they read replies their own way.

#include "commands/basewithoutstatuscmd.h"
#include "commands/basewithstatuscmd.h"
#include "commands/replycodes.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

// Prints one node's outcome under the command's first name: code 0 uses INFO_156, any other code
// INFO_157 with the text that errorMessage forms from code and message.
void CBaseCommand::reportNodeResult(const QString &node, int code, const QString &message)
{
    const QString word = m_names.value(0);
    if (code == 0)
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_156), {word, node}));
    else
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_157), {word, node, errorMessage(code, message)}));
}

// Decides by m_jcode and not by the bytes, so the reply's header must have been read first. The
// two special codes are tested before the general non-zero case, which would otherwise report them
// as plain errors.
void CBaseWithoutStatusCmd::handleResponse(const QByteArray &reply)
{
    if (m_jcode == k_codeSpecialFirst || m_jcode == k_codeSpecialSecond) {
        handleSpecialResult(reply);
        return;
    }
    if (m_jcode != 0) {
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_61), {m_jmessage}));
        return;
    }
    handleSuccessResponse(reply);
}

// A command may override this to work on the bytes, or only handleSuccessTree to work on the
// parsed tree.
void CBaseWithoutStatusCmd::handleSuccessResponse(const QByteArray &reply)
{
    handleSuccessTree(takeReplyTree(reply));
}

void CBaseWithoutStatusCmd::handleSpecialResult(const QByteArray &reply)
{
    handleSpecialTree(takeReplyTree(reply));
}

void CBaseWithStatusCmd::handleStatusResponse(const QByteArray &reply)
{
    handleStatusTree(takeReplyTree(reply));
}

void CBaseWithStatusCmd::handleStatusTree(const JSharedPtr &tree)
{
    if (!tree) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        return;
    }
    // The nodes must be parsed first, because outputProgressInfo reports from the results;
    // CDeployCmd's version also empties them.
    parseNodes(tree);
    outputProgressInfo();
}

} // namespace TarvoBinary
