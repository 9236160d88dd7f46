// The group family of the legacy executor: its request trees from record lists, its steps
// against canned engine replies, the lookup of the groups' nodes and the removal of their
// target records. No legacy parse files a group record, so the tests set the records.

#include <gtest/gtest.h>

#include <QJsonArray>

#include <functional>

#include "../engine/enginetestbed.h"
#include "../runtime/runtimetestsupport.h"
#include "datamodel/tarvobinexception.h"
#include "legacy/legacycommandoptions.h"
#include "options/optiontestsupport.h"
#include "runtime/global.h"
#include "support/consolecapture.h"
#include "legacystandin.h"

using namespace TarvoBinary;
using enginetest::CEngineTestBed;
using enginetest::route;
using optiontest::canonicalXml;
using optiontest::fragmentXml;

namespace {

// Uses the exact lower-case name that hasGroup looks for and keeps the order of the names. The
// list holds no bundle, location or credentials, so tests that need those append them or write the
// records out.
CLegacyRecordList groupRecords(const QStringList &names)
{
    CLegacyRecordList records;
    for (const QString &name : names)
        records.append(CLegacyOptionRecord(QStringLiteral("group"), name));
    return records;
}

// "<groups>" holding one group per name with the same body; "null" for no tree.
std::string groupsOf(const QStringList &names, const QString &body)
{
    // A null tree and an empty "<groups/>" are different results of the builders, so the rows need
    // a way to ask for each: the word "null" as body here, an empty name list for the element.
    if (body == QLatin1String("null"))
        return "null";
    QString xml = QStringLiteral("<groups>");
    for (const QString &name : names)
        xml += QStringLiteral("<group><group_name>") + name + QStringLiteral("</group_name>") + body + QStringLiteral("</group>");
    // The expected text goes through canonicalXml so that it can be compared as a plain string
    // with what treeText returns.
    return canonicalXml(xml + QStringLiteral("</groups>")).toStdString();
}

// Converts to std::string so that a failed comparison prints readable XML. A null tree comes out
// as the text "null", which the rows use as their expected value for "nothing built".
std::string treeText(const JSharedPtr &tree)
{
    return fragmentXml(tree).toStdString();
}

// Reads the names back from a built tree in document order, for checks where the order of the
// groups matters rather than their content.
QStringList groupNames(const JSharedPtr &groups)
{
    QStringList names;
    bool found = false;
    for (const JSharedPtr &group : groups->getIntentList(QStringLiteral("group"), found))
        names.append(group->getString(QStringLiteral("group_name"), found));
    return names;
}

QString flags(const QStringList &members)
{
    QString xml;
    // Qt's arg replaces each occurrence of %1, so one call fills both tags: "force" becomes
    // "<force>true</force>".
    for (const QString &member : members)
        xml += QStringLiteral("<%1>true</%1>").arg(member);
    return xml;
}

} // namespace

TEST(LegacyGroupTrees, GroupListAndDeployComponents)
{
    // The first marker takes the component's name and the second an optional extra element: an
    // empty string for a plain component, or the force text below.
    const QString component = QStringLiteral("<component><component_name>%1</component_name><selected>true</selected>%2</component>");
    const QString force = QStringLiteral("<install_options>force</install_options>");
    // Each row sets the three record lists and gives the one tree they should produce. Points to
    // watch: a "force" record adds nothing when there is no component, "Force" with a capital is
    // not recognised, and use_these_components turns false once the group list holds a bundle. A
    // target record among the components is passed over.
    const struct
    {
        const char *name;
        CLegacyRecordList groups;
        CLegacyRecordList deploy;
        CLegacyRecordList components;
        std::string deployTree;
    } rows[] = {
        {"no group record", {{"use_location", "/loc"}, {"bundle", "b.xml"}, {"Group", "x"}}, {}, {{"component", "c1"}},
         canonicalXml(QStringLiteral("<groups/>")).toStdString()},
        {"no component: the name alone", groupRecords({"g1", "g2"}), {{"force", ""}}, {{"target", "h1"}},
         groupsOf({"g1", "g2"}, QString())},
        {"two components in every group",
         groupRecords({"g1", "g2"}),
         {{"reboot", "ifneeded"}, {"Force", ""}},
         {{"component", "c1"}, {"target", "h1"}, {"component", "c2"}},
         groupsOf({"g1", "g2"}, QStringLiteral("<components><use_these_components>true</use_these_components>%1%2</components>")
                                    .arg(component.arg("c1", ""), component.arg("c2", "")))},
        {"force:rom alone forces every component",
         groupRecords({"g1"}),
         {{"force:rom", ""}},
         {{"component", "c1"}, {"component", "c2"}},
         groupsOf({"g1"}, QStringLiteral("<components><use_these_components>true</use_these_components>%1%2</components>")
                              .arg(component.arg("c1", force), component.arg("c2", force)))},
        {"a bundle in the group list",
         {{"group", "g1"}, {"bundle", "b.xml"}},
         {},
         {{"component", "c1"}},
         groupsOf({"g1"}, QStringLiteral("<components><use_these_components>false</use_these_components>%1</components>")
                              .arg(component.arg("c1", "")))},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_groupOptions = row.groups;
        executor.m_deployOptions = row.deploy;
        executor.m_componentOptions = row.components;
        // The component block is repeated in full under each group: two groups and two components
        // give four component entries.
        EXPECT_EQ(treeText(executor.buildGroupDeployPayload()), row.deployTree) << row.name;
        // Applies to the row whose group record is spelled "Group". The plain list is then an
        // empty element, not a null tree, just like the deploy payload.
        if (!executor.hasGroup()) {
            EXPECT_EQ(treeText(executor.buildGroupList()), canonicalXml(QStringLiteral("<groups/>")).toStdString());
        }
    }
    CLegacyCommandOptions executor;
    // The names are deliberately out of alphabetical order, so sorting them or reversing them
    // would show.
    executor.m_groupOptions = groupRecords({"b", "a", "c"});
    EXPECT_EQ(groupNames(executor.buildGroupList()), QStringList({"b", "a", "c"}));
}

