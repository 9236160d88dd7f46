// The legacy executor's shared exchange: its addresses, the payload file, the texts of a
// failed transfer, the status wait against the stand-in and the removal of a failed node.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include "support/fixturemodes.h"
#include "../engine/enginetestbed.h"
#include "../runtime/runtimetestsupport.h"
#include "commands/replytext.h"
#include "datamodel/limits.h"
#include "legacystandin.h"
#include "legacy/legacycommandoptions.h"
#include "messages/textfill.h"
#include "runtime/aeskeyorchestrator.h"
#include "runtime/global.h"
#include "support/consolecapture.h"

using namespace TarvoBinary;
using enginetest::CEngineTestBed;
using enginetest::route;

namespace {

using legacytest::CExchangeSeams;
using legacytest::engineGone;
using legacytest::engineUp;

QJsonObject noAnswer()
{
    return QJsonObject{{"fault", "close_without_reply"}};
}

// Builds a readable status reply. The first arg() fills the status and the second the node list;
// with no list given, the second marker simply vanishes. The tests poll on after 1 and 2, and 0
// ends the wait.
QJsonObject statusReply(int status, const QString &nodes = QString())
{
    return QJsonObject{{"body", QStringLiteral("<japi><jcode>0</jcode><command_status>%1</command_status>%2</japi>")
                                    .arg(status)
                                    .arg(nodes)}};
}

// The text at a path of the reply tree: segments joined by "/", a list entry as "name#index".
QString valueAt(JSharedPtr tree, const QString &path)
{
    // Serves only as the out argument the getters ask for. It is not checked, so a value missing
    // at the last segment shows up as a failed comparison in the caller.
    bool found = false;
    const QStringList segments = path.split(QLatin1Char('/'));
    // Steps through every segment but the last, which names the value itself. For
    // "nodes/node#1/ip" it enters entry 0 of "nodes", then entry 1 of "node", and "ip" is read
    // after the loop. A null tree stops the walk early.
    for (int i = 0; tree && i + 1 < segments.size(); ++i) {
        const QStringList part = segments.at(i).split(QLatin1Char('#'));
        // Called for its effect on the tree, so it has to come before the list of the same name is
        // read on the next line.
        tree->toList(part.first());
        const JIntentList list = tree->getIntentList(part.first(), found);
        // A segment without "#" means the first entry, so "nodes/node/ip" and "nodes/node#0/ip"
        // read the same value.
        const int index = part.size() > 1 ? part.at(1).toInt() : 0;
        // An index past the end turns the tree null instead of reading outside the list; the loop
        // then ends and the caller sees "(none)".
        tree = index < list.size() ? list.at(index) : JSharedPtr();
    }
    return tree ? tree->getString(segments.last(), found) : QStringLiteral("(none)");
}

// One log line holds the text, and it is at that level ("[ERROR]").
bool loggedOnceAt(const QString &log, const char *level, const QString &text)
{
    // Keeps only the lines that contain the text. Asking for exactly one catches a message logged
    // twice as well as one not logged.
    const QStringList lines = log.split(QLatin1Char('\n')).filter(text);
    return lines.size() == 1 && lines.first().startsWith(QLatin1String(level));
}

class LegacyExchangeTest : public ::testing::Test
{
protected:
    // Order matters here: setSessionId builds m_baseUrl from the host and port held at that
    // moment, so both must be set before it. A port assigned later would not reach the address.
    void SetUp() override
    {
        m_executor.m_host = QStringLiteral("localhost");
        m_executor.m_sslPort = QString::number(m_bed.port());
        m_executor.setSessionId(QStringLiteral("s1"));
        m_executor.m_complexId = QStringLiteral("t1");
    }

    // Shorthand for the usual case of one run per test, on the fixture's own bed.
    bool startWithStatusReplies(const QJsonArray &replies) { return startWithStatusReplies(m_bed, replies); }
    // On a bed of its own, for a run after one whose engine is used up.
    bool startWithStatusReplies(CEngineTestBed &bed, const QJsonArray &replies)
    {
        // The executor is pointed at this bed's port and the session id is set again, because only
        // setSessionId carries the new port into m_baseUrl.
        m_executor.m_sslPort = QString::number(bed.port());
        m_executor.setSessionId(QStringLiteral("s1"));
        // Only the status address of task "t1" is scripted. The replies are handed out in order,
        // one for each poll, and the last one is repeated once the list is used up.
        return bed.startStandin(
            QJsonObject{{"routes", QJsonArray{route("GET", "/Session/s1/complex/t1/getstatus", replies)}}});
    }

    // Declared first, so it is built before the bed and the executor and destroyed after both.
    legacytest::CClientDirs m_dirs;
    CEngineTestBed m_bed;
    CLegacyCommandOptions m_executor;
};

} // namespace

// Checks how the address is put together and when. An IPv6 host gets brackets, and a session id is
// percent-encoded so that its characters cannot start a new path segment or a query: "a/b?c"
// becomes "a%2Fb%3Fc".
TEST(LegacyExchangeAddress, BaseAddressFromHostPortAndSession)
{
    const struct {
        const char *host;
        const char *port;
        const char *session;
        const char *address;
    } rows[] = {
        {"localhost", "63002", "abc", "https://localhost:63002/Session/abc/complex/"},
        {"::1", "63002", "abc", "https://[::1]:63002/Session/abc/complex/"},
        {"localhost", "1", "a/b?c", "https://localhost:1/Session/a%2Fb%3Fc/complex/"},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_host = QLatin1String(row.host);
        executor.m_sslPort = QLatin1String(row.port);
        executor.setSessionId(QLatin1String(row.session));
        // Changed after the session id is set, to show that the address is fixed at that point;
        // the expected addresses still hold the row's own host.
        executor.m_host = QStringLiteral("other");
        EXPECT_EQ(executor.m_baseUrl, QLatin1String(row.address)) << row.session;
        // The id itself is kept as given; the encoding is applied to the address only.
        EXPECT_EQ(executor.m_sessionId, QLatin1String(row.session));
    }
}

