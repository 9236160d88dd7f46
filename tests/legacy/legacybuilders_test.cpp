// The legacy executor's request trees built from record lists: node list, credential
// check, node baseline and deploy attributes, deploy payload, component configurations
// and baseline fragments. Trees are compared as parsed XML, member order aside.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "datamodel/tarvobinexception.h"
#include "legacy/legacycommandoptions.h"
#include "options/optiontestsupport.h"

using namespace TarvoBinary;
using optiontest::canonicalXml;
using optiontest::fragmentXml;

namespace {

// "<nodes>" holding one node per address, each with its "ip" and the same body.
QString nodesOf(const QStringList &addresses, const QString &body, const QString &extra = QString())
{
    // An empty address list gives a bare nodes element, which the deploy payload row without a
    // target relies on.
    QString xml = QStringLiteral("<nodes>") + extra;
    for (const QString &address : addresses)
        xml += QStringLiteral("<node><ip>") + address + QStringLiteral("</ip>") + body + QStringLiteral("</node>");
    return xml + QStringLiteral("</nodes>");
}

// Writes one record per address, keeping order and repeats. The results go into
// m_componentOptions, where the node list, the attribute builders and the deploy payload look for
// their targets; the add-baseline and bundle builders read other lists.
CLegacyRecordList targets(const QStringList &addresses)
{
    CLegacyRecordList records;
    for (const QString &address : addresses)
        records.append(CLegacyOptionRecord(QStringLiteral("target"), address));
    return records;
}

// The text of member in each entry of the list, in list order (the canonical form sorts).
QStringList entryTexts(const JSharedPtr &tree, const char *list, const char *member)
{
    // Entries are taken one after another without sorting, so two trees that are equal in
    // canonical form can still differ here.
    QStringList texts;
    bool found = false;
    for (const JSharedPtr &entry : tree->getIntentList(QLatin1String(list), found))
        texts.append(entry->getString(QLatin1String(member), found));
    return texts;
}

// Readable in a failure message.
std::string expected(const QString &xml)
{
    // The word "null" is how a null tree is written and is no XML, so it is passed through without
    // parsing.
    return (xml == QLatin1String("null") ? xml : canonicalXml(xml)).toStdString();
}

// Gives "null" for a null tree, which lets a check tell a missing result from an empty nodes
// element.
std::string treeText(const JSharedPtr &tree)
{
    return fragmentXml(tree).toStdString();
}

} // namespace

// Each target record makes a node, so h1 given twice yields two nodes. The saved install set
// belongs to the whole list and not to a node, and a later record replaces an earlier one: "first"
// followed by "second" leaves only "second".
TEST(LegacyNodeList, OneNodePerTargetAndTheLastSavedInstallSet)
{
    const struct
    {
        const char *name;
        CLegacyRecordList components;
        const char *xml;
    } rows[] = {
        {"nothing", {}, "<nodes/>"},
        {"installset only, the last wins",
         {{"use_vemra_saved", "first"}, {"use_vemra_saved", "second"}},
         "<nodes><installset>second</installset></nodes>"},
        {"'Target' is no target, a repeated target is two nodes",
         {{"Target", "x"}, {"target", "h1"}, {"component", "c"}, {"target", "h1"}, {"use_vemra_saved", "s"}},
         "<nodes><node><ip>h1</ip></node><node><ip>h1</ip></node><installset>s</installset></nodes>"},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_componentOptions = row.components;
        const JSharedPtr nodes = executor.buildNodeList();
        // Even an empty record list must give a tree; the first row expects a bare element and not
        // a null result.
        ASSERT_TRUE(nodes) << row.name;
        EXPECT_EQ(treeText(nodes), expected(QLatin1String(row.xml))) << row.name;
    }
}