// A group enters the credentials tree when its record is followed by a user name and then a
// password. A group that lacks either one is left out rather than sent with an empty field, and
// with no complete triple there is no tree at all.
TEST(LegacyGroupTrees, CredentialsOnlyFromCompleteTriples)
{
    const QString entry = QStringLiteral("<group><group_name>%1</group_name><username>%2</username><password>%3</password></group>");
    // In the second row g1 is followed directly by another group, so the credentials belong to g2
    // and g1 disappears. In the third, g2 is skipped between two complete groups. Swapping the
    // user name and the password breaks the triple.
    const struct
    {
        const char *name;
        CLegacyRecordList groups;
        QString xml;
    } rows[] = {
        {"one triple", {{"group", "g1"}, {"username", "u1"}, {"password", "p1"}},
         QStringLiteral("<groups>%1</groups>").arg(entry.arg("g1", "u1", "p1"))},
        {"the second group holds the credentials",
         {{"group", "g1"}, {"group", "g2"}, {"username", "u2"}, {"password", "p2"}},
         QStringLiteral("<groups>%1</groups>").arg(entry.arg("g2", "u2", "p2"))},
        {"two triples and a bare group",
         {{"group", "g1"}, {"username", "u1"}, {"password", "p1"}, {"group", "g2"}, {"group", "g3"}, {"username", "u3"},
          {"password", "p3"}},
         QStringLiteral("<groups>%1%2</groups>").arg(entry.arg("g1", "u1", "p1"), entry.arg("g3", "u3", "p3"))},
        {"a user name without password", {{"group", "g1"}, {"username", "u1"}}, "null"},
        {"password before user name", {{"group", "g1"}, {"password", "p1"}, {"username", "u1"}}, "null"},
        {"credentials without a group", {{"use_location", "/loc"}, {"username", "u1"}, {"password", "p1"}}, "null"},
        {"no record", {}, "null"},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_groupOptions = row.groups;
        const JSharedPtr credentials = executor.buildGroupCredentials();
        // The rows with no complete triple must give a null tree, not an empty element; the
        // credentials step relies on a difference like this when it has nothing to send.
        EXPECT_EQ(treeText(credentials), row.xml == QLatin1String("null") ? "null" : canonicalXml(row.xml).toStdString())
            << row.name;
    }
}

TEST(LegacyGroupTrees, BaselineAttributesOfEveryGroup)
{
    // This attribute appears in each group even without a deploy record, and its default is true.
    // The overriding_existing_connection record does not add it but switches it to false.
    const QString keep = QStringLiteral("<overriding_existing_connection>true</overriding_existing_connection>");
    // The first row mixes mapped records with two that leave no trace here, skip_prereqs and
    // reboot. The values of the records do not matter for plain flags: an empty "use_latest" still
    // becomes true.
    const struct
    {
        const char *name;
        CLegacyRecordList deploy;
        QString body;
    } rows[] = {
        {"every mapped flag, skip_prereqs not",
         {{"use_latest", ""}, {"allow_update_to_bundle", ""}, {"allow_non_bundle_components", ""}, {"skipvemra", ""},
          {"skip_prereqs", ""}, {"tpmbypass", "true"}, {"ignore_warnings", ""}, {"reboot", "ifneeded"}},
         flags({"use_latest_available_updates", "allow_updates_to_bundles", "allow_non_baseline_components", "skip_vemra",
                "tpm_bypass", "ignore_warnings"})
             + keep},
        {"management records only",
         {{"snmp", "true"}, {"velm", "true"}},
         QStringLiteral("<os_management_options><snmp>true</snmp><velm>true</velm></os_management_options>") + keep},
        {"the override record turns the attribute off in every group",
         {{"use_latest", ""}, {"overriding_existing_connection", ""}},
         flags({"use_latest_available_updates"}) + QStringLiteral("<overriding_existing_connection>false</overriding_existing_connection>")},
        {"no deploy record", {}, keep},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_groupOptions = groupRecords({"g1", "g2"});
        executor.m_deployOptions = row.deploy;
        // The body is the same for g1 and g2, because deploy records are not tied to a single
        // group.
        EXPECT_EQ(treeText(executor.buildGroupBaselineAttributes()), groupsOf({"g1", "g2"}, row.body)) << row.name;
    }
    CLegacyCommandOptions executor;
    // A location and a bundle do not count as groups, so the result is an empty element even
    // though a deploy flag is set. buildGroupAttributes differs here: without a group it gives no
    // tree.
    executor.m_groupOptions = {{"use_location", "/loc"}, {"bundle", "b.xml"}};
    executor.m_deployOptions = {{"use_latest", ""}};
    EXPECT_EQ(treeText(executor.buildGroupBaselineAttributes()), canonicalXml(QStringLiteral("<groups/>")).toStdString());
    executor.m_groupOptions = groupRecords({"g1"});
    // Combining no_mgmt with a management record such as wbem is rejected with an exception by
    // both attribute builders, so a caller must expect either of them to throw.
    executor.m_deployOptions = {{"no_mgmt", "true"}, {"wbem", "true"}};
    EXPECT_THROW(executor.buildGroupBaselineAttributes(), CTarvoBinException);
    EXPECT_THROW(executor.buildGroupAttributes(), CTarvoBinException);
}

