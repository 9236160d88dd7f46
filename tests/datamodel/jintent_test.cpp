/*
 * Exercises CJIntent as a store of named members, each holding a scalar, a list or a nested
 * intent. The first successful set fixes a member's kind; later sets must match it, except that
 * whole numbers and doubles accept each other's values. Getters report success through a bool
 * reference and return a sentinel on failure, while setters and the other changing calls return
 * false and leave the member as it was. Each test builds its own intents, so the tests do not
 * depend on their order.
 */
#include "datamodel/jintent.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(JIntentMembers, DefaultIntentIsEmpty)
{
    CJIntent intent;
    EXPECT_EQ(intent.className(), "CJIntent");
    EXPECT_TRUE(intent.keys().isEmpty());
    EXPECT_EQ(intent.parent(), nullptr);
    // -1 means "not a list or not there", which keeps it apart from 0, the size of an empty list.
    EXPECT_EQ(intent.listSize("any"), -1);
    // 0 is also the type id of an invalid QVariant, so a missing member cannot be confused with a
    // stored kind.
    EXPECT_EQ(intent.memberType("any"), 0);
    EXPECT_FALSE(intent.remove("any"));
    // The constructor argument replaces the default class name "CJIntent".
    EXPECT_EQ(CJIntent("japi").className(), "japi");
}

