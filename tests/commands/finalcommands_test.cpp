// activate, delete, validate and generatereports: the request bodies, the readers and
// printers against the shared reply files with the exit status they leave, the reports
// summary.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "commands/replyfixtures.h"

#include "commands/commandoptions.h"
#include "commands/generatereportscmd.h"
#include "commands/validatecmd.h"
#include "datamodel/tarvobinexception.h"
#include "options/optiontestsupport.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;
using testsupport::CReplyFixture;

namespace {

// Returns what run writes to standard output. GoogleTest allows one capture at a time, so run must
// not start its own, and it must not throw, or the capture would stay open for the next test.
QString captured(const std::function<void()> &run)
{
    testing::internal::CaptureStdout();
    run();
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

// Creates the command through its table row and takes ownership of the raw pointer.
std::unique_ptr<CBaseCommand> command(CommandId id)
{
    return std::unique_ptr<CBaseCommand>(CCommandTable::row(id).create());
}

// The console return code as a test leaves it.
class FinalCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedCode = CGlobal::g_consoleReturnCode;
        // 3 is a marker value: a test that still finds it knows that no code was written.
        CGlobal::g_consoleReturnCode = 3;
    }
    void TearDown() override { CGlobal::g_consoleReturnCode = m_savedCode; }

    int m_savedCode = 3;
};

// One command line and the body it must produce. The words are the arguments after the command's
// own word.
struct CBodyRow
{
    const char *name;
    CommandId command;
    QStringList words;
    const char *xml;
};

TEST(FinalCommandRequests, Bodies)
{
    // The generatereports rows show when defaults are filled in. Without arguments the body gets
    // empty baselines, nodes and report_format plus the engine mode, while "--nodes" alone adds
    // none of these. For activate, "--cancelpending" puts the cancel action inside the node,
    // beside its address.
    const std::vector<CBodyRow> rows = {
        {"delete: nodes and baselines", CommandId::Delete, {"--nodes", "10.0.0.5", "--baselines", "/b1"},
         "<japi><nodes><node><ip>10.0.0.5</ip></node></nodes><baselines><baseline><uri>/b1</uri></baseline>"
         "</baselines></japi>"},
        {"delete: baselines only", CommandId::Delete, {"--baselines", "/b1"},
         "<japi><baselines><baseline><uri>/b1</uri></baseline></baselines></japi>"},
        {"validate: the baselines fragment", CommandId::Validate, {"--baselines", "/b1", "/b2"},
         "<japi><baselines><baseline><uri>/b1</uri></baseline><baseline><uri>/b2</uri></baseline></baselines></japi>"},
        {"activate: cancel", CommandId::Activate, {"--nodes", "10.0.0.5", "--cancelpending"},
         "<japi><nodes><node><action>cancel</action><ip>10.0.0.5</ip></node></nodes></japi>"},
        {"generatereports: bare", CommandId::GenerateReports, {},
         "<japi><baselines/><nodes/><report_format/><engine_mode>console</engine_mode></japi>"},
        {"generatereports: type and output go into the root", CommandId::GenerateReports,
         {"--type", "inventory", "--output", "csv"},
         "<japi><inventory_report>true</inventory_report><report_format>csv</report_format><nodes/><baselines/></japi>"},
        {"generatereports: nodes only, no baselines added", CommandId::GenerateReports, {"--nodes", "10.0.0.5"},
         "<japi><nodes><node><ip>10.0.0.5</ip></node></nodes></japi>"},
    };
    for (const CBodyRow &row : rows) {
        SCOPED_TRACE(row.name);
        const auto built = command(row.command);
        CSessionSettings settings;
        settings.command = built->names().value(0);
        // This is where "console" in the engine_mode of the bare generatereports row comes from.
        settings.mode = QStringLiteral("console");
        QStringList args = row.words;
        QByteArray body;
        // An exception counts as a failure of its row, and the loop goes on to the rest.
        try {
            built->parseArgs(args, settings);
            built->buildRequest(settings, body);
        } catch (const CTarvoBinException &e) {
            ADD_FAILURE() << e.m_message.toStdString();
        }
        // Both sides pass through canonicalXml, so the bodies are not compared as raw text.
        EXPECT_EQ(optiontest::canonicalXml(QString::fromUtf8(body)).toStdString(),
                  optiontest::canonicalXml(QString::fromUtf8(row.xml)).toStdString());
    }
}

// "/repo/b2" is given before "/repo/b1", so a sorted list would fail. The locations are joined
// with a comma and a blank.
TEST(FinalCommandRequests, ValidateKeepsTheLocationsInCommandLineOrder)
{
    const auto built = command(CommandId::Validate);
    CSessionSettings settings;
    QStringList args = {"--baselines", "/repo/b2", "/repo/b1"};
    QByteArray body;
    built->parseArgs(args, settings);
    built->buildRequest(settings, body);
    EXPECT_EQ(static_cast<CValidateCmd *>(built.get())->m_baselineLocation, QStringLiteral("/repo/b2, /repo/b1"));
}