// The force family depends on more than the deploy list: component records switch it off unless a
// bundle is named in the group list or the target list. The other flags are unaffected by that.
TEST(LegacyGroupTrees, DeployAttributesOfEveryGroup)
{
    // A single "reboot" record with the value ifneeded yields two elements, the action itself and
    // activate_sfw.
    const QString reboot = QStringLiteral("<action>ifneeded</action><activate_sfw>true</activate_sfw>");
    // Each force variant sets its own combination of flags: plain "force" equals "force:software",
    // "force:rom" sets forcefirmware instead of forcesoftware, and "force:all" sets both.
    // Downgrade and rewrite also bring "force" with them. With a component and no bundle,
    // "force:all" beside "verbose" leaves just verbose, and beside "rewrite" leaves nothing, so
    // the tree is null. Management records become a child element when other attributes exist, but
    // do not make a tree by themselves.
    const struct
    {
        const char *name;
        CLegacyRecordList deploy;
        QString body;
        // When true, one component record c1 is added before the build, which is enough to
        // suppress the force flags.
        bool component;
        const char *bundleIn;  // "group", "target" or none
    } rows[] = {
        {"force:all", {{"force:all", ""}}, flags({"force", "rewrite", "downgrade", "forcefirmware", "forcesoftware"}), false, ""},
        {"force:rom", {{"force:rom", ""}}, flags({"force", "forcefirmware", "rewrite", "downgrade"}), false, ""},
        {"force:software", {{"force:software", ""}}, flags({"force", "forcesoftware", "rewrite", "downgrade"}), false, ""},
        {"force", {{"force", ""}}, flags({"force", "forcesoftware", "rewrite", "downgrade"}), false, ""},
        {"downgrade and rewrite", {{"downgrade", ""}, {"rewrite", ""}}, flags({"force", "downgrade", "rewrite"}), false, ""},
        {"romonly and softwareonly", {{"romonly", ""}, {"softwareonly", ""}}, flags({"firmware", "software"}), false, ""},
        {"components without a bundle: no force", {{"force:all", ""}, {"verbose", ""}}, flags({"verbose"}), true, ""},
        {"components without a bundle: force alone is nothing", {{"force:all", ""}, {"rewrite", ""}}, "null", true, ""},
        {"a bundle in the group list keeps the force", {{"force:all", ""}},
         flags({"force", "rewrite", "downgrade", "forcefirmware", "forcesoftware"}), true, "group"},
        {"a bundle in the target list keeps the force", {{"force:all", ""}},
         flags({"force", "rewrite", "downgrade", "forcefirmware", "forcesoftware"}), true, "target"},
        {"flags, texts and children",
         {{"verbose", ""}, {"skipvemra", ""}, {"dryrun", ""}, {"use_latest", ""}, {"allow_update_to_bundle", ""},
          {"allow_non_bundle_components", ""}, {"on_failed_dependency", "omithost"}, {"tpmbypass", "true"},
          {"ignore_warnings", ""}, {"update_type", "all"}, {"device_list", "d1"}, {"reboot_list", "r1"},
          {"exclude_plax_fw", "yes"}, {"encryption_key", "k"}, {"ethactorder", "e1"}, {"fcactorder", "f1"},
          {"ethactdelay", "5"}, {"fcactdelay", "6"}, {"snmp", "true"}},
         flags({"verbose", "skip_vemra", "dryrun", "use_latest_available_updates", "allow_updates_to_bundles",
                "allow_non_baseline_components"})
             + QStringLiteral("<failed_dependency_handling>omithost</failed_dependency_handling><tpm_bypass>true</tpm_bypass>"
                              "<birlo_device_selections><ignore_warnings>true</ignore_warnings><update_type>all</update_type>"
                              "<device_list>d1</device_list><reboot_list>r1</reboot_list></birlo_device_selections>"
                              "<vostran_installation_options><exclude_plax_fw>yes</exclude_plax_fw></vostran_installation_options>"
                              "<lunvar_encryption_settings><lunvar_encryption_key>k</lunvar_encryption_key></lunvar_encryption_settings>"
                              "<lunvar_activation_options><eth_activation_order>e1</eth_activation_order>"
                              "<fc_activation_order>f1</fc_activation_order><eth_activation_delay>5</eth_activation_delay>"
                              "<fc_activation_delay>6</fc_activation_delay></lunvar_activation_options>"
                              "<os_management_options><snmp>true</snmp></os_management_options>"),
         false, ""},
        {"management records only", {{"snmp", "true"}, {"wbem", "true"}}, "null", false, ""},
        {"node-only records are passed over",
         {{"non_reboot_only", ""}, {"skip_missing_compsig", ""}, {"skip_prereqs", ""}, {"save_install_set", "yes"},
          {"overriding_existing_connection", ""}, {"Verbose", ""}},
         "null", false, ""},
        // Every group reads the records alike: a detail before the reboot counts in none.
        {"a delay before the reboot, in no group", {{"reboot_delay", "60"}, {"reboot", "ifneeded"}}, reboot, false, ""},
        {"a message after the reboot, in every group",
         {{"reboot_message", "early"}, {"reboot", "ifneeded"}, {"reboot_delay", "60"}, {"reboot_message", "bye"}},
         reboot + QStringLiteral("<delay>60</delay><message>bye</message>"), false, ""},
        {"a delay without a reboot", {{"reboot_delay", "60"}}, "null", false, ""},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_groupOptions = groupRecords({"g1", "g2"});
        executor.m_deployOptions = row.deploy;
        // A fresh executor is used for each row, so a component or a bundle added here does not
        // carry over into the next one.
        if (row.component)
            executor.m_componentOptions = {{"component", "c1"}};
        // Wrapping in QLatin1String compares the characters; comparing the two const char pointers
        // directly would compare addresses.
        if (QLatin1String(row.bundleIn) == QLatin1String("group"))
            executor.m_groupOptions.append(CLegacyOptionRecord("bundle", "b.xml"));
        // The target list gets the bundle and nothing else: no target record is needed for it to
        // count.
        if (QLatin1String(row.bundleIn) == QLatin1String("target"))
            executor.m_targetOptions.append(CLegacyOptionRecord("bundle", "b.xml"));
        EXPECT_EQ(treeText(executor.buildGroupAttributes()), groupsOf({"g1", "g2"}, row.body)) << row.name;
    }
    CLegacyCommandOptions executor;
    // Even a valid flag gives a null tree when there is no group to attach it to.
    executor.m_deployOptions = {{"verbose", ""}};
    EXPECT_EQ(treeText(executor.buildGroupAttributes()), "null") << "no group";
}

// Two lists work together here. A use_location record in the group list decides whether baselines
// are included, while the path that is sent comes from the target list.
TEST(LegacyGroupTrees, InventoryBaselinesOnlyWithAGroupLocation)
{
    // Being a local object, the directory exists until the test ends, through both rows.
    QTemporaryDir dir;
    const QString baselines = QStringLiteral("<baselines><baseline><uri>%1</uri></baseline>"
                                             "<remove_existing_baselines>true</remove_existing_baselines></baselines>")
                                  .arg(dir.path());
    // The first row's group list says "/elsewhere", yet the expected address is the temporary
    // directory from the target list. The second row has no location among its groups and so
    // expects bare group entries.
    const struct
    {
        const char *name;
        CLegacyRecordList groups;
        QString body;
    } rows[] = {
        {"a location in the group list", {{"use_location", "/elsewhere"}, {"group", "g1"}, {"group", "g2"}}, baselines},
        {"no location in the group list", groupRecords({"g1", "g2"}), QString()},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_groupOptions = row.groups;
        // Set in both rows, so its presence alone is shown not to be enough.
        executor.m_targetOptions = {{"use_location", dir.path()}};
        EXPECT_EQ(treeText(executor.buildGroupBaselines()), groupsOf({"g1", "g2"}, row.body)) << row.name;
    }
}