// After a successful transfer the text is the engine's refusal: printed only when verbose,
// logged at ERROR unless the step goes on all the same.
TEST(LegacyExchangeReport, EachResultItsTextAndAnswer)
{
    // Result 0 is a completed transfer and the only one answered with true. Results 1 to 5 have a
    // text each, while 6, 7 and -1 share the unknown-error text. The last row shows that a failed
    // transfer is printed and logged at ERROR even when the step would go on.
    const struct {
        int result;
        bool verbose;
        // Chooses the log level for result 0 only: true gives ERROR, false gives INFO. It changes
        // neither the console text nor the answer.
        bool stepFails;
        const char *console;
        bool answer;
        const char *level;
    } rows[] = {
        {0, false, true, "", true, "[ERROR]"},
        {0, true, true, "Add - x\n", true, "[ERROR]"},
        {0, true, false, "Add - x\n", true, "[INFO]"},
        {0, false, false, "", true, "[INFO]"},
        {1, false, true, "Add - x : Failed due to the requested URL is invalid.\n", false, "[ERROR]"},
        {2, false, true, "Add - x : Failed due to the error specific to HTTP error.\n", false, "[ERROR]"},
        {3, false, true, "Add - x : Failed due to the error specific to Http connect error.\n", false, "[ERROR]"},
        {4, false, true, "Add - x : Failed due to the error  specific to Internal Server Error.\n", false, "[ERROR]"},
        {5, false, true, "Add - x : Failed due to time-out.\n", false, "[ERROR]"},
        {6, false, true, "Add - x: Failed due to the specific to UnknownError.\n", false, "[ERROR]"},
        {7, false, true, "Add - x: Failed due to the specific to UnknownError.\n", false, "[ERROR]"},
        {-1, true, true, "Add - x: Failed due to the specific to UnknownError.\n", false, "[ERROR]"},
        {3, false, false, "Add - x : Failed due to the error specific to Http connect error.\n", false, "[ERROR]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.result << (row.verbose ? " verbose" : "") << (row.stepFails ? "" : " step goes on"));
        // Taken anew for each row, because loggedOnceAt wants exactly one line with "Add - x" and
        // each row writes such a line.
        runtimetest::ProgramLog log;
        CLegacyCommandOptions executor;
        executor.setVerbose(row.verbose);
        // Starts as the opposite of what the row expects, so the check cannot pass on a value that
        // was never assigned.
        bool answer = !row.answer;
        const QString out = testsupport::captured(
            [&] { answer = executor.reportHttpError(row.result, QStringLiteral("Add - x"), row.stepFails); });
        EXPECT_EQ(out, QLatin1String(row.console));
        EXPECT_EQ(answer, row.answer);
        EXPECT_TRUE(loggedOnceAt(log.text(), row.level, QStringLiteral("Add - x"))) << log.text().toStdString();
    }
}

// Writes the same payload twice to one path. The request body must carry nothing but a key, the
// file must open with that key, and the second write must not reuse the first one's key.
TEST(LegacyExchangePayload, EachWriteAFreshPrivateFileAndKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("payload.xml"));
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Leaves a file of 4096 bytes for the first write to replace. Had the old content or its mode
    // survived, the decryption or the check for 0600 below would fail.
    stale.write(QByteArray(4096, 'x'));
    stale.close();

    CLegacyCommandOptions executor;
    JSharedPtr payload(new CJIntent(QStringLiteral("japi")));
    payload->setString(QStringLiteral("operation"), QStringLiteral("add"));
    // Anchored at both ends, so the body may hold only the file marker and a key of 64 characters.
    // The operation itself must not appear in it.
    const QRegularExpression stub(QStringLiteral("^<\\?xml version=\"1.0\" encoding=\"utf-8\"\\?><japi><request_type>file</request_type>"
                                                 "<key>([^<]{64})</key></japi>$"));
    QStringList keys;
    for (int write = 0; write < 2; ++write) {
        QByteArray body;
        ASSERT_EQ(executor.writePayloadFile(payload, path, body), 0);
        const QRegularExpressionMatch match = stub.match(QString::fromUtf8(body));
        ASSERT_TRUE(match.hasMatch()) << body.toStdString();
        keys << match.captured(1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Decrypts with the key taken from the body, not from the executor, just as the receiver
        // of the request has to.
        const QString plain = CAESKeyOrchestrator::decrypt(QString::fromUtf8(file.readAll()), keys.last());
        const JSharedPtr root = CJIntent::fromXmlString(plain);
        ASSERT_TRUE(root) << plain.toStdString();
        // The payload's own "japi" element is not the root of the file: it is written inside a
        // <CJIntent> element, and so it is fetched as a child below.
        EXPECT_TRUE(plain.startsWith(QStringLiteral("<CJIntent>"))) << plain.toStdString();
        bool found = false;
        const JSharedPtr japi = root->getIntent(QStringLiteral("japi"), found);
        ASSERT_TRUE(japi);
        EXPECT_EQ(japi->getString(QStringLiteral("operation"), found), QStringLiteral("add"));
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask strips the file type bits that stat reports along with the permissions. What
        // remains must be read and write for the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_NE(keys.at(0), keys.at(1));

    // A null payload gives 4 and leaves the caller's body as it was. The file of the earlier write
    // is removed, so no old payload stays behind to be taken for a new one.
    QByteArray body("unchanged");
    EXPECT_EQ(executor.writePayloadFile(JSharedPtr(), path, body), 4);
    EXPECT_EQ(body, QByteArray("unchanged"));
    EXPECT_FALSE(QFile::exists(path));
}

// A folder that group or others may write is not touched: neither a payload that fits
// nor one that does not (which otherwise removes what lay there) writes or removes a file.
TEST(LegacyExchangePayload, RefusedFolderIsLeftAsItIs)
{
    QTemporaryDir dir;
    // QTemporaryDir creates a folder for its owner only, so the mode is widened here to bring
    // about the refusal.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath(QStringLiteral("payload.xml"));
    QFile planted(path);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("planted");
    planted.close();
    JSharedPtr payload(new CJIntent(QStringLiteral("japi")));
    payload->setString(QStringLiteral("operation"), QStringLiteral("add"));
    CLegacyCommandOptions executor;
    // Both kinds of payload run against the same planted file. The null one matters most, since in
    // an accepted folder it would have the file deleted.
    for (const JSharedPtr &row : {payload, JSharedPtr()}) {
        SCOPED_TRACE(row ? "a payload" : "no payload");
        QByteArray body("unchanged");
        EXPECT_EQ(executor.writePayloadFile(row, path, body), 4);
        EXPECT_EQ(body, QByteArray("unchanged"));
        // Opened again for each row, so the content is read from the disk after the call and not
        // from an earlier read.
        ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
        EXPECT_EQ(planted.readAll(), QByteArray("planted"));
        planted.close();
    }
}

// A baseline id from a reply, written back six characters a '"', would outgrow any request:
// it fails as a payload that cannot be written, and nothing is left to send.
TEST(LegacyExchangePayload, OneWrittenBackPastItsBoundIsNotMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("payload.xml"));
    CLegacyCommandOptions executor;
    JSharedPtr payload(new CJIntent(QStringLiteral("japi")));
    // Each quote is written as six characters, so one more than a sixth of the bound is always too
    // many. With a bound of 600 that would be 101 quotes, or 606 characters, before any markup is
    // counted.
    payload->setString(QStringLiteral("baseline_id"), QString(TarvoLimits::k_requestChars / 6 + 1, QLatin1Char('"')));
    QByteArray body("unchanged");
    EXPECT_EQ(executor.writePayloadFile(payload, path, body), 4);
    EXPECT_EQ(body, QByteArray("unchanged"));
    EXPECT_FALSE(QFile::exists(path));

    // The same payload and executor succeed once the value is short: 1000 quotes take 6000
    // characters. The refusal above therefore leaves nothing behind that blocks a later write.
    payload->setString(QStringLiteral("baseline_id"), QString(1000, QLatin1Char('"')));
    EXPECT_EQ(executor.writePayloadFile(payload, path, body), 0);
    EXPECT_TRUE(QFile::exists(path));
}

// Records are matched by value alone, with case respected and whatever their name, and one call
// takes at most one record from each list.
TEST(LegacyExchangeDrop, FirstExactValueLeavesReportAndComponentListsOnly)
{
    CLegacyCommandOptions executor;
    executor.m_targetOptions = {{"target", "h1"}};
    // "h1" is held twice and only the first goes, which leaves "report" and one "h1": two records.
    executor.m_reportOptions = {{"report", ""}, {"target", "h1"}, {"target", "h1"}};
    // "H1" stays because its case differs, while the second record goes although its name is
    // "component" and not "target".
    executor.m_componentOptions = {{"target", "H1"}, {"component", "h1"}};
    executor.dropTarget(QStringLiteral("h1"));
    EXPECT_EQ(executor.m_reportOptions.size(), 2);
    EXPECT_EQ(executor.m_reportOptions.at(1).value, QStringLiteral("h1"));
    ASSERT_EQ(executor.m_componentOptions.size(), 1);
    EXPECT_EQ(executor.m_componentOptions.at(0).value, QStringLiteral("H1"));
    // The target list is not searched, so the node remains among the targets after it has been
    // dropped from the other two lists.
    EXPECT_EQ(executor.m_targetOptions.size(), 1);
    // A value that no record holds changes nothing.
    executor.dropTarget(QStringLiteral("h2"));
    EXPECT_EQ(executor.m_reportOptions.size(), 2);
}

// A failed node the reply named no address for is no record: the report and other options
// of empty value stay.
TEST(LegacyExchangeDrop, EmptyNodeTextRemovesNothing)
{
    CLegacyCommandOptions executor;
    // Options without an argument carry an empty value. As dropTarget compares values only, an
    // empty node text would otherwise strike "report" here and "stage_only" in the component list.
    const CLegacyRecordList reports = {{"report", ""}, {"inventory_report", ""}, {"target", ""}, {"target", "h1"}};
    const CLegacyRecordList components = {{"stage_only", ""}, {"target", ""}, {"target", "h1"}};
    executor.m_reportOptions = reports;
    executor.m_componentOptions = components;
    // Called with a null and with an empty string, because Qt treats the two as equal in a
    // comparison and both must be turned away.
    executor.dropTarget(QString());
    executor.dropTarget(QStringLiteral(""));
    // Turns the records into "name=value" strings, so that whole lists can be compared in content
    // and order and are readable when a check fails.
    const auto values = [](const CLegacyRecordList &records) {
        QStringList list;
        for (const CLegacyOptionRecord &record : records)
            list << record.name + QLatin1Char('=') + record.value;
        return list;
    };
    EXPECT_EQ(values(executor.m_reportOptions), values(reports));
    EXPECT_EQ(values(executor.m_componentOptions), values(components));
}

// Polls that got no status: no reply at all, or a reply that tells none (answered).
const struct {
    // The cut-off and the NUL rows do contain a command_status of 0 in their text. Such a reply
    // must still count as a failed poll, or a broken document would pass for a finished task.
    const char *name;
    QJsonObject reply;
    // Tells which text a retry has to log: "could not be read" where a reply came, "did not
    // respond" where none did.
    bool answered;
} k_noStatus[] = {
    {"no reply", noAnswer(), false},
    {"empty reply", QJsonObject{{"body", ""}}, true},
    {"not xml", QJsonObject{{"body", "not xml"}}, true},
    {"cut-off xml", QJsonObject{{"body", "<japi><jcode>0</jcode><command_status>0"}}, true},
    {"nul first", QJsonObject{{"body", QChar(0) + QStringLiteral("<japi><command_status>0</command_status></japi>")}}, true},
};

// Five polls without a status, an answer, five more and the end: the count starts again
// after an answer, and a readable reply without "command_status" keeps the poll going.
TEST_F(LegacyExchangeTest, FailuresCountSinceTheLastAnsweredPoll)
{
    // Supplies the answer to whether the engine is running, which decides how failed polls are
    // counted. It must stay alive for as long as the executor polls.
    CExchangeSeams seams(engineUp);
    QJsonArray replies;
    // With the engine up the sixth failure in a row is fatal, so five of them, one of each kind,
    // come as close to the limit as the run can survive.
    for (int i = 0; i < 5; ++i)
        replies.append(k_noStatus[i].reply);
    replies.append(statusReply(1));
    // The same five in reverse order. Without a fresh count after the answer, the first of these
    // would be the sixth failure and end the process.
    for (int i = 0; i < 5; ++i)
        replies.append(k_noStatus[4 - i].reply);
    // This reply can be read but names no status. Coming right after five failures, it would end
    // the run if it counted as one.
    replies.append(QJsonObject{{"body", "<japi><jcode>0</jcode></japi>"}});
    replies.append(statusReply(2));
    replies.append(statusReply(0));
    ASSERT_TRUE(startWithStatusReplies(replies));
    JSharedPtr result;
    // Returns the tree of the reply that ended the wait, so its command_status must be the 0 of
    // the last scripted reply.
    const QString out = testsupport::captured([&] { result = m_executor.waitForCommandStatus(false); });
    ASSERT_TRUE(result);
    bool found = false;
    EXPECT_EQ(result->getInt(QStringLiteral("command_status"), found), 0);
    EXPECT_FALSE(out.contains(QStringLiteral("tarvo service"))) << out.toStdString();
    const auto requests = m_bed.requests();
    // All scripted replies are used once: five failures, an answer, five failures, the reply
    // without a status, then 2 and 0, which makes 14.
    EXPECT_EQ(requests.size(), 14);
    for (const QJsonObject &request : requests) {
        EXPECT_EQ(request.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
        // A poll carries no body; the task is named by the address alone.
        EXPECT_EQ(request.value(QStringLiteral("body")).toString(), QString());
    }
}

// Each kind of poll without a status, five before an answer and then only that: the sixth
// after the answer ends the run.
TEST_F(LegacyExchangeTest, SixthFailureWithTheEngineUpEndsTheRun)
{
    for (const auto &row : k_noStatus) {
        SCOPED_TRACE(row.name);
        // A bed for each row starts with unused replies and an empty list of requests, which the
        // exact count at the end relies on. The executor must be pointed at its port again.
        CEngineTestBed bed;
        m_executor.m_sslPort = QString::number(bed.port());
        m_executor.setSessionId(QStringLiteral("s1"));
        QJsonArray replies;
        for (int i = 0; i < 5; ++i)
            replies.append(row.reply);
        replies.append(statusReply(1));
        replies.append(row.reply);
        ASSERT_TRUE(bed.startStandin(
            QJsonObject{{"routes", QJsonArray{route("GET", "/Session/s1/complex/t1/getstatus", replies)}}}));
        // The statement runs in a child process, because the executor ends the whole program. The
        // seams are made inside it and vanish with it, so they do not carry over to the next row.
        EXPECT_EXIT(
            {
                CExchangeSeams seams(engineUp);
                m_executor.waitForCommandStatus(false);
            },
            testing::ExitedWithCode(255), "");
        // Five failures, one answer and six more failures make 12. The bed belongs to the parent
        // process, so its record of requests is still there after the child has ended.
        EXPECT_EQ(bed.requests().size(), 12);
    }
}

// With the engine gone every poll without a status is retried, answered polls in between
// or not; the twelfth ends the run.
TEST_F(LegacyExchangeTest, TwelfthFailureWithTheEngineGoneEndsTheRun)
{
    // Eleven failures, each followed by an answered poll. With the engine gone an answer does not
    // restart the count, so the unreadable reply appended after the loop is the twelfth failure.
    QJsonArray replies;
    for (int i = 0; i < 11; ++i) {
        replies.append(k_noStatus[i % 5].reply);
        replies.append(statusReply(1));
    }
    replies.append(QJsonObject{{"body", "not xml"}});
    ASSERT_TRUE(startWithStatusReplies(replies));
    {
        // Made before the child forks: the child ends without running destructors.
        runtimetest::ProgramLog childLog;
        EXPECT_EXIT(
            {
                CExchangeSeams seams(engineGone);
                m_executor.waitForCommandStatus(false);
            },
            testing::ExitedWithCode(255), "");
    }
    // The same run with the last failure answered returns and logged each retry.
    CEngineTestBed bed;
    // The first bed's replies were used up by the child, so the second run needs its own bed, with
    // the port and the session id set again.
    m_executor.m_sslPort = QString::number(bed.port());
    m_executor.setSessionId(QStringLiteral("s1"));
    // Swaps the twelfth failure for a finished status. Eleven failures are left, which the run
    // must survive and return from.
    replies.removeLast();
    replies.append(statusReply(0));
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"routes", QJsonArray{route("GET", "/Session/s1/complex/t1/getstatus", replies)}}}));
    runtimetest::ProgramLog log;
    CExchangeSeams seams(engineGone);
    EXPECT_TRUE(m_executor.waitForCommandStatus(false));
    // Each retry says what its poll got.
    for (int count = 0; count <= 10; ++count) {
        // The replies were scripted with the same remainder, so the retry with count n belongs to
        // kind n % 5. Counts begin at 0, and eleven retries therefore end at 10.
        const QString said = k_noStatus[count % 5].answered
                                 ? QStringLiteral("The tarvo service answered the status request with a reply that "
                                                  "could not be read\\.")
                                 : QStringLiteral("tarvo_service did not respond to tarvo_binary HTTPS request\\.");
        // The end anchor keeps "Retry Count:1" from matching the line for 10, and the multiline
        // option lets it match at the end of each log line. The texts are part of the pattern,
        // hence their escaped dots.
        const QRegularExpression line(QStringLiteral("%1 Retry Count:%2 ?$").arg(said).arg(count),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(log.text()).hasMatch()) << count;
    }
}

