// The reply header, the default reply handlers, the deploy exit-code rule, the engine
// service commands' handlers and body, and every command's request address.

#include <gtest/gtest.h>

#include <memory>

#include <QSettings>
#include <QTemporaryDir>

#include "commands/baseattributescmd.h"
#include "commands/basewithoutstatuscmd.h"
#include "commands/basewithstatuscmd.h"
#include "commands/commandoptions.h"
#include "commands/getbaselinescmd.h"
#include "commands/getenginestatuscmd.h"
#include "commands/getnodescmd.h"
#include "commands/shutdownservicecmd.h"
#include "datamodel/tarvobinexception.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"
#include "support/consolecapture.h"

using namespace TarvoBinary;

namespace {

// Opens the reply header and the handlers of the with-status family to the tests.
class CProbeStatusCmd : public CBaseWithStatusCmd
{
public:
    // Gives the probe a command word of its own.
    CProbeStatusCmd() { m_names.append(QStringLiteral("probetask")); }
    using CBaseCommand::parseResponseHeader;
    int jcode() const { return m_jcode; }
    int status() const { return m_commandStatus; }
    QString message() const { return m_jmessage; }
    QString task() const { return m_complexId; }
    // Counts the call and prints nothing, so a test can tell that the printing step was reached.
    void printResult() override { ++printed; }
    // The tree is ignored, so nodes and baselines cannot change the exit code here. What
    // DeployExitCodeRule sees comes from the summary code alone.
    void parseNodes(const JSharedPtr &) override { ++nodeReads; }
    void parseBaselines(const JSharedPtr &) override { ++baselineReads; }
    int printed = 0;
    int nodeReads = 0;
    int baselineReads = 0;
};

// Counts which of the two reply handlers a code leads to, without doing their work.
class CProbePlainCmd : public CBaseWithoutStatusCmd
{
public:
    // This word appears in the lines of reportNodeResult, as in "Successfully executed
    // setattributes on 192.0.2.1."
    CProbePlainCmd() { m_names.append(QStringLiteral("setattributes")); }
    void handleSpecialResult(const QByteArray &) override { ++special; }
    void handleSuccessResponse(const QByteArray &) override { ++success; }
    int special = 0;
    int success = 0;
};

using testsupport::captured;

// Covers full, partial, cut and unreadable replies. Members that a reply does not give must end as
// 0 or empty text.
TEST(ReplyHeader, ReadsTheFourMembersAndResetsBeforeEachReply)
{
    const QString err210 = CGlobal::g_strings.getError(ERR_210);
    // The two NUL rows pass an explicit length, because QByteArray would otherwise stop at the
    // NUL. In the second, 29 bytes of document, the NUL and 4 bytes of "junk" make 34. Its
    // document is complete before the NUL, so code 3 is read, while a NUL before the closing root
    // leaves nothing readable.
    const struct {
        const char *name;
        QByteArray reply;
        int jcode;
        int status;
        QString message;
        QString task;
    } rows[] = {
        {"all four", "<japi><jcode>0</jcode><jmessage>ok</jmessage><complex_id>t1</complex_id><command_status>1</command_status></japi>",
         0, 1, "ok", "t1"},
        {"code 8 replaces the message", "<japi><jcode>8</jcode><jmessage>x</jmessage></japi>", 8, 0, err210, ""},
        {"message without code", "<japi><jmessage>x</jmessage></japi>", 0, 0, "x", ""},
        {"cut at a NUL", QByteArray("<japi><jcode>3</jcode>\0</japi>", 29), 0, 0, "", ""},
        {"NUL after the document", QByteArray("<japi><jcode>3</jcode></japi>\0junk", 34), 3, 0, "", ""},
        {"empty", "", 0, 0, "", ""},
        {"not xml", "engine said no", 0, 0, "", ""},
        {"other root name", "<reply><jcode>2001</jcode></reply>", 2001, 0, "", ""},
    };
    // One command serves all rows on purpose: a new one would start out empty and hide a missing
    // reset.
    CProbeStatusCmd command;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A reply that set everything comes first, so each row also shows the reset.
        command.parseResponseHeader("<japi><jcode>9</jcode><jmessage>old</jmessage><complex_id>old</complex_id>"
                                    "<command_status>2</command_status></japi>");
        // Must leave nothing of the "old" reply. For the empty row, code 9 and status 2 have to
        // fall back to 0.
        command.parseResponseHeader(row.reply);
        EXPECT_EQ(command.jcode(), row.jcode);
        EXPECT_EQ(command.status(), row.status);
        EXPECT_EQ(command.message(), row.message);
        EXPECT_EQ(command.task(), row.task);
    }
}