// A record goes when its name is "target" or "node" and its value is one of the given names,
// compared with case. The lists touched are those for targets, reports and components.
TEST(LegacyGroupRemoval, EveryRecordOfANamedNodeLeavesTheThreeLists)
{
    CLegacyCommandOptions executor;
    executor.m_targetOptions = {{"target", "h1"}, {"target", "h2"}, {"target", "h3"}};
    // Both h1 as target and h2 as node go, while "H1" stays because the letter case differs, and
    // "report" stays because its value is empty.
    executor.m_reportOptions = {{"report", ""}, {"target", "h1"}, {"node", "h2"}, {"target", "H1"}};
    // A component that happens to be called h1 must survive: the record's name is checked as well
    // as its value.
    executor.m_componentOptions = {{"component", "h1"}, {"target", "h2"}, {"target", "h4"}};
    executor.m_groupOptions = {{"group", "h1"}};
    // An empty list of names must remove nothing, so a caller that found no group nodes leaves the
    // targets as they were.
    executor.removeTargets(QStringList());
    EXPECT_EQ(executor.m_targetOptions.size(), 3);
    executor.removeTargets({"h1", "h2"});
    // Joins name and value so that the checks below catch a record kept under the right value but
    // the wrong name.
    const auto values = [](const CLegacyRecordList &records) {
        QStringList list;
        for (const CLegacyOptionRecord &record : records)
            list.append(record.name + QLatin1Char('=') + record.value);
        return list;
    };
    EXPECT_EQ(values(executor.m_targetOptions), QStringList({"target=h3"}));
    EXPECT_EQ(values(executor.m_reportOptions), QStringList({"report=", "target=H1"}));
    EXPECT_EQ(values(executor.m_componentOptions), QStringList({"target=h4"}));
    EXPECT_EQ(values(executor.m_groupOptions), QStringList({"group=h1"}));
}

namespace {

// The reply to an accepted command: code 0 and the task id t9. That id must match the status route
// in the fixture's start, or the poll would find no answer.
const QJsonObject k_accepted{{"body", "<japi><jcode>0</jcode><complex_id>t9</complex_id></japi>"}};

QJsonObject body(const QString &text)
{
    return QJsonObject{{"body", text}};
}

// The default code 0 describes a task that succeeded as a whole; the groups inside may still carry
// failures of their own. A null string for groups gives a status without any groups element.
QString finalStatus(const QString &groups, int code = 0)
{
    return QStringLiteral("<japi><jcode>%1</jcode><command_status>0</command_status>%2</japi>").arg(code).arg(groups);
}

// Name and state are filled in one call, then the code and the extra text take the markers that
// are left. The code is this group's own, separate from the one in finalStatus.
QString group(const char *name, const char *state, int code, const char *extra = "")
{
    return QStringLiteral("<group><group_name>%1</group_name><group_state>%2</group_state><jcode>%3</jcode>%4</group>")
        .arg(QLatin1String(name), QLatin1String(state))
        .arg(code)
        .arg(QLatin1String(extra));
}

QString groupsIn(const QStringList &entries)
{
    return QStringLiteral("<groups>") + entries.join(QString()) + QStringLiteral("</groups>");
}

// A log line at that level ending with the text; the log keeps no trailing blank.
bool loggedAt(const QString &log, const char *level, const QString &text)
{
    // The level and the text are checked on the same line, so a message logged at another level
    // does not count. The ending is compared rather than the whole line, which leaves room for
    // whatever precedes the message.
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String(level)) && line.endsWith(text.trimmed()))
            return true;
    }
    return false;
}

// One case for a step: what the executor starts with, what the engine answers, and what must be
// seen afterwards in the result, the console, the log and the executor's own state. The defaulted
// fields at the end let most rows stop early.
struct CGroupStepRow
{
    const char *name;
    int step;
    CLegacyRecordList groups;
    // The replies for the command request, given to the wildcard route. A row can put a fault here
    // instead of a body to have the connection closed without a reply.
    QJsonArray command;
    QString status;  // null: no status poll
    bool result;
    // The complete console text, compared exactly, so an extra or missing line fails the row. It
    // is empty for quiet runs.
    QString out;
    QStringList logged;  // "[LEVEL]text": a log line at that level ends with the text
    // Plain substrings that must not occur anywhere in the log, whatever the level.
    QStringList notLogged;
    bool continueOnError = false;
    QStringList groupsLeft = QStringList();  // the group list's values after the step; empty: unchanged
    // The executor's flag after the step, which can differ from continueOnError: the inventory
    // clears it when no group is left that passed.
    bool continueAfter = false;
    bool quiet = false;
};

// One executor against a stand-in answering the command words and the status of task t9.
class LegacyGroupSteps : public ::testing::Test
{
protected:
    // A fresh stand-in and executor; a null status routes no status poll.
    bool start(CEngineTestBed &bed, CLegacyCommandOptions &executor, const QJsonArray &command, const QString &status)
    {
        QJsonArray routes{route("POST", "/Session/s1/complex/*", command)};
        if (!status.isNull())
            routes.append(route("GET", "/Session/s1/complex/t9/getstatus", QJsonArray{body(status)}));
        executor.m_sslPort = QString::number(bed.port());
        executor.setSessionId(QStringLiteral("s1"));
        return bed.startStandin(QJsonObject{{"routes", routes}});
    }