// The console return code each fixture leaves, starting from 3.
const std::map<std::string, int> k_fixtureCodes = {
    {"activate/four_nodes", -2},   {"delete/nodes_baselines", -4}, {"delete/installsets", -2},
    {"delete/one_node", 0},        {"delete/unreadable_code", -1}, {"validate/failed", -4},
    {"validate/all_valid", 0},
    {"validate/no_baselines", 3},  {"generatereports/summary", 3}, {"generatereports/no_summary", 3},
};

// Must have an entry for each word in the instantiation below, because at() throws on an unknown
// one.
const std::map<std::string, CommandId> k_commands = {
    {"activate", CommandId::Activate},
    {"delete", CommandId::Delete},
    {"validate", CommandId::Validate},
    {"generatereports", CommandId::GenerateReports},
};

// Takes the saved and preset return code from FinalCommandsTest. WithParamInterface adds just the
// parameter, since TestWithParam would bring in a second ::testing::Test base.
class FinalCommandReplies : public FinalCommandsTest, public ::testing::WithParamInterface<CReplyFixture>
{
};

TEST_P(FinalCommandReplies, PrintsTheFixtureLinesAndLeavesTheCode)
{
    const CReplyFixture &fixture = GetParam();
    ASSERT_EQ(fixture.problem, "");
    const auto cmd = command(k_commands.at(fixture.word));
    // No arguments are parsed here, so the location that validate would take from "--baselines" is
    // set by hand.
    if (auto *validate = dynamic_cast<CValidateCmd *>(cmd.get()))
        validate->m_baselineLocation = QStringLiteral("/repo/b1");
    EXPECT_EQ(captured([&] { cmd->handleResponse(fixture.reply); }).toStdString(), fixture.printed.toStdString());
    // The key joins word and name, as in "delete/one_node". A new fixture file needs its own entry
    // in k_fixtureCodes, or the assertion below fails.
    const auto code = k_fixtureCodes.find(fixture.word + "/" + fixture.name);
    ASSERT_NE(code, k_fixtureCodes.end()) << "no exit code for this fixture";
    EXPECT_EQ(CGlobal::g_consoleReturnCode, code->second);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FinalCommandReplies,
                         ::testing::ValuesIn(testsupport::replyFixtures({"activate", "delete", "validate",
                                                                         "generatereports"})),
                         testsupport::replyFixtureName);

// An empty reply must neither print nor change the code, so the preset 3 remains for all four
// commands.
TEST_F(FinalCommandsTest, EmptyFinalRepliesPrintNothing)
{
    for (const CommandId id : {CommandId::Activate, CommandId::Delete, CommandId::Validate, CommandId::GenerateReports}) {
        const auto cmd = command(id);
        SCOPED_TRACE(cmd->names().value(0).toStdString());
        EXPECT_EQ(captured([&] { cmd->handleResponse(QByteArray()); }), QString());
        EXPECT_EQ(CGlobal::g_consoleReturnCode, 3);
    }
}

// Two replies go into one command. The totals add up, 2 + 3 = 5, and a missing count adds nothing,
// 0 + 1 = 1. The date from the first reply stays when the second has none.
TEST(GenerateReports, CountsAddUpAndKindsKeepTheirOrder)
{
    CGenerateReportsCmd cmd;
    const char *const replies[] = {
        "<japi><reports><reports><total_no_of_report>2</total_no_of_report><date_and_time>t1</date_and_time>"
        "<resources_involved><reports><installed_report><report_location>/i1</report_location></installed_report>"
        "</reports></resources_involved></reports></reports></japi>",
        "<japi><reports><reports><total_no_of_report>3</total_no_of_report>"
        "<no_of_report_generated>1</no_of_report_generated><resources_involved><reports>"
        "<deploy_preview_report><uri>u</uri></deploy_preview_report>"
        "<dependency_report><report_location>/d1</report_location></dependency_report>"
        "<dependency_report><report_location>/d2</report_location></dependency_report>"
        "</reports></resources_involved></reports></reports></japi>",
    };
    for (const char *reply : replies)
        cmd.parseReports(CJIntent::fromXmlString(QString::fromUtf8(reply)));
    EXPECT_EQ(cmd.m_totalReports, 5);
    EXPECT_EQ(cmd.m_generatedReports, 1);
    EXPECT_EQ(cmd.m_dateAndTime, QStringLiteral("t1"));
    QStringList read;
    for (const CReportEntry &entry : qAsConst(cmd.m_reports))
        read << entry.title + QLatin1Char('=') + entry.location;
    // Entries are grouped by kind and not by their place in the reply: the deploy preview comes
    // before the dependency reports in the XML but is listed last. It has a <uri> and no
    // <report_location>, so its location is empty.
    EXPECT_EQ(read, QStringList({"Installed Report=/i1", "Dependency Report=/d1", "Dependency Report=/d2",
                                 "Deploy Preview Report="}));
}

} // namespace
