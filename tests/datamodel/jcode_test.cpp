/*
 * Checks how CJCode turns a numeric code and a list of arguments into message text, and that the
 * exception types carry their text unchanged. The template dictionary is first compared with a
 * JSON reference from the test data directory. A parameterised table then runs the constructor
 * through missing, surplus and marker-like arguments, and the later tests call setCode,
 * padArguments and returnCodeMessage directly. Code 8000 has no template and is where unknown
 * codes end up, so several tests rely on it.
 */
#include "datamodel/jcode.h"

#include "datamodel/tarvobinexception.h"
#include "messages/tarvostrings.h"
#include "support/namedrow.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened, or text that does not parse, gives an empty object; the size
// assertion in the caller then stops the test.
QJsonObject loadReference()
{
    QFile file(QStringLiteral(TARVO_TEST_DATA_DIR "/codes/codes.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every template of the dictionary, compared with the reference list.
TEST(JCodeDictionaryTest, EveryTemplateMatchesTheReferenceList)
{
    const QJsonObject reference = loadReference();
    // This has to be an ASSERT: with an empty reference the loop below would run zero times and
    // compare nothing.
    ASSERT_EQ(reference.size(), 307);
    // The loop walks only the reference, so this count is what catches a template that exists in
    // the dictionary alone.
    EXPECT_EQ(CJCode::hashDictionary.size(), 307);
    for (auto it = reference.constBegin(); it != reference.constEnd(); ++it) {
        // JSON keys are strings, so the code is parsed back from text. A key that is not a number
        // would become 0 and be compared with the template of code 0.
        const auto code = CJCode::CODES(it.key().toInt());
        EXPECT_EQ(CJCode::hashDictionary.value(code), it.value().toString()) << it.key().toStdString();
    }
    // contains() is used because value() gives an empty string for an absent code, which would
    // look the same as an empty template.
    EXPECT_FALSE(CJCode::hashDictionary.contains(CJCode::CODES(8000)));
    EXPECT_FALSE(CJCode::hashDictionary.contains(CJCode::CODES(18)));
    EXPECT_EQ(CJCode::hashDictionary.value(CJCode::CODE_38),
              QStringLiteral("the list option with that value is not supported on this system"));
    EXPECT_EQ(CJCode::hashDictionary.value(CJCode::CODE_105),
              QStringLiteral("Hotfix URI provide has not been inventoried yet."));
    // The trailing space belongs to the expected text.
    EXPECT_EQ(CJCode::hashDictionary.value(CJCode::CODE_7016), QStringLiteral("Unsupported operating system. "));
}

struct CodeCase
{
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only characters that are valid in an identifier.
    const char *name;
    int code;
    QStringList args;
    // Differs from code only when the code is unknown: 12345 is expected to come back as 8000.
    int expectedCode;
    const char *expectedMessage;
};

using testsupport::operator<<;

class JCodeTest : public testing::TestWithParam<CodeCase>
{
};

TEST_P(JCodeTest, BuildsTheMessage)
{
    const CodeCase &c = GetParam();
    // setCode shortens the list it is given; the constructor must not do that to its caller's
    // list, which the last check verifies.
    const QStringList callerArgs = c.args;
    const CJCode jcode(c.code, callerArgs);
    EXPECT_EQ(jcode.code(), c.expectedCode);
    EXPECT_EQ(jcode.message(), QString::fromLatin1(c.expectedMessage));
    EXPECT_EQ(callerArgs, c.args) << "the caller's list must stay as it was";
}

const CodeCase s_codeCases[] = {
    {"OneArgument", 8, {"42"}, 8, "No resource present with this ID 42."},
    {"MissingArgumentPadded", 28, {"500 MB"}, 28,
     "Not enough disk space on remote node, size: 500 MB. Minimum 1024 MB free space needed on remote node: <none>"},
    {"SurplusArgumentDropped", 5, {"a", "b"}, 5, "Incorrect or missing parameters: a"},
    {"NoArgumentsKeepsMarker", 5, {}, 5, "Incorrect or missing parameters: %1"},
    {"UnknownCode", 12345, {"x"}, 8000, ""},
    {"CodeZeroIsFreeText", 0, {"free text"}, 0, "free text"},
    {"RepeatedMarker", 2002, {"20"}, 2002, "Task count exceeds the maximum limit of 20. Please find below the list of last 20 tasks."},
    {"TwoArguments", 5053, {"scout", "10.0.0.1"}, 5053, "Unable to create scout engine on node 10.0.0.1."},
    // An engine value that holds a marker is put in as it is, not filled again.
    {"ValueHoldingMarker", 28, {"%2", "x"}, 28,
     "Not enough disk space on remote node, size: %2. Minimum 1024 MB free space needed on remote node: x"},
    {"NoMarkerTemplateIgnoresArguments", 4, {"x"}, 4, "General failure."},
};

INSTANTIATE_TEST_SUITE_P(Cases, JCodeTest, testing::ValuesIn(s_codeCases),
                         [](const testing::TestParamInfo<CodeCase> &info) { return info.param.name; });

TEST(JCodeValueTest, DefaultAndCopies)
{
    const CJCode none;
    EXPECT_EQ(none.code(), 8000);
    EXPECT_EQ(none.message(), QStringLiteral("<none>"));

    CJCode target;
    const CJCode source(8, QStringList{QStringLiteral("7")});
    target = source;
    const CJCode copy(source);
    EXPECT_EQ(target.code(), 8);
    EXPECT_EQ(copy.message(), QStringLiteral("No resource present with this ID 7."));
}

TEST(JCodeValueTest, SetCodeReportsUnknownCodesAndTrimsArguments)
{
    CJCode jcode;
    QStringList args{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The list is passed by reference and cut to the number of markers: template 5 uses only %1,
    // so three arguments shrink to one.
    EXPECT_TRUE(jcode.setCode(5, args));
    EXPECT_EQ(args, QStringList{QStringLiteral("a")});

    EXPECT_FALSE(jcode.setCode(8000, QStringLiteral("x")));
    EXPECT_EQ(jcode.code(), 8000);
    EXPECT_TRUE(jcode.message().isEmpty());

    QStringList none;
    EXPECT_TRUE(jcode.setCode(9001, none));
    // 9001 is accepted as a known code and yields the same text as 9003, so the two are compared
    // with each other.
    EXPECT_EQ(jcode.message(), CJCode(9003, QStringList()).message());
}

// Markers are counted upwards from %1 until one is absent. "%1 and %3" therefore counts as one
// marker: the second argument is dropped and %3 stays in the text unpadded.
TEST(JCodeValueTest, PadArguments)
{
    struct Row
    {
        const char *name;
        const char *message;
        QStringList args;
        const char *padded;
        int argsLeft;
    };
    const Row rows[] = {
        {"equal", "%1 and %2", {"a", "b"}, "%1 and %2", 2},
        {"fewer", "%1 and %2 and %3", {"a"}, "%1 and <none> and <none>", 1},
        {"more", "%1", {"a", "b", "c"}, "%1", 1},
        {"gap stops the count", "%1 and %3", {"a", "b"}, "%1 and %3", 1},
    };
    for (const Row &row : rows) {
        // padArguments may shorten its list, so each row works on a copy.
        QStringList args = row.args;
        EXPECT_EQ(CJCode::padArguments(QString::fromLatin1(row.message), args), QString::fromLatin1(row.padded))
            << row.name;
        EXPECT_EQ(args.size(), row.argsLeft) << row.name;
    }
}

TEST(JCodeValueTest, ReturnCodeMessages)
{
    struct Row
    {
        int returnCode;
        const char *text;
    };
    // Codes without a text of their own, negative ones such as -3 included, share the general
    // error text.
    const Row rows[] = {
        {-2, "Unable to run component."},
        {-1, "Error: General failure occurred or user cancelled the update."},
        {0, "Success."},
        {1, "Success, reboot required to activate new version."},
        {3, "The installation was not attempted because the required hardware is not present, the software is "
            "current, or not applicable or there is nothing to install."},
        {6, "Component staged successfully."},
        {2, "Update returned an error."},
        {4, "Update returned an error."},
        {5, "Update returned an error."},
        {7, "Update returned an error."},
        {-3, "Update returned an error."},
    };
    for (const Row &row : rows)
        EXPECT_EQ(CJCode::returnCodeMessage(row.returnCode), QString::fromLatin1(row.text)) << row.returnCode;
}

TEST(TarvoBinExceptionTest, CarriesCodeAndFilledText)
{
    const TarvoBinary::CTARVOStrings strings;
    try {
        // The marker is filled before the throw; the exception is expected to hold the finished
        // text together with the code.
        throw TarvoBinary::CTarvoBinException(
            TarvoBinary::ERR_106, strings.getError(TarvoBinary::ERR_106).arg(QStringLiteral("10.0.0.300")));
    } catch (const TarvoBinary::CTarvoBinException &e) {
        EXPECT_EQ(e.m_code, 106);
        EXPECT_EQ(e.m_message, QStringLiteral("Error: 10.0.0.300 is an invalid ipv4 address."));
    }
    try {
        throw TarvoBinary::CException(QStringLiteral("Decryption of the file failed x"));
    } catch (const TarvoBinary::CException &e) {
        EXPECT_EQ(e.m_message, QStringLiteral("Decryption of the file failed x"));
    }
}

} // namespace