    // Runs the row's step verbose (or quiet) with a "verbose" deploy record, then the
    // row's checks and the caller's.
    void check(const CGroupStepRow &row,
               const std::function<void(const CLegacyCommandOptions &, const CEngineTestBed &)> &more)
    {
        SCOPED_TRACE(row.name);
        CEngineTestBed bed;
        CLegacyCommandOptions executor;
        // A failed ASSERT leaves just this function, so the caller's loop goes on with its next
        // row.
        ASSERT_TRUE(start(bed, executor, row.command, row.status));
        executor.m_groupOptions = row.groups;
        // Gives the attribute steps something to send: buildGroupAttributes returns no tree
        // without a usable deploy record, and "verbose" gives it one.
        executor.m_deployOptions = {{"verbose", ""}};
        executor.setVerbose(!row.quiet);
        executor.setContinueOnError(row.continueOnError);
        // Opened before the step runs so that its log lines are seen, and read through text()
        // afterwards while the object is still alive.
        runtimetest::ProgramLog log;
        // Starts as the opposite of the expected result, so a run in which the lambda never
        // assigned it could not pass by chance.
        bool result = !row.result;
        const QString out = testsupport::captured([&] { result = executor.executeCommand(row.step, JSharedPtr(), QString()); });
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(out.toStdString(), row.out.toStdString());
        const QString text = log.text();
        for (const QString &line : row.logged) {
            // Splits an entry after its closing bracket: "[ERROR]Failed" gives the level "[ERROR]"
            // and the text "Failed". The bracket stays with the level so that the word alone
            // elsewhere in a line does not match.
            const int end = line.indexOf(QLatin1Char(']')) + 1;
            EXPECT_TRUE(loggedAt(text, line.left(end).toLatin1().constData(), line.mid(end)))
                << line.toStdString() << "\n" << text.toStdString();
        }
        for (const QString &part : row.notLogged)
            EXPECT_FALSE(text.contains(part)) << part.toStdString();
        const auto values = [](const CLegacyRecordList &records) {
            QStringList list;
            for (const CLegacyOptionRecord &record : records)
                list.append(record.value);
            return list;
        };
        // Checks which groups the step dropped. Order counts, and credentials in the list are
        // compared too, since the values of all records are collected.
        EXPECT_EQ(values(executor.m_groupOptions), row.groupsLeft.isEmpty() ? values(row.groups) : row.groupsLeft);
        EXPECT_EQ(executor.m_continueOnError, row.continueAfter);
        more(executor, bed);
    }

    // Members of the fixture, so they are built anew for each test and stay in place for all of
    // its rows.
    legacytest::CClientDirs m_dirs;
    legacytest::CExchangeSeams m_wait{legacytest::engineUp};
};

} // namespace

