#pragma once
// Small reads of reply trees shared by the result readers.

#include <QString>
#include <QStringList>

#include "datamodel/jintent.h"

namespace TarvoBinary {

// The entries of a container child, one element or several alike; none when the container
// is absent or plain text.
JIntentList replyEntries(const JSharedPtr &reply, const QString &container, const QString &entry);

// A member's text; empty when absent.
QString replyText(const JSharedPtr &tree, const QString &key);

// A member's integer; the missing-member value when absent.
int replyInt(const JSharedPtr &tree, const QString &key);

// A code as the engine writes it: a decimal integer within 32 bits, an optional "-" and
// nothing else around it. False, the code untouched, when the member is absent or holds
// anything else (letters, nothing, a larger number, an element).
bool readReplyCode(const CJIntent &tree, const QString &key, qint32 &code);

// A node's "jcode": absentCode when the node has none, and k_codeUnreadableNode when it
// holds no code, which would otherwise read as 0 and pass for success.
int nodeResultCode(const JSharedPtr &node, int absentCode = int(CJIntent::kMissingInteger));

// The text of the first of the keys the element holds; empty when it holds none.
QString firstPresentText(const JSharedPtr &tree, const QStringList &keys);

// An absent flag reads as false.
inline bool fieldFlag(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getBool(QLatin1String(key), found);
}

// The child tree under the key, or null when the tree is null, the member is absent or
// holds no tree; so reads of a path can be chained.
inline JSharedPtr childTree(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree && tree->contains(QLatin1String(key)) ? tree->getIntent(QLatin1String(key), found) : JSharedPtr();
}

inline JIntentList entries(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    tree->toList(QLatin1String(key));
    return tree->getIntentList(QLatin1String(key), found);
}

}  // namespace TarvoBinary