// A "jcode" is read only as a decimal integer within 32 bits; any other text makes the whole
// reply unreadable, so its other members are not taken either. Without "jcode" the code is 0.
TEST(ReplyHeader, CodeMustBeA32BitDecimalInteger)
{
    // The limits are tested from both sides: 2147483647 is read and 2147483648 is not. The
    // smallest value is written as -2147483647 - 1 because 2147483648 by itself does not fit an
    // int.
    const struct {
        const char *name;
        const char *code;
        bool readable;
        int jcode;
    } rows[] = {
        {"letters", "<jcode>abc</jcode>", false, 0},
        {"above 32 bits", "<jcode>4294967296</jcode>", false, 0},
        {"just above the largest", "<jcode>2147483648</jcode>", false, 0},
        {"below 32 bits", "<jcode>-2147483649</jcode>", false, 0},
        {"leading blank", "<jcode> 7</jcode>", false, 0},
        {"trailing letter", "<jcode>7x</jcode>", false, 0},
        {"trailing line break", "<jcode>7\n</jcode>", false, 0},
        {"empty", "<jcode></jcode>", false, 0},
        {"given twice", "<jcode>1</jcode><jcode>1</jcode>", false, 0},
        {"with an element inside", "<jcode><n>1</n></jcode>", false, 0},
        {"zero", "<jcode>0</jcode>", true, 0},
        {"largest", "<jcode>2147483647</jcode>", true, 2147483647},
        {"smallest", "<jcode>-2147483648</jcode>", true, -2147483647 - 1},
        {"negative", "<jcode>-5</jcode>", true, -5},
        {"absent", "", true, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The other three members are valid in every row, so when they come out empty the cause is
        // the code and not their own text.
        const QByteArray reply = QByteArray("<japi>") + row.code
                                 + "<jmessage>m</jmessage><complex_id>t</complex_id><command_status>1</command_status></japi>";
        CProbeStatusCmd command;
        // readResponseHeader gives the verdict on the parsed tree. parseResponseHeader then takes
        // the same bytes, and the members are checked after it.
        EXPECT_EQ(command.readResponseHeader(CJIntent::fromXmlString(QString::fromUtf8(reply))), row.readable);
        command.parseResponseHeader(reply);
        EXPECT_EQ(command.jcode(), row.jcode);
        EXPECT_EQ(command.message(), row.readable ? QStringLiteral("m") : QString());
        EXPECT_EQ(command.task(), row.readable ? QStringLiteral("t") : QString());
        EXPECT_EQ(command.status(), row.readable ? 1 : 0);
    }
}

// In these rows any nonzero code is an error, negative ones included, but just 2001 makes the
// session invalid. Progress depends on the status alone: 1 and 2 are in progress, 0 and 3 are not.
TEST(ReplyHeader, PredicatesAndErrorMessage)
{
    CProbeStatusCmd command;
    const struct {
        int code;
        int status;
        bool error;
        bool sessionValid;
        bool inProgress;
    } rows[] = {{0, 0, false, true, false}, {1, 1, true, true, true}, {2001, 2, true, false, true},
                {5, 3, true, true, false}, {-1, -1, true, true, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        command.parseResponseHeader(QStringLiteral("<japi><jcode>%1</jcode><command_status>%2</command_status></japi>")
                                        .arg(row.code).arg(row.status).toUtf8());
        EXPECT_EQ(command.hasError(), row.error);
        EXPECT_EQ(command.isSessionValid(), row.sessionValid);
        EXPECT_EQ(command.isInProgress(), row.inProgress);
    }
    // Code 8 gives the ERR_210 text even when the engine sent no message. The other codes return
    // the message as passed, also when it is empty.
    EXPECT_EQ(command.errorMessage(8, QString()), CGlobal::g_strings.getError(ERR_210));
    EXPECT_EQ(command.errorMessage(5, QStringLiteral("m")), QStringLiteral("m"));
    EXPECT_EQ(command.errorMessage(0, QString()), QString());
}

// The final reply of a console deploy sets the exit code to the engine's summary code,
// only when the reply carries one that can be read as a code; otherwise the nodes decide.
TEST(FinalReply, DeployExitCodeRule)
{
    // The rule needs console mode and a deploy message, and both match in either letter case, as
    // "CONSOLE" and "Deploy done" show. With mode "sui" or the message "inventory" the 7 is not
    // taken.
    const struct {
        const char *name;
        const char *runMode;
        QByteArray reply;
        int expected;
    } rows[] = {
        {"console deploy raises", "CONSOLE", "<japi><jmessage>Deploy done</jmessage><aggregateDeployReturnCode>7</aggregateDeployReturnCode></japi>", 7},
        {"without the element", "console", "<japi><jmessage>deploy done</jmessage></japi>", -2},
        {"an empty element", "console", "<japi><jmessage>deploy done</jmessage><aggregateDeployReturnCode/></japi>", -2},
        {"no number", "console", "<japi><jmessage>deploy done</jmessage><aggregateDeployReturnCode>n/a</aggregateDeployReturnCode></japi>", -2},
        {"beyond 32 bits", "console", "<japi><jmessage>deploy done</jmessage><aggregateDeployReturnCode>4294967296</aggregateDeployReturnCode></japi>", -2},
        {"a negative code", "console", "<japi><jmessage>deploy done</jmessage><aggregateDeployReturnCode>-4</aggregateDeployReturnCode></japi>", -4},
        {"zero, as sent", "console", "<japi><jmessage>deploy done</jmessage><aggregateDeployReturnCode>0</aggregateDeployReturnCode></japi>", 0},
        {"not console", "sui", "<japi><jmessage>deploy</jmessage><aggregateDeployReturnCode>7</aggregateDeployReturnCode></japi>", -2},
        {"other message", "console", "<japi><jmessage>inventory</jmessage><aggregateDeployReturnCode>7</aggregateDeployReturnCode></japi>", -2},
    };
    const int saved = CGlobal::g_consoleReturnCode;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // -2 stands for "not written". Starting from it separates a sent 0, which is stored, from
        // an element that is missing or unreadable.
        CGlobal::g_consoleReturnCode = -2;
        CProbeStatusCmd command;
        command.m_runMode = QLatin1String(row.runMode);
        command.handleResponse(row.reply);
        EXPECT_EQ(CGlobal::g_consoleReturnCode, row.expected);
        // Nodes, baselines and printing are each reached once, whether or not the summary code was
        // taken.
        EXPECT_EQ(command.nodeReads, 1);
        EXPECT_EQ(command.baselineReads, 1);
        EXPECT_EQ(command.printed, 1);
    }
    // An empty reply must stop before the nodes are read and before anything is printed.
    CProbeStatusCmd unreadable;
    unreadable.handleResponse("");
    EXPECT_EQ(unreadable.printed + unreadable.nodeReads, 0);
    // The code is global to the process, so later tests would otherwise start from the last row's
    // value.
    CGlobal::g_consoleReturnCode = saved;
}

TEST(DefaultReplies, WithoutStatusReplyGoesByItsCode)
{
    // 4002 and 4003 go to handleSpecialResult and 0 goes to handleSuccessResponse. Any other code
    // here, such as 12, reaches neither and prints "Failed: " with the message, which may be
    // empty.
    const struct {
        const char *name;
        QByteArray header;
        int special;
        int success;
        QString printed;
    } rows[] = {
        {"4002", "<japi><jcode>4002</jcode><jmessage>m</jmessage></japi>", 1, 0, ""},
        {"4003", "<japi><jcode>4003</jcode></japi>", 1, 0, ""},
        {"other code", "<japi><jcode>12</jcode><jmessage>busy</jmessage></japi>", 0, 0, "Failed: busy\n"},
        {"other code without message", "<japi><jcode>12</jcode></japi>", 0, 0, "Failed: \n"},
        {"success", "<japi><jcode>0</jcode></japi>", 0, 1, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CProbePlainCmd command;
        // The header is parsed first, so the code and message are already in the command when
        // handleResponse runs.
        command.parseResponseHeader(row.header);
        EXPECT_EQ(captured([&] { command.handleResponse(row.header); }), row.printed);
        EXPECT_EQ(command.special, row.special);
        EXPECT_EQ(command.success, row.success);
    }
}

// Code 0 prints one line and drops the message. Another code adds a second line with a leading
// blank and the message, and for code 8 the ERR_210 text takes the place of "bad".
TEST(DefaultReplies, NodeResultLines)
{
    CProbePlainCmd command;
    EXPECT_EQ(captured([&] { command.reportNodeResult(QStringLiteral("192.0.2.1"), 0, QStringLiteral("ignored")); }),
              QStringLiteral("Successfully executed setattributes on 192.0.2.1.\n"));
    EXPECT_EQ(captured([&] { command.reportNodeResult(QStringLiteral("n1"), 7, QStringLiteral("bad")); }),
              QStringLiteral("Failed to execute setattributes on n1.\n bad\n"));
    EXPECT_EQ(captured([&] { command.reportNodeResult(QStringLiteral("n1"), 8, QStringLiteral("bad")); }),
              QStringLiteral("Failed to execute setattributes on n1.\n ") + CGlobal::g_strings.getError(ERR_210)
                  + QStringLiteral("\n"));
}

// Checks the exact labels and spacing, then what happens when parts of <service_metrics> are
// missing.
TEST(EngineStatus, FiveLinesFromServiceMetrics)
{
    CGetTARVOServiceStatusCmd command;
    // <other> is an unknown child and must not add a line to the five.
    const QByteArray full = "<japi><jcode>0</jcode><service_metrics><application_name>eng</application_name>"
                            "<application_version>1.2</application_version><active_sessions>2</active_sessions>"
                            "<service_status>Running</service_status><total_number_of_sessions>5</total_number_of_sessions>"
                            "<other>x</other></service_metrics></japi>";
    EXPECT_EQ(captured([&] { command.handleSuccessResponse(full); }),
              QStringLiteral("Process Name:    eng\nVersion:    1.2\nActive Sessions:        2\n"
                             "Engine status:        Running\nTotal number of sessions:        5\n"));
    // A missing status keeps its line with an empty value, so the label is still printed.
    const QByteArray noStatus = "<japi><service_metrics><application_name>eng</application_name></service_metrics></japi>";
    EXPECT_TRUE(captured([&] { command.handleSuccessResponse(noStatus); })
                    .contains(QStringLiteral("\nEngine status:        \n")));
    // Without <service_metrics>, or with plain text in place of its child elements, nothing is
    // printed at all.
    EXPECT_EQ(captured([&] { command.handleSuccessResponse("<japi><jcode>0</jcode></japi>"); }), QString());
    EXPECT_EQ(captured([&] { command.handleSuccessResponse("<japi><service_metrics>text</service_metrics></japi>"); }), QString());
    EXPECT_EQ(captured([&] { command.handleSuccessResponse("not xml"); }).contains(QLatin1String("Process")), false);
}

// Points the global engine configuration at an INI file in a temporary folder, holding two saved
// sessions and one setting outside their group. The tests can then empty sessions without touching
// a real configuration.
class ShutdownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = CGlobal::gp_engineConfig;
        m_config = new QSettings(m_dir.filePath(QStringLiteral("tarvo.ini")), QSettings::IniFormat);
        m_config->setValue(QStringLiteral("BinarySession/alice/sessionID"), QStringLiteral("s1"));
        m_config->setValue(QStringLiteral("BinarySession/bob/sessionID"), QStringLiteral("s2"));
        m_config->setValue(QStringLiteral("HTTP/ssl_port"), QStringLiteral("63002"));
        CGlobal::gp_engineConfig = m_config;
        m_savedCode = CGlobal::g_consoleReturnCode;
        // Starting from 3 makes the 0 written on success visible.
        CGlobal::g_consoleReturnCode = 3;
    }
    void TearDown() override
    {
        // The global pointer is put back before the delete, so it never refers to a destroyed
        // object.
        CGlobal::gp_engineConfig = m_saved;
        delete m_config;
        CGlobal::g_consoleReturnCode = m_savedCode;
    }
    // The folder is removed when the fixture is destroyed. That comes after TearDown has deleted
    // the settings object that uses a file in it.
    QTemporaryDir m_dir;
    QSettings *m_config = nullptr;
    QSettings *m_saved = nullptr;
    int m_savedCode = 3;
};

