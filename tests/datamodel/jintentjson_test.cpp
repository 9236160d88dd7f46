/*
 * Checks how JSON text becomes a tree of CJIntent objects and how an intent is written back as
 * JSON. The reading tests are mostly tables whose trees are compared through the text dumpTree
 * makes, so a null tree has a text too and needs no case of its own. Replies go through
 * fromJsonReply, which is held against a reference reading, formerReplyTree, over thousands of
 * generated inputs. The size tests then stand on both sides of the limits on values and on bytes.
 */
#include "datamodel/jintent.h"
#include "jintenttreedump.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <functional>
#include <random>
#include <string>

namespace {

TEST(JIntentJson, ReadsObjectsIntoTrees)
{
    // A null inside an object leaves no member, so d is missing from the second tree. An array
    // becomes one kind only, and the majority decides: two objects against one string give a list
    // and lose the string, while one against one gives strings and loses the object. Numbers and
    // bools in an array turn into text.
    const struct {
        const char *name;
        const char *json;
        const char *tree;
    } rows[] = {
        {"one integer", R"({"a": 1})", "[anonymous]\n  a int=1\n"},
        {"scalars and null", R"({"a": 1.5, "b": "x", "c": true, "d": null})",
         "[anonymous]\n  a double=1.5\n  b string=\"x\"\n  c bool=true\n"},
        {"13-digit timestamp", R"({"t": 1700000000123})", "[anonymous]\n  t int=1700000000123\n"},
        {"negative beyond 32 bits", R"({"t": -1700000000123})", "[anonymous]\n  t int=-1700000000123\n"},
        {"beyond 64 bits becomes a double", R"({"t": 18446744073709551615})",
         "[anonymous]\n  t double=1.84467e+19\n"},
        {"object", R"({"o": {"k": "v"}})", "[anonymous]\n  o child\n    [o]\n      k string=\"v\"\n"},
        {"empty object", R"({"o": {}})", "[anonymous]\n  o child\n    [o]\n"},
        {"array of objects", R"({"l": [{"a": 1}, {"a": 2}]})",
         "[anonymous]\n  l list\n    [l]\n      a int=1\n    [l]\n      a int=2\n"},
        {"strings and bools", R"({"l": ["x", true, false]})", "[anonymous]\n  l strings=[x|true|false]\n"},
        {"empty array", R"({"l": []})", "[anonymous]\n  l strings=[]\n"},
        {"nulls only", R"({"l": [null, null]})", "[anonymous]\n  l strings=[]\n"},
        {"tie goes to strings", R"({"l": [{"a": 1}, "s"]})", "[anonymous]\n  l strings=[s]\n"},
        {"more objects", R"({"l": [{"a": 1}, "s", {"a": 2}]})",
         "[anonymous]\n  l list\n    [l]\n      a int=1\n    [l]\n      a int=2\n"},
        {"numbers keep their text", R"({"l": [1, -2, 1700000000123, 0.5]})",
         "[anonymous]\n  l strings=[1|-2|1700000000123|0.5]\n"},
        {"nested arrays are skipped", R"({"l": ["a", [1, 2], ["b"]]})", "[anonymous]\n  l strings=[a]\n"},
        {"UTF-8 names and text", "{\"n\xc3\xa4me\": \"v\xc3\xa4l\"}",
         "[anonymous]\n  n\xc3\xa4me string=\"v\xc3\xa4l\"\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dumpTree(CJIntent::fromJsonString(QString::fromUtf8(row.json))), std::string(row.tree));
    }

    // The dump shows no parent links and no kind ids, so a second tree checks them directly, the
    // parents by address.
    const JSharedPtr root = CJIntent::fromJsonString(R"({"o": {"k": 1}, "l": [{"a": 1}]})");
    ASSERT_FALSE(root.isNull());
    bool found = false;
    EXPECT_EQ(root->getIntent("o", found)->parent(), root.data());
    EXPECT_EQ(root->intentListAt("l", 0, found)->parent(), root.data());
    EXPECT_EQ(root->memberType("o") , CJIntent::m_jsharedptr_id);
}

TEST(JIntentJson, BadInputGivesNull)
{
    // An empty object gives null at the top, although the same text as a member's value gives an
    // empty child.
    const char *rows[] = {"", "   ", "{}", "null", "12", "[1, 2]", "\"text\"", "{\"a\": ", "{a: 1}"};
    for (const char *json : rows) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(CJIntent::fromJsonString(QString::fromUtf8(json)).isNull());
    }
    // Deeper than the library allows: it throws, which must not escape.
    const QString deep = QString("{\"a\":").repeated(5000) + "1" + QString("}").repeated(5000);
    // The text is well formed, with 5000 openings and as many closings around a 1, so nothing but
    // its depth can refuse it.
    EXPECT_TRUE(CJIntent::fromJsonString(deep).isNull());
}

// The tree a reply gave before its bytes were read in place: the reply decoded as every reply
// is, its UTF-8 parsed from a copy, comments collected.
std::string formerReplyTree(const QByteArray &reply)
{
    // The text of a reply ends at its first zero byte; indexOf gives -1 when there is none, and
    // then the whole reply is used.
    const int zero = reply.indexOf('\0');
    // The way through QString replaces broken UTF-8 with U+FFFD, so the parser gets valid text.
    const std::string text = QString::fromUtf8(zero >= 0 ? reply.left(zero) : reply).toUtf8().toStdString();
    if (text.empty())
        return dumpTree(JSharedPtr());
    try {
        Json::Value root;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader reader;
        const bool parsed = reader.parse(text, root, true);
#pragma GCC diagnostic pop
        // The type is tested before the names are asked for, because getMemberNames may be asked
        // only of an object or a null.
        if (!parsed || !root.isObject() || root.getMemberNames().empty())
            return dumpTree(JSharedPtr());
        return dumpTree(CJIntent::fromJsonValue(root, QStringLiteral("anonymous")));
    } catch (const std::exception &) {
        return dumpTree(JSharedPtr());
    }
}

// Random replies of every value kind, names and texts with broken and multi-byte UTF-8, byte
// order marks, comments, zero bytes and cut ends read as before.
TEST(JIntentJson, RepliesReadAsBefore)
{
    std::mt19937 random(41);
    // Gives 0 to n - 1. n must be above zero, which is why sizes are passed with one added: the
    // result may then be the size itself, and an empty reply still works.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const char *const pieces[] = {"a", "jcode", "\xc3\xa9", "\xff", "\xfe", "\xe2\x82",
                                  "\\u00e9", "\\\"", "\\n", "\xef\xbb\xbf", " ", "\xed\xa0\x80"};
    const auto text = [&] {
        QByteArray t = "\"";
        for (int i = pick(4); i > 0; --i)
            t += pieces[pick(int(std::size(pieces)))];
        return t + '"';
    };
    std::function<QByteArray(int)> value = [&](int depth) -> QByteArray {
        // From depth 4 on the choice is among the first four cases, which call nothing deeper, and
        // this ends the recursion. At lesser depths two cases in seven give an object and one an
        // array.
        switch (depth > 3 ? pick(4) : pick(7)) {
        case 0:
            return text();
        case 1: {
            const char *const numbers[] = {"0", "-7", "1.5e3", "18446744073709551616", "1700000000123"};
            return numbers[pick(5)];
        }
        case 2:
            return pick(2) ? "true" : "null";
        case 3:
            return pick(2) ? "/*c*/false" : "[]";
        case 4:
        case 5: {
            QByteArray object = "{";
            for (int i = pick(4); i > 0; --i)
                object += text() + ':' + value(depth + 1) + (i > 1 ? "," : "");
            return object + '}';
        }
        default: {
            QByteArray array = "[";
            for (int i = pick(4); i > 0; --i)
                array += value(depth + 1) + (i > 1 ? ", " : "");
            return array + ']';
        }
        }
    };
    int trees = 0;
    for (int i = 0; i < 4000; ++i) {
        QByteArray reply = (pick(8) == 0 ? "\xef\xbb\xbf{" : "{") + text() + ':' + value(1);
        if (pick(2))
            reply += ',' + text() + ':' + value(1);
        reply += '}';
        if (pick(6) == 0)
            reply.truncate(pick(reply.size() + 1));
        if (pick(8) == 0)
            reply.insert(pick(reply.size() + 1), '\0');
        SCOPED_TRACE(reply.toStdString());
        const JSharedPtr tree = CJIntent::fromJsonReply(reply);
        EXPECT_EQ(dumpTree(tree), formerReplyTree(reply));
        trees += !tree.isNull();
    }
    // Most are read into trees, not refused alike.
    EXPECT_GT(trees, 2000);
}

