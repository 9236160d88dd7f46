// The with-status exchange in-process against the stand-in engine: the poll, its
// failures and the payload file, driven by a test command with a fixed body.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "support/fixturemodes.h"
#include "../engine/enginetestbed.h"
#include "../runtime/runtimetestsupport.h"
#include "commands/basewithstatuscmd.h"
#include "datamodel/tarvobinexception.h"
#include "engine/httpconnection.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;
using enginetest::CEngineTestBed;
using enginetest::route;

namespace {

// A with-status command whose request is fixed by the test.
class CFixedBodyCmd : public CBaseWithStatusCmd
{
public:
    // The name matches the command set in the fixture's settings and the last part of the request
    // path the tests look for.
    explicit CFixedBodyCmd(const QByteArray &body) : m_body(body)
    {
        m_names.append(QStringLiteral("testtask"));
    }
    // The expected progress line starts with this text.
    QString displayName() const override { return QStringLiteral("TestTask"); }
    void buildRequest(CSessionSettings &, QByteArray &body) override { body = m_body; }
    // Counts first and then runs the base handling. Only replies of a still running task are
    // expected here; the one that ends the task is not counted.
    void handleStatusResponse(const QByteArray &reply) override
    {
        ++m_statusReplies;
        CBaseWithStatusCmd::handleStatusResponse(reply);
    }
    // Replaces the reading of nodes by a count, so the tests see how often a reply was passed on
    // for its nodes without needing real node data.
    void parseNodes(const JSharedPtr &) override { ++m_nodeReads; }
    // Count and bytes are stored before the base class runs, so they are kept even if its handling
    // ends in an exception.
    void handleResponse(const QByteArray &reply) override
    {
        ++m_finalReplies;
        m_finalReply = reply;
        CBaseWithStatusCmd::handleResponse(reply);
    }
    using CBaseCommand::parseResponseHeader;
    int jcode() const { return m_jcode; }
    // Lets a test compare tree pointers: the same pointer means the same reading of a reply.
    JSharedPtr keptTree() const { return m_keptReplyTree; }

    QByteArray m_body;
    int m_statusReplies = 0;
    int m_nodeReads = 0;
    int m_finalReplies = 0;
    QByteArray m_finalReply;
};

// Builds a body with count nodes, each with its own address. The count decides whether the body is
// sent directly or through the payload file, and the line break at the end matters to the
// large-body test, which trims it before comparing.
QByteArray nodesBody(int count)
{
    QByteArray body = "<japi>\n  <nodes>\n";
    for (int i = 1; i <= count; ++i)
        body += "    <node>\n      <ip>192.0.2." + QByteArray::number(i) + "</ip>\n    </node>\n";
    return body + "  </nodes>\n</japi>\n";
}

class StatusPollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runtimetest::ensureCoreApplication();
        CGlobal::initTransferLibrary();
        // Both folders must be saved before the assignments below, or TearDown would restore the
        // test's own values.
        m_savedAppDir = CGlobal::g_binaryAppDir;
        m_savedTmpDir = CGlobal::g_binaryTmpDir;
        // The engine certificate the stand-in installs in the build's assets.
        CGlobal::g_binaryAppDir = QDir(enginetest::binDir() + QStringLiteral("/.."));
        CGlobal::g_binaryTmpDir = QDir(m_bed.dir() + QStringLiteral("/tarvo"));
        // The payload file is written into this folder, so it has to exist before a body of more
        // than 15 nodes is sent.
        testsupport::makeFolder(CGlobal::g_binaryTmpDir.filePath(QStringLiteral("binarylog")));
        m_settings.host = QStringLiteral("localhost");
        m_settings.sslPort = QString::number(m_bed.port());
        m_settings.port = QString::number(m_bed.port() - 1);
        m_settings.command = QStringLiteral("testtask");
        m_settings.mode = QStringLiteral("console");
    }
    // GoogleTest calls this even when an ASSERT ended the test early, so the global folders are
    // restored in that case too.
    void TearDown() override
    {
        CGlobal::g_binaryAppDir = m_savedAppDir;
        CGlobal::g_binaryTmpDir = m_savedTmpDir;
    }

    // Runs the command; its console output, and the error code it ended with (0: none).
    QString run(CFixedBodyCmd &command, int *errorCode)
    {
        *errorCode = 0;
        // The capture has to be ended on the exception path as well, because GoogleTest allows
        // only one at a time. Catching before it is read also keeps what was printed before the
        // throw, which the aborted task test compares.
        testing::internal::CaptureStdout();
        try {
            command.execute(m_settings);
        } catch (const CTarvoBinException &error) {
            *errorCode = error.m_code;
        }
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    }

    // The paths keep the letter case the command sent: the tests compare with Complex although
    // their route patterns say complex.
    QStringList requestPaths() const
    {
        QStringList paths;
        for (const QJsonObject &request : m_bed.requests())
            paths << request.value(QStringLiteral("path")).toString();
        return paths;
    }

    // Nothing listens on the bed's port until a test calls startStandin; the refused-connection
    // test relies on that.
    CEngineTestBed m_bed;
    // A run leaves its session id in here, and the tests build the expected paths from it. Loops
    // clear the id before each run so that no row goes on with the session of the row before.
    CSessionSettings m_settings;
    QDir m_savedAppDir;
    QDir m_savedTmpDir;
};