// The failed polls that end the run count together, whatever each got; the closing line
// says what the last one got, the engine process running or gone.
TEST_F(LegacyExchangeTest, ClosingLineTellsWhatTheLastFailedPollGot)
{
    // Three closing texts: this one for an engine that is up but gave no reply at the last poll,
    // the next for one that is gone, and the third for a last reply that could not be read,
    // whether the engine runs or not.
    const QString disconnected =
        QStringLiteral("HTTP Connection to tarvo service is disconnected and failed to establish connection.");
    const QString unableToCommunicate =
        QStringLiteral("tarvo_binary is unable to communicate with the tarvo_service application.  The service may "
                       "have stopped or been closed unexpectedly.  TARVO engine will now exit.");
    const QString unreadable =
        QStringLiteral("The tarvo service answered the last status request with a reply that could not be read.");
    const QJsonObject notXml{{"body", "not xml"}};
    const struct {
        const char *name;
        bool (*serviceRunning)();
        // The failure that ends the run: the sixth with the engine up, the twelfth with it gone.
        // Both kinds of failure add to the same count.
        int failures;
        // Fills every poll but the last. Where it differs from the last reply, the row shows that
        // earlier failures have no say in the closing text.
        QJsonObject before;
        QJsonObject last;
        QString closing;
    } rows[] = {
        {"engine up, unreadable only", engineUp, 6, notXml, notXml, unreadable},
        {"engine up, unreadable after no replies", engineUp, 6, noAnswer(), notXml, unreadable},
        {"engine up, no reply after unreadable ones", engineUp, 6, notXml, noAnswer(), disconnected},
        {"engine gone, unreadable only", engineGone, 12, notXml, notXml, unreadable},
        {"engine gone, unreadable after no replies", engineGone, 12, noAnswer(), notXml, unreadable},
        {"engine gone, no reply after unreadable ones", engineGone, 12, notXml, noAnswer(), unableToCommunicate},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QJsonArray replies;
        // Counting from 1 leaves room for the final reply: with 6 failures, five of the first kind
        // are followed by one of the last.
        for (int i = 1; i < row.failures; ++i)
            replies.append(row.before);
        replies.append(row.last);
        CEngineTestBed bed;
        ASSERT_TRUE(startWithStatusReplies(bed, replies));
        EXPECT_EXIT(
            {
                CExchangeSeams seams(row.serviceRunning);
                // The closing line goes to standard output; the check reads standard error.
                ::dup2(STDERR_FILENO, STDOUT_FILENO);
                m_executor.waitForCommandStatus(false);
            },
            testing::ExitedWithCode(255), row.closing.toStdString());
        // As many requests as failures: the fatal poll is not followed by another one.
        EXPECT_EQ(bed.requests().size(), row.failures);
    }
}

