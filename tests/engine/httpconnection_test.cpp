#include <gtest/gtest.h>
#include <curl/curl.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <string>
#include <vector>

#include "commands/replyentries.h"
#include "commands/replytext.h"
#include "datamodel/jintent.h"
#include "datamodel/limits.h"
#include "engine/httpconnection.h"
#include "engine/logmask.h"
#include "enginetestbed.h"
#include "runtime/global.h"
#include "support/namedrow.h"

using namespace enginetest;

namespace {

// Cleanup without init must be harmless; init then cleanup leaves libcurl usable again.
TEST(HttpConnectionGlobal, CleanupWithoutInitAndRepeatedInit)
{
    TarvoBinary::CGlobal::cleanUpTransferLibrary();
    EXPECT_EQ(TarvoBinary::CGlobal::initTransferLibrary(), 0);
    CURL *h = curl_easy_init();
    ASSERT_NE(h, nullptr);
    curl_easy_cleanup(h);
    TarvoBinary::CGlobal::cleanUpTransferLibrary();
}

// A case's text with "%PORT%" standing for the engine's SSL port.
QString withPort(const char *text, const CEngineTestBed &bed)
{
    return QString::fromLatin1(text).replace(QLatin1String("%PORT%"), QString::number(bed.port()));
}

const char *const k_okBody = "<japi><jcode>0</jcode><jmessage>fine</jmessage></japi>";

// One exchange through a fresh bed. scenarioJson is read when startStandin is true; otherwise the
// port has no listener and the connection is refused.
struct ResultCase
{
    const char *name;
    const char *method;       // "post" or "get"
    bool startStandin;
    const char *scenarioJson; // routes under "/session/s1/complex/step"; %PORT% is the SSL port
    const char *extraSetting; // "group/key=value" or empty
    int expected;
    const char *logLine;      // a text the log must hold
};

using testsupport::operator<<;

class HttpConnectionResult : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(HttpConnectionResult, MatchesTheTransferOutcome)
{
    const ResultCase &c = GetParam();
    CEngineTestBed bed;
    const QString setting = QString::fromLatin1(c.extraSetting);
    // Splits at the first =, so HTTP/skip_tls_verification=true gives the key
    // HTTP/skip_tls_verification and the value true, and a value may itself hold an =.
    if (!setting.isEmpty())
        bed.setSetting(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    if (c.startStandin) {
        ASSERT_TRUE(bed.startStandin(QJsonDocument::fromJson(withPort(c.scenarioJson, bed).toLatin1()).object()));
    }
    const CProbeRun run = bed.probe({QString::fromLatin1(c.method), bed.url(QStringLiteral("/session/s1/complex/step")),
                                     QStringLiteral("<japi><mode>gui</mode></japi>")});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText.constData();
    EXPECT_EQ(result(run), c.expected);
    EXPECT_TRUE(bed.log().contains(withPort(c.logLine, bed))) << bed.log().toStdString();
}

// The error numbers in the log texts are libcurl's own codes: 7 no connection, 18 a reply cut
// short, 52 no reply, 60 a certificate that failed the check. The refused POST adds a hint about
// ports, the GET does not; the GET's text stops before the port number, which changes from run to
// run. A 302 turns the POST into a GET, which is why the route of /final names GET.
const ResultCase k_resultCases[] = {
    {"Success", "post", true, R"({"routes":[{"path":"/session/*/complex/step","replies":{"body":"<japi><jcode>0</jcode></japi>"}}]})",
     "", 0, "response:\n<japi><jcode>0</jcode></japi>"},
    {"RefusedPortPost", "post", false, "", "", 3,
     "Couldn't connect to server)\nPlease check whether the server is running or specified ports are blocked.."},
    {"RefusedPortGetHasNoHint", "get", false, "", "", 3,
     "Warning: HTTPConnectionError: WriteHttpData: Communication finished with error 7 : Couldn't connect to server. "
     "Extended error 0 (Failed to connect to localhost port "},
    {"Status401Post", "post", true,
     R"({"routes":[{"path":"/session/*/complex/step","replies":{"status":401,"body":"<japi><jcode>401</jcode></japi>"}}]})",
     "", 2, "Warning: HTTPConnectionError: Unable to open HTTP connection. HTTP return code: 401."},
    {"Status401Get", "get", true,
     R"({"routes":[{"method":"GET","path":"/session/*/complex/step","replies":{"status":401,"body":"<japi/>"}}]})",
     "", 2, "Warning: HTTPConnectionError: Unable to open HTTP connection.  HTTP return code: 401."},
    {"ClosedMidReply", "post", true,
     R"({"routes":[{"path":"/session/*/complex/step","replies":{"fault":"close_mid_reply","body":"<japi><jcode>0</jcode><data>0123456789</data></japi>"}}]})",
     "", 6, "Communication finished with error 18"},
    {"ClosedWithoutReply", "post", true,
     R"({"routes":[{"path":"/session/*/complex/step","replies":{"fault":"close_without_reply","delay_ms":300}}]})",
     "", 6, "Communication finished with error 52"},
    {"CertificateForAnotherHost", "post", true, R"({"tls":"wrong_host"})", "", 6, "Communication finished with error 60"},
    {"ExpiredCertificate", "post", true, R"({"tls":"expired"})", "", 6, "Communication finished with error 60"},
    {"UntrustedCertificate", "post", true, R"({"tls":"untrusted"})", "", 6, "Communication finished with error 60"},
    {"VerificationTurnedOffBySetting", "post", true, R"({"tls":"untrusted"})", "HTTP/skip_tls_verification=true", 0,
     "Warning: TLS verification of engine connections is turned off"},
    {"RedirectToHttpRefused", "post", true,
     R"({"routes":[{"path":"/session/*/complex/step","replies":{"status":302,"headers":{"Location":"http://127.0.0.1:%PORT%/plain"}}}]})",
     "", 6, "Redirect to http://127.0.0.1:%PORT%/plain refused: not the same scheme, host and port"},
    {"RedirectToHttpsFollowed", "post", true,
     R"({"routes":[{"path":"/session/*/complex/step","replies":{"status":302,"headers":{"Location":"https://localhost:%PORT%/final"}}},
                   {"method":"GET","path":"/final","replies":{"body":"<japi><jcode>0</jcode></japi>"}}]})",
     "", 0, "response:\n<japi><jcode>0</jcode></japi>"},
};

// gtest takes just letters, digits and underscores in such names, so the rows carry no blanks.
INSTANTIATE_TEST_SUITE_P(Cases, HttpConnectionResult, ::testing::ValuesIn(k_resultCases),
                         [](const ::testing::TestParamInfo<ResultCase> &info) { return std::string(info.param.name); });

// A certificate or host-name failure is explained once on the console with libcurl's reason,
// which the log's failure line carries too; other failures print nothing.
TEST(HttpConnectionCertificate, ReasonOnTheConsoleOnceAndInTheLog)
{
    const struct { const char *tls; const char *reason; } cases[] = {
        {"expired", "SSL certificate problem: certificate has expired"},
        {"wrong_host", "SSL: no alternative certificate subject name matches target host name 'localhost'"},
        {"untrusted", "SSL certificate problem: self-signed certificate"},
        {nullptr, nullptr}, // nothing listens
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.tls ? c.tls : "refused");
        CEngineTestBed bed;
        // The row without a certificate starts no engine and gets a refused connection instead.
        if (c.tls) {
            ASSERT_TRUE(bed.startStandin(QJsonObject{{"tls", c.tls}})) << name.toStdString();
        }
        // One run makes a POST and then a GET, so the failure happens twice in the same process.
        // Both results are 6 and the log has the reason twice, but the console shows it once.
        const CProbeRun run = bed.probe({QStringLiteral("postget"), bed.url(QStringLiteral("/Session/create")), QString()});
        const QString console = QString::fromUtf8(run.stdoutText);
        if (!c.reason) {
            EXPECT_FALSE(console.contains(QStringLiteral("Error:"))) << console.toStdString();
            continue;
        }
        const QString reason = QString::fromLatin1(c.reason);
        EXPECT_EQ(result(run, 0), 6) << name.toStdString();
        EXPECT_EQ(result(run, 1), 6) << name.toStdString();
        // The brace after the newline is the start of the probe's result object, so nothing else
        // was printed in between.
        EXPECT_TRUE(console.startsWith(QStringLiteral("Error: the engine's certificate could not be verified: %1. See the README "
                                                      "on the engine certificate.\n{").arg(reason)))
            << console.toStdString();
        EXPECT_EQ(console.count(QStringLiteral("could not be verified")), 1) << name.toStdString();
        EXPECT_EQ(bed.log().count(QStringLiteral("Communication finished with error 60 : SSL peer certificate or SSH remote key "
                                                 "was not OK. Extended error 0 (%1).").arg(reason)), 2)
            << bed.log().toStdString();
    }
}

// A transfer that receives nothing for the stall limit ends as a time-out (shortened to two
// seconds here), whether the engine never answers or stops midway; a large reply that keeps
// flowing for longer than the limit arrives whole.
TEST(HttpConnectionStall, SilenceEndsTheTransferFlowDoesNot)
{
    // About 64 KiB of reply. Sent 4096 bytes at a time it needs 17 pieces with 400 ms between
    // them, some 6.4 s in total: longer than the limit of 2 s, yet no single gap comes near it.
    const QString large = QStringLiteral("<japi><jcode>0</jcode><data>%1</data></japi>").arg(QString(64 * 1024, QLatin1Char('x')));
    const QJsonObject slowly{{"bytes", 4096}, {"pause_ms", 400}};
    // The first 1024 bytes arrive, then a pause far beyond the limit.
    const QJsonObject stalls{{"bytes", 1024}, {"pause_ms", 60000}};
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"routes", QJsonArray{
        route("POST", "/never", QJsonArray{QJsonObject{{"delay_ms", 60000}}}),
        route("POST", "/stalls", QJsonArray{QJsonObject{{"body", large}, {"pace", stalls}}}),
        route("POST", "/slowly", QJsonArray{QJsonObject{{"body", large}, {"pace", slowly}}}),
        route("GET", "/never", QJsonArray{QJsonObject{{"delay_ms", 60000}}})}}}));
    const struct { const char *name; const char *method; const char *path; int expected; } cases[] = {
        {"never answers", "post", "/never", 5},
        {"stalls mid-reply", "post", "/stalls", 5},
        {"GET never answered", "get", "/never", 3},
        {"large reply flowing slowly", "post", "/slowly", 0},
    };
    for (const auto &c : cases) {
        const CProbeRun run = bed.probe({QStringLiteral("-stall-seconds"), QStringLiteral("2"), QString::fromLatin1(c.method),
                                         bed.url(QString::fromLatin1(c.path)), QString()});
        EXPECT_EQ(result(run), c.expected) << c.name;
        if (c.expected == 0) {
            EXPECT_EQ(response(run), large) << c.name;
        }
    }
    const QString log = bed.log();
    // Both unanswered requests log extended error 0, as no HTTP status came, but the count is 1
    // because the GET lacks the hint on the next line.
    EXPECT_EQ(log.count(QStringLiteral("error 28 : Timeout was reached. Extended error 0 (Operation too slow. Less than 1 "
                                       "bytes/sec transferred the last 2 seconds)\nPlease check whether the server")), 1)
        << log.toStdString();
    // Here the status 200 had arrived before the silence.
    EXPECT_EQ(log.count(QStringLiteral("error 28 : Timeout was reached. Extended error 200 (Operation too slow.")), 1)
        << log.toStdString();
}

// The write callback keeps a reply up to the limit, counted from where the reply begins in
// the caller's buffer, and refuses the chunk that would pass it.
TEST(HttpConnectionReplyLimit, CallbackTakesChunksUpToTheLimit)
{
    const TarvoLimits::CLimitOverride lowered(TarvoLimits::g_replyBytes, 10);
    // Refusal is by whole chunk: after 01234, the six bytes of 567890 would make 11, so none of
    // them is kept and the buffer stays at 01234. In the row with earlier text the buffer grows to
    // 22 bytes, but the 12 before the reply are not counted.
    const struct {
        const char *name;
        const char *before; // the caller's buffer before the reply
        std::vector<std::string> chunks;
        const char *after; // the buffer after the reply
        bool tooLarge;
    } rows[] = {
        {"below the limit", "", {"abc", "def"}, "abcdef", false},
        {"exactly the limit", "", {"01234", "56789"}, "0123456789", false},
        {"one byte over", "", {"01234", "567890"}, "01234", true},
        {"one chunk over", "", {"0123456789a"}, "", true},
        {"earlier text does not count", "earlier text", {"0123456789"}, "earlier text0123456789", false},
        {"an empty chunk", "", {""}, "", false},
    };
    for (const auto &row : rows) {
        QByteArray buffer(row.before);
        // The second value is where the reply begins, the third the flag that the callback sets on
        // refusal. The size has to be taken before the first chunk is added.
        TarvoBinary::CHttpConnection::CReplySink sink{&buffer, buffer.size(), false};
        bool refused = false;
        for (const std::string &chunk : row.chunks) {
            // The callback takes a pointer to non-const bytes, as libcurl's signature has it, so
            // it gets a copy.
            std::string bytes = chunk;
            const size_t taken = TarvoBinary::CHttpConnection::writeToString(bytes.data(), 1, bytes.size(), &sink);
            // libcurl treats a count other than the one it offered as a write error, which ends
            // the transfer. An empty chunk returns 0 of 0 and is no refusal.
            refused = refused || taken != bytes.size();
        }
        EXPECT_EQ(buffer, QByteArray(row.after)) << row.name;
        EXPECT_EQ(sink.tooLarge, row.tooLarge) << row.name;
        EXPECT_EQ(refused, row.tooLarge) << row.name;
    }
}

// At the limit in force a reply is read whole and one byte more is refused. A reply of the
// limit's size whose every byte widens the most (an invalid byte is U+FFFD, three bytes in
// UTF-8) is masked and logged whole: neither its text nor its log entry outgrows what its
// container holds.
TEST(HttpConnectionReplyLimit, AReplyOfTheLimitsSizeIsReadMaskedAndLoggedWhole)
{
    using TarvoBinary::CHttpConnection;
    // The sizes below hold for the real limit, so a lowered one still in force has to stop the
    // test here.
    ASSERT_EQ(TarvoLimits::g_replyBytes.value(), TarvoLimits::k_replyBytes);
    const qint64 limit = TarvoLimits::k_replyBytes;
    // 256 MiB is 268,435,456 bytes. A changed limit fails here first, before the sums below are
    // put to use.
    ASSERT_EQ(limit, qint64(256) << 20);
    QByteArray reply;
    {
        // The byte 0xff occurs nowhere in valid UTF-8, so each one turns into a replacement
        // character. Sixteen chunks of 16 MiB end exactly on the limit; with a chunk size that
        // does not divide it, the last chunk would be refused.
        std::string chunk(16 << 20, '\xff');
        CHttpConnection::CReplySink sink{&reply, 0, false};
        for (qint64 read = 0; read < limit; read += qint64(chunk.size()))
            ASSERT_EQ(CHttpConnection::writeToString(chunk.data(), 1, chunk.size(), &sink), chunk.size());
        EXPECT_EQ(reply.size(), limit);
        EXPECT_FALSE(sink.tooLarge);
        char oneMore = '>';
        EXPECT_EQ(CHttpConnection::writeToString(&oneMore, 1, 1, &sink), 0u);
        EXPECT_TRUE(sink.tooLarge);
        EXPECT_EQ(reply.size(), limit);
    }

    const QString heading = QStringLiteral("\nresponse: \n ");
    // Each invalid byte becomes one character, so the entry is as long as the heading and the
    // reply together.
    QString entry = TarvoBinary::CLogMask::maskBody(reply, heading);
    // Gives the memory back before the next large step; squeeze() lets go of capacity that clear()
    // may keep.
    reply.clear();
    reply.squeeze();
    ASSERT_EQ(entry.size(), heading.size() + limit);
    EXPECT_EQ(entry.back(), QChar(QChar::ReplacementCharacter));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.log"));
    CLogger logger(QStringLiteral("Global"), 1);
    logger.setStyle(3);
    logger.setDebug(true);
    ASSERT_TRUE(logger.init());
    ASSERT_TRUE(logger.addLogFile(path, QStringLiteral("t")));
    // What addLogFile() has already put into the file is taken off, so that the entry alone is
    // measured.
    const qint64 banner = QFileInfo(path).size();
    // With three bytes for each replacement character the file has to grow by at least 805,306,368
    // bytes, plus 1,073,741 for the line ends.
    logger.log(path, 3, QByteArray("httpconnection.cpp"), 1, entry);
    entry.clear();
    // Three bytes a character, and a line of its own for every 250 of them.
    EXPECT_GE(QFileInfo(path).size() - banner, 3 * limit + limit / 250) << "the entry was not written whole";
    QFile::remove(path);

    // The reply's tree: the text of one element as long as the reply allows.
    const QByteArray open("<japi><jcode>0</jcode><data>");
    const QByteArray close("</data></japi>");
    // The tags take 28 and 14 bytes, which leaves 268,435,414 for the text.
    reply = open + QByteArray(int(limit) - open.size() - close.size(), 'x') + close;
    ASSERT_EQ(reply.size(), limit);
    const JSharedPtr tree = TarvoBinary::readReplyTree(reply);
    // Dropped before the tree is read, so the text found below is held by the tree itself.
    reply.clear();
    reply.squeeze();
    ASSERT_TRUE(tree);
    EXPECT_EQ(TarvoBinary::replyText(tree, QStringLiteral("data")).size(), limit - open.size() - close.size());
}

// A reply beyond the limit (lowered here) is not read: the exchange is a transfer failure,
// the buffer keeps nothing of it, and one line names the limit in force on the console and in
// the log.
TEST(HttpConnectionReplyLimit, ReplyBeyondTheLimitIsATransferFailure)
{
    const int limit = 1024 * 1024;
    const QString wrapper = QStringLiteral("<japi><jcode>0</jcode><data>%1</data></japi>");
    // The marker %1 is two characters that do not stay: 44 - 2 = 42 bytes of wrapping leave
    // 1,048,534 for the filler. One more makes the smallest reply that is too large.
    const int filler = limit - (wrapper.size() - 2);
    const QString body = wrapper.arg(QString(filler, QLatin1Char('x')));
    const QString bigger = wrapper.arg(QString(filler + 1, QLatin1Char('x')));
    ASSERT_EQ(body.size(), limit);
    const QString line = QStringLiteral("Error: the engine's reply of more than 1 MiB is too large to read.");
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"routes", QJsonArray{
        route("POST", "/big", QJsonArray{QJsonObject{{"body", body}}}),
        route("POST", "/bigger", QJsonArray{QJsonObject{{"body", bigger}}}),
        route("GET", "/bigger", QJsonArray{QJsonObject{{"body", bigger}}})}}}));
    const struct { const char *name; const char *method; const char *path; int expected; } cases[] = {
        {"POST of the limit's size", "post", "/big", 0},
        {"POST one byte over", "post", "/bigger", 6},
        {"GET one byte over", "get", "/bigger", 6},
    };
    // Counted in the loop, so the log checks below follow when a row is added.
    int refusals = 0;
    for (const auto &c : cases) {
        // The limit is lowered in the probe by an argument, since an override made here would stay
        // in this process.
        const CProbeRun run = bed.probe({QStringLiteral("-reply-limit"), QString::number(limit),
                                         QString::fromLatin1(c.method), bed.url(QString::fromLatin1(c.path)), QString()});
        EXPECT_EQ(result(run), c.expected) << c.name;
        const QString console = QString::fromUtf8(run.stdoutText);
        if (c.expected == 0) {
            EXPECT_EQ(response(run), body) << c.name;
            EXPECT_FALSE(console.contains(line)) << c.name;
            continue;
        }
        ++refusals;
        // The callback leaves earlier chunks in the buffer, as the table of chunks shows, so the
        // empty response means that they are removed once the transfer has failed.
        EXPECT_EQ(response(run), QString()) << c.name;
        EXPECT_TRUE(console.startsWith(line + QLatin1Char('\n'))) << c.name << ": " << console.toStdString();
        EXPECT_EQ(console.count(line), 1) << c.name;
    }
    const QString log = bed.log();
    const QStringList errorLines = log.split(QLatin1Char('\n')).filter(line);
    EXPECT_EQ(errorLines.size(), refusals) << log.toStdString();
    for (const QString &logged : errorLines)
        EXPECT_TRUE(logged.startsWith(QStringLiteral("[ERROR] :: "))) << logged.toStdString();
    // Error 23 is libcurl's write error, the result of the callback taking fewer bytes than it was
    // offered.
    EXPECT_EQ(log.count(QStringLiteral("Communication finished with error 23 : Failed writing received data to disk/application.")),
              refusals)
        << log.toStdString();
}

// One redirect scenario for a POST to the step address. With finalReplies at 5 the route redirects
// five times and then answers; with -1 it never gives an answer of its own, and the final reply
// has to come from /final, if at all.
struct RedirectCase
{
    const char *name;
    const char *location;    // %PORT% is the SSL port
    int status;
    int finalReplies;        // how many redirects the route answers before its final reply (-1: always)
    int expected;
    int requests;            // recorded by the engine
    const char *logLine;     // a text the log must hold
    const char *logLacks;    // a text it must not hold
};

class HttpConnectionRedirect : public ::testing::TestWithParam<RedirectCase>
{
};

// Redirects are followed within the engine addressed (same scheme, host and port), at most
// five of them; the request is never handed to another address.
TEST_P(HttpConnectionRedirect, FollowedOnlyToTheSameOrigin)
{
    const RedirectCase &c = GetParam();
    CEngineTestBed bed;
    const QString location = withPort(c.location, bed);
    // The body of the redirect itself is a marker: the log of the first row must not hold it, and
    // the caller has to get the final body instead.
    const QJsonObject redirect{{"status", c.status}, {"body", "moved"}, {"headers", QJsonObject{{"Location", location}}}};
    const QJsonObject final{{"body", "<japi><jcode>0</jcode><where>final</where></japi>"}};
    QJsonArray stepReplies;
    // For -1 a single redirect is listed, and the engine repeats its last reply: in the self-loop
    // row six requests are answered from that one entry.
    for (int i = 0; i < (c.finalReplies < 0 ? 1 : c.finalReplies); ++i)
        stepReplies.append(redirect);
    if (c.finalReplies >= 0)
        stepReplies.append(final);
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"routes", QJsonArray{route("POST", "/session/s1/complex/step", stepReplies),
                                                                    route("POST", "/final", QJsonArray{final})}}}));
    const QString body = QStringLiteral("<japi><password>pw</password></japi>");
    const CProbeRun run = bed.probe({QStringLiteral("post"), bed.url(QStringLiteral("/session/s1/complex/step")), body});
    EXPECT_EQ(result(run), c.expected);
    if (c.expected == 0) {
        EXPECT_EQ(response(run), final.value(QStringLiteral("body")).toString());
    }
    const QList<QJsonObject> requests = bed.requests();
    EXPECT_EQ(requests.size(), c.requests);
    // Codes 307 and 308 keep method and body, unlike the 302 of the earlier table, so each request
    // must be the same POST. The Host header shows that it was addressed to this engine.
    for (const QJsonObject &request : requests) {
        EXPECT_EQ(request.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        EXPECT_EQ(request.value(QStringLiteral("body")).toString(), body);
        EXPECT_EQ(request.value(QStringLiteral("headers")).toObject().value(QStringLiteral("Host")).toString(),
                  QStringLiteral("localhost:%1").arg(bed.port()));
    }
    const QString log = bed.log();
    EXPECT_TRUE(log.contains(withPort(c.logLine, bed))) << log.toStdString();
    if (c.logLacks) {
        EXPECT_FALSE(log.contains(QString::fromLatin1(c.logLacks))) << log.toStdString();
    }
}

const RedirectCase k_redirectCases[] = {
    {"SameOrigin307RepeatsThePost", "https://localhost:%PORT%/final", 307, -1, 0, 2, "<where>final</where>", "moved"},
    {"RelativeLocation308", "/final", 308, -1, 0, 2, "<where>final</where>", nullptr},
    {"AnotherHostRefused", "https://127.0.0.2:%PORT%/final?token=abc#part", 307, -1, 6, 1,
     "Redirect to https://127.0.0.2:%PORT%/final refused: not the same scheme, host and port", "token=abc"},
    {"AnotherPortRefused", "https://localhost/final", 308, -1, 6, 1,
     "Warning: HTTPConnectionError: Redirect refused. HTTP return code: 308.", nullptr},
    {"FiveRedirectsFollowed", "/session/s1/complex/step", 307, 5, 0, 6, "<where>final</where>", nullptr},
    {"SelfLoopEndsAfterFive", "/session/s1/complex/step", 307, -1, 6, 6,
     "Communication finished with error 47 : Number of redirects hit maximum amount. Extended error 307", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, HttpConnectionRedirect, ::testing::ValuesIn(k_redirectCases),
                         [](const ::testing::TestParamInfo<RedirectCase> &info) { return std::string(info.param.name); });

// A listener that never accepts: only the connect phase is limited, POST says 5, GET 3.
TEST(HttpConnectionTimeout, PostReportsTimeoutGetReportsConnectError)
{
    // No engine is started; the bed gives the probe its directory and log.
    CEngineTestBed bed;
    CSilentListener listener;
    const QString url = QStringLiteral("https://127.0.0.1:%1/Session/create").arg(listener.port());
    // The handshake never completes, so the one-second connect limit ends both runs.
    const CProbeRun post = bed.probe({QStringLiteral("-connect-timeout"), QStringLiteral("1"), QStringLiteral("post"), url, QString()});
    const CProbeRun get = bed.probe({QStringLiteral("-connect-timeout"), QStringLiteral("1"), QStringLiteral("get"), url, QString()});
    EXPECT_EQ(result(post), 5);
    EXPECT_EQ(result(get), 3);
    const QString log = bed.log();
    // The text is checked in two parts because the port and the milliseconds between them vary.
    EXPECT_TRUE(log.contains(QStringLiteral("error 28 : Timeout was reached. Extended error 0 (Failed to connect to 127.0.0.1 port ")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" ms: Timeout was reached)\nPlease check whether the server is running")))
        << log.toStdString();
}

TEST(HttpConnectionAddress, BadAddressesAreRefusedBeforeAnyTransfer)
{
    // The third row has a host but no scheme and still gets the warning about a missing host.
    const struct { const char *name; const char *url; const char *warning; } cases[] = {
        {"empty", "", "Warning: Invalid URL"},
        {"no host", "https://", "Warning: No host address provided for Http object."},
        {"no scheme", "//localhost:1/x", "Warning: No host address provided for Http object."},
        {"unparsable", "https://[::1/x", "Warning: Invalid URL"},
    };
    for (const auto &c : cases) {
        // A bed per row keeps the logs apart, since each row looks for its own warning.
        CEngineTestBed bed;
        const CProbeRun run = bed.probe({QStringLiteral("post"), QString::fromLatin1(c.url), QStringLiteral("<japi/>")});
        EXPECT_EQ(result(run), 1) << c.name;
        EXPECT_EQ(response(run), QString()) << c.name;
        const QString log = bed.log();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.warning))) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("Warning: HTTPConnectionError: Invalid URL: %1.").arg(QString::fromLatin1(c.url))))
            << c.name;
        // The heading of a logged request must be missing, which shows that the address was turned
        // away first.
        EXPECT_FALSE(log.contains(QStringLiteral("\nurl: "))) << c.name;
    }
}

TEST(HttpConnectionHandle, NoHandleIsASetupErrorAndLeavesTheBufferAlone)
{
    CEngineTestBed bed;
    // The results hold the POST first, then the GET. Both give 4, and the GET's buffer keeps the
    // text it had before the call.
    const CProbeRun run = bed.probe({QStringLiteral("nohandle"), bed.url(QStringLiteral("/Session/create"))});
    EXPECT_EQ(result(run, 0), 4);
    EXPECT_EQ(result(run, 1), 4);
    EXPECT_EQ(response(run, 1), QStringLiteral("untouched"));
    const QString log = bed.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Warning: HTTPConnectionError: Error: Failed to send post request to https://")));
    EXPECT_TRUE(log.contains(QStringLiteral("Warning: HTTPConnectionError: Error: Failed to send get request to https://")));
}

// What goes on the wire: the fixed headers and user agent, a fresh connection per request,
// the body unchanged; a GET after a POST on one object carries no body.
TEST(HttpConnectionWire, FixedHeadersAndAGetWithoutBody)
{
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin());
    const QString body = QStringLiteral("<japi><mode>gui</mode><nodes><node><ip>192.0.2.1</ip></node></nodes></japi>");
    const CProbeRun run = bed.probe({QStringLiteral("postget"), bed.url(QStringLiteral("/session/getservicestatus")), body});
    EXPECT_EQ(result(run, 0), 0);
    EXPECT_EQ(result(run, 1), 0);
    const QList<QJsonObject> requests = bed.requests();
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject post = requests.at(0);
    const QJsonObject headers = post.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(post.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    EXPECT_EQ(headers.value(QStringLiteral("Content-Type")).toString(), QStringLiteral("text/xml"));
    EXPECT_EQ(headers.value(QStringLiteral("Accept")).toString(), QStringLiteral("text/xml"));
    EXPECT_EQ(headers.value(QStringLiteral("User-Agent")).toString(),
              QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)"));
    EXPECT_FALSE(headers.contains(QStringLiteral("Cookie")));
    // The body is parsed rather than compared as text, which shows that the engine received
    // well-formed XML with the nodes still in it.
    const JSharedPtr sent = CJIntent::fromXmlString(post.value(QStringLiteral("body")).toString());
    ASSERT_TRUE(sent);
    bool found = false;
    EXPECT_EQ(sent->getString(QStringLiteral("mode"), found), QStringLiteral("gui"));
    EXPECT_TRUE(sent->getIntent(QStringLiteral("nodes"), found));
    const QJsonObject get = requests.at(1);
    EXPECT_EQ(get.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    // Options set on a libcurl handle stay until changed, so a body left from the POST would show
    // up here.
    EXPECT_EQ(get.value(QStringLiteral("body")).toString(), QString());
    EXPECT_EQ(get.value(QStringLiteral("headers")).toObject().value(QStringLiteral("User-Agent")).toString(),
              headers.value(QStringLiteral("User-Agent")).toString());
}

// A canary secret in every secret form of the request, the reply and the address must
// reach the engine and the caller unchanged and appear nowhere in the log.
TEST(HttpConnectionMasking, CanaryNeverReachesTheLog)
{
    // A text that appears nowhere else, so one search of the log finds a leak from whichever
    // place.
    const QString canary = QStringLiteral("Canary-7f3a9c");
    // Forms of a secret in a reply: element text, an element with an attribute, an attribute
    // value, JSON inside an element with and without a blank after the colon, and an address with
    // the id in its path and its query. One arg() call fills in each %1.
    const QString replyBody = QStringLiteral(
        "<japi><jcode>0</jcode><sessionId>%1</sessionId><switch_password>%1</switch_password>"
        "<Vcenter_Password type=\"plain\">%1</Vcenter_Password><node ebrin_password=\"%1\"/>"
        "<json>{\"proxy_password\": \"%1\", \"api_token\":\"%1\"}</json>"
        "<link>https://localhost/Session/%1/complex/x?session_id=%1</link></japi>").arg(canary);
    CEngineTestBed bed;
    QJsonObject reply{{"body", replyBody}};
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"routes", QJsonArray{route("POST", "/session/*/complex/*", QJsonArray{reply})}}}));
    // Forms in a request: upper-case and hyphenated names, an element with an attribute, and param
    // pairs where the value stands after or before the name that marks it as secret.
    const QString body = QStringLiteral(
        "<japi><password>%1</password><KEY>%1</KEY><su_password user=\"root\">%1</su_password>"
        "<sshkeyfile_passphrase>%1</sshkeyfile_passphrase><lunvar_encryption_key>%1</lunvar_encryption_key>"
        "<orvanesc-entitlement-token>%1</orvanesc-entitlement-token><switch_enable>%1</switch_enable>"
        "<param name=\"tovaktrapdestinationcommstr\" value=\"%1\"/><param value=\"%1\" name=\"orvaneplovanloginpasswd\"/>"
        "</japi>").arg(canary);
    const QString url = bed.url(QStringLiteral("/Session/%1/complex/deploy").arg(canary));
    const CProbeRun run = bed.probe({QStringLiteral("post"), url, body});
    ASSERT_EQ(result(run), 0);
    // Masking works on the text for the log; the reply and, below, the request body keep the
    // secret.
    EXPECT_EQ(response(run), replyBody);
    const QList<QJsonObject> requests = bed.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).value(QStringLiteral("body")).toString(), body);
    const QString log = bed.log();
    // Found first, so that the absence below is not that of an empty log.
    EXPECT_TRUE(log.contains(QStringLiteral("<password>******</password>")));
    EXPECT_TRUE(log.contains(QStringLiteral("/Session/******/complex/deploy")));
    EXPECT_FALSE(log.contains(canary)) << log.toStdString();

    // Failure texts carry the address too.
    CEngineTestBed refused;
    // No engine listens here, so the address gets into the log through the failure text, which has
    // to be masked as well.
    refused.probe({QStringLiteral("post"), refused.url(QStringLiteral("/session/%1/getstatus").arg(canary)), body});
    EXPECT_FALSE(refused.log().contains(canary)) << refused.log().toStdString();
}

} // namespace
