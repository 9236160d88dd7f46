#include "commands/replyentries.h"

namespace TarvoBinary {

JIntentList replyEntries(const JSharedPtr &reply, const QString &container, const QString &entry)
{
    bool found = false;
    if (!reply || !reply->contains(container))
        return JIntentList();
    const JSharedPtr child = reply->getIntent(container, found);
    if (!child)
        return JIntentList();
    child->toList(entry);
    JIntentList list = child->getIntentList(entry, found);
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

QString firstPresentText(const JSharedPtr &tree, const QStringList &keys)
{
    // Presence decides, not content.
    for (const QString &key : keys) {
        if (tree->contains(key))
            return replyText(tree, key);
    }
    return QString();
}

}  // namespace TarvoBinary