TEST_F(StatusPollTest, TaskRunsThreeRepliesThenEnds)
{
    ASSERT_TRUE(m_bed.startStandin(QJsonObject{{"task", QJsonObject{{"running_replies", 3}, {"final_status", 0}}}}));
    CFixedBodyCmd command(nodesBody(2));
    int code = -1;
    const QString out = run(command, &code);
    EXPECT_EQ(code, 0);
    // There is one dot more than there are running replies: four here for three replies, two in
    // the aborted run for one.
    EXPECT_EQ(out, QStringLiteral("TestTask in progress....\nSuccess.\n"));
    // The fourth status reply ends the task and goes to handleResponse, so it adds to
    // m_finalReplies and not to this count.
    EXPECT_EQ(command.m_statusReplies, 3);
    EXPECT_EQ(command.m_nodeReads, 4); // three running replies and the final one
    EXPECT_EQ(command.m_finalReplies, 1);
    const QStringList paths = requestPaths();
    // One request creates the session, one sends the command, three polls find the task running
    // and a fourth finds it done.
    ASSERT_EQ(paths.size(), 6);
    EXPECT_EQ(paths.at(0), QStringLiteral("/Session/create"));
    EXPECT_EQ(paths.at(1), QStringLiteral("/session/%1/Complex/testtask").arg(m_settings.sessionId));
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(paths.at(i), QStringLiteral("/session/%1/Complex/task1/getstatus").arg(m_settings.sessionId));
    // The first body is sent as built: two nodes stay below the payload file's threshold.
    EXPECT_EQ(m_bed.requests().at(1).value(QStringLiteral("body")).toString().toUtf8(), nodesBody(2));
}

TEST_F(StatusPollTest, AbortedTaskPrintsTheMessageAndEndsWith219)
{
    ASSERT_TRUE(m_bed.startStandin(QJsonObject{
        {"task", QJsonObject{{"running_replies", 1}, {"final_status", 2}, {"final_message", "Stopped by the user."}}}}));
    CFixedBodyCmd command(nodesBody(1));
    int code = 0;
    const QString out = run(command, &code);
    EXPECT_EQ(code, 219);
    // The engine's message follows the dots on the same line, without a break before it.
    EXPECT_EQ(out, QStringLiteral("TestTask in progress..Stopped by the user.\n"));
    EXPECT_EQ(command.m_statusReplies, 1);
    // The abort leaves execute as an exception, so the reply that reports it does not get to
    // handleResponse.
    EXPECT_EQ(command.m_finalReplies, 0);
}