TEST(JIntentMembers, UserKindsAreRegisteredUnderTheirNames)
{
    const struct {
        const char *name;
        int id;
        int expected;
    } rows[] = {
        {"JSharedPtr", CJIntent::m_jsharedptr_id, qMetaTypeId<JSharedPtr>()},
        {"JIntentList", CJIntent::m_jintentlist_id, qMetaTypeId<JIntentList>()},
        {"IntList", CJIntent::m_intlist_id, qMetaTypeId<IntList>()},
        {"DoubleList", CJIntent::m_doublelist_id, qMetaTypeId<DoubleList>()},
        {"BoolList", CJIntent::m_boollist_id, qMetaTypeId<BoolList>()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // QMetaType::type() gives 0 for an unregistered name, so without this check two zeros
        // would pass the comparison by name below.
        EXPECT_NE(row.id, 0);
        EXPECT_EQ(row.id, row.expected);
        EXPECT_EQ(QMetaType::type(row.name), row.id);
    }
}

// Scalar getters convert; a missing or unconvertible member gives the sentinel.
TEST(JIntentMembers, ScalarGettersConvertOrGiveSentinels)
{
    CJIntent intent;
    intent.setString("twelve", "12");
    intent.setString("abc", "abc");
    intent.setLongLong("n", 42);
    intent.setBool("yes", true);
    intent.setBool("no", false);
    // The value is 4294967296 + 5: cutting it to 32 bits leaves 5, which lets the rows tell getInt
    // from getLongLong.
    intent.setLongLong("big", 0x1'0000'0005LL);
    intent.setStringList("list", {"a", "b"});
    intent.setIntList("ints", {1});

    // Each getter is wrapped to return text, so that one table can hold all kinds. The found flag
    // tells whether the kind can be converted, not whether the text made sense: "abc" read as int
    // gives 0 with found true, whereas an int list read as double gives -65335 with found false.
    const struct {
        const char *name;
        std::function<QString(bool &)> get;
        QString value;
        bool found;
    } rows[] = {
        {"int of missing", [&](bool &f) { return QString::number(intent.getInt("x", f)); }, "-3276890", false},
        {"longlong of missing", [&](bool &f) { return QString::number(intent.getLongLong("x", f)); }, "-3276890", false},
        {"double of missing", [&](bool &f) { return QString::number(intent.getDouble("x", f)); }, "-65335", false},
        {"string of missing", [&](bool &f) { return intent.getString("x", f); }, "", false},
        {"bool of missing", [&](bool &f) { return QString::number(intent.getBool("x", f)); }, "0", false},
        {"int of \"12\"", [&](bool &f) { return QString::number(intent.getInt("twelve", f)); }, "12", true},
        {"int of \"abc\"", [&](bool &f) { return QString::number(intent.getInt("abc", f)); }, "0", true},
        {"string of 42", [&](bool &f) { return intent.getString("n", f); }, "42", true},
        {"string of true", [&](bool &f) { return intent.getString("yes", f); }, "true", true},
        {"string of false", [&](bool &f) { return intent.getString("no", f); }, "false", true},
        {"int keeps low 32 bits", [&](bool &f) { return QString::number(intent.getInt("big", f)); }, "5", true},
        {"longlong keeps all", [&](bool &f) { return QString::number(intent.getLongLong("big", f)); }, "4294967301", true},
        {"double of int list", [&](bool &f) { return QString::number(intent.getDouble("ints", f)); }, "-65335", false},
        {"empty key", [&](bool &f) { return intent.getString("", f); }, "", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as the opposite of the expected flag, so a getter that forgets to write it fails
        // the row.
        bool found = !row.found;
        EXPECT_EQ(row.get(found), row.value);
        EXPECT_EQ(found, row.found);
    }
}

TEST(JIntentMembers, ListGettersNeedTheExactKind)
{
    CJIntent intent;
    intent.setString("s", "a");
    intent.setBoolList("b", {true, false});
    intent.setIntList("i", {1, 2, 3});
    intent.setDoubleList("d", {0.5});
    bool found = true;
    // QVariant itself would turn a single string into a one-element list; the getter must refuse
    // this and report the member as not found.
    EXPECT_TRUE(intent.getStringList("s", found).isEmpty());
    EXPECT_FALSE(found);
    // The inner parentheses keep the macro from splitting the braces at the comma.
    EXPECT_EQ(intent.getBoolList("b", found), (BoolList{true, false}));
    EXPECT_TRUE(found);
    EXPECT_TRUE(intent.getIntList("b", found).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_EQ(intent.getDoubleList("d", found), DoubleList{0.5});
    EXPECT_TRUE(found);
    EXPECT_EQ(intent.listSize("i"), 3);
    EXPECT_EQ(intent.listSize("s"), -1);
}

TEST(JIntentMembers, ElementGettersCheckBounds)
{
    CJIntent intent;
    intent.setIntList("i", {7, 8});
    intent.setDoubleList("d", {1.5});
    intent.setStringList("s", {"x"});
    intent.setBoolList("b", {true});
    bool found = false;
    EXPECT_EQ(intent.intListAt("i", 1, found), 8);
    EXPECT_TRUE(found);
    // For a list of two the valid indexes are 0 and 1, so these are the nearest ones outside on
    // either side. The sentinel, -32768, is not the one getInt gives for a missing member.
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(intent.intListAt("i", index, found), -32768);
        EXPECT_FALSE(found);
    }
    EXPECT_EQ(intent.doubleListAt("d", 1, found), -65335.0);
    EXPECT_FALSE(found);
    EXPECT_EQ(intent.stringListAt("s", 1, found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(intent.stringListAt("s", 0, found), "x");
    EXPECT_TRUE(found);
    EXPECT_TRUE(intent.boolListAt("b", 0, found));
    // false is also a legitimate element, so only the found flag shows that the member is not a
    // bool list.
    EXPECT_FALSE(intent.boolListAt("i", 0, found));
    EXPECT_FALSE(found);
}

TEST(JIntentMembers, SettersRefuseEmptyKeysAndOtherKinds)
{
    CJIntent intent;
    EXPECT_FALSE(intent.setString("", "x"));
    EXPECT_TRUE(intent.keys().isEmpty());

    ASSERT_TRUE(intent.setLongLong("n", 3));
    // A refused set must change neither value nor kind; both are read back below.
    EXPECT_FALSE(intent.setString("n", "x"));
    EXPECT_FALSE(intent.setBool("n", true));
    EXPECT_FALSE(intent.setIntList("n", {1}));
    bool found = false;
    EXPECT_EQ(intent.getLongLong("n", found), 3);
    EXPECT_EQ(intent.memberType("n"), int(QVariant::LongLong));

    ASSERT_TRUE(intent.setString("s", "a"));
    EXPECT_TRUE(intent.setString("s", "b"));
    EXPECT_EQ(intent.getString("s", found), "b");
    // The std::string and the char pointer forms both have to read their bytes as UTF-8: the two
    // bytes c3 a9 become a single character. Reading them as Latin-1 would give two.
    EXPECT_TRUE(intent.setString("u", std::string("\xc3\xa9")));
    EXPECT_EQ(intent.getString("u", found), QString::fromUtf8("\xc3\xa9"));
    EXPECT_TRUE(intent.setString("c", "\xc3\xa9"));
    EXPECT_EQ(intent.getString("c", found), QString::fromUtf8("\xc3\xa9"));
}

TEST(JIntentMembers, NumericKindsTakeEachOthersValues)
{
    CJIntent intent;
    intent.setDouble("d", 1.25);
    // The member keeps its own kind and the incoming value is converted to it: 7 is stored as 7.0.
    EXPECT_TRUE(intent.setLongLong("d", 7));
    EXPECT_EQ(intent.memberType("d"), int(QVariant::Double));
    bool found = false;
    EXPECT_EQ(intent.getDouble("d", found), 7.0);

    intent.setLongLong("i", 1);
    EXPECT_TRUE(intent.setDouble("i", 2.9));
    EXPECT_EQ(intent.memberType("i"), int(QVariant::LongLong));
    EXPECT_EQ(intent.getLongLong("i", found), 2);
    // Conversion cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2. The negative case matters
    // because rounding down would give -3.
    EXPECT_TRUE(intent.setDouble("i", -2.9));
    EXPECT_EQ(intent.getLongLong("i", found), -2);

    EXPECT_TRUE(intent.setInt("fresh", 5));
    // A 32-bit set creates a LongLong member, so there is one integer kind in the store whichever
    // setter came first.
    EXPECT_EQ(intent.memberType("fresh"), int(QVariant::LongLong));
}

TEST(JIntentMembers, AppendsNeedAnExistingListOfTheirKind)
{
    CJIntent intent;
    // Appending does not create the list; callers must set an empty one first, as done two lines
    // below.
    EXPECT_FALSE(intent.appendString("s", "a"));
    EXPECT_FALSE(intent.contains("s"));
    intent.setStringList("s", {});
    EXPECT_TRUE(intent.appendString("s", "a"));
    EXPECT_TRUE(intent.appendString("s", "b"));
    bool found = false;
    EXPECT_EQ(intent.getStringList("s", found), (QStringList{"a", "b"}));

    intent.setIntList("i", {});
    intent.setDoubleList("d", {});
    intent.setBoolList("b", {});
    EXPECT_TRUE(intent.appendInt("i", 4));
    EXPECT_TRUE(intent.appendDouble("d", 0.5));
    EXPECT_TRUE(intent.appendBool("b", true));
    // The exchange between numeric kinds stops at scalars: an int is not accepted into a double
    // list.
    EXPECT_FALSE(intent.appendInt("d", 1));
    EXPECT_FALSE(intent.appendBool("s", true));
    EXPECT_EQ(intent.getIntList("i", found), IntList{4});
    EXPECT_EQ(intent.getDoubleList("d", found), DoubleList{0.5});
    EXPECT_EQ(intent.getBoolList("b", found), BoolList{true});
}

TEST(JIntentMembers, RemoveListItemChecksKindAndIndex)
{
    CJIntent intent;
    intent.setIntList("i", {1, 2, 3});
    intent.setString("s", "x");
    // With three elements, -1 and 3 are the first indexes outside the list at each end.
    EXPECT_FALSE(intent.removeListItem("i", -1));
    EXPECT_FALSE(intent.removeListItem("i", 3));
    EXPECT_FALSE(intent.removeListItem("s", 0));
    EXPECT_FALSE(intent.removeListItem("missing", 0));
    EXPECT_TRUE(intent.removeListItem("i", 1));
    bool found = false;
    EXPECT_EQ(intent.getIntList("i", found), (IntList{1, 3}));

    intent.setIntentList("l", {JSharedPtr(new CJIntent("a")), JSharedPtr(new CJIntent("b"))});
    EXPECT_TRUE(intent.removeListItem("l", 0));
    ASSERT_EQ(intent.listSize("l"), 1);
    // The elements after the removed one move down, so "b" is now at index 0.
    EXPECT_EQ(intent.intentListAt("l", 0, found)->className(), "b");
}

TEST(JIntentMembers, ToListWrapsSingleMembers)
{
    CJIntent intent;
    intent.setString("s", "a");
    intent.setLongLong("i", 9);
    intent.setDouble("d", 0.5);
    intent.setBool("b", true);
    bool found = false;

    EXPECT_TRUE(intent.toList("s"));
    EXPECT_EQ(intent.getStringList("s", found), QStringList{"a"});
    // The first call already turned the member into a list, and a list is not wrapped again.
    EXPECT_FALSE(intent.toList("s"));
    EXPECT_TRUE(intent.toList("i"));
    // A LongLong member becomes an IntList, the kind that the int list getters and appendInt work
    // on.
    EXPECT_EQ(intent.getIntList("i", found), IntList{9});
    EXPECT_TRUE(intent.toList("d"));
    EXPECT_EQ(intent.getDoubleList("d", found), DoubleList{0.5});
    EXPECT_TRUE(intent.toList("b"));
    EXPECT_EQ(intent.getBoolList("b", found), BoolList{true});
    EXPECT_FALSE(intent.toList("missing"));

    CJIntent child("node");
    child.setString("host", "n1");
    intent.setIntent("c", &child);
    // setIntent stores a clone, so the address has to be taken from the store; the address of
    // child would not match.
    const CJIntent *before = intent.getIntent("c", found).data();
    EXPECT_TRUE(intent.toList("c"));
    ASSERT_EQ(intent.listSize("c"), 1);
    const JSharedPtr stored = intent.intentListAt("c", 0, found);
    EXPECT_EQ(stored->className(), "node");
    EXPECT_EQ(stored->getString("host", found), "n1");
    // Moving the child into a list must not lose its link to the owning intent.
    EXPECT_EQ(stored->parent(), &intent);
    // The list holds the child itself: a copy would hold a reply's subtree twice.
    EXPECT_EQ(stored.data(), before);
}

TEST(JIntentMembers, ConvertMemberBetweenScalarKinds)
{
    CJIntent intent;
    intent.setBool("b", true);
    intent.setString("n", "12");
    intent.setStringList("l", {"x"});
    bool found = false;

    EXPECT_TRUE(intent.convertMember("b", QVariant::String));
    EXPECT_EQ(intent.memberType("b"), int(QVariant::String));
    EXPECT_EQ(intent.getString("b", found), "true");
    // Converting to the kind the member already has counts as success.
    EXPECT_TRUE(intent.convertMember("b", QVariant::String));

    // The same member goes from "12" to 12 and then to a double, so each step works on the result
    // of the one before.
    EXPECT_TRUE(intent.convertMember("n", QVariant::LongLong));
    EXPECT_EQ(intent.memberType("n"), int(QVariant::LongLong));
    EXPECT_EQ(intent.getLongLong("n", found), 12);
    EXPECT_TRUE(intent.convertMember("n", QVariant::Double));
    EXPECT_EQ(intent.memberType("n"), int(QVariant::Double));

    // Int is refused as a target, since integers are held as LongLong; the member stays a double.
    EXPECT_FALSE(intent.convertMember("n", QVariant::Int));
    EXPECT_EQ(intent.memberType("n"), int(QVariant::Double));
    EXPECT_FALSE(intent.convertMember("l", QVariant::String));
    EXPECT_FALSE(intent.convertMember("missing", QVariant::String));
}

TEST(JIntentMembers, RemoveAndValue)
{
    CJIntent intent;
    intent.setString("a", "1");
    ASSERT_NE(intent.value("a"), nullptr);
    // An empty key gives a null pointer, just like an absent one, so callers must check the result
    // before using it.
    EXPECT_EQ(intent.value(""), nullptr);
    EXPECT_TRUE(intent.remove("a"));
    EXPECT_FALSE(intent.contains("a"));
    EXPECT_EQ(intent.value("a"), nullptr);
    EXPECT_FALSE(intent.remove("a"));
}

} // namespace
