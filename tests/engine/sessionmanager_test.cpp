#include <gtest/gtest.h>

#include "commands/replytext.h"
#include "datamodel/jintent.h"
#include "datamodel/jintenttreedump.h"
#include "datamodel/limits.h"
#include "engine/sessionmanager.h"
#include "enginetestbed.h"
#include "runtime/sessionsettings.h"
#include "support/namedrow.h"

using namespace enginetest;
using TarvoBinary::CSessionManager;
using TarvoBinary::CSessionReply;

namespace {

// A null tree gives an empty string. The found flag is dropped, so this cannot tell an absent key
// from an empty value; where presence matters, the tests ask contains().
QString member(const JSharedPtr &tree, const QString &key)
{
    bool found = false;
    return tree ? tree->getString(key, found) : QString();
}

// Reads the built request back through the XML reader, so the tests compare fields and do not
// depend on the order or spacing of the text.
JSharedPtr loginRequest(const CSessionSettings &settings)
{
    QByteArray body;
    // The buffer starts filled: a builder that appended to it would leave this word in front of
    // the root element, which is not well-formed XML, and the tree would not be read.
    body = "stale";
    CSessionManager::buildLoginRequest(settings, &body);
    return CJIntent::fromXmlString(QString::fromUtf8(body));
}

TEST(LoginRequest, PortNumberFollowsTheModeAndOptionalFieldsAppearWhenSet)
{
    // The mode is matched with its case: offline_automatic gives 63001, while Offline_Automatic
    // falls to 63002 like gui and console. A directory of one blank counts as set, so its field
    // must be in the request; an empty one leaves the field out altogether.
    const struct { const char *mode; const char *logDir; const char *reportDir; const char *port; } cases[] = {
        {"gui", "", "", "63002"},
        {"offline_interactive", "", "", "63001"},
        {"offline_automatic", " ", "", "63001"},
        {"Offline_Automatic", "", " ", "63002"},
        {"console", "/var/log/x", "/var/rep", "63002"},
    };
    for (const auto &c : cases) {
        CSessionSettings settings;
        settings.mode = QString::fromLatin1(c.mode);
        settings.user = QStringLiteral("admin");
        settings.password = QStringLiteral("pw");
        settings.language = QStringLiteral("ja");
        settings.logDir = QString::fromLatin1(c.logDir);
        settings.reportDir = QString::fromLatin1(c.reportDir);
        const JSharedPtr tree = loginRequest(settings);
        ASSERT_TRUE(tree) << c.mode;
        EXPECT_EQ(tree->className(), QStringLiteral("japi"));
        EXPECT_EQ(member(tree, QStringLiteral("username")), QStringLiteral("admin"));
        EXPECT_EQ(member(tree, QStringLiteral("password")), QStringLiteral("pw"));
        EXPECT_EQ(member(tree, QStringLiteral("language")), QStringLiteral("ja"));
        EXPECT_EQ(member(tree, QStringLiteral("mode")), settings.mode);
        EXPECT_EQ(member(tree, QStringLiteral("no_session_expire")), QStringLiteral("yes"));
        EXPECT_EQ(tree->contains(QStringLiteral("logdir")), !settings.logDir.isEmpty()) << c.mode;
        EXPECT_EQ(tree->contains(QStringLiteral("report_dir")), !settings.reportDir.isEmpty()) << c.mode;
        bool found = false;
        const JSharedPtr child = tree->getIntent(QStringLiteral("settings"), found);
        ASSERT_TRUE(child) << c.mode;
        EXPECT_EQ(member(child, QStringLiteral("output_filter")), QStringLiteral("passed"));
        EXPECT_EQ(member(child, QStringLiteral("port_number")), QString::fromLatin1(c.port)) << c.mode;
    }
}

TEST(LoginReply, FieldsAreReadAndNonXmlLeavesTheRecordAlone)
{
    CSessionManager manager;
    CSessionReply reply;
    manager.parseSessionResponse(QByteArray("<japi><jcode>0</jcode><jmessage>ok</jmessage><sessionId>s-1</sessionId>"
                                            "<isSameSessionExists>true</isSameSessionExists><settings>"
                                            "<output_filter>passed</output_filter><port_number>63002</port_number>"
                                            "</settings></japi>"),
                                 &reply);
    EXPECT_EQ(reply.jcode, 0);
    EXPECT_EQ(reply.jmessage, QStringLiteral("ok"));
    EXPECT_EQ(reply.sessionId, QStringLiteral("s-1"));
    EXPECT_TRUE(reply.isSameSessionExists);
    EXPECT_EQ(reply.outputFilter, QStringLiteral("passed"));
    EXPECT_EQ(reply.portNumber, 63002);

    // Text that is no XML must end with jcode and port at -1. This differs from readable XML that
    // merely lacks a jcode, which yields kMissingInteger in the partial case below, so callers can
    // tell the two apart.
    CSessionReply untouched;
    manager.parseSessionResponse(QByteArray("Service Unavailable"), &untouched);
    EXPECT_EQ(untouched.jcode, -1);
    EXPECT_EQ(untouched.portNumber, -1);

    CSessionReply partial;
    manager.parseSessionResponse(QByteArray("<japi><jmessage>m</jmessage></japi>"), &partial);
    EXPECT_EQ(partial.jcode, static_cast<int>(CJIntent::kMissingInteger));
    EXPECT_EQ(partial.sessionId, QString());
}

// Both readings of a login reply, the session manager's and the command's, refuse a
// declaration of entities before it is used and a crowded tag before it is compared.
TEST(LoginReply, DeclarationsAndCrowdedTagsAreUnreadable)
{
    // Repeated 100000 times in the first row, these 4000 bytes would expand to 400 million, so
    // that row stays quick because the declaration is refused before any expansion.
    const QByteArray entity(4000, 'x');
    QByteArray attributes;
    // The bound is inclusive, which makes one attribute more than the limit. The number keeps the
    // names distinct, since XML forbids the same attribute twice in a tag and the reply would then
    // be refused for another reason.
    for (int i = 0; i <= TarvoLimits::k_xmlAttributes; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    const QByteArray crowded = attributes;
    // Cutting at the last blank drops the last attribute and leaves exactly the limit. With a
    // limit of 3, crowded would hold a0 to a3 and full a0 to a2.
    const QByteArray full = attributes.left(attributes.lastIndexOf(' '));
    // Must outlive the rows: they keep a bare pointer to its bytes, not a copy.
    const QByteArray crowdedRefusal =
        "A tag carries more than " + QByteArray::number(TarvoLimits::k_xmlAttributes) + " attributes.";
    const struct {
        const char *name;
        QByteArray reply;
        const char *refusal; // nullptr: read
        const char *jmessage;
    } rows[] = {
        {"entities", "<!DOCTYPE japi [<!ENTITY e \"" + entity + "\">]><japi><jcode>0</jcode><jmessage>"
                         + QByteArray("&e;").repeated(100000) + "</jmessage><sessionId>s-1</sessionId></japi>",
         "Document type declarations are not accepted.", nullptr},
        {"ordinary references", "<japi><jcode>0</jcode><jmessage>a&amp;b&#233;&#x42;</jmessage>"
                                "<sessionId>s-1</sessionId></japi>",
         nullptr, "a&b\u00e9B"},
        {"crowded root", "<japi" + crowded + "><jcode>0</jcode><sessionId>s-1</sessionId></japi>",
         crowdedRefusal.constData(), nullptr},
        {"full root", "<japi" + full + "><jcode>0</jcode><jmessage>ok</jmessage><sessionId>s-1</sessionId></japi>",
         nullptr, "ok"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A refusal prints exactly this line, with a blank before the line break; a reply that is
        // read must print nothing, so the expected text is then empty.
        const std::string printedOnRefusal =
            row.refusal ? std::string("Error message during xml reading is : ") + row.refusal + " \n" : std::string();
        CSessionManager manager;
        CSessionReply reply;
        {
            // The inner block ends this capture before the next one starts, so the output of each
            // reading is compared alone.
            StdoutCapture capture;
            manager.parseSessionResponse(row.reply, &reply);
            EXPECT_EQ(capture.finish().toStdString(), printedOnRefusal);
        }
        if (row.refusal) {
            EXPECT_EQ(reply.jcode, -1);
            EXPECT_EQ(reply.sessionId, QString());
        } else {
            // In the row of ordinary references, the named ampersand, decimal 233 and hexadecimal
            // 42 must come out as characters: refusing declarations must not cost the references
            // XML allows without one.
            EXPECT_EQ(reply.jcode, 0);
            EXPECT_EQ(reply.jmessage, QString::fromUtf8(row.jmessage));
            EXPECT_EQ(reply.sessionId, QStringLiteral("s-1"));
        }
        StdoutCapture capture;
        // The command's reader reports a refusal by a null tree, where the session manager leaves
        // jcode at -1; the printed text must be the same for both.
        EXPECT_EQ(TarvoBinary::readReplyTree(row.reply).isNull(), row.refusal != nullptr);
        EXPECT_EQ(capture.finish().toStdString(), printedOnRefusal);
    }
}

// An index past the end gives an empty object, whose values read as false, 0 or an empty string
// unless the caller passes another default.
QJsonObject attempt(const CProbeRun &run, int index = 0)
{
    return run.out.value(QStringLiteral("attempts")).toArray().at(index).toObject();
}

// Counts login requests alone: seen is raised after the path has matched. For the requests other,
// login, login, index 1 gives the third. The path is compared with its case, so the capital in
// Session matters here. Without such a login the tree is null, and member() then gives empty
// strings.
JSharedPtr sentLogin(const CEngineTestBed &bed, int index = 0)
{
    int seen = 0;
    for (const QJsonObject &request : bed.requests()) {
        if (request.value(QStringLiteral("path")).toString() == QLatin1String("/Session/create") && seen++ == index)
            return CJIntent::fromXmlString(request.value(QStringLiteral("body")).toString());
    }
    return JSharedPtr();
}

// The user part of the key under which the tests look up a stored session; an unset and an empty
// USER both give "default".
QString sessionUser()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QStringLiteral("default") : user;
}

// A local engine without credentials: the current user logs on through the placeholders,
// over verified TLS, and the granted session is stored when asked.
TEST(LoginAgainstEngine, LocalLogonAsSelfOverVerifiedTlsIsStored)
{
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"login", QJsonObject{{"session_id", "sess-42"}}}}));
    const CProbeRun run = bed.probe({QStringLiteral("login"), QStringLiteral("sslport=%1").arg(bed.port()),
                                     QStringLiteral("persist=1")});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText.constData();
    const QJsonObject a = attempt(run);
    EXPECT_TRUE(a.value(QStringLiteral("granted")).toBool());
    EXPECT_EQ(a.value(QStringLiteral("httpResult")).toInt(), 0);
    EXPECT_EQ(a.value(QStringLiteral("sessionId")).toString(), QStringLiteral("sess-42"));
    EXPECT_FALSE(a.value(QStringLiteral("sessionExists")).toBool());
    EXPECT_FALSE(run.stdoutText.contains("User: ")) << "no prompt for a local engine";
    const JSharedPtr sent = sentLogin(bed);
    EXPECT_EQ(member(sent, QStringLiteral("username")), QStringLiteral("[*logon_as_self_flag*]"));
    EXPECT_EQ(member(sent, QStringLiteral("password")), QStringLiteral("<*logon_as_self_flag*>"));
    EXPECT_EQ(bed.setting(QStringLiteral("BinarySession/%1/sessionID").arg(sessionUser())), QStringLiteral("sess-42"));
    EXPECT_EQ(bed.setting(QStringLiteral("BinarySession/%1/host").arg(sessionUser())), QStringLiteral("localhost"));
    // The placeholders are defaults of settings that are read, never written.
    EXPECT_EQ(bed.setting(QStringLiteral("Engine/logon_as_self_user")), QString());
    EXPECT_FALSE(bed.log().contains(QStringLiteral("skip_tls_verification")));
}