// A status request without an answer, or with one nobody can read, is one failed attempt:
// the notice and a pause each time, error 65 after the third of a cycle.
TEST_F(StatusPollTest, FailedAndUnreadableStatusReplies)
{
    const QString notice = QStringLiteral("Failed to get response. Trying the request again.\n");
    const QJsonObject done{{"body", "<japi><jcode>0</jcode><jmessage>done</jmessage><command_status>0</command_status></japi>"}};
    const struct {
        const char *name;
        QJsonArray replies;
        int code;
        int notices;
    } rows[] = {
        {"three without answer", QJsonArray{QJsonObject{{"fault", "close_without_reply"}}}, 65, 3},
        {"unreadable then done", QJsonArray{QJsonObject{{"body", "engine trouble"}}, done}, 0, 1},
        {"empty then done", QJsonArray{QJsonObject{{"body", ""}}, done}, 0, 1},
        {"code beyond 32 bits then done",
         QJsonArray{QJsonObject{{"body", "<japi><jcode>4294967296</jcode><command_status>0</command_status></japi>"}}, done},
         0, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A bed for each row starts its reply list afresh. The port, the session id and the
        // temporary folder must then follow the new bed, as SetUp pointed them at m_bed.
        CEngineTestBed bed;
        m_settings.sslPort = QString::number(bed.port());
        m_settings.sessionId.clear();
        CGlobal::g_binaryTmpDir = QDir(bed.dir() + QStringLiteral("/tarvo"));
        ASSERT_TRUE(bed.startStandin(QJsonObject{{"routes", QJsonArray{route("POST", "/session/*/complex/*/getstatus", row.replies)}}}));
        // Has to exist before the command runs, as the warning is looked for in what it collects.
        runtimetest::ProgramLog log;
        CFixedBodyCmd command(nodesBody(1));
        int code = -1;
        const QString out = run(command, &code);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(out.count(notice), row.notices);
        if (row.code == 0) {
            EXPECT_TRUE(out.endsWith(QStringLiteral("\ndone\n"))) << out.toStdString();
        }
        // Rows with fewer than three notices did get a reply, only an unreadable one, and that is
        // what warning 5 reports. The row without any answer is not checked for it.
        if (row.notices < 3) {
            EXPECT_TRUE(log.text().contains(CGlobal::g_strings.getWarning(WARN_5)));
        }
    }
}

// The exchange takes a reply only with a readable code: any other "jcode" text is no answer
// (warning 5, false, the header as reset), a readable nonzero code is the engine's error.
TEST_F(StatusPollTest, ExchangeJudgesTheCodeText)
{
    // The two result columns tell three outcomes apart: true with 0 is a reply taken, false with 0
    // an unreadable code, false with 48 a readable nonzero code that is thrown. So 2147483647 ends
    // in 48, while 4294967296 is merely refused.
    const struct {
        const char *name;
        const char *code;
        bool accepted;
        int error;
    } rows[] = {
        {"letters", "abc", false, 0},
        {"above 32 bits", "4294967296", false, 0},
        {"below 32 bits", "-2147483649", false, 0},
        {"leading blank", " 7", false, 0},
        {"trailing letter", "7x", false, 0},
        {"empty", "", false, 0},
        {"zero", "0", true, 0},
        {"largest", "2147483647", false, 48},
        {"negative", "-5", false, 48},
    };
    QJsonArray replies;
    for (const auto &row : rows) {
        replies.append(QJsonObject{
            {"body", QStringLiteral("<japi><jcode>%1</jcode><jmessage>m</jmessage><complex_id>t</complex_id></japi>")
                         .arg(QLatin1String(row.code))}});
    }
    ASSERT_TRUE(m_bed.startStandin(QJsonObject{{"routes", QJsonArray{route("POST", "/session/x/complex/probe", replies)}}}));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        runtimetest::ProgramLog log;
        // A new command for each row, so that neither header nor kept tree comes from the row
        // before.
        CFixedBodyCmd command{QByteArray()};
        QByteArray reply;
        // Stays false when sendCommand throws, which is why the rows with error 48 expect false.
        bool accepted = false;
        int error = 0;
        try {
            accepted = command.sendCommand(m_bed.url(QStringLiteral("/session/x/Complex/probe")), QByteArray(), reply);
        } catch (const CTarvoBinException &failure) {
            error = failure.m_code;
        }
        EXPECT_EQ(accepted, row.accepted);
        EXPECT_EQ(error, row.error);
        // The caller gets the reply's bytes in all three outcomes, even when the exchange is
        // refused or throws.
        EXPECT_TRUE(reply.contains(QByteArray("<jcode>") + row.code + "</jcode>"));
        const bool unreadable = !row.accepted && row.error == 0;
        EXPECT_EQ(log.text().contains(CGlobal::g_strings.getWarning(WARN_5)), unreadable);
        if (unreadable) {
            EXPECT_EQ(command.jcode(), 0);
        }
    }
}

