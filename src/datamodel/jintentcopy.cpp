/*
 * Keeps a tree of intents consistent while parts of it are copied, stored, handed out or emptied.
 * Deep copying is a recursion: the copy constructor runs copyFrom, which passes each member
 * through copyValue, which calls clone on child intents and so reaches the copy constructor again
 * one level down. A copied intent takes over its source's parent pointer, so code that stores a
 * clone must set the parent to the new container afterwards. The public child setters clone what
 * they are given, while the adopt variants store the very object and rely on the caller holding it
 * alone.
 */
#include "datamodel/jintent.h"

#include <utility>
#include <vector>

// Child intents, deep copies, emptying and member copying.

namespace {

// The deep copy of one stored value: children are cloned and re-parented to
// their new container, everything else is a plain variant copy.
QVariant *copyValue(const QVariant &v, CJIntent *newParent)
{
    const int t = v.userType();
    if (t == qMetaTypeId<JSharedPtr>()) {
        const JSharedPtr child = v.value<JSharedPtr>();
        JSharedPtr copy;
        if (child) {
            copy = JSharedPtr(child->clone());
            // The clone still carries the parent of the original, so without this it would point
            // into the source tree.
            copy->setParent(newParent);
        }
        // A null child stays a member holding a null pointer, whereas the list branch below drops
        // null entries.
        return new QVariant(QVariant::fromValue(copy));
    }
    if (t == qMetaTypeId<JIntentList>()) {
        const JIntentList &list = *static_cast<const JIntentList *>(v.constData());
        JIntentList copies;
        copies.reserve(list.size());
        for (const JSharedPtr &child : list) {
            if (!child)
                continue;
            JSharedPtr copy(child->clone());
            copy->setParent(newParent);
            copies.append(copy);
        }
        return new QVariant(QVariant::fromValue(copies));
    }
    return new QVariant(v);
}

} // namespace

// The copy starts with the parent of the source although that parent does not store it; a caller
// that puts the copy in a tree must set the parent itself.
CJIntent::CJIntent(const CJIntent &other) : mp_parent(nullptr)
{
    copyFrom(other);
}

CJIntent &CJIntent::assign(const CJIntent &other)
{
    if (&other == this)
        return *this;
    // Copy first: other may be one of our own children, which clear() would empty.
    CJIntent copy(other);
    clear();
    // After clear() this side of the swap is empty, so the temporary ends up owning no values and
    // the deep copies now belong to this intent.
    m_members.swap(copy.m_members);
    // The children were cloned with the temporary as parent, and it dies on return, so each must
    // be pointed at this intent instead.
    for (QVariant *v : qAsConst(m_members)) {
        const int t = v->userType();
        if (t == qMetaTypeId<JSharedPtr>()) {
            const JSharedPtr child = v->value<JSharedPtr>();
            if (child)
                child->setParent(this);
        } else if (t == qMetaTypeId<JIntentList>()) {
            // No null test is needed here, since copyValue has already dropped null entries from
            // lists.
            for (const JSharedPtr &child : *static_cast<const JIntentList *>(v->constData()))
                child->setParent(this);
        }
    }
    m_className = copy.m_className;
    mp_parent = copy.mp_parent;
    return *this;
}

CJIntent *CJIntent::clone() const
{
    return new CJIntent(*this);
}

CJIntent *CJIntent::newInstance() const
{
    return new CJIntent();
}

