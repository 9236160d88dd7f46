#include <gtest/gtest.h>

#include "datamodel/limits.h"
#include "engine/logmask.h"
#include "support/namedrow.h"

#include <random>

using TarvoBinary::CLogMask;

namespace {

struct MaskCase
{
    const char *name;
    const char *input;
    const char *expected;
};

using testsupport::operator<<;

class LogMaskBody : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(LogMaskBody, MasksEverySecretAndKeepsTheRest)
{
    EXPECT_EQ(CLogMask::maskBody(QByteArray(GetParam().input)).toStdString(), GetParam().expected);
}

// A heading in front is kept as it is and never read as part of the body, even where it
// would make a secret or an address with the body's first characters.
TEST_P(LogMaskBody, HeadingInFrontIsKeptAsItIs)
{
    for (const char *heading : {"\nresponse: \n ", "<password>/session/x session_id=", "\"token\": \"", "<"}) {
        const QString prefix = QString::fromLatin1(heading);
        EXPECT_EQ(CLogMask::maskBody(QByteArray(GetParam().input), prefix).toStdString(),
                  (prefix + QString::fromUtf8(GetParam().expected)).toStdString())
            << heading;
    }
}

const MaskCase k_bodyCases[] = {
    {"PlainPassword", "<japi><password>s1</password><user>u</user></japi>",
     "<japi><password>******</password><user>u</user></japi>"},
    {"OtherCaseAndAttributes", "<Password type=\"x\">s1</PASSWORD><KEY>k</KEY>",
     "<Password type=\"x\">******</PASSWORD><KEY>******</KEY>"},
    {"ListedNamesWithoutTelltaleWord", "<switch_enable>e</switch_enable><switchb_enable>f</switchb_enable>",
     "<switch_enable>******</switch_enable><switchb_enable>******</switchb_enable>"},
    {"TelltaleWordsAndKeySuffix",
     "<sshkeyfile_passphrase>a</sshkeyfile_passphrase><client_secret>b</client_secret>"
     "<orvanesc-entitlement-token>c</orvanesc-entitlement-token><snmp_commstr>d</snmp_commstr>"
     "<lunvar_encryption_key>e</lunvar_encryption_key><keyboard>kept</keyboard>",
     "<sshkeyfile_passphrase>******</sshkeyfile_passphrase><client_secret>******</client_secret>"
     "<orvanesc-entitlement-token>******</orvanesc-entitlement-token><snmp_commstr>******</snmp_commstr>"
     "<lunvar_encryption_key>******</lunvar_encryption_key><keyboard>kept</keyboard>"},
    {"MarkupInsideSecret", "<password><![CDATA[a<b]]></password><x>1</x>", "<password>******</password><x>1</x>"},
    {"CutOffSecret", "<japi><password>half-sent", "<japi><password>******"},
    {"SelfClosingSecretKeepsNeighbours", "<password/><mode>gui</mode>", "<password/><mode>gui</mode>"},
    {"SecretAttributes", "<node vemra_password=\"p1\" name=\"n\" token='t1'/>",
     "<node vemra_password=\"******\" name=\"n\" token='******'/>"},
    {"SecretParameterEitherOrder",
     "<param value=\"c1\" name=\"tovakmgmtstationrwcommstr\"/><param name=\"ORVANEPLOVANLOGINPASSWD\" value=\"c2\"/>"
     "<param name=\"timeout\" value=\"30\"/>",
     "<param value=\"******\" name=\"tovakmgmtstationrwcommstr\"/><param name=\"ORVANEPLOVANLOGINPASSWD\" "
     "value=\"******\"/><param name=\"timeout\" value=\"30\"/>"},
    {"SecretConfigurationParameter",
     "<parameter name=\"TovakLocalhostRoCommStr\" value=\"c1\"/><parameter value=\"t\" name=\"admin_token\"/>"
     "<parameter name=\"port\" value=\"2381\"/>",
     "<parameter name=\"TovakLocalhostRoCommStr\" value=\"******\"/><parameter value=\"******\" "
     "name=\"admin_token\"/><parameter name=\"port\" value=\"2381\"/>"},
    {"LoginReplySessionId", "<japi><sessionId>abc</sessionId><session_id>abc</session_id></japi>",
     "<japi><sessionId>******</sessionId><session_id>******</session_id></japi>"},
    {"JsonStrings", "{\"Password\": \"p\\\"q\", \"user\": \"u\", \"nested\": {\"api_key\":\"k\"}}",
     "{\"Password\": \"******\", \"user\": \"u\", \"nested\": {\"api_key\":\"******\"}}"},
    {"AddressInBody", "<url>https://h:1/Session/abc123/complex/getnodes?session_id=abc123&x=1</url>",
     "<url>https://h:1/Session/******/complex/getnodes?session_id=******&x=1</url>"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LogMaskBody, ::testing::ValuesIn(k_bodyCases),
                         [](const ::testing::TestParamInfo<MaskCase> &info) { return std::string(info.param.name); });

// Edges of the masking rules: how tags, names, quotes, strings and addresses are cut out.
const MaskCase k_edgeCases[] = {
    {"LongSecretName",
     "<xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx_password>s"
     "</xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx_password><a>kept</a>",
     "<xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx_password>******"
     "</xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx_password><a>kept</a>"},
    {"KelvinSignClosesToken", "<token>t</to\xe2\x84\xaa" "en>kept", "<token>******</to\xe2\x84\xaa" "en>kept"},
    {"BlanksBeforeClosingBracket", "<password>s</PassWord \n\t>kept", "<password>******</PassWord \n\t>kept"},
    {"StrayBracketsBeforeTag", "a<b<1<password>s</password>c>d", "a<b<1<password>******</password>c>d"},
    {"NestedSecretEndsAtFirstClose", "<password><password>s</password>kept</password>",
     "<password>******</password>kept</password>"},
    {"PrefixedAndDottedNames", "<x.1:password>s</x.1:password><ns:key a='1'>k</ns:key>",
     "<x.1:password>******</x.1:password><ns:key a='1'>******</ns:key>"},
    {"ParamInCapitals", "<PARAM NAME=\"tovakdeftrapcommstr\" VALUE='v'/><param name=\"x\" value=\"kept\"/>",
     "<PARAM NAME=\"tovakdeftrapcommstr\" VALUE='******'/><param name=\"x\" value=\"kept\"/>"},
    {"UnclosedQuoteThenOtherQuote", "<n a=\"x b='1' token='t'/><m c=\"2\" password = \"p\">",
     "<n a=\"x b='1' token='******'/><m c=\"2\" password = \"******\">"},
    {"AttributeWithoutQuotes", "<n password=p token=\"t\"/>", "<n password=p token=\"******\"/>"},
    {"CutInsideTag", "<japi><password attr=\"x", "<japi><password attr=\"x"},
    {"CutAtOpeningTag", "<japi><password>", "<japi><password>******"},
    {"SecretTagWithoutClosing", "<password>s<next>kept?</next>", "<password>******"},
    {"JsonEscapesAndBreaks",
     "{\"a\\\"b\": \"c\", \"token\" : \"t\\\\\", \"secret\": \"x\\\ny\", \"pass\\u0077ord\": \"kept\"}",
     "{\"a\\\"b\": \"c\", \"token\" : \"******\", \"secret\": \"x\\\ny\", \"pass\\u0077ord\": \"kept\"}"},
    {"JsonPairAfterXmlQuotes", "<a b=\"x\">\"password\": \"p\"</a>", "<a b=\"x\">\"password\": \"******\"</a>"},
    {"EscapedQuotesWithoutEnd", "\"\\\"\\\"\\\"token\": \"t\"", "\"\\\"\\\"\\\"token\": \"******\""},
    {"SessionPathEdges", "/session//x/ /SE\xc5\xbfSION/id/ /session/a?b/ /session/id",
     "/session//x/ /SE\xc5\xbfSION/******/ /session/a?b/ /session/id"},
    {"SecretTagWithAttributesAfterShorterMask",
     "<token>a-long-token-value</token><password token=\"another-long-value\" a='b'>s</password>kept",
     "<token>******</token><password token=\"******\" a='b'>******</password>kept"},
    {"JsonColonsOutsidePairs", "<a>12:30</a> x:\"token\" \"token\"\n\t: \"t\" :",
     "<a>12:30</a> x:\"token\" \"token\"\n\t: \"******\" :"},
    {"SessionIdAmongOtherEquals", "<n id=\"1\" d=2>=session_iD=s&Session_Id=t id=",
     "<n id=\"1\" d=2>=session_iD=******&Session_Id=****** id="},
    {"TwoSessionSegments", "/session/S1/session/S2/x", "/session/******/session/******/x"},
    {"SessionSegmentsInARow",
     "/Session/a/SESSION/b/session/c/ /session/S1/session//x/ /session/id-long-1/session/id-long-2/",
     "/Session/******/SESSION/******/session/******/ /session/******/session//x/ /session/******/session/******/"},
    {"LongSessionIdsInARow", "/session/id-long-1/session/id-long-2/session/id-long-3/x",
     "/session/******/session/******/session/******/x"},
    {"SessionIdInsideMaskedPath", "/session/xsession_id=y/ session_id=a&session_id=b#c SESSION_ID= x",
     "/session/******/ session_id=******&session_id=******#c SESSION_ID=****** x"},
};

INSTANTIATE_TEST_SUITE_P(Edges, LogMaskBody, ::testing::ValuesIn(k_edgeCases),
                         [](const ::testing::TestParamInfo<MaskCase> &info) { return std::string(info.param.name); });

// Names are judged once per body and remembered: a secret after hundreds of distinct names
// is still masked, and every other element kept.
TEST(LogMaskBodyText, SecretAfterManyDistinctNames)
{
    QByteArray body;
    for (int i = 0; i < 300; ++i)
        body += "<n" + QByteArray::number(i) + ">v</n" + QByteArray::number(i) + ">";
    const QString kept = QString::fromLatin1(body);
    EXPECT_EQ(CLogMask::maskBody(body + "<password>s</password><n7>v</n7>"),
              kept + QStringLiteral("<password>******</password><n7>v</n7>"));
}

TEST(LogMaskBodyText, EndsAtTheFirstZeroByte)
{
    const char raw[] = "<mode>gui</mode>\0<password>x</password>";
    EXPECT_EQ(CLogMask::maskBody(QByteArray(raw, sizeof raw - 1)).toStdString(), "<mode>gui</mode>");
}

// Tag names are read in the order the document repeated them last: names that begin with, or
// are the beginning of, the name read there the time before are still told apart.
TEST(LogMaskBodyText, TagNamesInChangingOrder)
{
    const struct { const char *name; bool secret; } names[] = {
        {"pass", false}, {"password", true}, {"passwor", false}, {"password_hint", true}, {"key", true},
        {"keyboard", false}, {"a_key", true}, {"a_keys", false}, {"name", false}, {"names", false},
        {"n", false}, {"sessionid", true}, {"sessionid2", false}, {"node.password.x", true},
    };
    const int count = int(sizeof names / sizeof *names);
    std::mt19937 random(7);
    QByteArray body;
    QString expected;
    for (int i = 0; i < 600; ++i) {
        // Runs of one order, then another, then single changes.
        const auto &tag = names[i < 200 ? i % count : i < 400 ? (i * 5) % count : int(random() % count)];
        const QByteArray open = QByteArray("<") + tag.name + ">";
        const QByteArray close = QByteArray("</") + tag.name + ">";
        body += open + "v" + QByteArray::number(i) + close;
        expected += QString::fromLatin1(open) + (tag.secret ? QStringLiteral("******") : QStringLiteral("v") + QString::number(i)) +
                    QString::fromLatin1(close);
    }
    EXPECT_EQ(CLogMask::maskBody(body), expected);
}

// The passes after the markup are skipped for a body without their texts: a text that stands
// where a decoded piece of a long body ends is still found.
TEST(LogMaskBodyText, AddressesAndPairsAcrossPieceEdges)
{
    const struct { const char *text; const char *masked; } marks[] = {
        {"/session/id-1/", "/session/******/"},
        {"/SE\xc5\xbfSION/id-1/", "/SE\xc5\xbfSION/******/"},
        {"x&Session_Id=s1 ", "x&Session_Id=****** "},
        {"\"token\" \t: \"t1\"", "\"token\" \t: \"******\""},
    };
    for (const int edge : {16384, 32768}) {
        for (int offset = -14; offset <= 2; ++offset) {
            for (const auto &mark : marks) {
                const QByteArray filler(edge + offset, 'a');
                const QByteArray body = filler + mark.text + "<b>kept</b>";
                ASSERT_EQ(CLogMask::maskBody(body), QString::fromUtf8(filler + mark.masked + "<b>kept</b>"))
                    << edge + offset << " " << mark.text;
            }
        }
    }
}

// The markup pass masks in place and moves the text behind a mask up as it reads on: a later
// pass's text near the end of what is decoded, with a "<" behind it that moves it, is still
// found, however little the mask before it shortened the text.
TEST(LogMaskBodyText, LaterPassTextsMovedUpByTheMarkupPass)
{
    const struct { const char *text; int markAt; const char *masked; } marks[] = {
        {"\"token\": \"<1\"", 7, "\"token\": \"******\""},
        {"\"token\":\"<1\"", 7, "\"token\":\"******\""},
        {"&session_id=<1 ", 11, "&session_id=****** "},
    };
    for (const int secretLength : {7, 12, 25}) {
        const QByteArray secret = "<password>" + QByteArray(secretLength, 's') + "</password>";
        for (const int edge : {32768, 65536}) {
            for (int offset = -40; offset <= 4; ++offset) {
                for (const auto &mark : marks) {
                    // The mark (":" or "=") stands offset characters from the edge.
                    const QByteArray filler(edge + offset - mark.markAt - secret.size(), 'a');
                    const QByteArray body = secret + filler + mark.text + "<b>kept</b>";
                    ASSERT_EQ(CLogMask::maskBody(body), QStringLiteral("<password>******</password>") +
                                                            QString::fromLatin1(filler + mark.masked + "<b>kept</b>"))
                        << secretLength << " " << edge + offset << " " << mark.text;
                }
            }
        }
    }
}

// The markup pass reads a long body as it is decoded: a tag, an attribute or a secret element
// that stands where what is decoded so far ends is masked as in a short body, and so is a
// secret element far longer than one such read.
TEST(LogMaskBodyText, MarkupAcrossTheEndOfWhatIsDecoded)
{
    const QByteArray tail = "</a><password>s3cret</password><b c=\"1\" token=\"t\">kept</b><session_id>i</session_id>";
    const QString maskedTail = QStringLiteral(
        "</a><password>******</password><b c=\"1\" token=\"******\">kept</b><session_id>******</session_id>");
    for (const int edge : {32768, 49152, 65536}) {
        for (int offset = -100; offset <= 10; ++offset) {
            const QByteArray filler = "<a>" + QByteArray(edge + offset, 'x');
            ASSERT_EQ(CLogMask::maskBody(filler + tail, QStringLiteral("h ")),
                      QStringLiteral("h ") + QString::fromLatin1(filler) + maskedTail)
                << edge + offset;
        }
    }
    const QByteArray longSecret = "<x>1</x><token>" + QByteArray(300000, 'y') + "</token ><x>2</x><token>" +
                                  QByteArray(200000, 'z');
    EXPECT_EQ(CLogMask::maskBody(longSecret), QStringLiteral("<x>1</x><token>******</token ><x>2</x><token>******"));
}

// A long body is read in pieces: the text is still the one QString::fromUtf8 gives, whatever
// sequence, broken or whole, stands where a piece could end, and a byte order mark only at
// the very start is dropped.
TEST(LogMaskBodyText, ReadsUtf8AsTheStringDecoderDoes)
{
    const QByteArray sequences[] = {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xe2\x82", "\xc3", "\x80\x80",
                                    "\xff\xfe", "\xed\xa0\x80", "\xef\xbb\xbf", "\xf4\x90\x80\x80",
                                    QByteArray(5000, '\xc3') + QByteArray(5000, '\xa9')};
    for (const int boundary : {4096, 8192, 16384, 32768, 65536}) {
        for (int offset = -3; offset <= 1; ++offset) {
            for (const QByteArray &sequence : sequences) {
                const QByteArray body = QByteArray(boundary + offset, 'a') + sequence + "b" + sequence;
                ASSERT_EQ(CLogMask::maskBody(body), QString::fromUtf8(body))
                    << boundary + offset << " " << sequence.left(8).toHex().constData();
            }
        }
    }
    const QByteArray marked = "\xef\xbb\xbf" + QByteArray(70000, 'x') + "\xef\xbb\xbf\xc3\xa9";
    EXPECT_EQ(CLogMask::maskBody(marked), QString::fromUtf8(marked));
    EXPECT_EQ(CLogMask::maskBody(marked, QStringLiteral("h ")), QStringLiteral("h ") + QString::fromUtf8(marked));
}

// A body's addresses are masked in its own text, an address alone in a copy: both give the
// same text for ids shorter and longer than the mask, near and far from each other.
TEST(LogMaskBodyText, AddressesInTheBodyAsInAnAddressAlone)
{
    const char *const pieces[] = {"/session/", "/SESSION/", "/se\xc5\xbfsion/", "session_id=", "SESSION_ID=", "/",
                                  "?", "#", "&", " ", "\n", "=", "x", "\xc3\xa9", "\xe2\x84\xaa"};
    std::mt19937 random(34);
    for (int round = 0; round < 2000; ++round) {
        QByteArray body;
        const int count = 1 + int(random() % 40);
        for (int i = 0; i < count; ++i) {
            body += pieces[random() % (sizeof pieces / sizeof *pieces)];
            if (random() % 2)
                body += QByteArray(int(random() % 40), char('a' + random() % 26));
        }
        ASSERT_EQ(CLogMask::maskBody(body), CLogMask::maskUrl(QString::fromUtf8(body))) << body.constData();
    }
}

TEST(LogMaskUrl, MasksSessionIdsButNotFixedPaths)
{
    const struct { const char *input; const char *expected; } cases[] = {
        {"https://localhost:63002/Session/create", "https://localhost:63002/Session/create"},
        {"https://localhost:63002/session/getservicestatus", "https://localhost:63002/session/getservicestatus"},
        {"https://h:1/SESSION/id-1/getstatus", "https://h:1/SESSION/******/getstatus"},
        {"https://h:1/index.html?mode=gui&SESSION_ID=id-1&lang=en", "https://h:1/index.html?mode=gui&SESSION_ID=******&lang=en"},
        {"Invalid URL: https://h:1/session/id-1/x", "Invalid URL: https://h:1/session/******/x"},
        {"/session/S1/session/S2/x", "/session/******/session/******/x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CLogMask::maskUrl(QString::fromLatin1(c.input)).toStdString(), c.expected) << c.input;
}

} // namespace

namespace {

// Bodies of nothing but short secrets, each hidden by a longer mask, for every pass.
struct GrowingBody
{
    const char *name;
    const char *head;
    const char *unit;
    const char *tail;
};

const GrowingBody k_growingBodies[] = {
    {"SecretAttributes", "<a ", "key=\"\"", ">"},
    {"SecretElements", "", "<key></key>", ""},
    {"JsonPairs", "{", "\"key\":\"\",", "\"x\":1}"},
    {"SessionPaths", "", "/session/a", "/"},
    {"SessionQueries", "", "session_id=&", ""},
    {"EveryPass", "<a key=\"\">", "<key></key>\"key\":\"\" /session/a/ session_id= ", "</a>"},
};

QByteArray growingBody(const GrowingBody &shape, int units)
{
    return shape.head + QByteArray(shape.unit).repeated(units) + shape.tail;
}

} // namespace

// A masked body at most doubles, and one that would outgrow the limit, by one character, is
// not made: the heading and a line saying the body is too large to log are logged instead.
TEST(LogMaskBodyText, MaskedTextLongerThanItsLimitIsNotMade)
{
    const QString prefix = QStringLiteral("\nresponse: \n ");
    for (const GrowingBody &shape : k_growingBodies) {
        SCOPED_TRACE(shape.name);
        const QByteArray body = growingBody(shape, 3000);
        const QString masked = CLogMask::maskBody(body, prefix);
        ASSERT_FALSE(masked.contains(QStringLiteral("too large")));
        EXPECT_GT(masked.size(), prefix.size() + body.size());
        EXPECT_LE(masked.size(), prefix.size() + 2 * body.size());
        {
            const TarvoLimits::CLimitOverride limit(TarvoLimits::g_maskedTextChars, masked.size());
            EXPECT_EQ(CLogMask::maskBody(body, prefix), masked);
        }
        const TarvoLimits::CLimitOverride limit(TarvoLimits::g_maskedTextChars, masked.size() - 1);
        EXPECT_EQ(CLogMask::maskBody(body, prefix).toStdString(),
                  (prefix + QStringLiteral("The body of %1 bytes is too large to log.").arg(body.size()))
                      .toStdString());
    }
}

// No body, or one cut at its first byte, is nothing to mask, not one too large to log.
TEST(LogMaskBodyText, EmptyBodyIsNoTooLargeOne)
{
    for (const QByteArray &body : {QByteArray(), QByteArray("\0<password>s</password>", 24)}) {
        EXPECT_EQ(CLogMask::maskBody(body).toStdString(), "");
        EXPECT_EQ(CLogMask::maskBody(body, QStringLiteral("\nresponse: \n ")).toStdString(), "\nresponse: \n ");
    }
}

// At the reply limit, a body of the shortest secrets is logged masked.
TEST(LogMaskBodyText, BodyOfShortSecretsAtTheReplyLimitIsLogged)
{
    const GrowingBody &shape = k_growingBodies[0];
    const int units = ((256 << 20) - 4) / 6;
    const QByteArray body = growingBody(shape, units);
    const QString masked = CLogMask::maskBody(body, QStringLiteral("\n "));
    EXPECT_EQ(masked.size(), 2 + body.size() + 6 * units);
    EXPECT_TRUE(masked.endsWith(QStringLiteral("key=\"******\"key=\"******\">")));
}