TEST(LoginAgainstEngine, PlaceholdersComeFromTheSettingsFile)
{
    CEngineTestBed bed;
    // Both values differ from the built-in placeholders the previous test expects, so the request
    // shows which source was used. They must be set before the probe runs.
    bed.setSetting(QStringLiteral("Engine/logon_as_self_user"), QStringLiteral("{self-user}"));
    bed.setSetting(QStringLiteral("Engine/logon_as_self_password"), QStringLiteral("{self-pass}"));
    ASSERT_TRUE(bed.startStandin());
    // A user equal to the configured placeholder counts as no user.
    const CProbeRun run = bed.probe({QStringLiteral("login"), QStringLiteral("sslport=%1").arg(bed.port()),
                                     QStringLiteral("user={self-user}")});
    EXPECT_TRUE(attempt(run).value(QStringLiteral("granted")).toBool());
    const JSharedPtr sent = sentLogin(bed);
    EXPECT_EQ(member(sent, QStringLiteral("username")), QStringLiteral("{self-user}"));
    EXPECT_EQ(member(sent, QStringLiteral("password")), QStringLiteral("{self-pass}"));
}

// One login and what the client must report for it. The transport result and the engine's code are
// separate: a key failure has httpResult 0 with jcode 9070, while a status of 500 without XML has
// httpResult 2 with jcode -1.
struct OutcomeCase
{
    const char *name;
    const char *scenarioJson;
    bool granted;
    // In these tests 0 goes with a reply that arrived, even an unreadable one, 2 with status 500
    // or refused credentials, 3 with a host name that does not resolve, 6 with a reply broken off
    // or a refused certificate, and -1 with nothing sent.
    int httpResult;
    // Stays -1 when no reply could be read as XML.
    int jcode;
    // True for 9070 and 9071; the row with 9072 guards the upper edge of that pair.
    bool keyAccessFailed;
    bool sessionExists;
    const char *sessionId;
};

