#pragma once
// The getters every reply reader uses on a reply tree: an absent text reads as empty, an
// absent flag as false, an absent child as null; a member that may occur once or several
// times is turned into a list first, so both read alike.

#include <QString>

#include "datamodel/jintent.h"

namespace TarvoBinary {

inline QString fieldText(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getString(QLatin1String(key), found);
}

inline bool fieldFlag(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getBool(QLatin1String(key), found);
}

// The child tree under the key, or null when the member is absent or holds no tree.
inline JSharedPtr childTree(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->contains(QLatin1String(key)) ? tree->getIntent(QLatin1String(key), found) : JSharedPtr();
}

inline JIntentList entries(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    tree->toList(QLatin1String(key));
    return tree->getIntentList(QLatin1String(key), found);
}

} // namespace TarvoBinary