TEST(LegacyNodeList, CredentialCheckSetsCurrentCredentialsOnlyForABareLocalHost)
{
    const struct
    {
        const char *ip;
        const char *user;
        const char *password;
        // Whether the element already has the current credentials switched on before the call.
        bool current;
        // Whether the call must rewrite the element; in the other rows it has to come back exactly
        // as it went in.
        bool changed;
    } rows[] = {
        {"localhost", "", "", false, true},
        {"LocalHOST", "", "", false, true},
        {"127.0.0.1", "", "", false, false},
        {"h1", "", "", false, false},
        {"localhost", "root", "", false, false},
        {"localhost", "", "pw", false, false},
        {"localhost", "", "", true, false},
    };
    // The check can be called on a const executor and gets all it needs as arguments, so one
    // executor serves all the rows.
    const CLegacyCommandOptions executor;
    for (const auto &row : rows) {
        JSharedPtr node(new CJIntent(QStringLiteral("node")));
        node->setString(QStringLiteral("ip"), QLatin1String(row.ip));
        JSharedPtr credentials(new CJIntent(QStringLiteral("authentication")));
        // An empty column leaves the member out, so these rows describe an element without a user
        // and not one with an empty user.
        if (*row.user)
            credentials->setString(QStringLiteral("username"), QLatin1String(row.user));
        if (*row.password)
            credentials->setString(QStringLiteral("password"), QLatin1String(row.password));
        if (row.current)
            credentials->setBool(QStringLiteral("use_current_credentials"), true);
        // Taken before the call because the check edits the element in place; afterwards the
        // earlier state could no longer be read from it.
        const QString before = fragmentXml(credentials);
        // The element that was passed in must be the one returned, so a caller may keep using
        // either of them.
        EXPECT_EQ(executor.checkNodeCredentials(node, credentials), credentials) << row.ip;
        // In the row where the flag is already set, the empty user and password must not be added
        // either; the text from before the call covers that.
        const std::string after = row.changed ? expected(QStringLiteral(
                                                "<authentication><use_current_credentials>true</use_current_credentials>"
                                                "<username/><password/></authentication>"))
                                          : before.toStdString();
        EXPECT_EQ(treeText(credentials), after) << row.ip << " " << row.user << " " << row.password;
    }
    // A missing half changes nothing and is no failure.
    JSharedPtr credentials(new CJIntent(QStringLiteral("authentication")));
    // With no node there is no address to judge, so the element is handed back as it is.
    EXPECT_EQ(executor.checkNodeCredentials(JSharedPtr(), credentials), credentials);
    // The element was empty, which would qualify for a local host, so any key found here would
    // have been added despite the missing node.
    EXPECT_TRUE(credentials->keys().isEmpty());
}

// The flags apply to the whole deployment, so h1 and h2 must show the same body. A repeated record
// does not repeat its member: "tpmbypass" is given twice and appears once. Record names match by
// exact case, so "Use_Latest" and "SNMP" add nothing.
TEST(LegacyBaselineAttributes, DeployRecordsMapToEveryNode)
{
    // Each node has this member even when no deploy record asks for it; only the override record
    // changes it, to false.
    const QString keep = QStringLiteral("<overriding_existing_connection>true</overriding_existing_connection>");
    const struct
    {
        const char *name;
        CLegacyRecordList deploy;
        // The members expected in each node besides its address; the same text is used for both
        // targets.
        QString body;
    } rows[] = {
        {"every mapped flag",
         {{"use_latest", ""}, {"allow_update_to_bundle", ""}, {"allow_non_bundle_components", ""},
          {"skipvemra", ""}, {"skip_prereqs", ""}, {"tpmbypass", "true"}, {"tpmbypass", "true"},
          {"ignore_warnings", ""}},
         QStringLiteral("<use_latest_available_updates>true</use_latest_available_updates>"
                        "<allow_updates_to_bundles>true</allow_updates_to_bundles>"
                        "<allow_non_baseline_components>true</allow_non_baseline_components>"
                        "<skip_vemra>true</skip_vemra><skip_prereqs>true</skip_prereqs>"
                        "<tpm_bypass>true</tpm_bypass><ignore_warnings>true</ignore_warnings>")
             + keep},
        {"management options",
         {{"snmp", "true"}, {"wbem", "true"}},
         QStringLiteral("<os_management_options><snmp>true</snmp><wbem>true</wbem></os_management_options>") + keep},
        {"override record turns the attribute off",
         {{"overriding_existing_connection", ""}},
         QStringLiteral("<overriding_existing_connection>false</overriding_existing_connection>")},
        {"unknown and differently cased names are ignored",
         {{"force", ""}, {"reboot", "ifneeded"}, {"Use_Latest", ""}, {"SNMP", "true"}},
         keep},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_componentOptions = targets({"h1", "h2"});
        executor.m_deployOptions = row.deploy;
        // Two targets are used so that flags set only on the first node would be noticed.
        EXPECT_EQ(treeText(executor.buildNodeBaselineAttributes()), expected(nodesOf({"h1", "h2"}, row.body)))
            << row.name;
    }
    CLegacyCommandOptions executor;
    // Without a target there is no node to hold the flag, and the result is an empty list.
    // buildNodeAttributes answers the same situation with null.
    executor.m_deployOptions = {{"use_latest", ""}};
    EXPECT_EQ(treeText(executor.buildNodeBaselineAttributes()), expected(QStringLiteral("<nodes/>")));
}