// A status holds a few values: a reply of more than 100,000 reads as null at once, whatever
// its shape, and so does one whose text is more than 256 MiB once broken bytes are replaced.
TEST(JIntentJson, RepliesTooLargeForAStatusReadAsNull)
{
    const QByteArray head = "{\"japi\":{\"jcode\":0},\"l\":[";
    // Counted: the root, the two brackets, the "{" and the commas.
    const auto digits = [&](int values) { return head + QByteArray("0,").repeated(values - 5) + "0]}"; };
    // digits(100000) repeats the entry 99,995 times and the rest of the text adds five to the
    // count, so it stands exactly at the limit; one entry more is refused.
    EXPECT_FALSE(CJIntent::fromJsonReply(digits(100000)).isNull());
    EXPECT_FALSE(CJIntent::fromJsonString(QString::fromLatin1(digits(100000))).isNull());
    EXPECT_TRUE(CJIntent::fromJsonReply(digits(100001)).isNull());
    EXPECT_TRUE(CJIntent::fromJsonString(QString::fromLatin1(digits(100001))).isNull());
    // Each shape fills about 1 MiB, far below the byte limit, so only its count can refuse it:
    // even the seven-byte text with commas comes 149,796 times.
    const int megabyte = 1 << 20;
    const struct {
        const char *name;
        QByteArray unit;
    } shapes[] = {
        {"digits", "0,"}, {"deep arrays", QByteArray(900, '[') + QByteArray(900, ']') + ','},
        {"empty objects", "{},"}, {"empty strings", "\"\","},
        {"commas in a text", "\",,,,\","},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_TRUE(CJIntent::fromJsonReply(head + shape.unit.repeated(megabyte / shape.unit.size()) + "0]}").isNull());
    }
    // At the reply limit.
    QByteArray large = head;
    large.reserve(256 << 20);
    // Comes to 268,435,328 bytes, 128 short of 256 MiB, which leaves room for the head and the
    // closing part.
    large += QByteArray("0,").repeated((256 << 20) / 2 - 64);
    EXPECT_TRUE(CJIntent::fromJsonReply(large + "0]}").isNull());
    large = QByteArray();

    const QByteArray broken = "{\"japi\":{\"jcode\":0},\"m\":\"";
    // Each broken byte becomes one U+FFFD, three bytes in UTF-8, so these 8 MiB grow to 24 MiB and
    // stay inside the limit.
    const QByteArray within = broken + QByteArray(8 << 20, '\xff') + "\"}";
    const JSharedPtr read = CJIntent::fromJsonReply(within);
    ASSERT_FALSE(read.isNull());
    bool found = false;
    EXPECT_EQ(read->getString("m", found), QString(8 << 20, QChar(0xfffd)));
    // Here 89,478,486 bytes, about 85 MiB, grow to 268,435,458, just past 256 MiB: the size after
    // replacement decides, not the size received.
    EXPECT_TRUE(CJIntent::fromJsonReply(broken + QByteArray((256 << 20) / 3 + 1, '\xff') + "\"}").isNull());
}