// Covers the notice about queued tasks. It names one node and appears once, even if several nodes
// are in that state and several polls report them.
TEST_F(LegacyExchangeTest, QueuedTaskReportedOnceForItsFirstNode)
{
    // "h1" is idle and passed over. "h2" and "h3" are both in progress, spelled in different case;
    // the expected line names "h2", so the lower-case spelling must be recognised and the first
    // match wins.
    const QString nodes = QStringLiteral("<nodes><node><ip>h1</ip><node_state>IDLE</node_state></node>"
                                         "<node><ip>h2</ip><node_state>vemra_task_inprogress</node_state></node>"
                                         "<node><ip>h3</ip><node_state>VEMRA_TASK_INPROGRESS</node_state></node></nodes>");
    // The two unfinished polls repeat the same nodes, which would print the notice twice if it
    // were not remembered within one wait.
    ASSERT_TRUE(startWithStatusReplies(QJsonArray{statusReply(1, nodes), statusReply(1, nodes), statusReply(0, nodes)}));
    CExchangeSeams seams(engineUp);
    const QString line = QStringLiteral("\n%1. Installation Tasks are in progress in Vemra. Waiting for the update to complete.\n");
    const struct {
        // Passed on to waitForCommandStatus: with false the notice is not printed.
        bool report;
        QString out;
    } rows[] = {{true, line.arg(QStringLiteral("h2"))}, {false, QString()}};
    for (const auto &row : rows) {
        const QString out = testsupport::captured([&] { m_executor.waitForCommandStatus(row.report); });
        EXPECT_EQ(out, row.out);
    }
}