// The conflict does not depend on the order of the records, and a second "no_mgmt" counts as
// another management option. Both attribute builders must refuse these records.
TEST(LegacyBaselineAttributes, NoManagementWithAnyOtherIsError216)
{
    const CLegacyRecordList rows[] = {
        {{"no_mgmt", "true"}, {"snmp", "true"}},
        {{"velm", "true"}, {"no_mgmt", "true"}},
        {{"no_mgmt", "true"}, {"no_mgmt", "true"}},
    };
    for (const CLegacyRecordList &deploy : rows) {
        CLegacyCommandOptions executor;
        // A target is needed to have a node for the options; with none, the first builder has
        // nothing to fill.
        executor.m_componentOptions = targets({"h1"});
        executor.m_deployOptions = deploy;
        try {
            executor.buildNodeBaselineAttributes();
            // Reached only if nothing was thrown. It records the failure and goes on, so the
            // second builder and the remaining rows are still tried.
            ADD_FAILURE() << deploy.first().name.toStdString() << " then " << deploy.last().name.toStdString();
        } catch (const CTarvoBinException &e) {
            EXPECT_EQ(e.m_code, 216);
            EXPECT_TRUE(e.m_message.startsWith(QLatin1String("Error: Management options"))) << e.m_message.toStdString();
        }
        // The same records go to the deploy attributes, so that neither builder accepts a
        // combination the other one refuses.
        try {
            executor.buildNodeAttributes();
            ADD_FAILURE() << "deploy attributes took the conflict";
        } catch (const CTarvoBinException &e) {
            EXPECT_EQ(e.m_code, 216);
        }
    }
}

namespace {

// Writes the six scope members in the order of the arguments. The rows for "force:rom" pass true
// five times and then false, which leaves only "forcesoftware" off.
QString forced(bool rewrite, bool downgrade, bool firmware, bool software, bool forceFirmware, bool forceSoftware)
{
    auto b = [](const char *name, bool value) {
        // "%1" stands twice in the pattern, so the one name fills both the opening and the closing
        // tag.
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value ? QStringLiteral("true") : QStringLiteral("false"));
    };
    return b("rewrite", rewrite) + b("downgrade", downgrade) + b("firmware", firmware) + b("software", software)
           + b("forcefirmware", forceFirmware) + b("forcesoftware", forceSoftware);
}

// Each node that is built has this element, even when no record fills it. A null result has no
// nodes and so no such element either.
const QString k_vemra = QStringLiteral("<vemra_management_options/>");

// One case for checkDeployAttributes. The switches default to false, so a row names only those it
// needs, in the order components, bundle, express.
struct CDeployAttributesRow
{
    const char *name;
    CLegacyRecordList deploy;
    QString body;  // per node; empty for a null result
    // Adds a component record beside the targets, which makes the run one with chosen components.
    bool components = false;
    // Adds a bundle record to the target options; with a bundle, a force is kept even if
    // components are chosen.
    bool bundle = false;
    // Marks the run as an express install, in which a rewrite record has no effect.
    bool express = false;
};

// Builds an executor from one row and compares the deploy attributes. It uses two targets, so each
// row also checks that the second node gets the same members as the first.
void checkDeployAttributes(const CDeployAttributesRow &row)
{
    CLegacyCommandOptions executor;
    executor.m_componentOptions = targets({"h1", "h2"});
    if (row.components)
        executor.m_componentOptions.append(CLegacyOptionRecord(QStringLiteral("component"), QStringLiteral("c.zip")));
    // The bundle goes into the target options and not into the component options, since that is
    // the list it is looked up in.
    if (row.bundle)
        executor.m_targetOptions.append(CLegacyOptionRecord(QStringLiteral("bundle"), QStringLiteral("b.xml")));
    executor.m_expressInstall = row.express;
    executor.m_deployOptions = row.deploy;
    // An empty body expects null, meaning no attributes at all, and not two nodes without members.
    const std::string want = row.body.isEmpty() ? std::string("null") : expected(nodesOf({"h1", "h2"}, row.body));
    EXPECT_EQ(treeText(executor.buildNodeAttributes()), want) << row.name;
}

} // namespace

