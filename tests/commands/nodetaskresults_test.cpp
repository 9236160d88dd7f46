// The node tasks' reader and printers: reply elements to records, records to printed lines
// and the exit status they leave, the progress lines, and the discovered-nodes lines.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "commands/basecommand.h"
#include "commands/commandoptions.h"
#include "commands/findavailablenodescmd.h"
#include "commands/stagecmd.h"
#include "datamodel/jintent.h"
#include "runtime/global.h"
#include "support/consolecapture.h"

using namespace TarvoBinary;

namespace {

using testsupport::captured;

// Checks the reply side of the node tasks in two halves that meet in the record lists. Reader
// tests feed XML to parseNodes() and parseBaselines() and look at the records; printer tests fill
// m_nodeResults and m_baselineResults by hand, call printResult() or outputProgressInfo(), and
// compare the captured text. A few tests run the whole path from a reply to printed lines. The
// printers also write the global return code, so the fixture saves and restores it, and the tests
// that check it set it to a known value first.
CNodeResultRecord node(const std::function<void(CNodeResultRecord &)> &fill)
{
    CNodeResultRecord record;
    record.name = QStringLiteral("n1");
    fill(record);
    return record;
}

// The defaults fit the printed blocks: a printed success shows uri, version and name, while a
// failure shows only uri and message.
CBaselineResultRecord baseline(int code, int exists, const char *message = "")
{
    CBaselineResultRecord record;
    record.code = code;
    record.exists = exists;
    record.message = QString::fromUtf8(message);
    record.uri = QStringLiteral("/b1");
    record.version = QStringLiteral("2026.09");
    record.name = QStringLiteral("Zembric");
    return record;
}

// The cast is unchecked, so id must name a command derived from CBaseParseNAndBCmd. Tests of other
// commands, such as the node search, hold the table's object as a plain CBaseCommand instead.
std::unique_ptr<CBaseParseNAndBCmd> nodeCommand(CommandId id)
{
    return std::unique_ptr<CBaseParseNAndBCmd>(static_cast<CBaseParseNAndBCmd *>(CCommandTable::row(id).create()));
}

// Hints depend on the run mode; these tables pin the console's.
class NodeTaskResults : public testing::Test
{
protected:
    // Mode and return code are process-wide, so both are saved before the mode is replaced;
    // otherwise TearDown() would put back the test's own value.
    void SetUp() override
    {
        m_mode = CGlobal::g_mode;
        m_code = CGlobal::g_consoleReturnCode;
        CGlobal::g_mode = QStringLiteral("console");
    }
    void TearDown() override
    {
        // Without this, the console mode and the last row's exit status would leak into whichever
        // test runs next in the same process.
        CGlobal::g_mode = m_mode;
        CGlobal::g_consoleReturnCode = m_code;
    }

    QString m_mode;
    // The initial value is overwritten by SetUp() before a test body runs.
    int m_code = 3;
};

struct CPrintRow
{
    const char *name;
    CommandId command;
    QList<CNodeResultRecord> nodes;
    QList<CBaselineResultRecord> baselines;
    const char *printed;
    // The value expected in g_consoleReturnCode after printing; 3 means that the printer left it
    // alone.
    int exitCode;
};

void runPrintRows(const std::vector<CPrintRow> &rows)
{
    for (const CPrintRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new command, so records and flags of one row can't affect the next.
        auto command = nodeCommand(row.command);
        command->m_nodeResults = row.nodes;
        command->m_baselineResults = row.baselines;
        // 3 serves as a marker that no printing row expects as its result, so a row that expects 3
        // proves that nothing was written, and a row that expects 0 proves that 0 was really set.
        CGlobal::g_consoleReturnCode = 3;
        EXPECT_EQ(captured([&] { command->printResult(); }).toStdString(), std::string(row.printed));
        EXPECT_EQ(CGlobal::g_consoleReturnCode, row.exitCode);
    }
}

// Stands for an integer element that the reply doesn't have. A printer must treat it as a failure
// when it is the code, but as "not there yet" when it is exists.
const int k_missing = static_cast<int>(CJIntent::kMissingInteger);

} // namespace

