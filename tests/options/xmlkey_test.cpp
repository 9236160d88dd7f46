/*
 * Tests the rule for keys that are to become XML element names, both as a yes or no answer and as
 * the form that throws. The failure text has to name the word without showing a password.
 */
#include <gtest/gtest.h>

#include "optiontestsupport.h"
#include "options/xmlkey.h"

using namespace TarvoBinary;

// Digits, dots and dashes may follow the first character but not start the name: a.b-c_d9 passes,
// 9lives and .x do not. A colon is refused although XML permits it, and a__attrb shows that __attr
// is refused inside a key too.
TEST(XmlKey, OnlyPlainElementNamesPass)
{
    const struct {
        const char *key;
        bool accepted;
    } rows[] = {
        {"timeout", true},         {"Time_Out", true},     {"_x", true},       {"a.b-c_d9", true},
        {"\xc3\xa9t\xc3\xa9", true}, {"9lives", false},     {"-x", false},      {"--x", false},
        {".x", false},             {"name__attr", false},  {"a__attrb", false}, {"a b", false},
        {"a<b", false},            {"a>b", false},         {"a&b", false},     {"a:b", false},
        {"a/b", false},            {"a\"b", false},        {"", false},        {"x'y", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(CXmlKey::isElementName(QString::fromUtf8(row.key)), row.accepted);
    }
}

TEST(XmlKey, RefusalNamesTheWordWithoutItsSecret)
{
    const struct {
        const char *name;
        const char *key;
        const char *word;
        const char *message;
    } rows[] = {
        {"plain word named", "--x", "--x=1", "Error: Parsing error at \"--x=1\"."},
        {"attribute smuggling named", "id__attr", "id__attr=5", "Error: Parsing error at \"id__attr=5\"."},
        {"secret value masked", "my password", "my password=hunter2",
         "Error: Parsing error at \"my password=********\"."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        try {
            CXmlKey::requireElementName(QString::fromUtf8(row.key), QString::fromUtf8(row.word));
            // Reached when nothing was thrown; without it a key wrongly let through would go
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const CTarvoBinException &e) {
            EXPECT_EQ(e.m_code, 50);
            EXPECT_EQ(e.m_message, QString::fromUtf8(row.message));
        }
    }
    EXPECT_NO_THROW(CXmlKey::requireElementName(QStringLiteral("ok"), QStringLiteral("ok=1")));
}