using testsupport::operator<<;

// Holds no state of its own: each row starts a fresh bed, so no settings, requests or log pass
// from one row to the next.
class LoginOutcome : public ::testing::TestWithParam<OutcomeCase>
{
};

TEST_P(LoginOutcome, ReplyDecidesTheResult)
{
    const OutcomeCase &c = GetParam();
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin(QJsonDocument::fromJson(QByteArray(c.scenarioJson)).object()));
    // User and password are both given, so no prompt waits for input.
    const CProbeRun run = bed.probe({QStringLiteral("login"), QStringLiteral("sslport=%1").arg(bed.port()),
                                     QStringLiteral("user=admin"), QStringLiteral("password=pw")});
    ASSERT_EQ(run.exitCode, 0) << run.stderrText.constData();
    const QJsonObject a = attempt(run);
    EXPECT_EQ(a.value(QStringLiteral("granted")).toBool(), c.granted);
    EXPECT_EQ(a.value(QStringLiteral("httpResult")).toInt(), c.httpResult);
    EXPECT_EQ(a.value(QStringLiteral("jcode")).toInt(), c.jcode);
    EXPECT_EQ(a.value(QStringLiteral("keyAccessFailed")).toBool(), c.keyAccessFailed);
    EXPECT_EQ(a.value(QStringLiteral("sessionExists")).toBool(), c.sessionExists);
    EXPECT_EQ(a.value(QStringLiteral("sessionId")).toString(), QString::fromLatin1(c.sessionId));
}