// Merges rather than replaces: members whose names are missing in other stay, and a shared name
// takes other's value whatever kind was there. With {a, b} here and {b, c} in other, the result is
// {a, b, c} with b from other.
void CJIntent::copyFrom(const CJIntent &other)
{
    mp_parent = other.mp_parent;
    m_className = other.m_className;
    // Collected first so that copying an intent into itself cannot disturb the walk.
    std::vector<std::pair<QString, QVariant *>> copies;
    copies.reserve(other.m_members.size());
    for (auto it = other.m_members.constBegin(); it != other.m_members.constEnd(); ++it)
        copies.emplace_back(it.key(), copyValue(*it.value(), this));
    m_members.reserve(m_members.size() + int(copies.size()));
    for (auto &entry : copies) {
        auto it = m_members.find(entry.first);
        if (it != m_members.end()) {
            // Deleting the old value may free other itself if it was a child stored here; that is
            // harmless because other is no longer read after the collecting loop.
            delete it.value();
            it.value() = entry.second;
        } else {
            m_members.insert(entry.first, entry.second);
        }
    }
}

void CJIntent::clear()
{
    m_className = QString("");
    mp_parent = nullptr;
    QHash<QString, QVariant *> members;
    // Detaching the hash first leaves this intent already empty while its children are cleared and
    // its values deleted.
    members.swap(m_members);
    for (QVariant *v : qAsConst(members)) {
        // Only list children are emptied explicitly; a single child just loses this reference and
        // keeps its content if someone else still holds it.
        if (v->userType() == qMetaTypeId<JIntentList>()) {
            for (const JSharedPtr &child : *static_cast<const JIntentList *>(v->constData())) {
                if (child)
                    child->clear();
            }
        }
        delete v;
    }
}

// ---- children ----

bool CJIntent::setIntent(const QString &key, CJIntent *child)
{
    if (!child || !setterAllows(key, Kind::Intent))
        return false;
    // The clone is complete before anything is stored, so passing this intent itself stores a
    // snapshot and not a cycle.
    JSharedPtr copy(child->clone());
    copy->setParent(this);
    return storeMember(key, Kind::Intent, QVariant::fromValue(copy));
}

bool CJIntent::setIntent(const QString &key, const JSharedPtr &child)
{
    return setIntent(key, child.data());
}

JSharedPtr CJIntent::getIntent(const QString &key, bool &found) const
{
    const QVariant *v = value(key);
    // The flag reflects the member's kind only, so a stored null child gives true together with a
    // null pointer.
    found = kindOf(v) == Kind::Intent;
    return found ? v->value<JSharedPtr>() : JSharedPtr();
}

// Follows single children only, one name per level: {"a", "b", "c"} looks up a here, b in a and c
// in b. An empty path or a missing step gives null.
JSharedPtr CJIntent::getIntentByPath(const QStringList &path) const
{
    if (path.isEmpty())
        return JSharedPtr();
    bool found = false;
    JSharedPtr current = getIntent(path.first(), found);
    for (int i = 1; current && i < path.size(); ++i)
        current = current->getIntent(path.at(i), found);
    return current;
}

bool CJIntent::setIntentList(const QString &key, const JIntentList &list, bool flag)
{
    Q_UNUSED(flag)
    if (!setterAllows(key, Kind::IntentList))
        return false;
    JIntentList copies;
    copies.reserve(list.size());
    for (const JSharedPtr &child : list) {
        // Skipping nulls shifts later positions: of three entries with a null in the middle two
        // are stored, the third at index 1. An empty result is still stored as a list, which
        // appendIntent can then extend.
        if (!child)
            continue;
        JSharedPtr copy(child->clone());
        copy->setParent(this);
        copies.append(copy);
    }
    return storeMember(key, Kind::IntentList, QVariant::fromValue(copies));
}

bool CJIntent::appendIntent(const QString &key, CJIntent *child)
{
    QVariant *v = value(key);
    if (!child || kindOf(v) != Kind::IntentList)
        return false;
    JSharedPtr copy(child->clone());
    copy->setParent(this);
    // Grows the stored list in place; a list fetched earlier through getIntentList is a separate
    // container and does not gain the entry.
    static_cast<JIntentList *>(v->data())->append(copy);
    return true;
}

bool CJIntent::appendIntent(const QString &key, const JSharedPtr &child)
{
    return appendIntent(key, child.data());
}