// Plain force turns on rewrite, downgrade and both scopes. A downgrade or rewrite record replaces
// that pair by just what it names: "force:rom" with "downgrade" gives rewrite false and downgrade
// true, while "forcesoftware" stays false because of the narrower force. "romonly" added to
// "force:all" turns off both software members.
TEST(LegacyDeployAttributes, ForceScopeTable)
{
    // "Both forced" needs a force record; an only-record alone forces nothing.
    const CDeployAttributesRow rows[] = {
        {"no force, no only-record", {{"verbose", ""}}, QStringLiteral("<verbose>true</verbose>") + k_vemra},
        {"romonly alone", {{"romonly", ""}}, forced(false, false, true, false, false, false) + k_vemra},
        {"softwareonly alone", {{"softwareonly", ""}}, forced(false, false, false, true, false, false) + k_vemra},
        {"force:all", {{"force:all", ""}}, forced(true, true, true, true, true, true) + k_vemra},
        {"force", {{"force", ""}}, forced(true, true, true, true, true, true) + k_vemra},
        {"force:rom", {{"force:rom", ""}}, forced(true, true, true, true, true, false) + k_vemra},
        {"force:software", {{"force:software", ""}}, forced(true, true, true, true, false, true) + k_vemra},
        {"force:all and force:rom", {{"force:all", ""}, {"force:rom", ""}},
         forced(true, true, true, true, true, false) + k_vemra},
        {"downgrade", {{"downgrade", ""}}, forced(false, true, true, true, true, true) + k_vemra},
        {"rewrite", {{"rewrite", ""}}, forced(true, false, true, true, true, true) + k_vemra},
        {"downgrade and rewrite", {{"downgrade", ""}, {"rewrite", ""}},
         forced(true, true, true, true, true, true) + k_vemra},
        {"force:rom and downgrade", {{"force:rom", ""}, {"downgrade", ""}},
         forced(false, true, true, true, true, false) + k_vemra},
        {"force:all and romonly", {{"force:all", ""}, {"romonly", ""}},
         forced(true, true, true, false, true, false) + k_vemra},
        {"components without a bundle drop the force", {{"force:all", ""}}, QString(), true},
        {"components with a bundle keep it", {{"force:all", ""}}, forced(true, true, true, true, true, true) + k_vemra,
         true, true},
        {"rewrite in an express run is ignored", {{"rewrite", ""}}, QString(), false, false, true},
        {"force:rom with rewrite in an express run", {{"rewrite", ""}, {"force:rom", ""}},
         forced(true, true, true, true, true, false) + k_vemra, false, false, true},
    };
    // Where force is the only record and is dropped, nothing is left and the result is null. In an
    // express run, "force:rom" with "rewrite" gives the same six values as "force:rom" alone.
    for (const auto &row : rows)
        checkDeployAttributes(row);
}

// Several records do more than rename a value: a reboot also sets "activate_sfw", and device,
// activation and encryption records are gathered into elements of their own. Management records do
// not make a node by themselves: "snmp" with "wbem" gives null, while "snmp" beside the
// install-set options appears in the node.
TEST(LegacyDeployAttributes, TranslationOfEveryRecord)
{
    const CDeployAttributesRow rows[] = {
        {"node flags",
         {{"non_reboot_only", ""}, {"skip_missing_compsig", ""}, {"skipvemra", ""}, {"skip_prereqs", ""}, {"dryrun", ""}},
         QStringLiteral("<non_reboot_only>true</non_reboot_only><skip_missing_compsig>true</skip_missing_compsig>"
                        "<skip_vemra>true</skip_vemra><skip_prereqs>true</skip_prereqs><dryrun>true</dryrun>")
             + k_vemra},
        {"reboot, its delay and message",
         {{"reboot", "ifneeded"}, {"reboot_delay", "120"}, {"reboot_message", "bye"}},
         QStringLiteral("<action>ifneeded</action><activate_sfw>true</activate_sfw><delay>120</delay>"
                        "<message>bye</message>")
             + k_vemra},
        {"the last failed-dependency value wins, tpmbypass is text",
         {{"on_failed_dependency", "OMIT_COMPONENT"}, {"on_failed_dependency", "omithost"}, {"tpmbypass", "true"}},
         QStringLiteral("<failed_dependency_handling>omithost</failed_dependency_handling><tpm_bypass>true</tpm_bypass>")
             + k_vemra},
        {"device selections",
         {{"update_type", "all"}, {"device_list", "d1"}, {"reboot_list", "r1"}, {"ignore_warnings", ""}},
         QStringLiteral("<birlo_device_selections><update_type>all</update_type><device_list>d1</device_list>"
                        "<reboot_list>r1</reboot_list><ignore_warnings>true</ignore_warnings>"
                        "</birlo_device_selections>")
             + k_vemra},
        {"per-node children",
         {{"encryption_key", "k"}, {"ethactorder", "e1"}, {"fcactorder", "f1"}, {"ethactdelay", "5"},
          {"fcactdelay", "6"}, {"exclude_plax_fw", "yes"}},
         QStringLiteral("<lunvar_encryption_settings><lunvar_encryption_key>k</lunvar_encryption_key>"
                        "</lunvar_encryption_settings><lunvar_activation_options>"
                        "<eth_activation_order>e1</eth_activation_order><fc_activation_order>f1</fc_activation_order>"
                        "<eth_activation_delay>5</eth_activation_delay><fc_activation_delay>6</fc_activation_delay>"
                        "</lunvar_activation_options><vostran_installation_options>"
                        "<exclude_plax_fw>yes</exclude_plax_fw></vostran_installation_options>")
             + k_vemra},
        {"shared management and Vemra options",
         {{"snmp", "true"}, {"save_install_set", "yes"}, {"update_existing_recoveryset", "no"},
          {"install_set_name", "n"}, {"install_set_description", "d"}, {"manually_manage_Vemra_repository", "yes"},
          {"schedule_deploy_from", "f"}, {"schedule_deploy_to", "t"}},
         QStringLiteral("<os_management_options><snmp>true</snmp></os_management_options>"
                        "<vemra_management_options><save_install_set>yes</save_install_set>"
                        "<update_existing_recoveryset>no</update_existing_recoveryset>"
                        "<install_set_name>n</install_set_name><install_set_description>d</install_set_description>"
                        "<manually_manage_Vemra_repository>yes</manually_manage_Vemra_repository>"
                        "<schedule_deploy_from>f</schedule_deploy_from><schedule_deploy_to>t</schedule_deploy_to>"
                        "</vemra_management_options>")},
        {"management records only", {{"snmp", "true"}, {"wbem", "true"}}, QString()},
        {"unknown names and other cases", {{"use_latest", ""}, {"Verbose", ""}, {"REBOOT", "always"}}, QString()},
        {"an empty deploy list", {}, QString()},
    };
    for (const auto &row : rows)
        checkDeployAttributes(row);
    // A record that would give a node its attributes still yields null when there is no target to
    // put them on.
    CLegacyCommandOptions executor;
    executor.m_deployOptions = {{"verbose", ""}};
    EXPECT_EQ(treeText(executor.buildNodeAttributes()), "null") << "no node";
}