// Judgement takes two values per group, its state and its code. State UAN with code 0 is success.
// Code 5026 is tolerated: in UAN the group is dropped without a message, elsewhere it is reported
// as failed but the walk goes on. Other outcomes end the walk, unless continue-on-error is set, in
// which case later groups are still judged.
TEST_F(LegacyGroupSteps, GroupInventoryJudgesEveryGroup)
{
    // Three groups are needed for the continue-on-error rows, to tell the last group apart from
    // the earlier ones that are dropped from the list.
    const CLegacyRecordList three = groupRecords({"g1", "g2", "g3"});
    const CLegacyRecordList two = groupRecords({"g1", "g2"});
    // The second marker takes the group's status text. When the reply has none, the line still
    // ends with the dash and a blank.
    const QString failed = QStringLiteral(" %1: Failed Inventory because group has status - %2\n");
    // Expected after the failure line for a group whose state is ERROR, and not for IDLE or an
    // empty state.
    const QString errorNodes = QStringLiteral(" %1: It has Error Nodes. Please remove Error Nodes from group and try again.\n");
    const QString done = QStringLiteral(" %1: Completed Inventory successfully.\n");
    const QString started = QStringLiteral("Started Groups Inventory.\n");
    const QString completed = QStringLiteral("Completed Groups Inventory.\n");
    // Taken from the string table instead of being written out, so the row follows the table's
    // wording.
    const QString warning = CGlobal::g_strings.getWarning(WARN_5) + QLatin1Char('\n');
    // Compare the two continue-on-error rows: with g3 in UAN and code 7 the step succeeds although
    // g3 is reported as failed, and with g3 in an empty state and code 0 it fails and clears the
    // flag. In both, g1 and g2 leave the list and g3 stays. Wording tells the branches apart: the
    // log says "for the group" outside UAN and "on the group" inside it. A group without a code
    // counts as failed even in UAN.
    const CGroupStepRow rows[] = {
        {"every group done, one without components", CLegacyCommandOptions::InventoryGroups, two, {k_accepted},
         finalStatus(groupsIn({group("g1", "UAN", 0), group("g2", "UAN", 0, "<group_phase>NoComponents</group_phase>")})), true,
         started + done.arg("g1") + done.arg("g2") + " g2: No Applicable Components found.\n" + completed,
         {"[INFO]Started Group Inventory successfully", "[INFO]Completed Inventory successfully on the group - g1",
          "[INFO]No Applicable Components found for the group - g2", "[INFO]Completed Groups Inventory."},
         {"for the group - g1"}},
        {"a status without groups completes", CLegacyCommandOptions::InventoryGroups, two, {k_accepted}, finalStatus(QString()),
         true, started + completed, {"[INFO]Completed Groups Inventory."}, {}},
        {"continue-on-error, every group failing", CLegacyCommandOptions::InventoryGroups, three, {k_accepted},
         finalStatus(groupsIn({group("g1", "ERROR", 3, "<group_status>Broken</group_status>"),
                               group("g2", "IDLE", 0, "<group_status>Busy</group_status>"), group("g3", "", 0)})),
         false, started + failed.arg("g1", "Broken") + errorNodes.arg("g1") + failed.arg("g2", "Busy") + failed.arg("g3", "") + "Failed Groups Inventory\n",
         {"[ERROR]Failed Inventory for the group - g1", "[ERROR]Failed Inventory for the group - g3", "[ERROR]Failed Groups Inventory"},
         {"Completed Groups Inventory."}, true, {"g3"}, false},
        {"continue-on-error, the last group inventoried", CLegacyCommandOptions::InventoryGroups, three, {k_accepted},
         finalStatus(groupsIn({group("g1", "ERROR", 3), group("g2", "IDLE", 0), group("g3", "UAN", 7)})), true,
         started + failed.arg("g1", "") + errorNodes.arg("g1") + failed.arg("g2", "") + failed.arg("g3", "") + completed,
         {"[ERROR]Failed Inventory on the group - g3", "[INFO]Completed Groups Inventory."}, {"Failed Groups Inventory"}, true,
         {"g3"}, true},
        {"continue-on-error, the same failures quiet", CLegacyCommandOptions::InventoryGroups, three, {k_accepted},
         finalStatus(groupsIn({group("g1", "ERROR", 3), group("g2", "IDLE", 0), group("g3", "UAN", 7)})), true, QString(),
         {"[INFO]Started Group Inventory successfully", "[ERROR]Failed Inventory for the group - g1",
          "[INFO]Completed Groups Inventory."},
         {}, true, {"g3"}, true, true},
        {"5026 outside UAN passes without continue-on-error", CLegacyCommandOptions::InventoryGroups, two, {k_accepted},
         finalStatus(groupsIn({group("g1", "IDLE", 5026), group("g2", "UAN", 0)})), true,
         started + failed.arg("g1", "") + done.arg("g2") + completed, {"[ERROR]Failed Inventory for the group - g1"}, {}, false,
         {"g1", "g2"}},
        {"5026 outside UAN with continue-on-error drops the group", CLegacyCommandOptions::InventoryGroups, two, {k_accepted},
         finalStatus(groupsIn({group("g1", "IDLE", 5026), group("g2", "UAN", 0)})), true,
         started + failed.arg("g1", "") + done.arg("g2") + completed, {"[ERROR]Failed Inventory for the group - g1"}, {}, true,
         {"g2"}, true},
        {"a failure outside UAN ends the walk", CLegacyCommandOptions::InventoryGroups, two, {k_accepted},
         finalStatus(groupsIn({group("g1", "IDLE", 3), group("g2", "UAN", 0)})), false,
         started + failed.arg("g1", "") + "Failed Groups Inventory\n", {"[ERROR]Failed Groups Inventory"},
         {"on the group - g2"}},
        {"5026 in UAN drops the group silently", CLegacyCommandOptions::InventoryGroups, two, {k_accepted},
         finalStatus(groupsIn({group("g1", "UAN", 5026), group("g2", "UAN", 0)})), true, started + done.arg("g2") + completed,
         {}, {"group - g1"}, false, {"g2"}},
        {"a failure in UAN ends the step without closing text", CLegacyCommandOptions::InventoryGroups, two, {k_accepted},
         finalStatus(groupsIn({group("g1", "UAN", 7, "<group_status>Odd</group_status>"), group("g2", "UAN", 0)})), false,
         started + failed.arg("g1", "Odd"), {"[ERROR]Failed Inventory on the group - g1"},
         {"Failed Groups Inventory", "Completed Groups Inventory."}},
        {"a group without jcode fails", CLegacyCommandOptions::InventoryGroups, two, {k_accepted},
         finalStatus(groupsIn({QStringLiteral("<group><group_name>g1</group_name><group_state>UAN</group_state></group>")})),
         false, started + failed.arg("g1", ""), {}, {}},
        {"refused command", CLegacyCommandOptions::InventoryGroups, two,
         {body("<japi><jcode>4</jcode><group_name>g1</group_name><group_status>Locked</group_status></japi>")}, QString(), false,
         " Failed to start Groups Inventory\n g1: Locked\n",
         {"[ERROR] Failed to start Groups Inventory", "[INFO]Failed to start Groups Inventory."}, {}},
        {"failed task", CLegacyCommandOptions::InventoryGroups, two, {k_accepted}, finalStatus(QString(), 9), false,
         started + "Failed to perform Group Inventory\n", {"[ERROR]Failed to perform Group Inventory"}, {}},
        {"empty reply", CLegacyCommandOptions::InventoryGroups, two, {body("")}, QString(), false, warning, {}, {}},
        {"no reply", CLegacyCommandOptions::InventoryGroups, two, {QJsonObject{{"fault", "close_without_reply"}}}, QString(), false,
         " Failed to start Groups Inventory: Failed due to the specific to UnknownError.\n",
         {"[ERROR] Failed to start Groups Inventory: Failed due to the specific to UnknownError."}, {}},
        {"unreadable reply", CLegacyCommandOptions::InventoryGroups, two, {body("no xml")}, QString(), false,
         "Error message during xml reading is : Start tag expected. \n" + warning, {"[WARN]" + warning.trimmed()}, {}},
    };
    // These rows need no further checks, so the callback is empty; the request itself is examined
    // in the next test.
    for (const CGroupStepRow &row : rows)
        check(row, [](const CLegacyCommandOptions &, const CEngineTestBed &) {});
}

// Looks at what goes over the wire for an inventory: the path, the encoding of names outside
// ASCII, and the baselines taken from the location.
TEST_F(LegacyGroupSteps, InventoryRequestCarriesTheGroupsItself)
{
    CEngineTestBed bed;
    CLegacyCommandOptions executor;
    ASSERT_TRUE(start(bed, executor, {k_accepted}, finalStatus(QString())));
    QTemporaryDir dir;
    // The location is needed in both lists, here for the path and in the group list to have
    // baselines included at all.
    executor.m_targetOptions = {{"use_location", dir.path()}};
    executor.m_groupOptions = {{"group", "Gr\u00fcppe \u03a9"}, {"use_location", dir.path()}};
    // The expectation sits inside the captured call, so the step's console output is swallowed
    // while a false result still fails the test.
    testsupport::captured([&] { EXPECT_TRUE(executor.executeCommand(CLegacyCommandOptions::InventoryGroups, JSharedPtr(), QString())); });
    const auto requests = bed.requests();
    // One request for the command and one for the status of its task; the status is final at once,
    // so there is no second poll.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.first().value("path").toString(), QStringLiteral("/Session/s1/complex/inventory"));
    // One byte a character, and a question mark for one outside Latin-1.
    const QString sent = requests.first().value("body").toString();
    // The u with two dots is sent as the single byte 0xFC, which is not valid UTF-8 by itself and
    // so reads back as U+FFFD. The omega has no Latin-1 byte and was already a question mark when
    // sent.
    EXPECT_TRUE(sent.contains(QStringLiteral("<group_name>Gr\ufffdppe ?</group_name>"))) << sent.toStdString();
    // The payload kept by the executor still holds the real characters, so the same two
    // replacements are made on it before comparing.
    EXPECT_EQ(canonicalXml(sent), canonicalXml(executor.m_payload->toXmlString().replace(QChar(0x3a9), QLatin1Char('?'))
                                                   .replace(QChar(0xfc), QChar(0xfffd))));
    EXPECT_TRUE(sent.contains(QStringLiteral("<remove_existing_baselines>true</remove_existing_baselines>")));
    EXPECT_FALSE(sent.contains(QStringLiteral("request_type")));
}

