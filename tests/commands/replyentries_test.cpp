// The strict code reader shared by the reply header, the deploy summary and the node
// readers.

#include <gtest/gtest.h>

#include "commands/replyentries.h"
#include "datamodel/jintent.h"

using namespace TarvoBinary;

namespace {

// Puts the members under one japi root, since a row may hold two siblings of the same name, as the
// repeated c does, or none of the wanted name.
JSharedPtr tree(const QString &members)
{
    return CJIntent::fromXmlString(QStringLiteral("<japi>") + members + QStringLiteral("</japi>"));
}

const int k_missing = static_cast<int>(CJIntent::kMissingInteger);

} // namespace

TEST(ReplyCode, OnlyADecimalWithin32BitsIsACode)
{
    // The limits are those of a signed 32-bit integer: 2147483647 is read, 2147483648 is refused.
    // The smallest is written -2147483647 - 1 because the literal 2147483648 does not fit an int
    // before the minus is applied.
    const struct
    {
        const char *name;
        const char *member;
        bool readable;
        int code;
    } rows[] = {
        {"zero", "<c>0</c>", true, 0},
        {"negative", "<c>-4</c>", true, -4},
        {"largest", "<c>2147483647</c>", true, 2147483647},
        {"smallest", "<c>-2147483648</c>", true, -2147483647 - 1},
        {"leading zeros", "<c>007</c>", true, 7},
        {"letters", "<c>abc</c>", false, 99},
        {"n/a", "<c>n/a</c>", false, 99},
        {"empty element", "<c/>", false, 99},
        {"beyond 32 bits", "<c>4294967296</c>", false, 99},
        {"just above the largest", "<c>2147483648</c>", false, 99},
        {"plus sign", "<c>+7</c>", false, 99},
        {"blanks around", "<c> 7 </c>", false, 99},
        {"a line break after", "<c>7\n</c>", false, 99},
        {"a lone minus", "<c>-</c>", false, 99},
        {"a fraction", "<c>7.0</c>", false, 99},
        {"hexadecimal", "<c>0x7</c>", false, 99},
        {"an element inside", "<c><n>1</n></c>", false, 99},
        {"given twice", "<c>1</c><c>1</c>", false, 99},
        {"absent", "<other>1</other>", false, 99},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const JSharedPtr reply = tree(QLatin1String(row.member));
        ASSERT_TRUE(reply);
        // No readable row expects 99, so the second check also shows that a refused text leaves
        // the caller's variable as it was.
        qint32 code = 99;
        EXPECT_EQ(readReplyCode(*reply, QStringLiteral("c"), code), row.readable);
        EXPECT_EQ(code, row.code);
    }
}

TEST(ReplyCode, NodeCodeAbsentStaysUnreadableFails)
{
    // Only an absent jcode gives the caller's absentCode. One that is there but cannot be read
    // gives -1 whatever was passed: the empty row hands in k_missing and still expects -1.
    const struct
    {
        const char *name;
        const char *members;
        int absentCode;
        int code;
    } rows[] = {
        {"a code", "<jcode>12</jcode>", 0, 12},
        {"absent: the missing-member value", "<ip>a</ip>", k_missing, k_missing},
        {"absent: the value the reader gives", "<ip>a</ip>", 0, 0},
        {"letters", "<jcode>abc</jcode>", 0, -1},
        {"empty", "<jcode></jcode>", k_missing, -1},
        {"beyond 32 bits", "<jcode>4294967296</jcode>", 0, -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(nodeResultCode(tree(QLatin1String(row.members)), row.absentCode), row.code);
    }
}