// The records are read in order, and a delay counts only after a reboot record. "reboot_always"
// then "reboot_delay" 120 writes the delay; the reverse order drops it. The second node matters
// here: if the reboot seen for h1 were remembered, h2 would accept the delay that h1 ignored.
TEST(LegacyDeployAttributes, RebootDelayCountsAfterTheRebootOnEveryNode)
{
    const QString both = QStringLiteral("<action>always</action><activate_sfw>true</activate_sfw><delay>120</delay>");
    // The expected body when the delay comes too early: the reboot itself and its activation flag
    // must still be there.
    const QString noDelay = QStringLiteral("<action>always</action><activate_sfw>true</activate_sfw>");
    const CDeployAttributesRow rows[] = {
        {"reboot first", {{"reboot_always", "always"}, {"reboot_delay", "120"}}, both + k_vemra},
        {"delay first: ignored on every node alike", {{"reboot_delay", "120"}, {"reboot_always", "always"}},
         noDelay + k_vemra},
    };
    for (const auto &row : rows)
        checkDeployAttributes(row);
}

// Each target gets the same component list and a baselines element, which is present even when
// empty. A component is forced by "force:rom" or "downgrade" but not by "romonly" or "reboot". Of
// the saved sets only the exact text "vemra_QUEUED_updates" becomes a baseline, and the last such
// record decides.
TEST(LegacyDeployPayload, ComponentsBaselinesAndStageOnlyOnEveryTarget)
{
    const QString plain = QStringLiteral("<component><component_name>c1</component_name><selected>true</selected>"
                                         "</component>");
    // Differs from the plain component only in "install_options"; a component that is not forced
    // must lack that member altogether.
    const QString forcedComponent = QStringLiteral("<component><component_name>c1</component_name>"
                                                   "<selected>true</selected><install_options>force</install_options>"
                                                   "</component>");
    // Wraps a component list together with the switch that says whether the list is used; a bundle
    // turns it to false while the components stay listed.
    auto components = [](bool use, const QString &list) {
        return QStringLiteral("<components><use_these_components>%1</use_these_components>%2</components>")
            .arg(use ? QStringLiteral("true") : QStringLiteral("false"), list);
    };
    const struct
    {
        const char *name;
        // The records besides the targets; the loop puts them after the target records in the same
        // list.
        CLegacyRecordList components;
        CLegacyRecordList deploy;
        bool bundle;
        // Serves as input and as expected order, so a row without addresses also expects a list
        // without nodes.
        QStringList addresses;
        QString body;
    } rows[] = {
        {"no target", {{"component", "c1"}}, {}, false, {}, QString()},
        {"no component", {}, {}, false, {"h1"}, QStringLiteral("<baselines/>")},
        {"force:rom forces", {{"component", "c1"}}, {{"force:rom", ""}}, false, {"h1"},
         components(true, forcedComponent) + QStringLiteral("<baselines/>")},
        {"downgrade forces", {{"component", "c1"}}, {{"downgrade", ""}}, false, {"h1"},
         components(true, forcedComponent) + QStringLiteral("<baselines/>")},
        {"romonly and reboot do not", {{"component", "c1"}}, {{"romonly", ""}, {"reboot", "ifneeded"}}, false, {"h1"},
         components(true, plain) + QStringLiteral("<baselines/>")},
        {"a bundle turns use_these_components off", {{"component", "c1"}}, {}, true, {"h1"},
         components(false, plain) + QStringLiteral("<baselines/>")},
        {"queued updates are the saved baseline", {{"use_vemra_saved", "vemra_QUEUED_updates"}}, {}, false, {"h1"},
         QStringLiteral("<baselines><baseline><uri>vemra_QUEUED_updates</uri></baseline></baselines>")},
        {"another saved value names none, the last counts",
         {{"use_vemra_saved", "Vemra_queued_updates"}, {"use_vemra_saved", "mine"}}, {}, false, {"h1"},
         QStringLiteral("<baselines/>")},
        {"stage only", {{"stage_only", ""}}, {}, false, {"h1"},
         QStringLiteral("<baselines/><stage_only>true</stage_only>")},
        {"three targets", {{"component", "c1"}}, {}, false, {"h3", "h1", "h2"},
         components(true, plain) + QStringLiteral("<baselines/>")},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        // The component records follow all the targets, so in the row with three targets c1 must
        // reach h3, h1 and h2 and not just the last one.
        executor.m_componentOptions = targets(row.addresses) + row.components;
        executor.m_deployOptions = row.deploy;
        // The bundle is read from the target options, while the targets themselves come from the
        // component options.
        if (row.bundle)
            executor.m_targetOptions = {{"bundle", "b.xml"}};
        const JSharedPtr nodes = executor.buildNodeDeployPayload();
        EXPECT_EQ(treeText(nodes), expected(nodesOf(row.addresses, row.body))) << row.name;
        // The row h3, h1, h2 is out of alphabetical order on purpose here: the sorted comparison
        // above cannot tell whether the nodes kept the order of the records.
        EXPECT_EQ(entryTexts(nodes, "node", "ip"), row.addresses) << row.name;
    }
}