TEST_F(ShutdownTest, SuccessEmptiesEverySavedSession)
{
    CShutdownServiceCmd command;
    EXPECT_EQ(captured([&] { command.handleSuccessResponse("<japi><jcode>0</jcode><jmessage>bye</jmessage></japi>"); }),
              QStringLiteral("Successfully shutdown the service.\n"));
    // Opens the same path a second time to read the result. QSettings objects on one file within a
    // process share their changes, so the removal is seen even before it is written to disk.
    QSettings file(m_dir.filePath(QStringLiteral("tarvo.ini")), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("BinarySession"));
    EXPECT_TRUE(file.allKeys().isEmpty());
    // The group must be closed first, or the next key would be looked up as
    // BinarySession/HTTP/ssl_port.
    file.endGroup();
    // The port lies outside the session group and must survive the emptying.
    EXPECT_EQ(file.value(QStringLiteral("HTTP/ssl_port")).toString(), QStringLiteral("63002"));
    EXPECT_EQ(CGlobal::g_consoleReturnCode, 0);
}

// A reply needs both the code and the message to count as a shutdown. One without the other, or an
// empty reply, throws error 65.
TEST_F(ShutdownTest, ReplyWithoutCodeOrMessageIsError65)
{
    for (const QByteArray &reply : {QByteArray("<japi><jcode>0</jcode></japi>"), QByteArray("<japi><jmessage>x</jmessage></japi>"),
                                   QByteArray("")}) {
        SCOPED_TRACE(reply.toStdString());
        CShutdownServiceCmd command;
        try {
            command.handleSuccessResponse(reply);
            // Reached just when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const CTarvoBinException &error) {
            EXPECT_EQ(error.m_code, 65);
        }
        // The saved sessions must still be there after a failed shutdown, since the engine may
        // still be running with them.
        EXPECT_EQ(m_config->value(QStringLiteral("BinarySession/alice/sessionID")).toString(), QStringLiteral("s1"));
    }
}

