#include "datamodel/jintent.h"
#include "jintenttreedump.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <functional>

namespace {

TEST(JIntentJson, ReadsObjectsIntoTrees)
{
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

    const JSharedPtr root = CJIntent::fromJsonString(R"({"o": {"k": 1}, "l": [{"a": 1}]})");
    ASSERT_FALSE(root.isNull());
    bool found = false;
    EXPECT_EQ(root->getIntent("o", found)->parent(), root.data());
    EXPECT_EQ(root->intentListAt("l", 0, found)->parent(), root.data());
    EXPECT_EQ(root->memberType("o") , CJIntent::m_jsharedptr_id);
}

TEST(JIntentJson, BadInputGivesNull)
{
    const char *rows[] = {"", "   ", "{}", "null", "12", "[1, 2]", "\"text\"", "{\"a\": ", "{a: 1}"};
    for (const char *json : rows) {
        SCOPED_TRACE(json);
        EXPECT_TRUE(CJIntent::fromJsonString(QString::fromUtf8(json)).isNull());
    }
    // Deeper than the library allows: it throws, which must not escape.
    const QString deep = QString("{\"a\":").repeated(5000) + "1" + QString("}").repeated(5000);
    EXPECT_TRUE(CJIntent::fromJsonString(deep).isNull());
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
    EXPECT_EQ(CJIntent::escapeJson("a\\nb"), "a\\\\nb");
    EXPECT_EQ(CJIntent::escapeJson("\\\"\n\r\t\b\f\x01"), "\\\\\\\"\\n\\r\\t\\b\\f\x01");
}

} // namespace