namespace {

// Makes a record that belongs to a component section: its value stays empty, and the component and
// data fields carry the content. A record written as plain name and value has no component and is
// a top-level key.
CLegacyOptionRecord parameter(const char *component, const char *name, const char *data)
{
    CLegacyOptionRecord record{QLatin1String(name), QString()};
    record.component = QLatin1String(component);
    record.data = QLatin1String(data);
    return record;
}

} // namespace

// Sections with the same component name are merged at the place of the first one. For C, key1, D,
// C the entries are C with both its parameters, then D, and key1 comes last although it was given
// second. Names differ by case, so "c" gets an entry apart from "C".
TEST(LegacyComponentConfigurations, ComponentsInFirstOrderThenTheTopLevelKeys)
{
    const struct
    {
        const char *name;
        CLegacyRecordList records;
        // One text per expected entry. The order counts, as the lists are compared element by
        // element.
        QStringList entries;
    } rows[] = {
        {"nothing", {}, {}},
        {"top-level keys only",
         {{"tovakstartwebagent", "YES"}, {"anonymous-access", "NO"}},
         {"<CJIntent><param name='tovakstartwebagent' value='YES'/><param name='anonymous-access' value='NO'/>"
          "</CJIntent>"}},
        {"sections C, D, C again, with keys in between, and a component of another case",
         {parameter("C", "A", "a"), {"key1", "v1"}, parameter("D", "X", "x"), parameter("C", "B", ""),
          parameter("c", "A", "lower")},
         {"<CJIntent><component_configuration><component_short_name>C</component_short_name>"
          "<param name='A' value='a'/><param name='B' value=''/></component_configuration></CJIntent>",
          "<CJIntent><component_configuration><component_short_name>D</component_short_name>"
          "<param name='X' value='x'/></component_configuration></CJIntent>",
          "<CJIntent><component_configuration><component_short_name>c</component_short_name>"
          "<param name='A' value='lower'/></component_configuration></CJIntent>",
          "<CJIntent><param name='key1' value='v1'/></CJIntent>"}},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_componentConfigOptions = row.records;
        executor.buildComponentConfigurations();
        executor.buildComponentConfigurations();  // refilled, not appended
        // Each entry is brought to canonical form by itself, so the order of entries is checked
        // while the order inside an entry is not.
        std::vector<std::string> got;
        for (const JSharedPtr &entry : executor.m_componentConfigurations)
            got.push_back(treeText(entry));
        std::vector<std::string> want;
        for (const QString &entry : row.entries)
            want.push_back(expected(entry));
        EXPECT_EQ(got, want) << row.name;
    }
    // Parameter order inside a section is the records' (the canonical form sorts siblings).
    CLegacyCommandOptions executor;
    // "second" is given before "first", so any sorting by name would show. The value with a line
    // break tests how an attribute is written out.
    executor.m_componentConfigOptions = {parameter("C", "second", "2"), parameter("C", "first", "1\nline two")};
    executor.buildComponentConfigurations();
    // Guards the call of first() below and shows that both parameters ended up in one section.
    ASSERT_EQ(executor.m_componentConfigurations.size(), 1);
    // The plain output is needed here: the canonical form would sort the parameters, and the check
    // is about their order and the written escape.
    const QString xml = executor.m_componentConfigurations.first()->toXmlString(true);
    EXPECT_LT(xml.indexOf(QLatin1String("second")), xml.indexOf(QLatin1String("first"))) << xml.toStdString();
    // The line break has to be written as a character reference. XML parsers turn a raw line break
    // inside an attribute into a space, so the value would change when it is read back.
    EXPECT_TRUE(xml.contains(QLatin1String("value=\"1&#10;line two\""))) << xml.toStdString();
}