// The rows pin which child supplies each field. node_name beats ip even when it is empty, ipv6
// beats domain_name, and a domain is lowered only if it spells localhost. An absent jcode or
// exists reads as -3276890, while an absent status code reads as 0. A node_name inside node_status
// fills statusName and leaves name empty. Only the exact state INSTALL copies the status into an
// empty component path, so "t" appears twice there, but not for install or INSTALLDONE.
TEST_F(NodeTaskResults, ReaderTurnsNodeElementsIntoRecords)
{
    struct Row
    {
        const char *name;
        const char *nodes; // the children of "nodes"
        const char *records;
    };
    // code|message|name|type|exists|statusCode|state|phase|statusName|status|path|warnings|statusType
    const Row rows[] = {
        {"node name wins over the address", "<node><jcode>0</jcode><ip>10.0.0.5</ip><node_name>srv</node_name></node>",
         "0||srv||-3276890|0|||||||"},
        {"empty node name still wins", "<node><ip>10.0.0.5</ip><node_name></node_name></node>",
         "-3276890||||-3276890|0|||||||"},
        {"localhost in any case", "<node><domain_name>LocalHost</domain_name></node>",
         "-3276890||localhost||-3276890|0|||||||"},
        {"other domain keeps its case", "<node><domain_name>Srv.Lab</domain_name></node>",
         "-3276890||Srv.Lab||-3276890|0|||||||"},
        {"ipv6 before the domain", "<node><ipv6>fe80::1</ipv6><domain_name>d</domain_name></node>",
         "-3276890||fe80::1||-3276890|0|||||||"},
        {"code 8 reads as text 210", "<node><jcode>8</jcode><jmessage>engine words</jmessage></node>",
         "8|No matching resource found, please check the input argument.|||-3276890|0|||||||"},
        {"type, exists and status code", "<node><jcode>0</jcode><type>vmware</type><exists>1</exists>"
         "<node_status_jcode>53</node_status_jcode></node>", "0|||vmware|1|53|||||||"},
        {"status child", "<node><jcode>0</jcode><node_status><node_name>s</node_name><node_state>INSTALLHOLD"
         "</node_state><node_phase>p</node_phase><node_status>t</node_status><component_path>c</component_path>"
         "<type>LUNVAR</type></node_status></node>", "0||||-3276890|0|INSTALLHOLD|p|s|t|c||LUNVAR"},
        {"INSTALL without a path takes the status", "<node><node_status><node_state>INSTALL</node_state>"
         "<node_status>t</node_status></node_status></node>", "-3276890||||-3276890|0|INSTALL|||t|t||"},
        {"install in lower case keeps the path empty", "<node><node_status><node_state>install</node_state>"
         "<node_status>t</node_status></node_status></node>", "-3276890||||-3276890|0|install|||t|||"},
        {"INSTALLDONE keeps its path", "<node><node_status><node_state>INSTALLDONE</node_state>"
         "<node_status>t</node_status><component_path>c</component_path></node_status></node>",
         "-3276890||||-3276890|0|INSTALLDONE|||t|c||"},
        {"two nodes in order", "<node><ip>a</ip></node><node><ip>b</ip></node>",
         "-3276890||a||-3276890|0||||||| -3276890||b||-3276890|0|||||||"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto command = nodeCommand(CommandId::Stage);
        command->parseNodes(
            CJIntent::fromXmlString(QStringLiteral("<japi><nodes>%1</nodes></japi>").arg(QLatin1String(row.nodes))));
        // All records of a reply go into one string, so a single comparison covers their number,
        // their order and their fields.
        QStringList records;
        for (const CNodeResultRecord &r : command->m_nodeResults) {
            records << QStringList{QString::number(r.code), r.message, r.name, r.type, QString::number(r.exists),
                                   QString::number(r.nodeStatusCode), r.nodeState, r.nodePhase, r.statusName,
                                   r.nodeStatus, r.componentPath, r.warnings, r.statusType}
                           .join(QLatin1Char('|'));
            // detailCode is not among the joined columns, so it is checked apart; no row supplies
            // a detail, and it must stay 0.
            EXPECT_EQ(r.detailCode, 0);
        }
        EXPECT_EQ(records.join(QLatin1Char(' ')).toStdString(), std::string(row.records));
    }
}

// Every node command prints a node whose code is no number through its failure row and
// leaves -1, where the lenient read made it a success.
TEST_F(NodeTaskResults, ANodeCodeThatIsNoNumberIsAFailureOfItsNode)
{
    // The jcode texts are near misses of a zero: empty, hexadecimal, with a leading blank, with a
    // plus sign, or 4294967296, which is 2 to the power 32 and would become 0 if cut to 32 bits.
    // Accepting any of them as 0 would report a failed node as done.
    const struct
    {
        const char *name;
        CommandId command;
        const char *jcode;
        const char *printed;
    } rows[] = {
        {"add", CommandId::Add, "<jcode>abc</jcode>", "Failed to add n1: m\n"},
        {"deploy", CommandId::Deploy, "<jcode/>", "1. n1\n    Failed: m\n"},
        {"stage", CommandId::Stage, "<jcode>4294967296</jcode>", "Failed to Stage on node n1. <m>\n"},
        {"inventory", CommandId::Inventory, "<jcode>n/a</jcode>", "Failed to perform inventory on n1. <m>\n"},
        {"activate", CommandId::Activate, "<jcode>0x0</jcode>", "Activated n1 failed. (m)\n"},
        {"delete", CommandId::Delete, "<jcode> 0</jcode>", "Failed to remove node n1. <m>\n"},
        {"getcomponentlogs", CommandId::GetComponentLogs, "<jcode>+0</jcode>", "1. n1\n    Failed: m\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<CBaseCommand> command(CCommandTable::row(row.command).create());
        CGlobal::g_consoleReturnCode = 3;
        // The reply is built as raw bytes because handleResponse() covers parsing, reading and
        // printing in one call; filling the records by hand would skip the number check.
        const QByteArray reply = QByteArray("<japi><nodes><node><ip>n1</ip><jmessage>m</jmessage>") + row.jcode
                                 + "</node></nodes></japi>";
        EXPECT_EQ(captured([&] { command->handleResponse(reply); }).toStdString(), std::string(row.printed));
        EXPECT_EQ(CGlobal::g_consoleReturnCode, -1);
    }
}

TEST_F(NodeTaskResults, ReaderWarningsBaselinesAndMissingParts)
{
    auto command = nodeCommand(CommandId::Inventory);
    // The text is taken from the string table, not typed here, so the test follows the wording
    // that the table holds.
    const QString engineNote = CGlobal::g_strings.getWarning(WARN_15);
    // arg() replaces both %1 places. The note is escaped first so that characters such as & or <
    // in it can't break the XML and come back as they were after parsing.
    command->parseNodes(CJIntent::fromXmlString(
        QStringLiteral("<japi><nodes><node><node_status><warnings>%1</warnings></node_status></node>"
                       "<node><node_status><warnings>TPM off.%1</warnings></node_status></node>"
                       "<node><node_status/></node></nodes></japi>")
            .arg(engineNote.toHtmlEscaped())));
    ASSERT_EQ(command->m_nodeResults.size(), 3);
    // The engine's note is cut out of the warnings: alone it leaves nothing, and after "TPM off."
    // it leaves just that sentence. The third node shows that an empty node_status still yields a
    // record.
    EXPECT_EQ(command->m_nodeResults[0].warnings, QString());
    EXPECT_EQ(command->m_nodeResults[1].warnings, QStringLiteral("TPM off."));
    EXPECT_EQ(command->m_nodeResults[2].warnings, QString());

    const JSharedPtr reply = CJIntent::fromXmlString(QStringLiteral(
        "<japi><baselines><baseline><jcode>0</jcode><uri>/b1</uri><baseline_version>1</baseline_version>"
        "<baseline_name>B</baseline_name><exists>1</exists></baseline></baselines></japi>"));
    command->parseBaselines(reply);
    // The second call adds to the list instead of replacing it or dropping the duplicate, hence
    // two records; the one checked below comes from this call.
    command->parseBaselines(reply);
    ASSERT_EQ(command->m_baselineResults.size(), 2);
    const CBaselineResultRecord &b = command->m_baselineResults[1];
    EXPECT_EQ(QStringList({QString::number(b.code), b.uri, b.version, b.name, QString::number(b.exists)}),
              QStringList({"0", "/b1", "1", "B", "1"}));

    // Nothing to read leaves both lists as they were.
    for (const char *xml : {"<japi/>", "<japi><nodes>text</nodes><baselines>text</baselines></japi>",
                            "<japi><nodes><node>text</node></nodes></japi>"}) {
        // Text where elements are expected gives no record, neither in place of the node nor in
        // place of its children. An absent list is no error either.
        command->parseNodes(CJIntent::fromXmlString(QLatin1String(xml)));
        command->parseBaselines(CJIntent::fromXmlString(QLatin1String(xml)));
    }
    EXPECT_EQ(command->m_nodeResults.size(), 3);
    EXPECT_EQ(command->m_baselineResults.size(), 2);
}

TEST_F(NodeTaskResults, AddPrintsByCodeTypeAndStatusCode)
{
    // Code 5 marks the failure, and type and statusCode then choose the wording. node() calls the
    // inner lambda at once, so the captured type pointer need only live that long.
    const auto failed = [](const char *type, int statusCode) {
        return node([=](CNodeResultRecord &n) {
            n.code = 5;
            n.message = QStringLiteral("M.");
            n.type = QLatin1String(type);
            n.nodeStatusCode = statusCode;
        });
    };
    // The hints are appended to the engine message without a separator, which is why the expected
    // lines read "M.Please". Only the Vemra hint brings its own blanks.
    const std::string help = "Please use 'tarvo add --help' for more details.";
    const std::string vemraHint =
        " Please set the Vemra Credentials, vemra_username=<Vemra Username> vemra_password=<Vemra Password>. ";
    const std::string login =
        "Unable to login. Please ensure that login credentials are correct or Enter the vCenter credentials if the host "
        "is in lockdown mode.";
    const std::string h44 = "Failed to add n1: M.Please set the attribute, skip_prereqs=false.\n";
    const std::string h48 = "Failed to add n1: M." + help + "\n";
    const std::string h49 = "Failed to add n1: M." + vemraHint + help + "\n";
    const std::string vmwareOther = "Failed to add n1: " + login + "\n";
    // For failed nodes the type is looked at before the status code: 53 gives the login text on
    // vmware but the Vemra credentials text on linux, and 5200 on vmware keeps the engine message.
    // For code 0, exists decides, so status code 53 doesn't matter there. The %1%2%3 in a message
    // must come out unchanged, not be filled by later arg() calls. A lone failed node leaves -2
    // for code 5, a lone failed baseline leaves its own 2, and a failure after a success leaves 0.
    const std::vector<CPrintRow> rows = {
        {"new node, then a known one", CommandId::Add,
         {node([](CNodeResultRecord &n) { n.code = 0; n.message = QStringLiteral("Done.%1%2%3"); }),
          node([](CNodeResultRecord &n) { n.code = 0; n.exists = 1; n.nodeStatusCode = 53; })},
         {}, "Added n1. Done.%1%2%3\nNode n1 is already added\n", 0},
        {"missing exists prints as added", CommandId::Add,
         {node([](CNodeResultRecord &n) { n.code = 0; n.exists = k_missing; })}, {}, "Added n1. \n", 0},
        {"vmware, unsupported host", CommandId::Add, {failed("VMware", 5200)}, {}, "Failed to add n1: M.\n", -2},
        {"vmware, type before code 53", CommandId::Add, {failed("vmware", 53)}, {}, vmwareOther.c_str(), -2},
        {"44", CommandId::Add, {failed("linux", 44)}, {}, h44.c_str(), -2},
        {"48", CommandId::Add, {failed("linux", 48)}, {}, h48.c_str(), -2},
        {"49", CommandId::Add, {failed("linux", 49)}, {}, h49.c_str(), -2},
        {"54", CommandId::Add, {failed("", 54)}, {}, h49.c_str(), -2},
        {"53 names the node twice", CommandId::Add, {failed("linux", 53)}, {},
         "Failed to add n1: Incorrect Vemra credentials for the node n1. Please provide valid Vemra credentials.\n", -2},
        {"5199 on another type", CommandId::Add, {failed("linux", 5199)}, {}, "Failed to add n1: M.\n", -2},
        {"missing code fails", CommandId::Add, {node([](CNodeResultRecord &n) { n.code = k_missing; })}, {},
         "Failed to add n1: \n", -4},
        {"baselines: added, present, failed", CommandId::Add, {},
         {baseline(0, 0), baseline(0, 1), baseline(2, 0, "bad")},
         "Added baseline /b1\n    Version: 2026.09\n    Name: Zembric\n"
         "Baseline already present /b1\n    Version: 2026.09\n    Name: Zembric\n"
         "Failed to add baseline /b1: bad\n", 0},
        {"failed baseline alone", CommandId::Add, {}, {baseline(2, 0, "bad")}, "Failed to add baseline /b1: bad\n", 2},
        {"nothing to print", CommandId::Add, {}, {}, "", 3},
    };
    runPrintRows(rows);
}

TEST_F(NodeTaskResults, DeployPrintsByStateAndType)
{
    // statusName and name differ on purpose, s1 against n1, so the printed line shows which one
    // the printer took.
    const auto ok = [](const char *state, const char *type, const char *status) {
        return node([=](CNodeResultRecord &n) {
            n.code = 0;
            n.statusName = QStringLiteral("s1");
            n.nodeState = QLatin1String(state);
            n.statusType = QLatin1String(type);
            n.nodeStatus = QLatin1String(status);
        });
    };
    // Status lines use statusName, failure lines use name. State Error still prints as a status
    // line but leaves -1. The FIPS case needs the exact type LUNVAR: with code 0 it turns into a
    // failure with -1 and a key hint, whereas lunvar prints as an ordinary status with 0. Numbers
    // follow the position in the list, so a failed second node is 2.
    const std::vector<CPrintRow> rows = {
        {"success", CommandId::Deploy, {ok("INSTALLDONE", "linux", "Done %2")}, {}, "1. s1\n    Status: Done %2\n", 0},
        {"state Error", CommandId::Deploy, {ok("Error", "linux", "broke")}, {}, "1. s1\n    Status: broke\n", -1},
        {"interconnect in FIPS mode is a failure", CommandId::Deploy, {ok("INSTALLDONE", "LUNVAR", "in fips mode")}, {},
         "1. n1\n    Failed: in fips mode\nUse \"setattributes /nodes <ip> encryption_key=<key>\" to set the "
         "encryption key.\n", -1},
        {"FIPS on another type", CommandId::Deploy, {ok("INSTALLDONE", "lunvar", "in fips mode")}, {},
         "1. s1\n    Status: in fips mode\n", 0},
        {"failed nodes numbered in order", CommandId::Deploy,
         {ok("INSTALLDONE", "", "a"), node([](CNodeResultRecord &n) { n.code = 2; n.message = QStringLiteral("M"); })},
         {}, "1. s1\n    Status: a\n2. n1\n    Failed: M\n", 0},
        {"missing signature file hint first", CommandId::Deploy,
         {node([](CNodeResultRecord &n) {
             // This code puts a hint in front of the numbered line and fills it with the node
             // status, "skipped", while the numbered line keeps the message "M".
             n.code = 5706;
             n.message = QStringLiteral("M");
             n.nodeStatus = QStringLiteral("skipped");
         })},
         {}, "skip_missing_compsig attribute is require with save_install_set.. Failed: skipped\n1. n1\n    Failed: M\n",
         -4},
        {"nothing to print", CommandId::Deploy, {}, {}, "", 3},
    };
    runPrintRows(rows);
}

TEST_F(NodeTaskResults, StageAndInventoryPrintByCodeStatePhaseMarkerAndWarnings)
{
    // Message and status carry different texts so that the rows show which one lands between the
    // angle brackets.
    const auto n = [](int code, const char *state, const char *phase, const char *status, const char *warnings = "") {
        return node([=](CNodeResultRecord &r) {
            r.code = code;
            r.message = QStringLiteral("M");
            r.nodeState = QLatin1String(state);
            r.nodePhase = QLatin1String(phase);
            r.nodeStatus = QLatin1String(status);
            r.warnings = QLatin1String(warnings);
        });
    };
    // The leading "x " puts the marker in the middle of the status, so a comparison with the whole
    // text or with its start would not find it.
    const char *marker = "x Self inventory Error: Failed to execute a component.";
    // A node that fails by state with code 0 shows its status and leaves -1; one that fails by
    // code shows its message, and code 5 leaves -2. Code 27 is decided before the state, so ERROR
    // changes nothing there. States match in any case, but the marker doesn't: in lower case it
    // falls back to the ordinary failure line. For inventory, idle is a success with phase Done
    // and a failure with WARNING. The note on ignore_warnings follows only the trusted platform
    // module warning; the other one ends in an empty line.
    const std::vector<CPrintRow> rows = {
        {"stage done", CommandId::Stage, {n(0, "STAGED", "", "ok")}, {},
         "Staging completed successfully on node n1. ok\n", 0},
        {"stage scheduled, any case", CommandId::Stage, {n(0, "remote_staging_scheduled", "", "later")}, {},
         "Schedule for stage completed successfully on node n1. later\n", 0},
        {"stage failed by state reports -1", CommandId::Stage, {n(0, "error", "", "broke")}, {},
         "Failed to Stage on node n1. <broke>\n", -1},
        {"stage failed by code", CommandId::Stage, {n(5, "", "", "s")}, {}, "Failed to Stage on node n1. <M>\n", -2},
        {"stage code 27 whatever the state", CommandId::Stage, {n(27, "ERROR", "", "s")}, {},
         "Node Inventory failed : No Baselines associated with node n1\n", -4},
        {"stage baselines use the inventory texts", CommandId::Stage, {}, {baseline(0, 0), baseline(1, 0, "bad")},
         "Successful inventory on baseline /b1\n    Version: 2026.09\n    Name: Zembric\n"
         "Failed to inventory on baseline  /b1 : bad\n", 0},
        {"inventory done", CommandId::Inventory, {n(0, "IDLE", "Done", "ok")}, {},
         "Successful inventory on node n1. ok\n", 0},
        {"inventory idle warning reports -1", CommandId::Inventory, {n(0, "idle", "WARNING", "warned")}, {},
         "Failed to perform inventory on n1. <warned>\n", -1},
        {"inventory marker", CommandId::Inventory, {n(5, "", "", marker)}, {},
         "Self Discovery Component Failed to Execute.\n    This error may be due to stale data in the VMware CIM "
         "Service.Try restarting the CIM Service and then running the update again.To restart the CIM service on the "
         "ESXi host, login and run the following command on the console /etc/init.d/sfcbd-watchdog restart.\n\n", -2},
        {"inventory marker in other case", CommandId::Inventory,
         {n(5, "", "", "self inventory error: failed to execute a component.")}, {},
         "Failed to perform inventory on n1. <M>\n", -2},
        {"inventory trusted module warning", CommandId::Inventory, {n(0, "", "", "ok", "trusted platform module off")},
         {}, "Successful inventory on node n1. ok \n    Warnings: trusted platform module off \n    Note: In order to "
         "Deploy to a node with warnings, use the setattributes command to set ignore_warnings=true before starting "
         "the Deploy.\n", 0},
        {"inventory other warning", CommandId::Inventory, {n(0, "", "", "ok", "fan")}, {},
         "Successful inventory on node n1. ok \n    Warnings: fan \n\n", 0},
        {"missing code fails", CommandId::Inventory, {n(k_missing, "", "", "s")}, {},
         "Failed to perform inventory on n1. <M>\n", -4},
    };
    runPrintRows(rows);
}

TEST_F(NodeTaskResults, ProgressLinesAndTheirList)
{
    const auto status = [](int code, const char *state, const char *path = "") {
        return node([=](CNodeResultRecord &n) {
            n.code = code;
            n.message = QStringLiteral("M");
            n.statusName = QStringLiteral("s");
            n.nodeState = QLatin1String(state);
            n.nodeStatus = QStringLiteral("S");
            n.componentPath = QLatin1String(path);
        });
    };
    auto deploy = nodeCommand(CommandId::Deploy);
    // The second record, in state INSTALL, prints nothing but still uses up number 2, so the
    // failed node is 3. The first has no component path and shows its status S instead. Lower-case
    // install is not held back and prints as 4 with c2.
    deploy->m_nodeResults = {status(0, "INSTALLHOLD"), status(0, "INSTALL", "c"), status(12, ""),
                             status(0, "install", "c2")};
    EXPECT_EQ(captured([&] { deploy->outputProgressInfo(); }).toStdString(),
              "1. s\n    S\n3. n1\n    Failed: M\n4. s\n    c2\n");
    // Printing progress consumes the records, so the next reply starts from an empty list and old
    // lines are not repeated.
    EXPECT_TRUE(deploy->m_nodeResults.isEmpty());
    // The queue state is held back in the same way and again keeps its number, which leaves the
    // second node as 2.
    deploy->m_nodeResults = {status(0, "INSTALLFROMVEMRATASKQUEUE", "c"), status(0, "", "p")};
    EXPECT_EQ(captured([&] { deploy->outputProgressInfo(); }).toStdString(), "2. s\n    p\n");

    auto add = nodeCommand(CommandId::Add);
    // Starting from false lets the first call print its notice; the call after it must stay
    // silent.
    add->m_progressReported = false;
    // The middle record differs only in case and gives no notice, so three records lead to two
    // notices.
    const QList<CNodeResultRecord> queued = {status(0, "VEMRA_TASK_INPROGRESS"), status(0, "vemra_task_inprogress"),
                                             status(0, "VEMRA_TASK_INPROGRESS")};
    const std::string notice = "\ns. Installation Tasks are in progress in Vemra. Waiting for the update to complete.\n";
    add->m_nodeResults = queued;
    // Both notices come from one call, so the silence applies from call to call and not from node
    // to node. Setting the flag inside the loop and testing it there would lose the second notice.
    EXPECT_EQ(captured([&] { add->outputProgressInfo(); }).toStdString(), notice + notice);
    EXPECT_TRUE(add->m_nodeResults.isEmpty());
    add->m_nodeResults = queued;
    EXPECT_EQ(captured([&] { add->outputProgressInfo(); }).toStdString(), "");
    // A silent call must empty the list too, or the records would pile up while the tasks wait.
    EXPECT_TRUE(add->m_nodeResults.isEmpty());
}

TEST_F(NodeTaskResults, DiscoveredNodesLines)
{
    struct Row
    {
        const char *name;
        const char *reply;
        const char *printed;
    };
    // An empty list, an absent one and an unreadable reply all end in this same line, so the user
    // can't tell them apart from the output.
    const char *none = "Cannot find any available nodes.\n";
    // Numbers start at 1 and follow the order of the reply. A node without a name keeps its
    // separator, so the line ends in a colon and a blank.
    const Row rows[] = {
        {"one node", "<japi><nodes><node><node_name>srv1</node_name><node_address>10.0.0.5</node_address></node>"
         "</nodes></japi>", "1.  10.0.0.5 : srv1\n"},
        {"no name", "<japi><nodes><node><node_address>10.0.0.5</node_address></node></nodes></japi>",
         "1.  10.0.0.5 : \n"},
        {"three in order", "<japi><nodes><node><node_address>a</node_address></node><node><node_address>b"
         "</node_address></node><node><node_address>c</node_address></node></nodes></japi>",
         "1.  a : \n2.  b : \n3.  c : \n"},
        {"empty nodes", "<japi><nodes/></japi>", none},
        {"no nodes", "<japi><jcode>0</jcode></japi>", none},
        {"unreadable", "<japi", none},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CBaseCommand> command(CCommandTable::row(CommandId::FindAvailableNodes).create());
        CGlobal::g_consoleReturnCode = 3;
        // For the cut-off "<japi" the command gets whatever the parser returns for unreadable text
        // and has to cope with it.
        const JSharedPtr tree = CJIntent::fromXmlString(QLatin1String(row.reply));
        EXPECT_EQ(captured([&] { command->handleResponseTree(tree); }).toStdString(), std::string(row.printed));
        // This command leaves the return code alone in each row, even when no node was found.
        EXPECT_EQ(CGlobal::g_consoleReturnCode, 3);
    }
}
