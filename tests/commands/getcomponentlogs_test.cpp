// getcomponentlogs: the request body, the node reader, the exit status its nodes leave
// and the printer against the shared reply files.

#include <gtest/gtest.h>

#include <memory>

#include "commands/replyfixtures.h"
#include "options/optiontestsupport.h"

#include "commands/commandoptions.h"
#include "commands/getcomponentlogscmd.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;
using testsupport::CReplyFixture;

namespace {

// The exit status is a global that printing changes, so it is saved and put back around each test.
// Tests start from 3, the value that remains when no node reports a code.
class ComponentLogsTest : public ::testing::Test
{
protected:
    void SetUp() override { m_savedCode = CGlobal::g_consoleReturnCode; CGlobal::g_consoleReturnCode = 3; }
    // GoogleTest runs this even after a fatal failure in the test body, so a failed test does not
    // pass its exit status on to the next one.
    void TearDown() override { CGlobal::g_consoleReturnCode = m_savedCode; }
    int m_savedCode = 3;
};

// The text must be readable XML, since the parsed tree is used without a check.
QString canonical(const QString &xml)
{
    return optiontest::canonicalXml(CJIntent::fromXmlString(xml)->toXmlString(true));
}

TEST_F(ComponentLogsTest, RequestBodyPerCommandLine)
{
    // A null body means the exact XML is not compared; the test then only looks for the node
    // address and the component name in the raw bytes.
    struct Row {
        const char *name;
        QStringList words;
        const char *body;
    };
    const Row rows[] = {
        {"no word asks for every node", {}, "<japi><nodes/></japi>"},
        {"nodes with a component", {"--nodes", "192.0.2.11", "--component", "cp041234.exe"},
         nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The command comes from the command table, so the test also covers that the table's row
        // creates a command that builds this request. The unique_ptr owns it.
        const std::unique_ptr<CBaseCommand> command(CCommandTable::row(CommandId::GetComponentLogs).create());
        CSessionSettings settings;
        settings.command = QStringLiteral("getcomponentlogs");
        settings.host = QStringLiteral("localhost");
        settings.sslPort = QStringLiteral("63002");
        // The session id reappears in the path of the URL checked at the end of the loop.
        settings.sessionId = QStringLiteral("S1");
        QStringList args = row.words;
        command->parseArgs(args, settings);
        QByteArray body;
        command->buildRequest(settings, body);
        const JSharedPtr tree = CJIntent::fromXmlString(QString::fromUtf8(body));
        // Fatal, because the tree is dereferenced next; the message shows the bytes that could not
        // be parsed.
        ASSERT_TRUE(tree) << body.constData();
        EXPECT_EQ(tree->className(), QStringLiteral("japi"));
        if (row.body)
            EXPECT_EQ(optiontest::canonicalXml(tree->toXmlString(true)), canonical(QLatin1String(row.body)));
        else
            EXPECT_TRUE(body.contains("192.0.2.11") && body.contains("cp041234.exe")) << body.constData();
        EXPECT_TRUE(command->requestUrl(settings).endsWith(QLatin1String("/session/S1/Complex/getcomponentlogs")));
    }
}

// The first reply adds one node and the second adds two. A nodes element that holds only text and
// a reply without nodes add none, which makes three in the order they were read.
TEST_F(ComponentLogsTest, ReaderAppendsEveryReplyItIsGiven)
{
    CGetComponentLogsCmd command;
    command.parseNodes(CJIntent::fromXmlString(QStringLiteral(
        "<japi><nodes><node><ip>192.0.2.1</ip><domain_name>d</domain_name><node_id>n1</node_id></node></nodes></japi>")));
    command.parseNodes(CJIntent::fromXmlString(QStringLiteral("<japi><nodes><node><jcode>8</jcode><jmessage>x</jmessage>"
                                                              "<domain_name>Host.Lab</domain_name></node>"
                                                              "<node><jcode>0</jcode><ip>192.0.2.1</ip></node></nodes></japi>")));
    command.parseNodes(CJIntent::fromXmlString(QStringLiteral("<japi><nodes>text</nodes></japi>")));
    command.parseNodes(CJIntent::fromXmlString(QStringLiteral("<japi><other/></japi>")));
    // An unreadable final reply prints nothing, not even what status replies gathered.
    testing::internal::CaptureStdout();
    command.handleResponse(QByteArray("<japi><nodes>"));
    // Two gathered nodes have this address, so a count of 0 shows that the printer did not run.
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()).count(QLatin1String("192.0.2.1")), 0);
    ASSERT_EQ(command.m_nodeLogs.size(), 3);
    // The first node has no jcode, which reads as the number for a missing integer and not as
    // success.
    EXPECT_EQ(command.m_nodeLogs[0].code, -3276890);
    EXPECT_EQ(command.m_nodeLogs[0].address, QStringLiteral("192.0.2.1"));
    EXPECT_EQ(command.m_nodeLogs[0].nodeId, QStringLiteral("n1"));
    // For code 8 the text of error 210 replaces the node's own jmessage "x".
    EXPECT_EQ(command.m_nodeLogs[1].message, CGlobal::g_strings.getError(ERR_210));
    // Without an ip the domain name serves as the address, and its capitals are kept.
    EXPECT_EQ(command.m_nodeLogs[1].address, QStringLiteral("Host.Lab"));
}

// Node codes are first mapped to exit codes and then the lowest wins, so one failed node outweighs
// any number that succeeded.
TEST_F(ComponentLogsTest, LowestMappedCodeIsTheExitStatus)
{
    struct Row {
        const char *name;
        const char *codes;
        int consoleCode;
    };
    // Code 5 maps to -2, which is below the 0 of the other node. 5705 maps to -4. Of 1 and 2 the
    // lower, 1, remains.
    const Row rows[] = {
        {"no node leaves nothing reported", "", 3},
        {"success and code 5", "<node><jcode>0</jcode></node><node><jcode>5</jcode></node>", -2},
        {"success alone", "<node><jcode>0</jcode></node>", 0},
        {"an engine code outside the mapped ones", "<node><jcode>0</jcode></node><node><jcode>5705</jcode></node>", -4},
        {"code 1 stays", "<node><jcode>1</jcode></node><node><jcode>2</jcode></node>", 1},
    };
    for (const Row &row : rows) {
        // SetUp runs once for the whole test, so each row has to start again from 3; otherwise a
        // low code from one row could hide the result of the next.
        CGlobal::g_consoleReturnCode = 3;
        CGetComponentLogsCmd command;
        command.parseNodes(CJIntent::fromXmlString(QStringLiteral("<japi><nodes>") + QLatin1String(row.codes)
                                                   + QStringLiteral("</nodes></japi>")));
        testing::internal::CaptureStdout();
        command.printResult();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(CGlobal::g_consoleReturnCode, row.consoleCode) << row.name;
    }
}

// The base class is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ComponentLogReplies : public ComponentLogsTest, public ::testing::WithParamInterface<CReplyFixture>
{
};

TEST_P(ComponentLogReplies, PrintsTheFixtureLines)
{
    const CReplyFixture &fixture = GetParam();
    ASSERT_EQ(fixture.problem, "");
    CGetComponentLogsCmd command;
    testing::internal::CaptureStdout();
    // For this command handleResponse prints by itself, so there is no call to printResult; adding
    // one would print the nodes again.
    command.handleResponse(fixture.reply);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), fixture.printed.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ComponentLogReplies,
                         ::testing::ValuesIn(testsupport::replyFixtures({"getcomponentlogs"})),
                         testsupport::replyFixtureName);

} // namespace