// The location type follows from the path: two leading backslashes make it "unc", otherwise it is
// "local". Credentials are not tied to the location next to them. In the share row "u0" comes
// first but "u1" comes later, so both shares get "u1" and "p1", and the folder between them gets
// neither.
TEST(LegacyBaselineFragments, AddBaselinePayloadPerLocation)
{
    const struct
    {
        const char *name;
        CLegacyRecordList records;
        const char *xml;
    } rows[] = {
        {"no location", {{"configFolderPath", "/cfg"}}, "<baselines/>"},
        {"local folder with a configuration folder",
         {{"use_location", "/repo"}, {"configFolderPath", "/cfg"}},
         "<baselines><baseline><uri>/repo</uri><locationtype>local</locationtype>"
         "<configFolderPath>/cfg</configFolderPath></baseline></baselines>"},
        {"shares take the last credentials, a local folder none",
         {{"unc_username", "u0"}, {"use_location", "\\\\s\\a"}, {"use_location", "/l"}, {"use_location", "\\\\s\\b"},
          {"unc_username", "u1"}, {"unc_password", "p1"}},
         "<baselines><baseline><uri>\\\\s\\a</uri><locationtype>unc</locationtype><unc_username>u1</unc_username>"
         "<unc_password>p1</unc_password></baseline>"
         "<baseline><uri>/l</uri><locationtype>local</locationtype></baseline>"
         "<baseline><uri>\\\\s\\b</uri><locationtype>unc</locationtype><unc_username>u1</unc_username>"
         "<unc_password>p1</unc_password></baseline></baselines>"},
        {"a share without credentials", {{"use_location", "\\\\s\\a"}},
         "<baselines><baseline><uri>\\\\s\\a</uri><locationtype>unc</locationtype></baseline></baselines>"},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        // This builder reads the baseline records, a list of its own, and not the target records
        // used for the baselines element below.
        executor.m_baselineOptions = row.records;
        EXPECT_EQ(treeText(executor.buildAddBaselinePayload()), expected(QLatin1String(row.xml))) << row.name;
    }
}