const OutcomeCase k_outcomes[] = {
    {"SessionAlreadyExists", R"({"login":{"session_id":"s1","jmessage":"Session already exists.","same_session_exists":true}})",
     true, 0, 0, false, true, "s1"},
    {"AlreadyExistsInOtherCase", R"({"login":{"session_id":"s1","jmessage":"session already exists."}})",
     true, 0, 0, false, false, "s1"},
    {"KeyReadFailed", R"({"login":{"jcode":9070,"jmessage":"key"}})", false, 0, 9070, true, false, ""},
    {"KeyWriteFailed", R"({"login":{"jcode":9071}})", false, 0, 9071, true, false, ""},
    {"OtherEngineCode", R"({"login":{"jcode":9072}})", false, 0, 9072, false, false, ""},
    {"UnauthorizedUser", R"({"login":{"user":"someone","password":"else"}})", false, 2, 401, false, false, ""},
    {"ServerErrorWithoutXml",
     R"({"routes":[{"path":"/session/create","replies":{"status":500,"body":"Internal error"}}]})",
     false, 2, -1, false, false, ""},
    {"GrantedWithoutSessionId",
     R"({"routes":[{"path":"/session/create","replies":{"body":"<japi><jcode>0</jcode><jmessage>ok</jmessage></japi>"}}]})",
     true, 0, 0, false, false, ""},
    {"ReplyNotXml", R"({"routes":[{"path":"/session/create","replies":{"body":"<japi><jcode>0</jc"}}]})",
     false, 0, -1, false, false, ""},
    {"ReplyWithDeclaration",
     R"({"routes":[{"path":"/session/create","replies":{"body":"<!DOCTYPE japi [<!ENTITY s \"s1\">]><japi><jcode>0</jcode><sessionId>&s;</sessionId></japi>"}}]})",
     false, 0, -1, false, false, ""},
    {"ClosedMidReply", R"({"routes":[{"path":"/session/create","replies":{"fault":"close_mid_reply"}}]})",
     false, 6, -1, false, false, ""},
    {"CertificateForAnotherHost", R"({"tls":"wrong_host"})", false, 6, -1, false, false, ""},
};