// Only the first option given decides the body; without one it is "force" = "false".
TEST(ShutdownBody, FirstGivenOptionOrForceFalse)
{
    // Each row names the member the body must hold and one it must not. With "--cleanup_onexit
    // --force" the body has cleanup_onexit = "true" and no force, so a later option adds nothing.
    const struct {
        const char *name;
        QStringList args;
        const char *member;
        const char *value;
        const char *absent;
    } rows[] = {
        {"no option", {}, "force", "false", "cleanup_onexit"},
        {"force first", {"--force", "--cleanup_onexit"}, "force", "true", "cleanup_onexit"},
        {"cleanup first", {"--cleanup_onexit", "--force"}, "cleanup_onexit", "true", "force"},
        {"cleanupall", {"--cleanupall_onexit"}, "cleanupall_onexit", "true", "force"},
    };
    // Both flags are global, so they are put back after the loop for the tests that follow.
    const bool savedClean = CGlobal::g_cleanUpOnExit;
    const bool savedCleanAll = CGlobal::g_cleanUpAllOnExit;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CShutdownServiceCmd command;
        CSessionSettings settings;
        settings.command = QStringLiteral("shutdownengine");
        QStringList args = row.args;
        // The row without options skips parseArgs, so its body comes from the state of a new
        // command.
        if (!args.isEmpty())
            command.parseArgs(args, settings);
        QByteArray body;
        command.buildRequest(settings, body);
        // The body is read back as a tree, so the checks go by members and not by the exact text.
        const JSharedPtr tree = CJIntent::fromXmlString(QString::fromUtf8(body));
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->className(), QStringLiteral("japi"));
        bool found = false;
        EXPECT_EQ(tree->getString(QLatin1String(row.member), found), QLatin1String(row.value));
        EXPECT_FALSE(tree->contains(QLatin1String(row.absent)));
    }
    CGlobal::g_cleanUpOnExit = savedClean;
    CGlobal::g_cleanUpAllOnExit = savedCleanAll;
}

