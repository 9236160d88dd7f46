// The header of the last engine reply and the handlers that read a whole reply.

#include "commands/basewithstatuscmd.h"
#include "commands/replycodes.h"
#include "commands/replyentries.h"
#include "commands/replytext.h"
#include "runtime/global.h"

namespace TarvoBinary {

void CBaseCommand::resetResponseHeader()
{
    m_jcode = 0;
    m_commandStatus = 0;
    m_jmessage.clear();
    m_complexId.clear();
}

JSharedPtr CBaseCommand::keepReply(const QByteArray &reply)
{
    m_replyKept = true;
    m_keptReply = reply;
    m_keptReplyTree = readReplyTree(reply);
    return m_keptReplyTree;
}

void CBaseCommand::forgetReply()
{
    m_replyKept = false;
    m_keptReply.clear();
    m_keptReplyTree.reset();
}

bool CBaseCommand::isKeptReply(const QByteArray &reply) const
{
    return m_replyKept && reply == m_keptReply;
}

JSharedPtr CBaseCommand::takeReplyTree(const QByteArray &reply)
{
    if (!isKeptReply(reply))
        return readReplyTree(reply);
    // Whoever takes the tree may change it, so no later reader gets it again.
    const JSharedPtr tree = m_keptReplyTree;
    forgetReply();
    return tree;
}

void CBaseCommand::parseResponseHeader(const QByteArray &reply)
{
    readResponseHeader(isKeptReply(reply) ? m_keptReplyTree : readReplyTree(reply));
}

bool CBaseCommand::readResponseHeader(const JSharedPtr &tree)
{
    resetResponseHeader();
    if (!tree)
        return false;
    // A code nobody can read would pass for success: the whole reply counts as unreadable.
    if (tree->contains(QStringLiteral("jcode")) && !readReplyCode(*tree, QStringLiteral("jcode"), m_jcode))
        return false;
    bool found = false;
    if (tree->contains(QStringLiteral("jmessage")))
        m_jmessage = errorMessage(m_jcode, tree->getString(QStringLiteral("jmessage"), found));
    if (tree->contains(QStringLiteral("complex_id")))
        m_complexId = tree->getString(QStringLiteral("complex_id"), found);
    if (tree->contains(QStringLiteral("command_status")))
        m_commandStatus = tree->getInt(QStringLiteral("command_status"), found);
    return true;
}

bool CBaseCommand::hasError() const
{
    return m_jcode != 0;
}

bool CBaseCommand::isSessionValid() const
{
    return m_jcode != k_codeInvalidSession;
}

bool CBaseWithStatusCmd::isInProgress() const
{
    return m_commandStatus == k_statusRunning || m_commandStatus == k_statusAborted;
}

QString CBaseCommand::errorMessage(int code, const QString &message) const
{
    if (code == k_codeNoMatchingResource)
        return CGlobal::g_strings.getError(ERR_210);
    return message;
}

void CBaseCommand::handleResponse(const QByteArray &reply)
{
    handleResponseTree(takeReplyTree(reply));
}

void CBaseCommand::handleResponseTree(const JSharedPtr &reply)
{
    readResponseHeader(reply);
    printResult();
}

void CBaseWithStatusCmd::handleResponseTree(const JSharedPtr &tree)
{
    if (!tree) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        return;
    }
    parseNodes(tree);
    parseBaselines(tree);
    printResult();

    // A console deploy ends with the engine's own summary code. A reply without one that
    // can be read keeps what the results gave: the missing-member value, or the 0 of an
    // empty element, would otherwise become the exit code beside a failed node.
    bool found = false;
    const QString message = tree->getString(QStringLiteral("jmessage"), found);
    qint32 code = 0;
    if (message.contains(QLatin1String("deploy"), Qt::CaseInsensitive)
        && m_runMode.compare(QLatin1String("console"), Qt::CaseInsensitive) == 0
        && readReplyCode(*tree, QStringLiteral("aggregateDeployReturnCode"), code))
        CGlobal::g_consoleReturnCode = code;
}

} // namespace TarvoBinary
