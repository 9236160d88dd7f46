/*
 * Pins down how nested intents are owned and copied. Storing a child keeps a clone whose parent is
 * the storing intent, while the getters hand out the stored object itself, so changes made through
 * them reach the tree. Copying and assigning clone the children again and point them at their new
 * owner, but take over the source's own parent. Whole trees are compared through dumpTree, with
 * separate checks on addresses and parents where identity matters.
 */
#include "datamodel/jintent.h"
#include "jintenttreedump.h"

#include <gtest/gtest.h>

namespace {

// Gives a parentless node with a single "host" member, by which the tests recognise a node after
// it has been cloned.
JSharedPtr makeNode(const QString &host)
{
    JSharedPtr node(new CJIntent("node"));
    node->setString("host", host);
    return node;
}

TEST(JIntentChildren, SetIntentStoresAParentedClone)
{
    CJIntent root("japi");
    // The cast selects the overload for raw pointers; the next line covers the one for shared
    // pointers.
    EXPECT_FALSE(root.setIntent("c", static_cast<CJIntent *>(nullptr)));
    EXPECT_FALSE(root.setIntent("c", JSharedPtr()));
    EXPECT_FALSE(root.setIntent("", makeNode("x")));

    const JSharedPtr child = makeNode("n1");
    ASSERT_TRUE(root.setIntent("c", child));
    bool found = false;
    const JSharedPtr stored = root.getIntent("c", found);
    ASSERT_TRUE(found);
    EXPECT_NE(stored.data(), child.data());
    EXPECT_EQ(stored->parent(), &root);

    // The caller's node and the stored clone are independent from here on: this change must not
    // show in the tree, whereas the later one through the getter must.
    child->setString("host", "changed");
    EXPECT_EQ(stored->getString("host", found), "n1");
    stored->setString("host", "through getter");
    EXPECT_EQ(root.getIntent("c", found)->getString("host", found), "through getter");

    root.setString("s", "text");
    EXPECT_FALSE(root.setIntent("s", child));
    EXPECT_EQ(root.getString("s", found), "text");

    CJIntent plain("plain");
    EXPECT_TRUE(root.setIntent("p", &plain));
    // A raw pointer is only cloned from: the caller's object gets no parent and still belongs to
    // the caller, here the stack.
    EXPECT_EQ(plain.parent(), nullptr);
}

TEST(JIntentChildren, IntentListsHoldClonesWithoutNulls)
{
    CJIntent root("japi");
    const JSharedPtr a = makeNode("a");
    const JSharedPtr b = makeNode("b");
    // The null entry is dropped and not kept as a gap, so b moves from position 2 to index 1.
    ASSERT_TRUE(root.setIntentList("l", {a, JSharedPtr(), b}));
    ASSERT_EQ(root.listSize("l"), 2);
    bool found = false;
    const JIntentList stored = root.getIntentList("l", found);
    ASSERT_TRUE(found);
    EXPECT_EQ(stored.at(0)->getString("host", found), "a");
    EXPECT_EQ(stored.at(1)->getString("host", found), "b");
    for (const JSharedPtr &child : stored) {
        EXPECT_NE(child.data(), a.data());
        EXPECT_NE(child.data(), b.data());
        EXPECT_EQ(child->parent(), &root);
    }
    // The list getter and the element getter share the same stored objects; neither makes copies.
    EXPECT_EQ(root.intentListAt("l", 1, found).data(), stored.at(1).data());
    EXPECT_TRUE(root.intentListAt("l", 2, found).isNull());
    EXPECT_FALSE(found);

    EXPECT_FALSE(root.appendIntent("missing", a));
    EXPECT_FALSE(root.contains("missing"));
    // An empty list is a real member with size 0, which is what allows the append that fails for
    // "missing".
    ASSERT_TRUE(root.setIntentList("empty", {}));
    EXPECT_EQ(root.listSize("empty"), 0);
    EXPECT_TRUE(root.appendIntent("empty", a));
    EXPECT_FALSE(root.appendIntent("empty", JSharedPtr()));
    EXPECT_EQ(root.intentListAt("empty", 0, found)->parent(), &root);
}

TEST(JIntentChildren, GetIntentByPath)
{
    CJIntent root("japi");
    CJIntent a("a");
    a.setIntent("b", makeNode("deep"));
    a.setString("s", "x");
    // Order matters: a is cloned here, so anything added to it afterwards would not reach root.
    root.setIntent("a", &a);
    bool found = false;

    // An empty path gives null and not the intent itself.
    EXPECT_TRUE(root.getIntentByPath({}).isNull());
    const JSharedPtr b = root.getIntentByPath({"a", "b"});
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(b->getString("host", found), "deep");
    // The walk fails in three ways, all with null: a missing name, a member that is not an intent,
    // and a step below a node without such a child.
    EXPECT_TRUE(root.getIntentByPath({"a", "missing"}).isNull());
    EXPECT_TRUE(root.getIntentByPath({"a", "s"}).isNull());
    EXPECT_TRUE(root.getIntentByPath({"a", "b", "c"}).isNull());
}

TEST(JIntentCopying, CopyKeepsParentAndReparentsChildren)
{
    CJIntent parent("p");
    CJIntent original("node");
    original.setParent(&parent);
    original.setLongLong("port", 22);
    original.setIntent("c", makeNode("x"));
    original.setIntentList("l", {makeNode("y")});

    const CJIntent copy(original);
    // The parent pointer is copied as it is, while the children must point at the copy; otherwise
    // they would still refer to the original, which may be gone first.
    EXPECT_EQ(copy.parent(), &parent);
    EXPECT_EQ(dumpTree(copy), dumpTree(original));
    bool found = false;
    EXPECT_EQ(copy.getIntent("c", found)->parent(), &copy);
    EXPECT_NE(copy.getIntent("c", found).data(), original.getIntent("c", found).data());
    EXPECT_EQ(copy.intentListAt("l", 0, found)->parent(), &copy);

    // clone() and newInstance() return raw pointers that the caller must delete.
    const QScopedPointer<CJIntent> cloned(original.clone());
    EXPECT_EQ(dumpTree(*cloned), dumpTree(original));
    const QScopedPointer<CJIntent> fresh(original.newInstance());
    // newInstance() gives a blank object with the default class name and takes neither the name
    // "node" nor any members.
    EXPECT_EQ(fresh->className(), "CJIntent");
    EXPECT_TRUE(fresh->keys().isEmpty());
}

TEST(JIntentCopying, AssignReplacesEverything)
{
    CJIntent other("other");
    CJIntent parent("p");
    other.setParent(&parent);
    other.setString("b", "2");
    other.setIntentList("l", {makeNode("n")});

    CJIntent target("target");
    target.setString("a", "1");
    target = other;
    EXPECT_EQ(target.className(), "other");
    EXPECT_EQ(target.parent(), &parent);
    // Assigning replaces and does not merge: members the source lacks disappear.
    EXPECT_FALSE(target.contains("a"));
    EXPECT_EQ(dumpTree(target), dumpTree(other));
    bool found = false;
    EXPECT_EQ(target.intentListAt("l", 0, found)->parent(), &target);

    // Assigning an intent to itself, or from one of its own list children, keeps the data.
    const CJIntent &self = target;
    // An assignment that emptied the target before reading the source would lose everything here.
    target = self;
    EXPECT_EQ(dumpTree(target), dumpTree(other));
    const JSharedPtr child = target.intentListAt("l", 0, found);
    // The source lives inside the target. Clearing an intent also empties its list children, so
    // the data must be copied out before the old members go; the shared pointer keeps the object
    // alive but not its content.
    target.assign(*child);
    EXPECT_EQ(target.className(), "node");
    EXPECT_EQ(target.getString("host", found), "n");
}

TEST(JIntentCopying, ClearEmptiesSharedListChildrenOnly)
{
    CJIntent root("japi");
    // Makes the intent its own parent, so clear() must drop the link even when it leads back to
    // the same object.
    root.setParent(&root);
    root.setIntentList("l", {makeNode("in list")});
    root.setIntent("c", makeNode("single"));
    bool found = false;
    const JSharedPtr listChild = root.intentListAt("l", 0, found);
    const JSharedPtr single = root.getIntent("c", found);

    root.clear();
    EXPECT_EQ(root.className(), "");
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_TRUE(root.keys().isEmpty());
    // clear() reaches into list children, so whoever still holds one sees it emptied. A single
    // child is merely released and keeps its members, as the check on "single" shows.
    EXPECT_TRUE(listChild->keys().isEmpty());
    EXPECT_EQ(listChild->className(), "");
    EXPECT_EQ(single->getString("host", found), "single");

    JSharedPtr heldAfterDestroy;
    {
        CJIntent scoped("s");
        scoped.setIntentList("l", {makeNode("x")});
        heldAfterDestroy = scoped.intentListAt("l", 0, found);
    }
    // The destructor empties list children in the same way: a pointer held past the owner's life
    // is valid but leads to an empty intent.
    EXPECT_TRUE(heldAfterDestroy->keys().isEmpty());
}

TEST(JIntentCopying, CopyMembersToSkipsBookkeepingAttrAndExcluded)
{
    const JSharedPtr source(new CJIntent("src"));
    const JSharedPtr target(new CJIntent("dst"));
    // The result tells whether something was copied, so an empty source gives false just as a null
    // target does.
    EXPECT_FALSE(source->copyMembersTo(target));
    EXPECT_FALSE(source->copyMembersTo(JSharedPtr()));
    EXPECT_FALSE(CJIntent::copyMembers(JSharedPtr(), target));

    for (const char *key : {"j_id", "attachable_id", "attachable_type", "created_at", "update_at"})
        source->setString(key, "bookkeeping");
    // These five names are skipped, so a source that holds nothing else counts as having nothing
    // to copy.
    EXPECT_FALSE(source->copyMembersTo(target));
    EXPECT_TRUE(target->keys().isEmpty());

    source->setString("name__attr", "a");
    source->setString("x", "excluded");
    // Exclusion is case-sensitive: "x" is left out and "X" is copied.
    source->setString("X", "kept");
    source->setBool("b", true);
    // The value does not fit in 32 bits, so a copy that went through int would change it.
    source->setLongLong("ts", 1700000000123LL);
    source->setDoubleList("dl", {0.5});
    source->setBoolList("bl", {false});
    source->setIntList("il", {3});
    source->setStringList("sl", {"s"});
    source->setIntent("c", makeNode("c"));
    source->setIntentList("l", {makeNode("l")});
    EXPECT_TRUE(CJIntent::copyMembers(source, target, {"x"}));

    // Built with the class name "dst" because copying members leaves the target's own name alone.
    CJIntent expected("dst");
    expected.setString("X", "kept");
    expected.setBool("b", true);
    expected.setLongLong("ts", 1700000000123LL);
    expected.setDoubleList("dl", {0.5});
    expected.setBoolList("bl", {false});
    expected.setIntList("il", {3});
    expected.setStringList("sl", {"s"});
    expected.setIntent("c", makeNode("c"));
    expected.setIntentList("l", {makeNode("l")});
    EXPECT_EQ(dumpTree(target), dumpTree(expected));
    bool found = false;
    EXPECT_EQ(target->getIntent("c", found)->parent(), target.data());
    EXPECT_NE(target->getIntent("c", found).data(), source->getIntent("c", found).data());
}

TEST(JIntentCopying, CopyMembersToFollowsTheSetterRule)
{
    const JSharedPtr source(new CJIntent("src"));
    source->setLongLong("n", 5);
    source->setString("s", "text");
    const JSharedPtr target(new CJIntent("dst"));
    target->setDouble("n", 1.5);
    target->setLongLong("s", 9);
    target->setString("other", "stays");

    // Copying obeys the setters: 5 goes into the double member as 5.0, and the text for "s" is
    // refused, leaving 9. The call still returns true because "n" was copied, so true does not
    // mean that every member arrived.
    EXPECT_TRUE(source->copyMembersTo(target));
    bool found = false;
    EXPECT_EQ(target->memberType("n"), int(QVariant::Double));
    EXPECT_EQ(target->getDouble("n", found), 5.0);
    EXPECT_EQ(target->getLongLong("s", found), 9);
    EXPECT_EQ(target->getString("other", found), "stays");
}

} // namespace