// Builds each command through the command table, so the table's factory is exercised along with
// the address. Two ids may share an address, as the two GetUpdateList rows do, and the engine
// status address has no session id in it.
TEST(RequestAddresses, EveryCommandsAddress)
{
    CSessionSettings settings;
    settings.host = QStringLiteral("localhost");
    settings.sslPort = QStringLiteral("63002");
    settings.sessionId = QStringLiteral("abc");
    const QString base = QStringLiteral("https://localhost:63002");
    const struct {
        CommandId id;
        const char *path;
    } rows[] = {
        {CommandId::ShutdownEngine, "/session/abc/shutdown"},
        {CommandId::GetEngineStatus, "/session/getservicestatus"},
        {CommandId::Activate, "/session/abc/Complex/activate"},
        {CommandId::Stage, "/session/abc/Complex/stage"},
        {CommandId::Inventory, "/session/abc/Complex/inventory"},
        {CommandId::Deploy, "/session/abc/Complex/deploy"},
        {CommandId::Add, "/session/abc/Complex/add"},
        {CommandId::GetNeededUpdates, "/session/abc/Complex/GetUpdateList"},
        {CommandId::GetCurrentlyInstalledVersions, "/session/abc/Complex/GetUpdateList"},
        {CommandId::GenerateReports, "/session/abc/Complex/generatereports"},
        {CommandId::FindAvailableNodes, "/session/abc/Complex/DiscoverNodes"},
        {CommandId::Validate, "/session/abc/Complex/validate"},
        {CommandId::Delete, "/session/abc/Complex/remove"},
        {CommandId::GetComponentLogs, "/session/abc/Complex/getcomponentlogs"},
        {CommandId::GetNodes, "/session/abc/Complex/index"},
        {CommandId::Configure, "/session/abc/Complex/configure"},
    };
    for (const auto &row : rows) {
        // create() hands over a raw pointer, and the unique_ptr takes ownership of it.
        const std::unique_ptr<CBaseCommand> command(CCommandTable::row(row.id).create());
        settings.command = command->names().first();
        SCOPED_TRACE(settings.command.toStdString());
        EXPECT_EQ(command->requestUrl(settings), base + QLatin1String(row.path));
    }
    // The configure address does not follow the word in the settings: "anything" gives the same
    // result.
    settings.command = QStringLiteral("anything");
    EXPECT_EQ(std::unique_ptr<CBaseCommand>(CCommandTable::row(CommandId::Configure).create())->requestUrl(settings),
              base + QStringLiteral("/session/abc/Complex/configure"));
    // Asking for details moves getnodes from "index", as in the table above, to "getdata".
    CGetNodesCmd getnodes;
    getnodes.m_detailsRequested = true;
    EXPECT_EQ(getnodes.requestUrl(settings), base + QStringLiteral("/session/abc/Complex/getdata"));
    CGetBaselinesCmd getbaselines;
    EXPECT_EQ(getbaselines.complexUrl(settings, QStringLiteral("index")), base + QStringLiteral("/session/abc/Complex/index"));
    // The engine status address can be built before any session exists.
    settings.sessionId.clear();
    EXPECT_EQ(CGetTARVOServiceStatusCmd().requestUrl(settings), base + QStringLiteral("/session/getservicestatus"));
}