// The name column becomes part of the test name, so each must be unique and hold only letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, LoginOutcome, ::testing::ValuesIn(k_outcomes),
                         [](const ::testing::TestParamInfo<OutcomeCase> &info) { return std::string(info.param.name); });

// At most one prompt per call: a user without a password asks for the password only; a
// remote engine without credentials asks for the user only and sends an empty password.
TEST(LoginAgainstEngine, PromptsForWhatIsMissing)
{
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin());
    const CProbeRun local = bed.probe({QStringLiteral("login"), QStringLiteral("sslport=%1").arg(bed.port()),
                                       QStringLiteral("user=admin")},
                                      QByteArray("typed-pw\n"));
    EXPECT_TRUE(local.stdoutText.contains("localhost Password: ")) << local.stdoutText.constData();
    EXPECT_FALSE(local.stdoutText.contains("User: "));
    EXPECT_FALSE(local.stdoutText.contains("typed-pw")) << "the password is not echoed";
    EXPECT_EQ(member(sentLogin(bed), QStringLiteral("password")), QStringLiteral("typed-pw"));

    const CProbeRun remote = bed.probe({QStringLiteral("login"), QStringLiteral("host=engine.invalid"),
                                        QStringLiteral("sslport=%1").arg(bed.port())},
                                       QByteArray("bob\n"));
    EXPECT_TRUE(remote.stdoutText.contains("engine.invalid User: ")) << remote.stdoutText.constData();
    EXPECT_FALSE(remote.stdoutText.contains("Password: "));
    EXPECT_EQ(attempt(remote).value(QStringLiteral("user")).toString(), QStringLiteral("bob"));
    EXPECT_EQ(attempt(remote).value(QStringLiteral("httpResult")).toInt(), 3);

    // An empty line at the user prompt ends the attempt before any exchange, hence -1 where bob's
    // login had 3. The bed's log spans all its runs, so a single URL for this host there belongs
    // to bob's.
    const CProbeRun empty = bed.probe({QStringLiteral("login"), QStringLiteral("host=engine.invalid"),
                                       QStringLiteral("sslport=%1").arg(bed.port())},
                                      QByteArray("\n"));
    EXPECT_FALSE(attempt(empty).value(QStringLiteral("granted")).toBool());
    EXPECT_EQ(attempt(empty).value(QStringLiteral("httpResult")).toInt(), -1) << "nothing was sent";
    EXPECT_EQ(bed.log().count(QStringLiteral("url: https://engine.invalid:")), 1) << "only the first remote login was sent";
}

// A caller that logs in again (the legacy run) gets the password prompt on its next attempt.
TEST(LoginAgainstEngine, SecondAttemptAsksForThePassword)
{
    CEngineTestBed bed;
    const CProbeRun run = bed.probe({QStringLiteral("login"), QStringLiteral("host=engine.invalid"),
                                     QStringLiteral("sslport=%1").arg(bed.port()), QStringLiteral("attempts=2")},
                                    QByteArray("bob\ntyped-pw\n"));
    EXPECT_EQ(run.stdoutText.count("engine.invalid User: "), 1) << run.stdoutText.constData();
    EXPECT_EQ(run.stdoutText.count("engine.invalid Password: "), 1) << run.stdoutText.constData();
    EXPECT_EQ(attempt(run, 0).value(QStringLiteral("httpResult")).toInt(), 3);
    EXPECT_EQ(attempt(run, 1).value(QStringLiteral("httpResult")).toInt(), 3);
    EXPECT_EQ(attempt(run, 1).value(QStringLiteral("user")).toString(), QStringLiteral("bob"));
}

TEST(LoginAgainstEngine, CanaryPasswordAndSessionIdStayOutOfTheLog)
{
    // Used as password and as session id alike, so one search of the log covers both.
    const QString canary = QStringLiteral("Canary-b41e07");
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"login", QJsonObject{{"session_id", canary}}}}));
    const CProbeRun run = bed.probe({QStringLiteral("login"), QStringLiteral("sslport=%1").arg(bed.port()),
                                     QStringLiteral("user=admin"), QStringLiteral("password=%1").arg(canary),
                                     QStringLiteral("persist=1")});
    // This and the next check show that the value really travelled in both directions; without
    // them its absence from the log would prove nothing. The search for the request path does the
    // same for the log itself, which must have recorded the exchange.
    EXPECT_EQ(attempt(run).value(QStringLiteral("sessionId")).toString(), canary);
    EXPECT_EQ(member(sentLogin(bed), QStringLiteral("password")), canary);
    const QString log = bed.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Session/create")));
    EXPECT_FALSE(log.contains(canary)) << log.toStdString();
}