JIntentList CJIntent::getIntentList(const QString &key, bool &found) const
{
    const QVariant *v = value(key);
    found = kindOf(v) == Kind::IntentList;
    // The returned container is the caller's own, but its pointers refer to the stored children,
    // so changing a child changes this tree.
    return found ? v->value<JIntentList>() : JIntentList();
}

JSharedPtr CJIntent::intentListAt(const QString &key, int index, bool &found) const
{
    const QVariant *v = value(key);
    found = false;
    if (kindOf(v) != Kind::IntentList)
        return JSharedPtr();
    const JIntentList &list = *static_cast<const JIntentList *>(v->constData());
    if (index < 0 || index >= list.size())
        return JSharedPtr();
    found = true;
    return list.at(index);
}

// The readers build each child afresh and hold no other reference to it, so
// storing it as it is gives the same tree as storing a clone, without the copy.

bool CJIntent::adoptIntent(const QString &key, const JSharedPtr &child)
{
    // Refusal comes before the parent is touched, so a rejected child is left as it was.
    if (!child || !setterAllows(key, Kind::Intent))
        return false;
    child->setParent(this);
    return storeMember(key, Kind::Intent, QVariant::fromValue(child));
}

bool CJIntent::adoptIntentList(const QString &key, const JIntentList &list)
{
    if (!setterAllows(key, Kind::IntentList))
        return false;
    JIntentList children;
    children.reserve(list.size());
    for (const JSharedPtr &child : list) {
        if (!child)
            continue;
        child->setParent(this);
        children.append(child);
    }
    return storeMember(key, Kind::IntentList, QVariant::fromValue(children));
}

// Like appendIntent, needs an existing intent list under the key, but stores the given object
// itself.
bool CJIntent::adoptAppendIntent(const QString &key, const JSharedPtr &child)
{
    QVariant *v = value(key);
    if (!child || kindOf(v) != Kind::IntentList)
        return false;
    child->setParent(this);
    static_cast<JIntentList *>(v->data())->append(child);
    return true;
}

// ---- member copying ----

bool CJIntent::copyMembersTo(const JSharedPtr &target, const QStringList &exclude) const
{
    if (!target || m_members.isEmpty())
        return false;
    bool copiedAny = false;
    bool found = false;
    // The names are taken as a separate list, so the walk does not depend on the hash staying
    // unchanged when target is this same intent.
    const QStringList names = m_members.keys();
    for (const QString &key : names) {
        if (isBookkeepingKey(key) || key.contains(QLatin1String("__attr")) || exclude.contains(key))
            continue;
        copiedAny = true;
        switch (kindOf(key)) {
        case Kind::Bool:
            target->setBool(key, getBool(key, found));
            break;
        case Kind::Integer:
            // The full 64-bit value: a timestamp must not lose its high bits on the way.
            target->setLongLong(key, getLongLong(key, found));
            break;
        case Kind::Double:
            target->setDouble(key, getDouble(key, found));
            break;
        case Kind::String:
            target->setString(key, getString(key, found));
            break;
        case Kind::StringList:
            target->setStringList(key, getStringList(key, found));
            break;
        case Kind::IntList:
            target->setIntList(key, getIntList(key, found));
            break;
        case Kind::DoubleList:
            target->setDoubleList(key, getDoubleList(key, found));
            break;
        case Kind::BoolList:
            target->setBoolList(key, getBoolList(key, found));
            break;
        case Kind::IntentList:
            target->setIntentList(key, getIntentList(key, found));
            break;
        case Kind::Intent:
            // The getter returns the stored child itself; the setter clones it, so source and
            // target never share a child.
            target->setIntent(key, getIntent(key, found));
            break;
        default:
            break;
        }
    }
    return copiedAny;
}

bool CJIntent::copyMembers(const JSharedPtr &source, const JSharedPtr &target,
                           const QStringList &exclude)
{
    if (!source || !target)
        return false;
    return source->copyMembersTo(target, exclude);
}