// A legacy request written through the payload file and waited for: the stand-in's
// built-in answer per command word, read as the steps read it.
TEST_F(LegacyExchangeTest, StandinAnswersEachLegacyCommandFromItsPayload)
{
    ASSERT_TRUE(m_bed.startStandin());
    CExchangeSeams seams(engineUp);
    QByteArray login;
    ASSERT_EQ(m_executor.m_connection.sendPostRequest(m_bed.url(QStringLiteral("/Session/create")),
                                                      "<japi><username>u</username><password>p</password></japi>", &login),
              CHttpConnection::Success);
    bool found = false;
    // The session id comes from the login reply, not from the fixture. Setting it also rebuilds
    // the address that the commands below are posted to.
    m_executor.setSessionId(readReplyTree(login)->getString(QStringLiteral("sessionId"), found));
    const QString path = m_bed.dir() + QStringLiteral("/tarvo/binarylog/payload.xml");
    testsupport::makeFolder(QFileInfo(path).path());
    const char *twoNodes = "<japi><nodes><node><ip>h1</ip></node><node><ip>h2</ip></node></nodes></japi>";
    const struct {
        const char *word;
        // The payload decides the answer along with the command word: "add" stands in two rows,
        // once with baselines and once with nodes, and each gets a reply of its own form.
        const char *payload;
        // Pairs of a path for valueAt and the text expected there. Only these values are compared;
        // the rest of the reply is free to differ.
        QList<QPair<QString, QString>> holds;
    } rows[] = {
        {"add", "<japi><baselines><baseline><uri>/loc/a</uri></baseline><baseline><uri>/loc/b</uri></baseline></baselines></japi>",
         {{"baselines/baseline#0/baseline_id", "101"}, {"baselines/baseline#0/location_id", "201"},
          {"baselines/baseline#0/uri", "/loc/a"}, {"baselines/baseline#1/uri", "/loc/b"},
          {"baselines/baseline#1/jcode", "0"}, {"baselines/baseline#1/baseline_state_detail/total_no_component", "1"}}},
        {"add", "<japi><nodes><node><ip>h1</ip><type>linux</type></node></nodes></japi>",
         {{"nodes/node/ip", "h1"}, {"nodes/node/jcode", "0"}, {"nodes/node/type", "linux"},
          {"nodes/node/node_status_jcode", "0"}, {"nodes/node/node_status/node_state", "IDLE"}}},
        {"setattributes", twoNodes, {{"nodes/node#1/ip", "h2"}, {"nodes/node#1/node_status/node_state", "UAN"}}},
        {"inventory", twoNodes, {{"nodes/node#0/jcode", "0"}, {"nodes/node#0/node_status/node_state", "UAN"}}},
        {"deploy", twoNodes,
         {{"nodes/node#1/node_status/node_state", "INSTALLDONE"}, {"nodes/node#1/node_status/node_status_jcode", "0"},
          {"nodes/node#1/node_status/node_status", "Deploy complete"}}},
        {"getdata", twoNodes, {{"nodes/node#1/ip", "h2"}, {"nodes/node#1/jcode", "0"}, {"nodes/node#1/node_state", "INSTALLDONE"}}},
        {"getupdatelist", twoNodes, {{"nodes/node#0/ip", "h1"}, {"nodes/node#0/components/component/version", "1.0"}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.word);
        QByteArray body;
        ASSERT_EQ(m_executor.writePayloadFile(CJIntent::fromXmlString(QLatin1String(row.payload)), path, body), 0);
        QByteArray reply;
        ASSERT_EQ(m_executor.m_connection.sendPostRequest(m_executor.m_baseUrl + QLatin1String(row.word), body, &reply),
                  CHttpConnection::Success);
        const JSharedPtr accepted = readReplyTree(reply);
        ASSERT_TRUE(accepted);
        EXPECT_EQ(accepted->getInt(QStringLiteral("jcode"), found), 0);
        // The accepted command names its own task. The id replaces the fixture's "t1" before the
        // wait, because the status address is made from it.
        m_executor.m_complexId = accepted->getString(QStringLiteral("complex_id"), found);
        const JSharedPtr result = m_executor.waitForCommandStatus(false);
        ASSERT_TRUE(result);
        for (const auto &hold : row.holds)
            EXPECT_EQ(valueAt(result, hold.first), hold.second) << hold.first.toStdString();
    }
    // The console's form of the same words keeps its own answers.
    QByteArray reply;
    // Here the nodes are posted in the body itself, with no file and no key. That form must not
    // get the INSTALLDONE answer which the same word received above.
    ASSERT_EQ(m_executor.m_connection.sendPostRequest(m_executor.m_baseUrl + QStringLiteral("getdata"), twoNodes, &reply),
              CHttpConnection::Success);
    m_executor.m_complexId = readReplyTree(reply)->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr result = m_executor.waitForCommandStatus(false);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->toXmlString().contains(QStringLiteral("INSTALLDONE")));
}

// This request is answered in full by its first reply. With no "complex_id" in it there is no task
// to wait for, so a caller must not go on to poll.
TEST_F(LegacyExchangeTest, StandinAcceptsTheComponentConfigurationAtOnce)
{
    ASSERT_TRUE(m_bed.startStandin());
    QByteArray login;
    ASSERT_EQ(m_executor.m_connection.sendPostRequest(m_bed.url(QStringLiteral("/Session/create")),
                                                      "<japi><username>u</username><password>p</password></japi>", &login),
              CHttpConnection::Success);
    bool found = false;
    const QString session = readReplyTree(login)->getString(QStringLiteral("sessionId"), found);
    QByteArray reply;
    // The address lies beside the "complex" branch, under the location and the bundle, so it is
    // written out here instead of being built on m_baseUrl.
    ASSERT_EQ(m_executor.m_connection.sendPostRequest(
                  m_bed.url(QStringLiteral("/Session/%1/baseline/location/201/bundle/101/updatecompcfgdatafrominputfile").arg(session)),
                  "<japi><component_configuration/></japi>", &reply),
              CHttpConnection::Success);
    const JSharedPtr tree = readReplyTree(reply);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->getInt(QStringLiteral("jcode"), found), 0);
    EXPECT_FALSE(tree->contains(QStringLiteral("complex_id")));
}