// A command reply with an unreadable code ends the command with error 47 before any poll.
TEST_F(StatusPollTest, CommandReplyWithUnreadableCodeIsError47)
{
    // The reply does carry a task id, so a poll would be possible; the unreadable code alone has
    // to stop the command.
    const QJsonArray routes{route("POST", "/session/*/complex/testtask",
                                  QJsonArray{QJsonObject{{"body", "<japi><jcode>7x</jcode><complex_id>task1</complex_id></japi>"}}})};
    ASSERT_TRUE(m_bed.startStandin(QJsonObject{{"routes", routes}}));
    CFixedBodyCmd command(nodesBody(1));
    int code = 0;
    run(command, &code);
    EXPECT_EQ(code, 47);
    EXPECT_FALSE(requestPaths().last().endsWith(QStringLiteral("/getstatus")));
}

// The exchange's reading of a reply serves the header and then the one handler that takes
// it; any other bytes, or a second taker, get a reading of their own.
TEST_F(StatusPollTest, ExchangeReadsEachReplyOnce)
{
    const QByteArray final = "<japi><jcode>0</jcode><jmessage>done</jmessage><nodes><node><ip>n1</ip></node></nodes></japi>";
    ASSERT_TRUE(m_bed.startStandin(QJsonObject{
        {"routes", QJsonArray{route("POST", "/session/x/complex/probe", QJsonArray{QJsonObject{{"body", QString::fromUtf8(final)}}})}}}));
    const QString url = m_bed.url(QStringLiteral("/session/x/Complex/probe"));
    CFixedBodyCmd command{QByteArray()};
    QByteArray reply;
    ASSERT_TRUE(command.sendCommand(url, QByteArray(), reply));
    // Pointer identity is the measure in this test: an equal pointer shows that the exchange's
    // reading was reused, a different one that the bytes were parsed again.
    const JSharedPtr kept = command.keptTree();
    ASSERT_TRUE(kept);

    // Reading the header uses the kept tree but does not take it, so it is still there for a
    // handler.
    command.parseResponseHeader(reply);
    EXPECT_EQ(command.keptTree(), kept);
    // The extra blank leaves the XML the same but not the bytes. The bytes decide, so this call
    // gets its own tree and the kept one stays for its real owner.
    const JSharedPtr other = command.takeReplyTree(reply + ' ');
    EXPECT_TRUE(other && other != kept);
    EXPECT_EQ(command.keptTree(), kept);
    // Equal bytes in a buffer of their own are the same reply.
    EXPECT_EQ(command.takeReplyTree(QByteArray(reply.constData(), reply.size())), kept);
    // Taking empties the slot, and so the next call with the same bytes has to parse them anew.
    EXPECT_FALSE(command.keptTree());
    const JSharedPtr again = command.takeReplyTree(reply);
    EXPECT_TRUE(again && again != kept);

    ASSERT_TRUE(command.sendCommand(url, QByteArray(), reply));
    ASSERT_TRUE(command.keptTree());
    // The base handler is the one taker here: it passes the tree on for its nodes and leaves
    // nothing kept.
    command.handleResponse(reply);
    EXPECT_EQ(command.m_nodeReads, 1);
    EXPECT_FALSE(command.keptTree());
    // A failed exchange keeps nothing of the one before.
    ASSERT_TRUE(command.sendCommand(url, QByteArray(), reply));
    // Stopped only after a good exchange, so that there is a tree for the failing one to drop.
    m_bed.stopStandin();
    EXPECT_FALSE(command.sendCommand(url, QByteArray(), reply));
    EXPECT_FALSE(command.keptTree());
}

// Without a task id one session-level status request is made, and its engine code counts.
TEST_F(StatusPollTest, NoTaskIdMeansOneSessionStatusRequest)
{
    const struct {
        const char *name;
        const char *statusReply;
        int code;
    } rows[] = {
        {"accepted", "<japi><jcode>0</jcode><jmessage>idle</jmessage></japi>", 0},
        {"engine error", "<japi><jcode>7</jcode><jmessage>no such task</jmessage></japi>", 48},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CEngineTestBed bed;
        m_settings.sslPort = QString::number(bed.port());
        m_settings.sessionId.clear();
        // The command's reply has no complex_id. That is what sends the status request to the
        // session's own path, with neither Complex nor a task id in it.
        const QJsonArray routes{
            route("POST", "/session/*/complex/testtask", QJsonArray{QJsonObject{{"body", "<japi><jcode>0</jcode></japi>"}}}),
            route("POST", "/session/*/getstatus", QJsonArray{QJsonObject{{"body", row.statusReply}}})};
        ASSERT_TRUE(bed.startStandin(QJsonObject{{"routes", routes}}));
        CFixedBodyCmd command(nodesBody(1));
        int code = -1;
        const QString out = run(command, &code);
        EXPECT_EQ(code, row.code);
        // An accepted status reply goes straight on to handleResponse. The engine's code 7 is
        // thrown as error 48 before that point.
        EXPECT_EQ(command.m_finalReplies, row.code == 0 ? 1 : 0);
        EXPECT_EQ(bed.requests().last().value(QStringLiteral("path")).toString(),
                  QStringLiteral("/session/%1/getstatus").arg(m_settings.sessionId));
        if (row.code == 48) {
            EXPECT_FALSE(out.isEmpty());
        }
    }
}