// Unlike the inventory, these steps do not go on after a failed group, even with continue-on-error
// set, and they leave the group list as it was.
TEST_F(LegacyGroupSteps, AttributeAndDeployStepsStopAtTheFirstFailedGroup)
{
    // Three complete triples, so that a failure of the second leaves one group after it whose
    // silence can be checked.
    const CLegacyRecordList credentials = {{"group", "g1"}, {"username", "u1"}, {"password", "p1"}, {"group", "g2"},
                                           {"username", "u2"}, {"password", "p2"}, {"group", "g3"}, {"username", "u3"},
                                           {"password", "p3"}};
    // These groups carry no credentials, so the credentials step has nothing to build from them
    // and must succeed without a request.
    const CLegacyRecordList two = groupRecords({"g1", "g2"});
    const QString deployStarted = QStringLiteral("Started Groups Deploy.\n");
    const QString deployDone = QStringLiteral(" %1: Completed Deploy successfully.\n");
    const QString deployClosing = QStringLiteral("Completed Groups Deploy. Please see the node logs for more details.\n");
    const QString warning = CGlobal::g_strings.getWarning(WARN_5) + QLatin1Char('\n');
    // The closing text depends on the step. Baseline attributes print it when the groups element
    // holds no group, while deploy attributes stay silent if no group was judged, though both
    // succeed. Deploy wants the state INSTALLDONE spelled exactly and code 0: "installdone" fails,
    // and so does INSTALLDONE with code 4. Groups missing from the status are not failures: the
    // second credentials row reports g1 alone and still completes. The first row also checks that
    // the password p1 stays out of the log.
    const CGroupStepRow rows[] = {
        {"credentials, the second of three failing", CLegacyCommandOptions::SetGroupCredentials, credentials, {k_accepted},
         finalStatus(groupsIn({group("g1", "", 0), group("g2", "", 3), group("g3", "", 0)})), false,
         "Started Applying Groups Credentials.\n g1: Completed Applying Credentials successfully.\n g2: Failed to Apply Credentials\n",
         {"[INFO]Started Applying Groups Credentials.", "[INFO]Completed Applying Credentials successfully on the group - g1",
          "[ERROR]Failed to Apply Credentials on the group - g2 "},
         {"group - g3", "p1"}, true, {}, true},
        {"credentials, every group done", CLegacyCommandOptions::SetGroupCredentials, credentials, {k_accepted},
         finalStatus(groupsIn({group("g1", "", 0)})), true,
         "Started Applying Groups Credentials.\n g1: Completed Applying Credentials successfully.\n"
         "Completed Applying Groups Credentials.\n",
         {"[INFO]Completed Applying Groups Credentials."}, {}},
        {"no credentials send nothing", CLegacyCommandOptions::SetGroupCredentials, two, {k_accepted}, QString(), true, QString(),
         {}, {}},
        {"credentials refused", CLegacyCommandOptions::SetGroupCredentials, credentials, {body("<japi><jcode>2</jcode></japi>")},
         QString(), false, "Failed to start Applying Groups Credentials\n", {}, {}},
        {"baseline attributes, groups without a group", CLegacyCommandOptions::SetGroupBaselineAttributes, two, {k_accepted},
         finalStatus(QStringLiteral("<groups><total>0</total></groups>")), true,
         "Started Groups Set Attributes.\nCompleted Groups Set Attributes.\n", {"[INFO]Completed Groups Set Attributes."}, {}},
        {"baseline attributes, a failed task", CLegacyCommandOptions::SetGroupBaselineAttributes, two, {k_accepted},
         finalStatus(QString(), 4), false, "Started Groups Set Attributes.\nFailed to Apply Group Set Attributes.\n",
         {"[ERROR]Failed Group Set Attributes"}, {}},
        {"deploy attributes, a status without groups", CLegacyCommandOptions::SetGroupDeployAttributes, two, {k_accepted},
         finalStatus(QString()), true, "Started Groups Set Attributes.\n", {}, {"Completed"}},
        // An empty element reads as text, no child tree: no group was judged.
        {"deploy attributes, an empty groups element", CLegacyCommandOptions::SetGroupDeployAttributes, two, {k_accepted},
         finalStatus(QStringLiteral("<groups/>")), true, "Started Groups Set Attributes.\n", {}, {"Completed"}},
        {"deploy attributes, a failed group", CLegacyCommandOptions::SetGroupDeployAttributes, two, {k_accepted},
         finalStatus(groupsIn({group("g1", "", 1)})), false, "Started Groups Set Attributes.\n g1: Failed Set Attributes.\n",
         {"[ERROR]Failed Set Attributes on the group - g1 "}, {}},
        {"deploy, every group installed", CLegacyCommandOptions::DeployGroups, two, {k_accepted},
         finalStatus(groupsIn({group("g1", "INSTALLDONE", 0), group("g2", "INSTALLDONE", 0)})), true,
         deployStarted + deployDone.arg("g1") + deployDone.arg("g2") + deployClosing,
         {"[INFO]Started Group Deploy successfully", "[INFO]Completed Deploy successfully on the group - g2",
          "[INFO]Completed Group Deploy successfully"},
         {}},
        {"deploy, installed with a code", CLegacyCommandOptions::DeployGroups, two, {k_accepted},
         finalStatus(groupsIn({group("g1", "INSTALLDONE", 4), group("g2", "INSTALLDONE", 0)})), false,
         deployStarted + " g1: Failed Group Deploy. \n", {"[ERROR]Failed Group Deploy on the group - g1 "}, {"group - g2"}},
        {"deploy, another state", CLegacyCommandOptions::DeployGroups, two, {k_accepted},
         finalStatus(groupsIn({group("g1", "INSTALLDONE", 0), group("g2", "installdone", 0)})), false,
         deployStarted + deployDone.arg("g1") + " g2: Failed Group Deploy. \n", {}, {}},
        {"deploy, a failed task quiet", CLegacyCommandOptions::DeployGroups, two, {k_accepted}, finalStatus(QString(), 3), false,
         QString(), {"[ERROR]Failed Group Deploy"}, {}, false, {}, false, true},
        {"deploy refused", CLegacyCommandOptions::DeployGroups, two, {body("<japi><jmessage>no</jmessage></japi>")}, QString(),
         false, "Failed to start Group Deploy  \n", {"[ERROR]Failed to start Group Deploy  "}, {}},
        {"deploy, no reply", CLegacyCommandOptions::DeployGroups, two, {QJsonObject{{"fault", "close_without_reply"}}}, QString(),
         false, "Failed to start Group Deploy  : Failed due to the specific to UnknownError.\n", {}, {}},
        {"deploy, an empty reply", CLegacyCommandOptions::DeployGroups, two, {body("")}, QString(), false, warning,
         {"[WARN]" + CGlobal::g_strings.getWarning(WARN_5)}, {}},
    };
    for (const CGroupStepRow &row : rows) {
        // The row is captured by reference, which holds because check calls the function before
        // the loop moves on.
        check(row, [&row](const CLegacyCommandOptions &executor, const CEngineTestBed &bed) {
            const auto requests = bed.requests();
            // An accepted command without a status describes the row where nothing should be sent:
            // had a request gone out, it would have been accepted, and a poll would have followed.
            if (row.command.first().toObject() == k_accepted && row.status.isNull()) {
                EXPECT_TRUE(requests.isEmpty());
                return;
            }
            // Stops here on an empty list, because first() below needs at least one request.
            // Refused and unanswered commands were still sent, so they are checked as well.
            ASSERT_FALSE(requests.isEmpty());
            // The credentials and both kinds of attributes share one command word; they differ in
            // the body alone.
            const QString word =
                row.step == CLegacyCommandOptions::DeployGroups ? QStringLiteral("deploy") : QStringLiteral("setattributes");
            EXPECT_EQ(requests.first().value("path").toString(), QStringLiteral("/Session/s1/complex/") + word);
            // The executor keeps the payload it sent, whatever the answer was, and the two must
            // describe the same document.
            EXPECT_EQ(canonicalXml(requests.first().value("body").toString()), canonicalXml(executor.m_payload->toXmlString()));
        });
    }
}