// A command without an answer is a failed step: the transfer's text after a failed
// transfer, warning 5 after an empty or unreadable reply.
TEST_F(LegacyExchangeTest, UnansweredCommandFailsTheStep)
{
    // The warning is taken from the program's own string table, so the test follows the text if it
    // changes.
    const QString warning = CGlobal::g_strings.getWarning(WARN_5) + QLatin1Char('\n');
    ASSERT_TRUE(m_bed.startStandin(QJsonObject{
        {"routes", QJsonArray{route("POST", "/Session/s1/complex/add", QJsonArray{QJsonObject{{"body", ""}}, QJsonObject{{"body", "not xml"}}})}}}));
    // executeCommand is given no path, so the global folder is turned to the bed, and its
    // "binarylog" folder has to exist before the first step runs.
    CGlobal::g_binaryTmpDir = QDir(m_bed.dir() + QStringLiteral("/tarvo"));
    testsupport::makeFolder(CGlobal::g_binaryTmpDir.filePath(QStringLiteral("binarylog")));
    // Gives the add step a location to send. The request is therefore made, and what fails is the
    // reply to it.
    m_executor.m_baselineOptions = {{"use_location", "/loc/a"}};
    // One pass for the empty reply, one for the reply that is not XML; both must end in the same
    // warning.
    for (int reply = 0; reply < 2; ++reply) {
        bool done = true;
        const QString out = testsupport::captured([&] { done = m_executor.executeCommand(CLegacyCommandOptions::AddBaselines, JSharedPtr(), QString()); });
        EXPECT_FALSE(done);
        EXPECT_TRUE(out.endsWith(warning)) << out.toStdString();
    }
    // With nobody listening any more, the next post fails to connect, which is transfer result 3
    // and no longer an unreadable reply.
    m_bed.stopStandin();
    bool done = true;
    const QString out = testsupport::captured([&] { done = m_executor.executeCommand(CLegacyCommandOptions::AddBaselines, JSharedPtr(), QString()); });
    EXPECT_FALSE(done);
    // The whole output is compared, so warning 5 must not follow the transfer's text.
    EXPECT_EQ(out, QStringLiteral("Add -   : Failed due to the error specific to Http connect error.\n"));
    // None of the three failed steps may leave a baseline id behind, since later steps build their
    // addresses from these ids.
    EXPECT_TRUE(m_executor.m_baselineIds.isEmpty());
}