// With one location the bundle is attached without looking for the file, and a repeated bundle
// appears once. With two or more, each bundle goes to the first location that holds a file of that
// name. The non-bundle switch puts all locations without a bundle ahead of the usual entries,
// which is why two locations without a bundle are listed twice.
TEST(LegacyBaselineFragments, BaselinesElementFromLocationsAndBundles)
{
    // Real folders are needed because the search among several locations looks at the file system.
    // The folder is removed when this object goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first"));
    const QString second = dir.filePath(QStringLiteral("second"));
    QDir().mkpath(first);
    QDir().mkpath(second);
    // Opening for writing creates an empty file, and the unnamed object closes it at the end of
    // the statement. The search needs the name only, so no content is written.
    QFile(second + QStringLiteral("/b2.xml")).open(QIODevice::WriteOnly);
    // This name exists in both folders, so the row can tell that the first location given wins;
    // b2.xml exists in the second folder only.
    QFile(first + QStringLiteral("/both.xml")).open(QIODevice::WriteOnly);
    QFile(second + QStringLiteral("/both.xml")).open(QIODevice::WriteOnly);

    // Without a bundle the "bundle_name" member is left out and not written empty.
    auto entry = [](const QString &uri, const char *bundle = nullptr) {
        QString xml = QStringLiteral("<baseline><uri>") + uri + QStringLiteral("</uri>");
        if (bundle)
            xml += QStringLiteral("<bundle_name>%1</bundle_name>").arg(QLatin1String(bundle));
        return xml + QStringLiteral("</baseline>");
    };
    const struct
    {
        const char *name;
        CLegacyRecordList records;
        // The expected entries joined into one text; their order is not compared through it.
        QString entries;
    } rows[] = {
        {"two locations", {{"use_location", "/a"}, {"use_location", "/b"}}, entry("/a") + entry("/b")},
        {"non-bundle switch without a bundle lists them twice",
         {{"use_location", "/a"}, {"allow_non_bundle_components", ""}, {"use_location", "/b"}},
         entry("/a") + entry("/b") + entry("/a") + entry("/b")},
        {"one location takes the bundle unchecked", {{"use_location", "/a"}, {"bundle", "b.xml"}, {"bundle", "b.xml"}},
         entry("/a", "b.xml")},
        {"the bundle in the location that holds it, the first of two that do",
         {{"use_location", first}, {"use_location", second}, {"bundle", "b2.xml"}, {"bundle", "both.xml"}},
         entry(second, "b2.xml") + entry(first, "both.xml")},
        {"non-bundle switch lists the locations before the bundle",
         {{"use_location", first}, {"use_location", second}, {"bundle", "b2.xml"}, {"allow_non_bundle_components", ""}},
         entry(first) + entry(second) + entry(second, "b2.xml")},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_targetOptions = row.records;
        const JSharedPtr baselines = executor.buildBaselineList();
        EXPECT_EQ(treeText(baselines),
                  expected(QStringLiteral("<baselines>") + row.entries + QStringLiteral("</baselines>")))
            << row.name;
        // Applies to the rows with the non-bundle switch, which both have two locations. The first
        // two entries must be these locations in record order, ahead of the ones that follow; the
        // sorted comparison cannot show that.
        if (!executor.targetValues(QStringLiteral("allow_non_bundle_components")).isEmpty()) {
            EXPECT_EQ(entryTexts(baselines, "baseline", "uri").mid(0, 2),
                      executor.targetValues(QStringLiteral("use_location")))
                << row.name;
        }
    }
    // "/z" is given before "/a", so a list sorted by name would fail here.
    CLegacyCommandOptions ordered;
    ordered.m_targetOptions = {{"use_location", "/z"}, {"use_location", "/a"}};
    EXPECT_EQ(entryTexts(ordered.buildBaselineList(), "baseline", "uri"), (QStringList{"/z", "/a"}));

    // A relative location is taken against the working directory.
    const QString before = QDir::currentPath();
    // Nothing below can hold if the change of directory failed, as "first" and "second" would then
    // be looked up elsewhere.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    CLegacyCommandOptions executor;
    executor.m_targetOptions = {{"use_location", "first"}, {"use_location", "second"}, {"bundle", "b2.xml"}};
    const std::string got = treeText(executor.buildBaselineList());
    // The working directory belongs to the whole process, so it is put back as soon as the list is
    // built, before any comparison.
    QDir::setCurrent(before);
    // The entry keeps the location as it was written, "second", although the file was found
    // through the working directory.
    EXPECT_EQ(got, expected(QStringLiteral("<baselines>") + entry(QStringLiteral("second"), "b2.xml")
                            + QStringLiteral("</baselines>")));
}

// A bundle that no location holds stops the process and does not return to the caller. The second
// list has no location at all, and only its first bundle is reported: the run ends before
// "later.xml" is looked at.
TEST(LegacyBaselineFragments, BundleFoundNowhereEndsTheRun)
{
    const CLegacyRecordList rows[] = {
        {{"use_location", "/nowhere/a"}, {"use_location", "/nowhere/b"}, {"bundle", "lost.xml"}},
        {{"bundle", "lost.xml"}, {"bundle", "later.xml"}},
    };
    for (const CLegacyRecordList &records : rows) {
        // The executor is filled before the exit check and used inside its child process, so the
        // end of that child leaves this test running for the next list.
        CLegacyCommandOptions executor;
        executor.m_targetOptions = records;
        // The line goes to standard output; the child sends it where the check reads.
        EXPECT_EXIT(
            {
                fflush(stdout);
                dup2(2, 1);
                executor.buildBaselineList();
            },
            testing::ExitedWithCode(255), "The bundle lost\\.xml is not found\n");
    }
}