// Both attribute commands end their addresses in their own word. The session address is spelled
// "/Session/" and the node address "/session/", and the comparison is case-sensitive.
TEST(RequestAddresses, AttributesFamilyAndHelpKeys)
{
    CSessionSettings settings;
    settings.host = QStringLiteral("localhost");
    settings.sslPort = QStringLiteral("63002");
    settings.sessionId = QStringLiteral("abc");
    for (CommandId id : {CommandId::GetAttributes, CommandId::SetAttributes}) {
        const std::unique_ptr<CBaseCommand> command(CCommandTable::row(id).create());
        // The cast gives null if the table creates a command outside this family, and the
        // assertion then stops before the pointer is used.
        auto *attributes = dynamic_cast<CBaseAttributesCmd *>(command.get());
        ASSERT_TRUE(attributes);
        settings.command = command->names().first();
        EXPECT_EQ(attributes->sessionAttributesUrl(settings),
                  QStringLiteral("https://localhost:63002/Session/abc/") + settings.command);
        EXPECT_EQ(attributes->nodeAttributesUrl(settings),
                  QStringLiteral("https://localhost:63002/session/abc/Complex/") + settings.command);
    }
    // Validate is listed with an empty key, so callers of helpKey must expect one.
    const struct {
        CommandId id;
        const char *key;
    } keys[] = {{CommandId::Login, "tarvo_cnsl_hlp_login"}, {CommandId::ShutdownEngine, "tarvo_cnsl_hlp_shutdown_eng"},
                {CommandId::GetEngineStatus, "tarvo_cnsl_hlp_get_eng_status"}, {CommandId::Validate, ""},
                {CommandId::GetCurrentlyInstalledVersions, "tarvo_cnsl_hlp_get_inst_vers"},
                {CommandId::Configure, "tarvo_cnsl_hlp_configuration"}};
    for (const auto &row : keys)
        EXPECT_EQ(std::unique_ptr<CBaseCommand>(CCommandTable::row(row.id).create())->helpKey(), QLatin1String(row.key));
}

} // namespace