// An engine that answers and refuses: the refusal that fails its step is logged as an
// error, the refused component configuration, after which the run goes on, as information.
TEST_F(LegacyExchangeTest, RefusalsLoggedAtTheWeightOfTheirStep)
{
    const QJsonArray refused{QJsonObject{{"body", "<japi><jcode>12</jcode><jmessage>Busy.</jmessage></japi>"}}};
    // The login is scripted to give session "s1", the id that the two routes are written for.
    ASSERT_TRUE(m_bed.startStandin(QJsonObject{
        {"login", QJsonObject{{"session_id", "s1"}}},
        {"routes", QJsonArray{route("POST", "/Session/s1/complex/add", refused),
                              route("POST", "/Session/s1/baseline/location/201/bundle/101/updatecompcfgdatafrominputfile", refused)}}}));
    ASSERT_TRUE(legacytest::loggedIn(m_bed, m_executor));
    m_executor.m_baselineOptions = {{"use_location", "/loc/a"}};
    // The ids are set by hand, as the refused add cannot supply any. The configuration step builds
    // "location/201/bundle/101" from the first of each list, so they must also outlast the refused
    // add that runs before it.
    m_executor.m_baselineIds = QStringList{QStringLiteral("101")};
    m_executor.m_locationIds = QStringList{QStringLiteral("201")};
    m_executor.m_componentConfigOptions = {CLegacyOptionRecord("orvaneplovanloginpasswd", "")};
    m_executor.m_componentConfigOptions.first().component = QStringLiteral("nic");
    m_executor.m_componentConfigOptions.first().data = QStringLiteral("x");
    const struct {
        const char *name;
        int step;
        // The two steps differ here: refused baselines stop the run, while a refused configuration
        // is answered with true.
        bool result;
        const char *level;
        const char *text;
    } rows[] = {
        {"refused baselines", CLegacyCommandOptions::AddBaselines, false, "[ERROR]", "Add - Busy."},
        {"refused configuration", CLegacyCommandOptions::ConfigureComponents, true, "[INFO]", "Configure Components - Busy."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        runtimetest::ProgramLog log;
        bool result = !row.result;
        const QString out = testsupport::captured([&] { result = m_executor.executeCommand(row.step, JSharedPtr(), QString()); });
        EXPECT_EQ(result, row.result);
        // Nothing reaches the console although the engine refused: the executor is not verbose, so
        // the refusal is found only in the log.
        EXPECT_EQ(out, QString());
        EXPECT_TRUE(loggedOnceAt(log.text(), row.level, QLatin1String(row.text))) << log.text().toStdString();
    }
}

// The step posts once, for the first baseline, and returns true in every case shown here, even
// when there was nothing it could send.
TEST_F(LegacyExchangeTest, ComponentConfigurationGoesToTheFirstBaselineWithoutAWait)
{
    ASSERT_TRUE(m_bed.startStandin(QJsonObject{{"login", QJsonObject{{"session_id", "s1"}}}}));
    QByteArray login;
    ASSERT_EQ(m_executor.m_connection.sendPostRequest(m_bed.url(QStringLiteral("/Session/create")),
                                                      "<japi><username>u</username><password>p</password></japi>", &login),
              CHttpConnection::Success);
    // A secret parameter's value reaches the engine but not the log.
    m_executor.m_componentConfigOptions = {CLegacyOptionRecord("orvaneplovanloginpasswd", "")};
    m_executor.m_componentConfigOptions.first().component = QStringLiteral("nic");
    m_executor.m_componentConfigOptions.first().data = QStringLiteral("Canary-9f3");
    // One log for all rows and for the oversized request at the end, so the search for the secret
    // value covers everything written up to that point.
    runtimetest::ProgramLog log;
    const struct {
        const char *name;
        // The first id decides. With {"", "102"} the step reports that no baseline was added and
        // does not move on to "102"; with {"101", "102"} only "101" is posted.
        QStringList baselines;
        QStringList locations;
        QString out;
        int posts;
    } rows[] = {
        {"no ids", {}, {}, QStringLiteral("Configure Components - No baseline added \n"), 0},
        {"empty first id", {"", "102"}, {"201", "202"}, QStringLiteral("Configure Components - No baseline added \n"), 0},
        {"two baselines", {"101", "102"}, {"201", "202"}, QString(), 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        m_executor.m_baselineIds = row.baselines;
        m_executor.m_locationIds = row.locations;
        // The login and the earlier rows are already on record, so the row's own posts are counted
        // as a difference.
        const int before = m_bed.requests().size();
        bool done = false;
        const QString out = testsupport::captured(
            [&] { done = m_executor.executeCommand(CLegacyCommandOptions::ConfigureComponents, JSharedPtr(), QString()); });
        EXPECT_TRUE(done);
        EXPECT_EQ(out, row.out);
        const auto requests = m_bed.requests();
        // Must stop the test on a mismatch, because requests.last() below is meaningful only if
        // this row did post.
        ASSERT_EQ(requests.size() - before, row.posts);
        if (row.posts == 0)
            continue;
        const QJsonObject request = requests.last();
        EXPECT_EQ(request.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        EXPECT_EQ(request.value(QStringLiteral("path")).toString(),
                  QStringLiteral("/Session/s1/baseline/location/201/bundle/101/updatecompcfgdatafrominputfile"));
        // Unlike the commands that go through the payload file, this request carries its data in
        // the body, which can be parsed as it stands.
        const JSharedPtr body = CJIntent::fromXmlString(request.value(QStringLiteral("body")).toString());
        ASSERT_TRUE(body);
        EXPECT_EQ(valueAt(body, QStringLiteral("config_file_data/component_configuration/component_short_name")), QStringLiteral("nic"));
        EXPECT_TRUE(body->contains(QStringLiteral("baselines")));
        EXPECT_TRUE(request.value(QStringLiteral("body")).toString().contains(QStringLiteral("Canary-9f3")));
        // Shows that the request was logged at all; without this, the absence of the secret value
        // on the next line would prove nothing.
        EXPECT_TRUE(log.text().contains(QStringLiteral("updatecompcfgdatafrominputfile")));
        EXPECT_FALSE(log.text().contains(QStringLiteral("Canary-9f3")));
    }

    // A request past its bound (lowered here) is not sent, and like a refusal it fails no step.
    const TarvoLimits::CLimitOverride bound(TarvoLimits::g_requestChars, 100);
    // Counted afresh, as the row before has posted. The executor still holds the ids of that row,
    // so only the lowered bound of 100 characters keeps this request back.
    const int before = m_bed.requests().size();
    bool done = false;
    const QString out = testsupport::captured(
        [&] { done = m_executor.executeCommand(CLegacyCommandOptions::ConfigureComponents, JSharedPtr(), QString()); });
    EXPECT_TRUE(done);
    EXPECT_EQ(out, QString());
    EXPECT_EQ(m_bed.requests().size(), before);
    // Logged as an error even though the step returned true, and the console stays empty: the log
    // is the only place that tells why nothing was sent.
    EXPECT_TRUE(loggedOnceAt(log.text(), "[ERROR]", QStringLiteral("Configure Components - The request is too large to send.")))
        << log.text().toStdString();
}

// The node steps after the deploy against the stand-in: its own answers, or a final status
// the row gives; what each prints, returns and leaves behind.
TEST(LegacyNodeSteps, DeployNodeDataAndInstalledComponents)
{
    legacytest::CClientDirs dirs;
    CExchangeSeams seams(engineUp);
    // A finished status around a list of nodes. With command_status 0 the wait ends at its first
    // poll, and each row fills in only its nodes.
    const QString nodeH1 = QStringLiteral("<japi><jcode>0</jcode><command_status>0</command_status><nodes>%1</nodes></japi>");
    const struct {
        const char *name;
        // The step run by executeCommand. The same kind of node data is read differently by each:
        // a code of 5026 fails an add, yet the inventory row with that code still returns true.
        int step;
        // Adds the lines for nodes that succeeded. Failure texts are printed without it, as the
        // quiet deploy, add and inventory rows show.
        bool verbose;
        // Adds the "stage_only" option, which turns the "Deploy" of the printed lines into
        // "Stage".
        bool stageOnly;
        QString status;
        bool result;
        // Compared as a whole, so order counts. In the deploy failures, the status code 5041 first
        // gives the line about the skipped host, then come the failed node, its status text and
        // its warnings, and last "h2" with its message.
        QString out;
        // Expected state of m_deploymentScheduled after the step: set when the node data reports
        // SCHEDULED nodes, and left false in the other rows.
        bool scheduled;
    } rows[] = {
        {"deploy by the world", CLegacyCommandOptions::DeployNodes, false, false, QString(), true,
         "Deploy completed on Node - h1 \nDeploy complete\nDeploy completed on Node - h2 \nDeploy complete\n", false},
        {"deploy failures", CLegacyCommandOptions::DeployNodes, false, false,
         nodeH1.arg("<node><ip>h1</ip><jcode>1</jcode><node_status><node_state>ERROR</node_state><node_status>Broken</node_status>"
                    "<node_status_jcode>5041</node_status_jcode><warnings>Low disk</warnings></node_status></node>"
                    "<node><ip>h2</ip><jcode>9250</jcode><jmessage>Rebooting.</jmessage><node_status><node_state>INSTALLDONE</node_state>"
                    "</node_status></node>"),
         false,
         " Deploy skipped for h1 as one of the installables has failed dependency and Omit host is set. \n"
         "Deploy failed on Node - h1 \nBroken\nLow disk\nDeploy completed with errors on Node - h2 \nRebooting.\n", false},
        {"stage failure with its message", CLegacyCommandOptions::DeployNodes, false, true,
         nodeH1.arg("<node><ip>h1</ip><jcode>1</jcode><jmessage>No space.</jmessage><node_status><node_state>ERROR</node_state>"
                    "</node_status></node>"),
         false, "No space. \nStage failed on Node - h1 \n\n", false},
        {"node data by the world", CLegacyCommandOptions::GetNodesData, true, false, QString(), true,
         "Deploy completed on Node - h1 \nDeploy completed on Node - h2 \n", false},
        {"node data quiet", CLegacyCommandOptions::GetNodesData, false, false, QString(), true, QString(), false},
        {"failed installation", CLegacyCommandOptions::GetNodesData, true, false,
         nodeH1.arg("<node><ip>h1</ip><jcode>3</jcode><node_state>INSTALLDONE</node_state></node><node><ip>h2</ip><jcode>0</jcode></node>"),
         false, "Deploy failed on Node - h1 \n", false},
        {"scheduled nodes", CLegacyCommandOptions::GetNodesData, true, true,
         nodeH1.arg("<node><ip>h1</ip><node_state>SCHEDULED</node_state></node><node><ip>h2</ip><node_state>SCHEDULED</node_state></node>"
                    "<node><ip>h3</ip><jcode>4</jcode><node_state>ERROR</node_state></node>"),
         true, "Stage completed on Node - h2 \nStage completed on Node - h3 \n", true},
        {"add reasons, 5026 passed over", CLegacyCommandOptions::AddNodes, false, false,
         nodeH1.arg("<node><ip>h1</ip><jcode>5026</jcode><node_status_jcode>44</node_status_jcode><node_status>"
                    "<node_state>ERROR</node_state><node_status>Prerequisites missing.</node_status></node_status></node>"
                    "<node><ip>h2</ip><jcode>7</jcode><jmessage>Refused.</jmessage><node_status_jcode>53</node_status_jcode></node>"
                    "<node><ip>h3</ip><jcode>7</jcode></node>"),
         false,
         "Add Node failed for Node - h1 Reason: Prerequisites missing." + CGlobal::skipPrereqsHint() + "\nAdd Node failed for Node - h2 Reason: "
             + fillPlaceholders(CGlobal::g_strings.getError(ERR_45), {QStringLiteral("h2")}) + "\n",
         false},
        {"add lock-down and queue note", CLegacyCommandOptions::AddNodes, false, false,
         nodeH1.arg("<node><ip>h1</ip><jcode>0</jcode><type>Linux</type><node_status><node_state>IDLE</node_state>"
                    "<node_status>Done. task queue polling completed</node_status></node_status></node>"
                    "<node><ip>h2</ip><jcode>5</jcode><type>vmware</type><node_status_jcode>5</node_status_jcode></node>"),
         false,
         "h1: Task Queue Polling completed\nAdd Node failed for Node - h2 Reason: Unable to login. Please ensure that login "
         "credentials are correct or Enter the vCenter credentials if the host is in lockdown mode.\n",
         false},
        {"add by the world", CLegacyCommandOptions::AddNodes, true, false, QString(), true,
         "Add Node completed for Node - h1 \nAdd Node completed for Node - h2 \n", false},
        {"inventory port blocked and the TPM note", CLegacyCommandOptions::InventoryNodes, false, false,
         nodeH1.arg("<node><ip>h1</ip><jcode>5026</jcode><node_status><node_state>ERROR</node_state><node_status>Ports closed. "
                    "</node_status><port_blocked>true</port_blocked></node_status></node>"
                    "<node><ip>h2</ip><jcode>0</jcode><node_status><node_state>UAN</node_state></node_status></node>"
                    "<warnings><message>trusted platform module is off</message></warnings>"),
         true,
         "Inventory failed for Node - h1 Reason: Ports closed. Restart TARVO with open_firewall option to have TARVO enable ports in the firewall.\n"
         "Node: h1 is having TPM/TM Warning. \nNote: In order to Deploy to a node with warnings, use the ignore_warnings (for Legacy Mode) / "
         "IGNOREWARNINGS=YES (for Input file Mode) flag in command.\n"
         "Node: h2 is having TPM/TM Warning. \nNote: In order to Deploy to a node with warnings, use the ignore_warnings (for Legacy Mode) / "
         "IGNOREWARNINGS=YES (for Input file Mode) flag in command.\n",
         false},
        {"inventory failure ends the walk", CLegacyCommandOptions::InventoryNodes, true, false,
         nodeH1.arg("<node><ip>h1</ip><jcode>3</jcode><jmessage>No route.</jmessage></node><node><ip>h2</ip><jcode>0</jcode></node>"),
         false, "Inventory failed for Node - h1 Reason: No route.\nInventory failed\n", false},
        {"inventory by the world", CLegacyCommandOptions::InventoryNodes, true, false, QString(), true,
         "Inventory completed for Node - h1 \nInventory completed for Node - h2 \n", false},
        {"installed components", CLegacyCommandOptions::GetUpdateList, true, false, QString(), true, QString(), false},
        {"failed install", CLegacyCommandOptions::GetUpdateList, true, false,
         nodeH1.arg("<node><ip>h1</ip><jcode>2</jcode></node>"), true, "Node - h1 : Failed Install\n", false},
        {"failed status", CLegacyCommandOptions::GetUpdateList, true, false,
         QStringLiteral("<japi><jcode>5</jcode><command_status>0</command_status></japi>"), false,
         "Failed to retrive installed components\n", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CEngineTestBed bed;
        QJsonObject scenario{{"login", QJsonObject{{"session_id", "s1"}}}};
        // Tests for null, the mark of a row without a reply of its own. The "*" in the route
        // stands for the task id, which is not known until the command has been accepted.
        if (!row.status.isNull())
            scenario.insert("routes", QJsonArray{route("GET", "/Session/s1/complex/*/getstatus", QJsonArray{QJsonObject{{"body", row.status}}})});
        ASSERT_TRUE(bed.startStandin(scenario));
        CGlobal::g_binaryTmpDir = QDir(bed.dir() + QStringLiteral("/tarvo"));
        testsupport::makeFolder(CGlobal::g_binaryTmpDir.filePath(QStringLiteral("binarylog")));
        // A new executor for each row, so that a scheduled mark or ids from one row cannot reach
        // the next.
        CLegacyCommandOptions executor;
        executor.m_sslPort = QString::number(bed.port());
        QByteArray login;
        ASSERT_EQ(executor.m_connection.sendPostRequest(bed.url(QStringLiteral("/Session/create")),
                                                        "<japi><username>u</username><password>p</password></japi>", &login),
                  CHttpConnection::Success);
        // Comes after the port is set, since the address is built here. The scenario's login gives
        // the same id, so the reply above need not be read.
        executor.setSessionId(QStringLiteral("s1"));
        executor.setVerbose(row.verbose);
        executor.m_componentOptions = {{"target", "h1"}, {"target", "h2"}};
        // Copied before "stage_only" is appended, so the target list holds the two nodes alone
        // while the component list may carry the option as well.
        executor.m_targetOptions = executor.m_componentOptions;
        if (row.stageOnly)
            executor.m_componentOptions.append(CLegacyOptionRecord("stage_only", ""));
        // Begins as the opposite of the expected result, so a step that assigned nothing would be
        // noticed.
        bool result = !row.result;
        const QString out = testsupport::captured([&] { result = executor.executeCommand(row.step, JSharedPtr(), QString()); });
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(out, row.out);
        EXPECT_EQ(executor.m_deploymentScheduled, row.scheduled);
        for (const QJsonObject &request : bed.requests()) {
            const QString method = request.value(QStringLiteral("method")).toString();
            // Holds for the whole exchange of a row, the login included: status requests are GET
            // and everything else is POST.
            EXPECT_EQ(method, request.value(QStringLiteral("path")).toString().endsWith(QStringLiteral("/getstatus"))
                                  ? QStringLiteral("GET")
                                  : QStringLiteral("POST"));
        }
    }
}