TEST(EngineProbe, AnyHttpAnswerCountsAsAlive)
{
    CEngineTestBed bed;
    // A status of 500 is chosen because even a failing engine is one that listens and answers.
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"routes", QJsonArray{route("POST", "/session/create",
                                                                         QJsonArray{QJsonObject{{"status", 500}}})}}}));
    const CProbeRun run = bed.probe({QStringLiteral("alive"), QStringLiteral("localhost"), QString::number(bed.port())});
    EXPECT_TRUE(run.out.value(QStringLiteral("alive")).toBool());
    const QList<QJsonObject> requests = bed.requests();
    // Exactly one request: the first answer settles the matter and is not followed by another try.
    // Stopping here also keeps at(0) below within the list.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    EXPECT_EQ(requests.at(0).value(QStringLiteral("headers")).toObject().value(QStringLiteral("Content-Length")).toString(),
              QStringLiteral("0"));
    EXPECT_EQ(requests.at(0).value(QStringLiteral("body")).toString(), QString()) << "the probe sends no credentials";
}

TEST(EngineProbe, ClosedPortIsNotAliveAfterItsWaits)
{
    CEngineTestBed bed;
    const CProbeRun run = bed.probe({QStringLiteral("alive"), QStringLiteral("localhost"), QString::number(bed.port())});
    // The default of true makes a missing answer fail the test instead of passing as not alive.
    EXPECT_FALSE(run.out.value(QStringLiteral("alive")).toBool(true));
    // The lower bound shows that the probe kept waiting for an engine that might still be
    // starting; it also means this test takes at least 15 seconds.
    EXPECT_GE(run.out.value(QStringLiteral("elapsedMs")).toInt(), 15000);
}

// Waiting cannot mend a certificate that fails verification: the probe answers at once,
// without the pauses it makes for an engine not listening yet.
TEST(EngineProbe, RefusedCertificateIsNotAliveWithoutWaiting)
{
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"tls", "untrusted"}}));
    const CProbeRun run = bed.probe({QStringLiteral("alive"), QStringLiteral("localhost"), QString::number(bed.port())});
    EXPECT_FALSE(run.out.value(QStringLiteral("alive")).toBool(true));
    // Well below the 15000 ms a closed port takes, so even one run through all the pauses would be
    // noticed, while a slow machine still has room.
    EXPECT_LT(run.out.value(QStringLiteral("elapsedMs")).toInt(), 5000);
}

// One exchange of the probe: an engine that answers is alive, a closed port answers at once
// without the probe's pauses.
TEST(EngineProbe, OneAttemptAnswersWithoutThePauses)
{
    CEngineTestBed closed;
    const CProbeRun missed =
        closed.probe({QStringLiteral("probeonce"), QStringLiteral("localhost"), QString::number(closed.port())});
    EXPECT_EQ(missed.out.value(QStringLiteral("answer")).toString(), QStringLiteral("no answer"));
    // A closed port refuses the connection, which is reported apart from a timeout. The default of
    // true makes a missing field fail.
    EXPECT_FALSE(missed.out.value(QStringLiteral("timedOut")).toBool(true));
    EXPECT_LT(missed.out.value(QStringLiteral("elapsedMs")).toInt(), 5000);

    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"routes", QJsonArray{route("POST", "/session/create",
                                                                         QJsonArray{QJsonObject{{"status", 500}}})}}}));
    const CProbeRun answered =
        bed.probe({QStringLiteral("probeonce"), QStringLiteral("localhost"), QString::number(bed.port())});
    EXPECT_EQ(answered.out.value(QStringLiteral("answer")).toString(), QStringLiteral("answered"));
    EXPECT_EQ(bed.requests().size(), 1);
}

// The shutdown request is answered, then the engine ends with the scenario's code.
TEST(StandinEngine, ShutdownEndsWithTheChosenExitCode)
{
    CEngineTestBed bed;
    // A code other than 0, so that an ordinary end of the process cannot pass for the chosen one.
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"shutdown_exit_code", 7}}));
    const CProbeRun run = bed.probe({QStringLiteral("post"), bed.url(QStringLiteral("/session/any/shutdown")), QString()});
    // Checked before the wait: the request must have received its reply, not merely lost its
    // connection when the process ended.
    EXPECT_EQ(result(run), 0);
    EXPECT_EQ(bed.waitForStandinExit(10000), 7);
}

} // namespace
