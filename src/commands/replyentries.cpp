/*
 * Reads codes, texts and entry lists out of parsed engine replies. The list reader copes with a
 * null reply, but the text, integer and node readers dereference their tree at once, so callers
 * pass a non-null one. Node codes go through the strict code reader, so unreadable text becomes a
 * failure instead of a 0.
 */
#include "commands/replyentries.h"

#include <QRegularExpression>

#include "commands/replycodes.h"

namespace TarvoBinary {

JIntentList replyEntries(const JSharedPtr &reply, const QString &container, const QString &entry)
{
    bool found = false;
    if (!reply || !reply->contains(container))
        return JIntentList();
    const JSharedPtr child = reply->getIntent(container, found);
    if (!child)
        return JIntentList();
    // Must run before getIntentList, so that an entry occurring once is read as a list too; it
    // changes the reply tree itself.
    child->toList(entry);
    JIntentList list = child->getIntentList(entry, found);
    // Null entries are dropped because callers dereference each entry untested.
    list.removeAll(JSharedPtr());
    return list;
}

QString replyText(const JSharedPtr &tree, const QString &key)
{
    bool found = false;
    return tree->getString(key, found);
}

int replyInt(const JSharedPtr &tree, const QString &key)
{
    bool found = false;
    return tree->getInt(key, found);
}

bool readReplyCode(const CJIntent &tree, const QString &key, qint32 &code)
{
    // Anchored at the very end: "$" alone would let a final line break through.
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    const QVariant *value = tree.value(key);
    if (!value || value->userType() != QMetaType::QString)
        return false;
    const QString text = value->toString();
    bool inRange = false;
    const int parsed = text.toInt(&inRange, 10);
    // Both tests are needed: toInt alone accepts "+5" or " 5 ", and the pattern alone accepts
    // 2147483648, which does not fit.
    if (!inRange || !decimal.match(text).hasMatch())
        return false;
    code = parsed;
    return true;
}

int nodeResultCode(const JSharedPtr &node, int absentCode)
{
    const QString key = QStringLiteral("jcode");
    if (!node->contains(key))
        return absentCode;
    qint32 code = 0;
    // With "27" the result is 27; with "abc" or an empty element it is -1.
    return readReplyCode(*node, key, code) ? code : k_codeUnreadableNode;
}

QString firstPresentText(const JSharedPtr &tree, const QStringList &keys)
{
    // Presence decides, not content.
    for (const QString &key : keys) {
        // An empty first key still wins over a filled later one.
        if (tree->contains(key))
            return replyText(tree, key);
    }
    return QString();
}

}  // namespace TarvoBinary