// getGroupNodes sends the group names, waits for the task and collects node names across the
// groups. A failure at any point gives an empty list, not a partial one, so a caller cannot tell
// it from groups without nodes.
TEST_F(LegacyGroupSteps, GroupNodesEachOnceAndNothingOnAnyFailure)
{
    // Each use makes a complete group element with its list of nodes. It has no group name, which
    // shows that the nodes are found without one.
    const QString nodes = QStringLiteral("<group><output_data><nodes>%1</nodes></output_data></group>");
    // In the second row n1 occurs in two groups and is returned once, at its first position, while
    // N1 counts as a different node; the group without output data is skipped. Nodes with a
    // missing or empty name are left out. In the failed task the reply does contain n1, but code 5
    // discards it.
    const struct
    {
        const char *name;
        CLegacyRecordList groups;
        QJsonArray command;
        QString status;
        QStringList members;
        // Two stands for the command and its status poll, one for a command that was not accepted
        // and therefore not polled, and none for a list without a group record.
        int requests;
    } rows[] = {
        {"one group, one node", groupRecords({"g1"}), {k_accepted},
         finalStatus(QStringLiteral("<groups>") + nodes.arg("<node><name>n1</name></node>") + QStringLiteral("</groups>")),
         {"n1"}, 2},
        {"a node in two groups once, letter cases apart", groupRecords({"g1", "g2"}), {k_accepted},
         finalStatus(groupsIn({nodes.arg("<node><name>n1</name></node><node><name>N1</name></node>"),
                               QStringLiteral("<group><group_name>g3</group_name></group>"),
                               nodes.arg("<node><name>n1</name></node><node><name>n2</name></node>")})),
         {"n1", "N1", "n2"}, 2},
        {"nodes without a name", groupRecords({"g1"}), {k_accepted},
         finalStatus(groupsIn({nodes.arg("<node><ip>x</ip></node><node><name></name></node><node><name>n3</name></node>")})),
         {"n3"}, 2},
        {"a reply without jcode", groupRecords({"g1"}), {body("<japi><complex_id>t9</complex_id></japi>")}, QString(), {}, 1},
        {"an empty reply", groupRecords({"g1"}), {body("")}, QString(), {}, 1},
        {"a failed task", groupRecords({"g1"}), {k_accepted},
         finalStatus(groupsIn({nodes.arg("<node><name>n1</name></node>")}), 5), {}, 2},
        {"a status without groups", groupRecords({"g1"}), {k_accepted}, finalStatus(QString()), {}, 2},
        {"no group record", {{"use_location", "/loc"}, {"bundle", "b.xml"}}, {k_accepted}, QString(), {}, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CEngineTestBed bed;
        CLegacyCommandOptions executor;
        ASSERT_TRUE(start(bed, executor, row.command, row.status));
        executor.m_groupOptions = row.groups;
        // Verbose is switched on so that the empty console output checked below means the lookup
        // prints nothing, not that printing was turned off.
        executor.setVerbose(true);
        QStringList members;
        const QString out = testsupport::captured([&] { members = executor.getGroupNodes(); });
        EXPECT_EQ(members, row.members);
        EXPECT_EQ(out.toStdString(), "");
        const auto requests = bed.requests();
        // An ASSERT, because the checks after it take the first request from the list.
        ASSERT_EQ(requests.size(), row.requests);
        if (row.requests == 0)
            continue;
        EXPECT_EQ(requests.first().value("path").toString(), QStringLiteral("/Session/s1/complex/getnodesdata"));
        // The body carries the bare names and no attributes. The second group is added for the one
        // row that has two group records.
        EXPECT_EQ(canonicalXml(requests.first().value("body").toString()),
                  canonicalXml(QStringLiteral("<japi><groups><group><group_name>g1</group_name></group>%1</groups></japi>")
                                   .arg(row.groups.size() > 1 ? "<group><group_name>g2</group_name></group>" : "")));
    }
}
