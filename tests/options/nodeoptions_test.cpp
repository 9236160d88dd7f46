/*
 * Checks the options that build a nodes fragment, together with the components option that reads
 * name and install-option pairs. Tables feed command words through the shared runner, and the
 * command named in a row matters, because pairs such as baseline= or schedule= are read as pairs
 * under some commands and as node words under others. Extra lambdas and direct tests look at state
 * the fragment does not show: the node flag, the owned sub-options, and what a second parse does
 * to the first one's nodes.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "fragmentrows.h"
#include "options/nodeoptions.h"

using namespace TarvoBinary;
using optiontest::CFragmentRow;
using optiontest::runFragmentRows;

namespace {

const char *kNode5 = "<node><ip>10.0.0.5</ip></node>";
// The uri repeats the value as typed on the command line, so this text fits only rows that write
// "Vemra_queued_updates" with a capital V. The row in lower case spells out its own XML.
const char *kQueuedNode5 =
    "<node><ip>10.0.0.5</ip><baselines><remove_existing_baselines>true</remove_existing_baselines>"
    "<baseline><uri>Vemra_queued_updates</uri></baseline></baselines></node>";

// Joins the shared pieces into one document, so a node can be reused with different neighbours.
QString xmlOf(std::initializer_list<const char *> parts)
{
    QString xml;
    for (const char *part : parts)
        xml += QString::fromUtf8(part);
    return xml;
}

// Under deploy one key=value word may follow a node. A baseline value naming the queued updates
// adds a baselines block to that node; other pairs are consumed without effect. A second pair is
// no longer read as a pair: after "foo=bar", the baseline word is taken for a host name and fails
// with 212.
TEST(NodesOption, NodeWordsAndDeployPairs)
{
    // The rows hold plain char pointers, so these byte arrays are named locals that outlive the
    // runner call. Taking constData() from a temporary would leave a row pointing at freed memory.
    const QByteArray twoNodes = xmlOf({"<nodes>", kNode5, "<node><ip>10.0.0.6</ip></node></nodes>"}).toUtf8();
    const QByteArray queuedThenSix =
        xmlOf({"<nodes>", kQueuedNode5, "<node><ip>10.0.0.6</ip></node></nodes>"}).toUtf8();
    const QByteArray queuedOnly = xmlOf({"<nodes>", kQueuedNode5, "</nodes>"}).toUtf8();
    const QByteArray oneNode = xmlOf({"<nodes>", kNode5, "</nodes>"}).toUtf8();
    // The message quotes the key that was met after the queued-updates pair. The row for
    // clear_vemra_update_list therefore needs its own text, and in both cases the refused word
    // stays in the list.
    const char *refused = "Error: \"save_install_set\" and \"baseline\" options are not applicable with use_vemra_saved.";
    // Type 0 carries no component sub-options, so these rows deal with node words and pairs alone.
    runFragmentRows<CNodesOption>(
        [] { return new CNodesOption(0); },
        {
            {"no node word, next option stays", "deploy", {"--cleanup_onexit"}, 0, "", "<nodes/>",
             {"--cleanup_onexit"}},
            {"no words at all", "deploy", {}, 0, "", "<nodes/>", {}},
            {"three kinds of node word", "deploy", {"10.0.0.5", "server1", "fe80::1"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip></node><node><domain_name>server1</domain_name></node>"
             "<node><ipv6>fe80::1</ipv6></node></nodes>",
             {}},
            {"dotted digits no address", "getneededupdates", {"300.1.1.1"}, 106,
             "Error: 300.1.1.1 is an invalid ipv4 address.", "", {}},
            {"no host name", "getneededupdates", {"bad_host"}, 212,
             "Error: Invalid IP(IPv4/IPv6) or host name provided (bad_host).", "", {}},
            {"queued updates, value kept as written", "deploy", {"10.0.0.5", "baseline=vemra_queued_updates"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip><baselines><remove_existing_baselines>true</remove_existing_baselines>"
             "<baseline><uri>vemra_queued_updates</uri></baseline></baselines></node></nodes>",
             {}},
            {"pair off deploy is a node word", "getneededupdates", {"10.0.0.5", "baseline=vemra_queued_updates"}, 212,
             "Error: Invalid IP(IPv4/IPv6) or host name provided (baseline=vemra_queued_updates).", "", {}},
            {"install-set key refused", "deploy",
             {"10.0.0.5", "baseline=Vemra_queued_updates", "save_install_set=yes"}, 246, refused, "",
             {"save_install_set=yes"}},
            {"install-set key without value refused", "deploy",
             {"10.0.0.5", "baseline=Vemra_queued_updates", "clear_vemra_update_list"}, 246,
             "Error: \"clear_vemra_update_list\" and \"baseline\" options are not applicable with use_vemra_saved.",
             "", {"clear_vemra_update_list"}},
            {"node word after the pair is the next node", "deploy",
             {"10.0.0.5", "baseline=Vemra_queued_updates", "10.0.0.6"}, 0, "", queuedThenSix.constData(), {}},
            {"option word after the pair goes back", "deploy",
             {"10.0.0.5", "baseline=Vemra_queued_updates", "--cleanup_onexit"}, 0, "", queuedOnly.constData(),
             {"--cleanup_onexit"}},
            {"other baseline value adds nothing", "deploy", {"10.0.0.5", "baseline=/opt/b1", "10.0.0.6"}, 0, "",
             twoNodes.constData(), {}},
            {"other pair consumed", "deploy", {"10.0.0.5", "foo=bar", "10.0.0.6"}, 0, "", twoNodes.constData(), {}},
            {"dash-led pair consumed", "deploy", {"10.0.0.5", "--x=y"}, 0, "", oneNode.constData(), {}},
            {"pair without value", "deploy", {"10.0.0.5", "baseline="}, 50, "Error: Parsing error at \"baseline=\".",
             "", {}},
            {"one pair per node only", "deploy", {"10.0.0.5", "foo=bar", "baseline=Vemra_queued_updates"}, 212,
             "Error: Invalid IP(IPv4/IPv6) or host name provided (baseline=Vemra_queued_updates).", "", {}},
        },
        [](const CFragmentRow &row, CNodesOption &option) {
            // False is expected only when a parse is accepted with an empty nodes element. Failed
            // rows expect true, even where the one node word was invalid. Wrapping the row's
            // pointer in a QByteArray makes this a comparison of text, not of addresses.
            EXPECT_EQ(option.hasNodes(), !(row.code == 0 && QByteArray(row.xml) == "<nodes/>"));
        });
}

TEST(NodesOption, ComponentLogSubOption)
{
    // Type 2 is the one that owns the component log sub-option, without which the component word
    // would not be understood here.
    runFragmentRows<CNodesOption>(
        [] { return new CNodesOption(2); },
        {
            {"every word after the component word, option words too", "getcomponentlogs",
             {"10.0.0.5", "--component", "comp1", "comp2", "--x"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip><components><component_name>comp1</component_name>"
             "<component_name>comp2</component_name><component_name>--x</component_name></components></node>"
             "</nodes>",
             {}},
            {"only the last node carries components", "getcomponentlogs",
             {"10.0.0.5", "10.0.0.6", "-component", "c1"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip></node><node><ip>10.0.0.6</ip><components>"
             "<component_name>c1</component_name></components></node></nodes>",
             {}},
            {"no component after the word", "getcomponentlogs", {"10.0.0.5", "--component"}, 102,
             "Error: There is no detailed component information.  Please provide component name and install "
             "options.",
             "", {}},
            {"another option word ends the list", "getcomponentlogs", {"10.0.0.5", "--nodes"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip></node></nodes>", {"--nodes"}},
        });
}

TEST(NodesOption, SubOptionsAreOwnedByType)
{
    // The constructor argument decides which sub-option exists: none for 0, the components option
    // for 1, the component log option for 2. The pointer that does not apply stays null, so code
    // using either one has to allow for that.
    CNodesOption plain(0), components(1), logs(2);
    EXPECT_EQ(plain.mp_componentsOption, nullptr);
    EXPECT_EQ(plain.mp_componentLogOption, nullptr);
    EXPECT_NE(components.mp_componentsOption, nullptr);
    EXPECT_EQ(components.mp_componentLogOption, nullptr);
    EXPECT_EQ(logs.mp_componentsOption, nullptr);
    EXPECT_NE(logs.mp_componentLogOption, nullptr);
    // A fresh option counts as having nodes.
    EXPECT_TRUE(plain.hasNodes());
}

// One switch decides the action for all nodes of the parse, so two nodes without it both become
// "active". The switch is compared without dashes and case, which lets "-CANCEL-PENDING" pass.
// Only the word right after the nodes is looked at: with "--other" in between, the cancel word is
// left unread and the action stays active.
TEST(NodesCancelpendingOption, ActionPerNode)
{
    runFragmentRows<CNodesCancelpendingOption>(
        [] { return new CNodesCancelpendingOption; },
        {
            {"cancel", "activate", {"10.0.0.5", "--cancelpending"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip><action>cancel</action></node></nodes>", {}},
            {"dashes anywhere, any case", "activate", {"10.0.0.5", "-CANCEL-PENDING"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip><action>cancel</action></node></nodes>", {}},
            {"active", "activate", {"10.0.0.5", "host2"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip><action>active</action></node>"
             "<node><domain_name>host2</domain_name><action>active</action></node></nodes>",
             {}},
            {"only the first option word is examined", "activate", {"10.0.0.5", "--other", "--cancelpending"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip><action>active</action></node></nodes>",
             {"--other", "--cancelpending"}},
            {"no node word", "activate", {"--cancelpending"}, 12, "Error: nodes option is empty.", "",
             {"--cancelpending"}},
            {"nothing", "activate", {}, 12, "Error: nodes option is empty.", "", {}},
            {"bad node", "activate", {"a/b"}, 212, "Error: Invalid IP(IPv4/IPv6) or host name provided (a/b).", "",
             {}},
        });
}

// Words are read two at a time, a name and then its install options, with keys in any case and
// values kept as written. In the first row c1 and c2 form two components, and "x" ends the list
// because it has no "=". The use_these_components flag appears once, after the last component.
TEST(ComponentsOption, NameAndInstallOptionPairs)
{
    // A wrong first word stays in the list with 102. A wrong second word stays with 87, but the
    // name before it has already been consumed. Install types are split at "|" and checked one by
    // one, so "force|erase" fails on "erase" alone.
    runFragmentRows<CComponentsOption>(
        [] { return new CComponentsOption; },
        {
            {"two pairs", "", {"name=c1", "install_options=force|rewrite", "NAME=c2", "Install_Options=DOWNGRADE", "x"},
             0, "",
             "<components><component><component_name>c1</component_name><install_options>force|rewrite"
             "</install_options></component><component><component_name>c2</component_name>"
             "<install_options>DOWNGRADE</install_options></component>"
             "<use_these_components>true</use_these_components></components>",
             {"x"}},
            {"first word without =", "", {"c1"}, 102,
             "Error: There is no detailed component information.  Please provide component name and install "
             "options.",
             "", {"c1"}},
            {"nothing", "", {}, 102,
             "Error: There is no detailed component information.  Please provide component name and install "
             "options.",
             "", {}},
            {"second word not install options", "", {"name=c1", "options=force"}, 87,
             "Error: Component name or install option is invalid.  Please check help.", "", {"options=force"}},
            {"pair cut short", "", {"name=c1"}, 87,
             "Error: Component name or install option is invalid.  Please check help.", "", {}},
            {"unknown install type", "", {"name=c1", "install_options=force|erase"}, 86,
             "Error: erase is a invalid install type.  Please check help.", "", {}},
        });
}

// A schedule covers two words, the date in the pair and the time after it, joined by a space
// before checking. It belongs to the node before it, and another node may follow. Under inventory
// the same pair is taken for a host name and fails with 212, leaving "08:30" unread.
TEST(NodesInventoryOption, NodesAndSchedules)
{
    // The %1 is filled below with the text the option quotes back, which differs from row to row.
    const char *invalidDate = "Error: %1 is an invalid datetime. Valid format is yyyy-mm-dd hh:mm.";
    // With no word left for the time, the message quotes the date alone.
    const QByteArray lateDate = QString::fromUtf8(invalidDate).arg("2030-01-31").toUtf8();
    // The word after the date is taken as the time whatever it is, so "--baselines" is used up and
    // only "/opt/base1" remains.
    const QByteArray optionAsTime = QString::fromUtf8(invalidDate).arg("2030-01-31 --baselines").toUtf8();
    // The shape is right but February has no 30th, so the calendar is checked as well as the
    // format.
    const QByteArray noSuchDay = QString::fromUtf8(invalidDate).arg("2030-02-30 10:00").toUtf8();
    // Well-formed schedules are compared with the clock: a past one fails with 91 instead of 90,
    // so the dates of accepted rows must lie ahead of the current time.
    runFragmentRows<CNodesInventoryOption>(
        [] { return new CNodesInventoryOption; },
        {
            {"nothing", "stage", {}, 12, "Error: nodes option is empty.", "", {}},
            {"option word first", "stage", {"--baselines", "/opt/b1"}, 12, "Error: nodes option is empty.", "",
             {"--baselines", "/opt/b1"}},
            {"schedule then another node", "stage", {"10.0.0.5", "schedule=2030-01-31", "08:30", "10.0.0.6"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip><schedule_date_time>2030-01-31 08:30</schedule_date_time></node>"
             "<node><ip>10.0.0.6</ip></node></nodes>",
             {}},
            {"key in any case", "stage", {"server1", "SCHEDULE=2030-01-31", "23:59"}, 0, "",
             "<nodes><node><domain_name>server1</domain_name><schedule_date_time>2030-01-31 23:59"
             "</schedule_date_time></node></nodes>",
             {}},
            {"date alone at the end", "stage", {"10.0.0.5", "schedule=2030-01-31"}, 90, lateDate.constData(), "", {}},
            {"option word taken as the time", "stage",
             {"10.0.0.5", "schedule=2030-01-31", "--baselines", "/opt/base1"}, 90, optionAsTime.constData(), "",
             {"/opt/base1"}},
            {"no such day", "stage", {"10.0.0.5", "schedule=2030-02-30", "10:00"}, 90, noSuchDay.constData(), "", {}},
            {"in the past", "stage", {"10.0.0.5", "schedule=2020-01-01", "10:00"}, 91,
             "Error: 2020-01-01 10:00 should be greater than master node time.", "", {}},
            {"no pairs on inventory", "inventory", {"10.0.0.5", "schedule=2030-01-31", "08:30"}, 212,
             "Error: Invalid IP(IPv4/IPv6) or host name provided (schedule=2030-01-31).", "", {"08:30"}},
            {"other pair consumed", "stage", {"10.0.0.5", "when=now"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip></node></nodes>", {}},
            {"dash-led pair consumed", "stage", {"10.0.0.5", "--x=y", "--baselines"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip></node></nodes>", {"--baselines"}},
            {"pair without value", "stage", {"10.0.0.5", "schedule="}, 50, "Error: Parsing error at \"schedule=\".",
             "", {}},
            {"IPv6 node", "inventory", {"fe80::1"}, 0, "", "<nodes><node><ipv6>fe80::1</ipv6></node></nodes>", {}},
        });
}

// Uses the real clock to test close to the limit, where the fixed 2020 date in the table is years
// away from it.
TEST(NodesInventoryOption, OneMinuteAgoIsRefused)
{
    // Date and time both come from this one moment, so the pair still fits together just after
    // midnight. The text drops the seconds: at 10:05:30 it reads 10:04, which is 90 seconds back,
    // so the schedule lies at least a minute in the past.
    const QDateTime past = QDateTime::currentDateTime().addSecs(-60);
    const QString date = past.toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = past.toString(QStringLiteral("hh:mm"));
    CNodesInventoryOption option;
    CSessionSettings settings;
    // The schedule pair is recognised under stage; under inventory this parse would end in 212
    // before any time check.
    settings.command = QStringLiteral("stage");
    const auto result =
        optiontest::parseWords(option, {"10.0.0.5", QStringLiteral("schedule=") + date, time}, settings);
    EXPECT_EQ(result.code, 91);
}

// The fragment is kept across parses and holds the nodes of the latest one.
TEST(NodesInventoryOption, LaterParseReplacesTheNodes)
{
    CNodesInventoryOption option;
    CSessionSettings settings;
    settings.command = QStringLiteral("inventory");
    QStringList first{"10.0.0.5", "10.0.0.6"};
    option.parse(first, settings);
    // Held from the first parse and compared with value() after the second, to show that the
    // option goes on using the same fragment.
    const JSharedPtr kept = option.value();
    QStringList second{"host2"};
    // The two nodes of the first parse must be gone afterwards and only host2 remain.
    // CNodeDetailsOption does the opposite and keeps adding values.
    option.parse(second, settings);
    EXPECT_EQ(option.value(), kept);
    EXPECT_EQ(optiontest::fragmentXml(option.value()),
              optiontest::canonicalXml("<nodes><node><domain_name>host2</domain_name></node></nodes>"));
}

}  // namespace