TEST(JIntentJson, FromJsonValueOnNonObjects)
{
    EXPECT_TRUE(CJIntent::fromJsonValue(Json::Value(), "x").isNull());
    EXPECT_TRUE(CJIntent::fromJsonValue(Json::Value(5), "x").isNull());
    Json::Value object(Json::objectValue);
    object["k"] = "v";
    EXPECT_EQ(dumpTree(CJIntent::fromJsonValue(object, "cls")), "[cls]\n  k string=\"v\"\n");
}

TEST(JIntentJson, WriterAndEscaper)
{
    // Each row has at most one member, so the order in which members are written cannot matter.
    // Doubles are written with six significant digits: 2/3 becomes 0.666667 and 1e6 becomes 1e+06.
    const struct {
        const char *name;
        std::function<void(CJIntent &)> fill;
        const char *json;
    } rows[] = {
        {"no members", [](CJIntent &) {}, "{}"},
        {"bookkeeping only", [](CJIntent &i) { i.setString("j_id", "1"); }, "{}"},
        {"quote escaped", [](CJIntent &i) { i.setString("s", "a\"b"); }, R"({"s":"a\"b"})"},
        {"attr names are written", [](CJIntent &i) { i.setString("id__attr", "7"); }, R"({"id__attr":"7"})"},
        {"bool", [](CJIntent &i) { i.setBool("b", true); }, R"({"b":true})"},
        {"integer", [](CJIntent &i) { i.setLongLong("n", -1700000000123LL); }, R"({"n":-1700000000123})"},
        {"double", [](CJIntent &i) { i.setDouble("d", 2.0 / 3.0); }, R"({"d":0.666667})"},
        {"string list", [](CJIntent &i) { i.setStringList("l", {"a", "\n"}); }, R"({"l":["a","\n"]})"},
        {"int list", [](CJIntent &i) { i.setIntList("l", {1, 2}); }, R"({"l":[1,2]})"},
        {"bool list", [](CJIntent &i) { i.setBoolList("l", {false}); }, R"({"l":[false]})"},
        {"double list", [](CJIntent &i) { i.setDoubleList("l", {0.5, 1e6}); }, R"({"l":[0.5,1e+06]})"},
        {"child", [](CJIntent &i) {
             // c dies when this function returns, before toJson runs, so the row holds only if
             // setIntent keeps a copy of its own.
             CJIntent c("c");
             c.setLongLong("k", 1);
             i.setIntent("c", &c);
         },
         R"({"c":{"k":1}})"},
        {"intent list", [](CJIntent &i) { i.setIntentList("l", {JSharedPtr(new CJIntent), JSharedPtr(new CJIntent)}); },
         R"({"l":[{},{}]})"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CJIntent intent("x");
        row.fill(intent);
        EXPECT_EQ(intent.toJson(), QString::fromUtf8(row.json));
    }
    // A backslash already in the text is doubled, so text that looks like an escape reads back as
    // the same characters. No quotes are put around the result.
    EXPECT_EQ(CJIntent::escapeJson("a\\nb"), "a\\\\nb");
    EXPECT_EQ(CJIntent::escapeJson("\\\"\n\r\t\b\f\x01"), "\\\\\\\"\\n\\r\\t\\b\\f\x01");
}

} // namespace