// More than 15 nodes: the request carries only the stub, and the engine deciphers the
// file back to the body that was built.
TEST_F(StatusPollTest, LargeBodyTravelsInThePayloadFile)
{
    // With no running replies the first poll ends the task, which keeps each of the three runs
    // short.
    ASSERT_TRUE(m_bed.startStandin(QJsonObject{{"task", QJsonObject{{"running_replies", 0}}}}));
    // 15 is the largest count still sent directly and 16 the smallest that goes through the file.
    for (int count : {15, 16, 40}) {
        SCOPED_TRACE(count);
        CFixedBodyCmd command(nodesBody(count));
        m_settings.sessionId.clear();
        int code = -1;
        run(command, &code);
        ASSERT_EQ(code, 0);
        QJsonObject sent;
        // The requests of all passes pile up in one bed, so the loop runs to the end and keeps the
        // last match, the one this pass sent.
        for (const QJsonObject &request : m_bed.requests()) {
            if (request.value(QStringLiteral("path")).toString().endsWith(QStringLiteral("/Complex/testtask")))
                sent = request;
        }
        const QString body = sent.value(QStringLiteral("body")).toString();
        if (count <= 15) {
            EXPECT_EQ(body.toUtf8(), nodesBody(count));
            EXPECT_FALSE(sent.contains(QStringLiteral("payload")));
            continue;
        }
        // The pattern fixes the whole stub from start to end, so nothing of the node list can
        // travel beside it. Of the key it checks only the length, 64 characters.
        static const QRegularExpression stub(QStringLiteral(
            "^<\\?xml version=\"1\\.0\" encoding=\"utf-8\"\\?><japi><request_type>file</request_type><key>.{64}</key></japi>$"));
        EXPECT_TRUE(stub.match(body).hasMatch()) << body.toStdString();
        EXPECT_EQ(sent.value(QStringLiteral("payload_error")).toString(), QString());
        // The body ends in a line break that the deciphered text does not have, hence the trim on
        // the expected side.
        EXPECT_EQ(sent.value(QStringLiteral("payload")).toString().toUtf8(), nodesBody(count).trimmed());
        struct stat info {};
        // lstat looks at the path itself where stat would follow a link, so the next check really
        // tells a regular file from a link to one.
        ASSERT_EQ(::lstat(QFile::encodeName(CBaseWithStatusCmd::payloadFilePath()).constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // The mask drops the file type bits; what is left must be read and write for the owner and
        // nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

// A link planted at the payload path is replaced, never written through; a body whose
// text is empty gives no stub.
TEST_F(StatusPollTest, PayloadFileNeverFollowsALinkAndNeedsCipherText)
{
    const QString victim = m_bed.dir() + QStringLiteral("/victim.txt");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    const QString path = CBaseWithStatusCmd::payloadFilePath();
    // The link has to be in place before the write. The victim's text afterwards shows whether the
    // write went through it.
    ASSERT_TRUE(QFile::link(victim, path));

    CFixedBodyCmd command{QByteArray()};
    QByteArray body = nodesBody(16);
    // On success the caller's body is replaced by the stub, which the next line recognises by its
    // XML declaration.
    ASSERT_TRUE(command.writePayloadFile(body));
    EXPECT_TRUE(body.startsWith("<?xml"));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
    file.close();

    // The length is given because the bytes start with a zero, where a plain C string would end:
    // one zero and the seven characters of the empty japi element make 8. After a refusal the same
    // bytes must still be there.
    QByteArray textless("\0<japi/>", 8);
    EXPECT_FALSE(command.writePayloadFile(textless));
    EXPECT_EQ(textless, QByteArray("\0<japi/>", 8));
    QByteArray empty;
    EXPECT_FALSE(command.writePayloadFile(empty));
}

// The payload's folder is judged right before each write: one that others may have
// changed since start-up takes no file and loses none, and the command fails as one whose
// file cannot be written, before any request.
TEST_F(StatusPollTest, RefusedPayloadFolderIsLeftAloneAndTheCommandFails)
{
    ASSERT_TRUE(m_bed.startStandin(QJsonObject{{"task", QJsonObject{{"running_replies", 0}}}}));
    const QString folder = CGlobal::g_binaryTmpDir.filePath(QStringLiteral("binarylog"));
    const QString aside = m_bed.dir() + QStringLiteral("/aside");
    const struct
    {
        const char *name;
        std::function<void()> make;
        // Only root may give a folder to another user, so that row is skipped for anyone else.
        bool needsRoot;
        bool written;
    } rows[] = {
        {"open to all", [&] { ::chmod(QFile::encodeName(folder).constData(), 0777); }, false, false},
        {"open to the group", [&] { ::chmod(QFile::encodeName(folder).constData(), 0770); }, false, false},
        {"another user's", [&] { ::chown(QFile::encodeName(folder).constData(), 65534, 65534); }, true, false},
        {"a link to a private folder", [&] {
             // The private folder itself is moved aside and linked to, so its owner and mode
             // remain acceptable and the link is the only ground for refusal.
             ASSERT_TRUE(QDir().rename(folder, aside));
             ASSERT_TRUE(QFile::link(aside, folder));
         }, false, false},
        {"private", [] {}, false, true},
    };
    const QByteArray native = QFile::encodeName(folder);
    for (const auto &row : rows) {
        if (row.needsRoot && ::geteuid() != 0)
            continue;
        SCOPED_TRACE(row.name);
        // The folder made private again; the stand-in reads the payload from there.
        if (QFileInfo(folder).isSymLink()) {
            ASSERT_TRUE(QFile::remove(folder));
            ASSERT_TRUE(QDir().rename(aside, folder));
        }
        // Undoes the owner and mode an earlier row may have left. Giving the folder to oneself is
        // allowed without root, so this also works for a plain user.
        ASSERT_EQ(::chown(native.constData(), ::geteuid(), ::getegid()), 0);
        ASSERT_EQ(::chmod(native.constData(), 0700), 0);
        // This file stands where the payload would go. If it is unchanged after the run, the
        // refused folder neither took a file nor lost one; in the private row it must have been
        // replaced.
        QFile planted(folder + QStringLiteral("/payload.xml"));
        planted.remove();
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("planted");
        planted.close();
        row.make();
        // Requests of earlier rows stay on record, so the rows are judged by the difference: 1
        // when the payload was written, 0 when the command stopped before sending.
        const int sentBefore = requestPaths().filter(QStringLiteral("/Complex/testtask")).size();

        // 16 nodes are needed, as a body of 15 or fewer would be sent directly and the folder
        // would not matter.
        CFixedBodyCmd command(nodesBody(16));
        m_settings.sessionId.clear();
        int code = -1;
        run(command, &code);
        EXPECT_EQ(code, row.written ? 0 : int(ERR_47));
        EXPECT_EQ(requestPaths().filter(QStringLiteral("/Complex/testtask")).size() - sentBefore, row.written ? 1 : 0);
        // Opens the path anew and so reads whatever file is there now. In the link row the path
        // leads through the link to the folder moved aside, where the planted file still lies.
        ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
        EXPECT_EQ(planted.readAll() == "planted", !row.written);
        planted.close();
    }
}

// A failed exchange is judged by its own outcome: a 2001 header left by an earlier
// reply does not turn a refused connection into an engine error.
TEST_F(StatusPollTest, RefusedExchangeIgnoresAnEarlierHeader)
{
    CFixedBodyCmd command(nodesBody(1));
    command.parseResponseHeader("<japi><jcode>2001</jcode><jmessage>Invalid session id.</jmessage></japi>");
    // The old text shows that a failed exchange empties the caller's buffer and does not leave an
    // earlier reply in it.
    QByteArray reply = "stale";
    EXPECT_FALSE(command.sendCommand(m_bed.url(QStringLiteral("/session/x/Complex/testtask")), QByteArray(), reply));
    EXPECT_EQ(command.jcode(), 0);
    EXPECT_TRUE(reply.isEmpty());
    // An empty URL gives false like a refused connection, not an exception.
    EXPECT_FALSE(command.sendCommand(QString(), QByteArray(), reply));
}

} // namespace
