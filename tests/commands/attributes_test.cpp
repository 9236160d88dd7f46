// getattributes and setattributes: the node reader's rules, the session readers, the
// blocks each kind of node gets, the masks, and the setattributes lines and exit codes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QSettings>
#include <QTemporaryDir>

#include "commands/commandoptions.h"
#include "commands/getattributescmd.h"
#include "commands/setattributescmd.h"
#include "datamodel/jintent.h"
#include "datamodel/tarvobinexception.h"
#include "options/optiontestsupport.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"
#include "support/consolecapture.h"

using namespace TarvoBinary;

namespace {

using testsupport::captured;

// Nodes that give no code of their own are added ones.
JSharedPtr addedNodesReply(QString nodeXml)
{
    // The test looks at the whole text: one <jcode> anywhere means no node gets a code inserted.
    // Otherwise each plain <node> tag gets one, so "<node><type>zz</type></node>" becomes
    // "<node><jcode>0</jcode><type>zz</type></node>".
    if (!nodeXml.contains(QLatin1String("<jcode>")))
        nodeXml.replace(QLatin1String("<node>"), QLatin1String("<node><jcode>0</jcode>"));
    return CJIntent::fromXmlString(QStringLiteral("<japi><nodes>") + nodeXml + QStringLiteral("</nodes></japi>"));
}

// Leaves the nodes as written, so a test can also send one without a code.
JSharedPtr nodesReply(const QString &nodeXml)
{
    return CJIntent::fromXmlString(QStringLiteral("<japi><nodes>") + nodeXml + QStringLiteral("</nodes></japi>"));
}

CNodeAttributes readOne(const QString &nodeXml)
{
    CGetAttributesCmd command;
    command.parseNodes(nodesReply(nodeXml));
    EXPECT_EQ(command.m_attributes.nodes.size(), 1) << nodeXml.toStdString();
    // value(0) gives a default-built entry when the list is empty, so a reply that yields no node
    // fails the size check above without an index out of range.
    return command.m_attributes.nodes.value(0);
}

// Keeps the exit status and the settings file of the process apart from each test.
class AttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old pointer has to be saved before the global is pointed at the test's own file, or
        // TearDown would have nothing to put back.
        m_savedConfig = CGlobal::gp_engineConfig;
        m_config = new QSettings(m_dir.filePath(QStringLiteral("tarvo.ini")), QSettings::IniFormat);
        CGlobal::gp_engineConfig = m_config;
        m_savedCode = CGlobal::g_consoleReturnCode;
        // 3 serves as a marker: a test that still finds it afterwards knows that printing did not
        // write the exit status.
        CGlobal::g_consoleReturnCode = 3;
    }
    void TearDown() override
    {
        // The global gets its old pointer back before the test's settings object is deleted, so it
        // never points to a deleted object. The temporary directory is a member and outlives that
        // delete, which may still write the file.
        CGlobal::gp_engineConfig = m_savedConfig;
        delete m_config;
        CGlobal::g_consoleReturnCode = m_savedCode;
    }
    QTemporaryDir m_dir;
    QSettings *m_config = nullptr;
    QSettings *m_savedConfig = nullptr;
    int m_savedCode = 3;
};

// The header lines of the blocks printed, in order, for the node lines' check.
QStringList blockHeads(const QString &printed)
{
    const QStringList heads = {QStringLiteral("Schedule Information:"), QStringLiteral("Installation Options:"),
                               QStringLiteral("Vemra Repository Options:"), QStringLiteral("Vemra Credentials:"),
                               QStringLiteral("OS Management Options:"), QStringLiteral("Skelvo credentials:"),
                               QStringLiteral("LUNVAR Activation Options:"), QStringLiteral("QUARNEL Devide Selections:"),
                               QStringLiteral("Vostran Installation Options:"), QStringLiteral("vCenter Options:"),
                               QStringLiteral("Use_sshkey"), QStringLiteral("Add this node")};
    QStringList found;
    // Lines form the outer loop, so the result follows the order of printing and not the order of
    // the table above. A block printed twice appears twice. Lines are trimmed and compared by
    // their start, so indentation and a value after the header do not matter.
    for (const QString &line : printed.split(QLatin1Char('\n'))) {
        for (const QString &head : heads) {
            if (line.trimmed().startsWith(head))
                found << head;
        }
    }
    return found;
}

} // namespace

TEST(AttributesReader, FillsEachFieldByItsRule)
{
    // Each row holds a reply and a condition on the single node read from it. The name is printed
    // when the condition fails.
    struct Row {
        const char *name;
        const char *nodeXml;
        std::function<bool(const CNodeAttributes &)> holds;
    };
    // Several rows pin the difference between a missing element and a missing group.
    // <reboot_options> without a delay gives -3276890, while a node without that group keeps 0. In
    // the same way <baselines> without <uri> gives one empty entry, while no <baselines> leaves
    // the list empty. The address rows fix an order of preference: ip wins even when ipv6 comes
    // first in the text.
    const Row rows[] = {
        {"ip before ipv6", "<node><ipv6>::1</ipv6><ip>192.0.2.1</ip></node>",
         [](const CNodeAttributes &r) { return r.address == QLatin1String("192.0.2.1"); }},
        {"domain name when alone", "<node><domain_name>h.lab</domain_name></node>",
         [](const CNodeAttributes &r) { return r.address == QLatin1String("h.lab"); }},
        {"no address element", "<node><node_id>n</node_id></node>",
         [](const CNodeAttributes &r) { return r.address.isEmpty() && r.nodeId == QLatin1String("n"); }},
        {"code 8 shows text 210", "<node><jcode>8</jcode><jmessage>raw</jmessage></node>",
         [](const CNodeAttributes &r) {
             // For code 8 the reader puts its own text in place of the reply's message, so "raw"
             // must not come through.
             return r.code == 8
                 && r.message == QLatin1String("No matching resource found, please check the input argument.");
         }},
        {"vCenter fields for VMWARE", "<node><type>VMWARE</type><use_vcenter>TRUE</use_vcenter><vcenter_ip>h</vcenter_ip>"
         "<vcenter_username>u</vcenter_username><vcenter_password>p</vcenter_password></node>",
         [](const CNodeAttributes &r) {
             // Both the type and the flag are read in any letter case, as VMWARE and TRUE show.
             // The next rows mark the limits: "yes" does not count as true, and for another type
             // the vCenter fields stay empty even when the reply has them.
             return r.useVcenter && r.vcenterHost == QLatin1String("h") && r.vcenterUsername == QLatin1String("u")
                 && r.vcenterPassword == QLatin1String("p");
         }},
        {"use_vcenter yes is false", "<node><type>vmware</type><use_vcenter>yes</use_vcenter></node>",
         [](const CNodeAttributes &r) { return !r.useVcenter; }},
        {"vCenter fields ignored for linux", "<node><type>linux</type><use_vcenter>true</use_vcenter>"
         "<vcenter_ip>h</vcenter_ip><vcenter_password>p</vcenter_password></node>",
         [](const CNodeAttributes &r) { return !r.useVcenter && r.vcenterHost.isEmpty() && r.vcenterPassword.isEmpty(); }},
        {"single SNMP management", "<node><os_management_options>SNMP</os_management_options></node>",
         [](const CNodeAttributes &r) { return r.useSnmp && !r.useVelm && !r.useWbem && !r.noManagement; }},
        {"two management entries", "<node><os_management_options>velm</os_management_options>"
         "<os_management_options>no_mgmt</os_management_options></node>",
         [](const CNodeAttributes &r) { return r.useVelm && r.noManagement && !r.useSnmp; }},
        {"one baseline uri", "<node><baselines><uri>/a</uri></baselines></node>",
         [](const CNodeAttributes &r) { return r.baselineUris == QStringList{QStringLiteral("/a")}; }},
        {"two baseline uris", "<node><baselines><uri>/a</uri><uri>/b</uri></baselines></node>",
         [](const CNodeAttributes &r) { return r.baselineUris == QStringList({QStringLiteral("/a"), QStringLiteral("/b")}); }},
        {"baselines without uri hold one empty entry", "<node><baselines><x>1</x></baselines></node>",
         [](const CNodeAttributes &r) { return r.baselineUris == QStringList{QString()}; }},
        {"no baselines group keeps the list empty", "<node><type>linux</type></node>",
         [](const CNodeAttributes &r) { return r.baselineUris.isEmpty(); }},
        {"reboot options without delay", "<node><reboot_options><action>a</action></reboot_options></node>",
         [](const CNodeAttributes &r) { return r.rebootDelay == -3276890 && r.rebootAction == QLatin1String("a"); }},
        {"no reboot options keeps delay 0", "<node><type>linux</type></node>",
         [](const CNodeAttributes &r) { return r.rebootDelay == 0; }},
        {"group that is text is not read", "<node><installation_option>x</installation_option></node>",
         [](const CNodeAttributes &r) { return !r.rewrite; }},
        {"installation flags", "<node><installation_option><rewrite>true</rewrite><tpm_bypass>true</tpm_bypass>"
         "<forcefirmware>true</forcefirmware></installation_option></node>",
         [](const CNodeAttributes &r) { return r.rewrite && r.tpmBypass && r.forceFirmware && !r.downgrade; }},
        {"key file used", "<node><use_sshkeyfile>true</use_sshkeyfile><sshkeyfile_location>/k</sshkeyfile_location>"
         "<sshkeyfile_passphrase>pp</sshkeyfile_passphrase></node>",
         [](const CNodeAttributes &r) {
             // The key file has three states: used, given but not used, and not given. Location
             // and phrase are kept in the first only.
             return r.sshKeyfileGiven && r.useSshKeyfile && r.sshKeyfileLocation == QLatin1String("/k")
                 && r.sshKeyfilePassphrase == QLatin1String("pp");
         }},
        {"key file not used keeps location and phrase empty", "<node><use_sshkeyfile>false</use_sshkeyfile>"
         "<sshkeyfile_location>/k</sshkeyfile_location><sshkeyfile_passphrase>pp</sshkeyfile_passphrase></node>",
         [](const CNodeAttributes &r) {
             // sshKeyfileGiven stays true although the flag is false. The difference from a
             // missing element matters later, as the printer shows the Use_sshkey block for a flag
             // of false too.
             return r.sshKeyfileGiven && !r.useSshKeyfile && r.sshKeyfileLocation.isEmpty()
                 && r.sshKeyfilePassphrase.isEmpty();
         }},
        {"no key file element", "<node><sshkeyfile_location>/k</sshkeyfile_location></node>",
         [](const CNodeAttributes &r) { return !r.sshKeyfileGiven && r.sshKeyfileLocation.isEmpty(); }},
        {"switch credentials", "<node><skelvo_switch_credentials><switch_enable>e</switch_enable>"
         "<switchb_password>p</switchb_password></skelvo_switch_credentials></node>",
         [](const CNodeAttributes &r) { return r.switchEnable == QLatin1String("e") && r.switchbPassword == QLatin1String("p"); }},
        {"missing server generation", "<node><type>linux</type></node>",
         [](const CNodeAttributes &r) { return r.serverGeneration == -3276890; }},
    };
    // EXPECT lets the loop go on after a failure, so one run reports every row that breaks.
    for (const Row &row : rows)
        EXPECT_TRUE(row.holds(readOne(QLatin1String(row.nodeXml)))) << row.name;
}

TEST(AttributesReader, KeepsEveryNodeOfEveryReplyInOrder)
{
    // Both commands read the same replies but keep the nodes in different places, getattributes in
    // m_attributes and setattributes in m_result.
    CGetAttributesCmd get;
    CSetAttributesCmd set;
    // The four replies bring one node, no <nodes> group, an empty group and two nodes, so 1 + 0 +
    // 0 + 2 = 3 entries are expected. The two replies without nodes in the middle must neither
    // clear the list nor add blank entries.
    const char *replies[] = {"<japi><nodes><node><ip>a</ip><type>linux</type></node></nodes></japi>",
                             "<japi><other/></japi>", "<japi><nodes/></japi>",
                             "<japi><nodes><node><ip>b</ip><jcode>5</jcode></node><node><ip>c</ip></node></nodes></japi>"};
    for (const char *reply : replies) {
        // parseNodes is called once per reply on the same object and has to append. Each command
        // gets a tree parsed for it alone.
        get.parseNodes(CJIntent::fromXmlString(QLatin1String(reply)));
        set.parseNodes(CJIntent::fromXmlString(QLatin1String(reply)));
    }
    for (const QList<CNodeAttributes> *nodes : {&get.m_attributes.nodes, &set.m_result.nodes}) {
        // ASSERT is needed here, since at() below must not be called on a shorter list.
        ASSERT_EQ(nodes->size(), 3);
        EXPECT_EQ(nodes->at(0).address, QLatin1String("a"));
        EXPECT_EQ(nodes->at(1).code, 5);
        EXPECT_EQ(nodes->at(2).address, QLatin1String("c"));
    }
    // The same first node carries the type linux in both commands, but only getattributes keeps
    // it.
    EXPECT_EQ(get.m_attributes.nodes.at(0).type, QLatin1String("linux"));
    EXPECT_TRUE(set.m_result.nodes.at(0).type.isEmpty());
}

TEST_F(AttributesTest, SessionReadersKeepWhatTheReplyAndTheSettingsFileSay)
{
    // The HTTP port comes from the settings file and not from the reply. No SSL port is set there,
    // so that field is expected to stay empty.
    m_config->setValue(QStringLiteral("HTTP/port"), QStringLiteral("63001"));
    CGetAttributesCmd command;
    command.handleSessionAttributesResponse(CJIntent::fromXmlString(QStringLiteral(
        "<japi><port_number>70</port_number><auto_save_session>true</auto_save_session><logdir>/l</logdir></japi>")));
    const CSessionAttributes &s = command.m_attributes.session;
    EXPECT_TRUE(command.m_attributes.received);
    // 70 is the reply's port_number. It is held apart from the HTTP port, which is 63001 in the
    // same object.
    EXPECT_EQ(s.m_portNumber, 70);
    EXPECT_EQ(s.m_httpPort, QLatin1String("63001"));
    EXPECT_TRUE(s.m_sslPort.isEmpty());
    EXPECT_TRUE(s.m_autoSaveSession);
    EXPECT_EQ(s.m_logDir, QLatin1String("/l"));
    // What the reply leaves out shows by type: numbers become -3276890, flags false and texts
    // empty.
    EXPECT_EQ(s.m_languageId, -3276890);
    EXPECT_EQ(s.m_rebootDelay, -3276890);
    EXPECT_FALSE(s.m_dryRun);
    EXPECT_TRUE(s.m_engineMode.isEmpty());
    // getattributes records the session in m_attributes, so the received flag of m_result must
    // stay untouched.
    EXPECT_FALSE(command.m_result.received);

    // An unreadable session reply: getattributes keeps nothing and prints no session block,
    // setattributes still keeps that the reply came, with code 0.
    CGetAttributesCmd unread;
    // An empty pointer plays the part of the unreadable reply.
    unread.handleSessionAttributesResponse(JSharedPtr());
    EXPECT_FALSE(unread.m_attributes.received);
    EXPECT_EQ(captured([&] { unread.printResult(); }), QString());
    CSetAttributesCmd set;
    set.useRow(CCommandTable::row(CommandId::SetAttributes));
    set.handleSessionAttributesResponse(JSharedPtr());
    // Here received and code 0 together lead to the success line below, although nothing could be
    // read from the reply.
    EXPECT_TRUE(set.m_result.received);
    EXPECT_EQ(set.m_result.code, 0);
    EXPECT_EQ(captured([&] { set.printResult(); }), QStringLiteral("Session attribute is changed successfully.\n"));
}

TEST_F(AttributesTest, EachKindOfNodeGetsItsBlocks)
{
    struct Row {
        const char *name;
        const char *nodeXml;
        QStringList heads;
    };
    const QString sched = QStringLiteral("Schedule Information:");
    const QString install = QStringLiteral("Installation Options:");
    const QString repo = QStringLiteral("Vemra Repository Options:");
    const QString creds = QStringLiteral("Vemra Credentials:");
    const QString os = QStringLiteral("OS Management Options:");
    // Every node that did not fail starts with the schedule and installation blocks; the type,
    // compared in any letter case, decides what follows. For windows and linux the generation
    // counts too: 10 adds the repository and credentials blocks, while 9 or a missing generation
    // leaves them out. VEMRA5 gets the repository block without stating a generation. Code 5 in
    // the last row suppresses all blocks, whatever the type.
    const Row rows[] = {
        {"VEMRA5", "<node><type>VEMRA5</type></node>", {sched, install, repo, os}},
        {"windows of generation 10", "<node><type>windows</type><server_generation>10</server_generation></node>",
         {sched, install, repo, creds, os}},
        {"linux of generation 9", "<node><type>linux</type><server_generation>9</server_generation></node>",
         {sched, install, os}},
        {"linux without generation", "<node><type>Linux</type></node>", {sched, install, os}},
        {"SKELVO", "<node><type>skelvo</type></node>", {sched, install, QStringLiteral("Skelvo credentials:")}},
        {"LUNVAR", "<node><type>LUNVAR</type></node>", {sched, install, QStringLiteral("LUNVAR Activation Options:")}},
        {"QUARNEL", "<node><type>QUARNEL</type></node>", {sched, install, QStringLiteral("QUARNEL Devide Selections:")}},
        {"vostran", "<node><type>Vostran</type></node>", {sched, install, QStringLiteral("Vostran Installation Options:")}},
        {"vmware", "<node><type>vmware</type></node>", {sched, install, QStringLiteral("vCenter Options:")}},
        {"other type with key file", "<node><type>zz</type><use_sshkeyfile>false</use_sshkeyfile></node>",
         {sched, install, QStringLiteral("Use_sshkey")}},
        {"failed node", "<node><type>vemra5</type><jcode>5</jcode></node>", {QStringLiteral("Add this node")}},
    };
    for (const Row &row : rows) {
        // parseNodes appends, so a command reused across rows would print the earlier nodes again.
        CGetAttributesCmd command;
        // Rows without a code get 0 inserted here and count as added; the failed row keeps its 5.
        command.parseNodes(addedNodesReply(QLatin1String(row.nodeXml)));
        // Joining the headers makes order, absence and surplus part of one comparison, and a
        // failure shows both full lists.
        EXPECT_EQ(blockHeads(captured([&] { command.printResult(); })).join(QLatin1Char('|')).toStdString(),
                  row.heads.join(QLatin1Char('|')).toStdString())
            << row.name;
    }
}

TEST_F(AttributesTest, SecretsAreMaskedAndListsSubstituted)
{
    // printedHas must occur somewhere in the output and printedLacks nowhere in it. Where the
    // second is the secret itself, the row proves that the value does not leak in another block
    // either.
    struct Row {
        const char *name;
        const char *nodeXml;
        const char *printedHas;
        const char *printedLacks;
    };
    // "pw-1" and "k-1" differ in length, yet both print as eight asterisks. Rows with an empty
    // secret forbid "*" altogether, so a mask also tells that a value is set. "en-" covers en-1
    // and en-2 with one search. The baseline rows follow from the reader's rule: an empty list
    // prints None, while one empty entry prints an empty row. Further uris start at the line's
    // beginning, without the indentation of the first.
    const Row rows[] = {
        {"vemra password", "<node><type>linux</type><server_generation>10</server_generation>"
         "<vemra_password>pw-1</vemra_password></node>", "vemra_password   :  ********\n", "pw-1"},
        {"vcenter password", "<node><type>vmware</type><vcenter_password>pw-2</vcenter_password></node>",
         "vcenter_password: ********\n", "pw-2"},
        {"empty vcenter password", "<node><type>vmware</type><vcenter_username>u</vcenter_username></node>",
         "vcenter_password: \n", "*"},
        {"switch passwords and enables", "<node><type>SKELVO</type><skelvo_switch_credentials>"
         "<switch_password>pw-3</switch_password><switch_enable>en-1</switch_enable>"
         "<switchb_enable>en-2</switchb_enable></skelvo_switch_credentials></node>",
         "switch_password : ********\n            switch_enable   : ********\n", "en-"},
        {"empty switch enable", "<node><type>SKELVO</type></node>", "switchb_enable: \n", "*"},
        {"encryption key", "<node><type>LUNVAR</type><lunvar_activation_options><lunvar_encryption_key>k-1"
         "</lunvar_encryption_key></lunvar_activation_options></node>", "encryption_key  : ********\n", "k-1"},
        {"pass phrase", "<node><type>zz</type><use_sshkeyfile>true</use_sshkeyfile><sshkeyfile_location>/k"
         "</sshkeyfile_location><sshkeyfile_passphrase>pp-1</sshkeyfile_passphrase></node>",
         "Privatekeyfile: /k\n            Passphrase: ******", "pp-1"},
        {"key file without location or phrase", "<node><type>zz</type><use_sshkeyfile>true</use_sshkeyfile></node>",
         "Privatekeyfile: none\n            Passphrase: none", "*"},
        {"no baselines", "<node><type>zz</type></node>", "Baseline:\n            None\n", "*"},
        {"two baselines", "<node><type>zz</type><baselines><uri>/a</uri><uri>/b</uri></baselines></node>",
         "Baseline:\n            /a\n/b\n", "*"},
        {"baselines without uri print an empty row", "<node><type>zz</type><baselines><name>n</name></baselines></node>",
         "Baseline:\n            \n", "Baseline:\n            None"},
        {"scheduled", "<node><type>zz</type><schedule_options><scheduled>true</scheduled><schedule_date_time>d"
         "</schedule_date_time></schedule_options></node>",
         "scheduled\t\t: true\n            Date and Time\t: d\n\n", "*"},
    };
    for (const Row &row : rows) {
        CGetAttributesCmd command;
        // The inserted code 0 is what makes the blocks print. A failed node shows only the line
        // about adding it, and no mask would be reached.
        command.parseNodes(addedNodesReply(QLatin1String(row.nodeXml)));
        const QString printed = captured([&] { command.printResult(); });
        EXPECT_TRUE(printed.contains(QLatin1String(row.printedHas))) << row.name << "\n" << printed.toStdString();
        EXPECT_FALSE(printed.contains(QLatin1String(row.printedLacks))) << row.name << "\n" << printed.toStdString();
    }
}

TEST_F(AttributesTest, PrinterFramesNodesAndSession)
{
    // Only the start and the end of the output are compared, together with the exit status left
    // behind.
    struct Row {
        const char *name;
        const char *nodesXml;  // null: no node reply
        bool session;
        const char *printedStarts;
        const char *printedEnds;
        int exitCode;
    };
    // The exit status follows the nodes alone: a failed node gives -2, a successful one 0, and
    // with no node the 3 set beforehand stays, even when a session block was printed. Nodes come
    // before the session. The last row's end text also fixes the blank lines between the two parts
    // and the order of the session lines.
    const Row rows[] = {
        {"nothing read", nullptr, false, "", "", 3},
        {"session only", nullptr, true, "Session Attributes:\n    auto_save_session      : false\n",
         "    user_log_dir           : \n\n", 3},
        {"failed node only", "<node><ip>a</ip><type>linux</type><jcode>5</jcode></node>", false,
         "Node Attributes: \n    Node: a - linux\n        Add this node to finish discovery and retrieve current "
         "attributes for this node.\n", "for this node.\n", -2},
        {"node and session", "<node><ip>a</ip><type>vostran</type><jcode>0</jcode></node>", true,
         "Node Attributes: \n    Node: a - vostran\n", "exclude_npar_fw : false\n\n \nSession Attributes:\n"
         "    auto_save_session      : false\n    auto_save_session_time : -3276890\n    language_id            : "
         "-3276890\n    language               : \n    Session Port Used      : -3276890\n    Service HTTP Port   "
         "   : \n    Service SSL Port       : \n    engine_mode            : \n    verbosity              : \n"
         "    current_mode           : \n    open_firewall          : \n    report_dir             : \n"
         "    debug_log_dir          : \n    user_log_dir           : \n\n", 0},
    };
    for (const Row &row : rows) {
        // SetUp runs once per test and not once per row, so the marker has to be set again.
        // Otherwise the -2 of one row could pass for the result of the next.
        CGlobal::g_consoleReturnCode = 3;
        CGetAttributesCmd command;
        if (row.nodesXml)
            command.parseNodes(nodesReply(QLatin1String(row.nodesXml)));
        // <japi/> is readable but has no values. The session block is therefore printed with its
        // defaults, which is where -3276890, false and the empty fields in the expected text come
        // from.
        if (row.session)
            command.handleSessionAttributesResponse(CJIntent::fromXmlString(QStringLiteral("<japi/>")));
        const QString printed = captured([&] { command.printResult(); });
        EXPECT_TRUE(printed.startsWith(QLatin1String(row.printedStarts))) << row.name << "\n" << printed.toStdString();
        EXPECT_TRUE(printed.endsWith(QLatin1String(row.printedEnds))) << row.name << "\n" << printed.toStdString();
        EXPECT_EQ(CGlobal::g_consoleReturnCode, row.exitCode) << row.name;
    }
}

TEST_F(AttributesTest, SetAttributesReportsNodesThenTheSession)
{
    struct Row {
        const char *name;
        const char *nodesXml;
        bool session;
        int sessionCode;
        const char *printed;
        int exitCode;
    };
    // A failed node gives -2 whatever its own code is, 12 and 8 alike, and neither a later
    // successful node nor a successful session turns that back to 0. A refused session alone gives
    // -4, and a successful one alone gives 0. Successful nodes alone write nothing, so the 3
    // stays. The last row shows the domain name used as address and the fixed text for code 8.
    const Row rows[] = {
        {"successful nodes only keep the status", "<node><ip>a</ip><jcode>0</jcode></node>", false, 0,
         "Successfully executed setattributes on a.\n", 3},
        {"failed node ends with its code", "<node><ip>a</ip><jcode>12</jcode><jmessage>m</jmessage></node>"
         "<node><ip>b</ip><jcode>0</jcode></node>", false, 0,
         "Failed to execute setattributes on a.\n m\nSuccessfully executed setattributes on b.\n", -2},
        {"failed node beside a successful session", "<node><ip>a</ip><jcode>12</jcode><jmessage>m</jmessage></node>",
         true, 0, "Failed to execute setattributes on a.\n m\nSession attribute is changed successfully.\n", -2},
        {"session only", nullptr, true, 0, "Session attribute is changed successfully.\n", 0},
        {"session refused", nullptr, true, 7, "Session attribute is changed failed. why\n", -4},
        {"node of code 8", "<node><domain_name>h</domain_name><jcode>8</jcode></node>", false, 0,
         "Failed to execute setattributes on h.\n No matching resource found, please check the input argument.\n", -2},
    };
    for (const Row &row : rows) {
        CGlobal::g_consoleReturnCode = 3;
        CSetAttributesCmd command;
        command.useRow(CCommandTable::row(CommandId::SetAttributes));
        if (row.nodesXml)
            command.parseNodes(nodesReply(QLatin1String(row.nodesXml)));
        if (row.session) {
            // The session outcome is written straight into m_result without a reply, so a row can
            // choose any code and only the printing is tested. The session line depends on
            // received: rows that leave it unset expect none.
            command.m_result.received = true;
            command.m_result.code = row.sessionCode;
            // The message is filled only for a refusal, where it follows "failed." on the same
            // line.
            command.m_result.message = row.sessionCode ? QStringLiteral("why") : QString();
        }
        // The whole output is compared, so an extra line or a changed order fails the row as well.
        EXPECT_EQ(captured([&] { command.printResult(); }).toStdString(), row.printed) << row.name;
        EXPECT_EQ(CGlobal::g_consoleReturnCode, row.exitCode) << row.name;
    }
}

TEST(AttributesRequests, SessionOptionLeavesForTheSessionBody)
{
    struct Row {
        const char *name;
        CommandId id;
        QStringList words;
        const char *sessionBody;  // the trimmed body; empty: none
        bool sessionOption;
        const char *nodeBody;
    };
    // An empty <nodes/> is the request for every node. It is expected only when no words were
    // given at all.
    const char *allNodes = "<japi>\n  <engine_mode>console</engine_mode>\n  <nodes/>\n</japi>";
    const char *oneNode = "<japi>\n  <engine_mode>console</engine_mode>\n  <nodes>\n    <node>\n"
                          "      <ip>192.0.2.1</ip>\n    </node>\n  </nodes>\n</japi>";
    // The session option and its keys are taken out before the node body is built. If nothing is
    // left, no node body is made, which differs from giving no words: {} expects allNodes,
    // {"--session"} expects an empty text. For getattributes the session body stays empty even
    // with the option, and the flag alone records it. With the option on both sides of the nodes,
    // a=1 is dropped, b=2 makes the session body and rewrite=true stays with its node.
    const Row rows[] = {
        {"bare getattributes asks for every node", CommandId::GetAttributes, {}, "", false, allNodes},
        {"session switch alone sends no node body", CommandId::GetAttributes, {"--session"}, "", true, ""},
        {"nodes only", CommandId::GetAttributes, {"--nodes", "192.0.2.1"}, "", false, oneNode},
        {"session switch before the nodes", CommandId::GetAttributes, {"--session", "--nodes", "192.0.2.1"}, "",
         true, oneNode},
        {"session keys alone", CommandId::SetAttributes, {"--session", "a=1"},
         "<japi>\n  <a>1</a>\n</japi>", true, ""},
        {"session keys after the nodes", CommandId::SetAttributes, {"--nodes", "192.0.2.1", "rewrite=true", "--session", "a=1"},
         "<japi>\n  <a>1</a>\n</japi>", true,
         "<japi><engine_mode>console</engine_mode><nodes><node><ip>192.0.2.1</ip><rewrite>true</rewrite></node>"
         "</nodes></japi>"},
        // The option keeps the keys it was last given; no occurrence is left for the node body.
        {"session given twice", CommandId::SetAttributes, {"--session", "a=1", "--session", "b=2"},
         "<japi>\n  <b>2</b>\n</japi>", true, ""},
        {"session given around the nodes", CommandId::SetAttributes,
         {"--session", "a=1", "--nodes", "192.0.2.1", "rewrite=true", "--session", "b=2"},
         "<japi>\n  <b>2</b>\n</japi>", true,
         "<japi><engine_mode>console</engine_mode><nodes><node><ip>192.0.2.1</ip><rewrite>true</rewrite></node>"
         "</nodes></japi>"},
        {"session switch given twice", CommandId::GetAttributes, {"--session", "--session"}, "", true, ""},
    };
    for (const Row &row : rows) {
        // Fresh settings for each row keep one parse from affecting the next. The rows expect this
        // mode as <engine_mode> in the node bodies, while the session bodies hold the given keys
        // alone.
        CSessionSettings settings;
        settings.mode = QStringLiteral("console");
        std::unique_ptr<CBaseAttributesCmd> command;
        if (row.id == CommandId::GetAttributes)
            command.reset(new CGetAttributesCmd);
        else
            command.reset(new CSetAttributesCmd);
        command->useRow(CCommandTable::row(row.id));
        // The rows are const, so parseArgs is handed a copy of the words.
        QStringList args = row.words;
        // Refused words end only their own row. An exception leaving the loop would keep the
        // remaining rows from being run.
        try {
            command->parseArgs(args, settings);
        } catch (const CTarvoBinException &e) {
            ADD_FAILURE() << row.name << ": " << e.m_message.toStdString();
            continue;
        }
        // Both bodies are built for every row, whatever the options were. An array that is still
        // empty afterwards means that there is nothing to send for that part.
        QByteArray session;
        QByteArray nodes;
        command->buildSessionAttributesRequest(settings, session);
        command->buildNodeAttributesRequest(settings, nodes);
        // The session body is compared as text, indentation included; only blanks at its two ends
        // are ignored.
        EXPECT_EQ(session.trimmed().toStdString(), row.sessionBody) << row.name;
        EXPECT_EQ(command->m_sessionOptionGiven, row.sessionOption) << row.name;
        // Members have no fixed order: both sides are compared order-free.
        const auto normal = [](const QString &xml) {
            // An empty text is returned as it is, so "no body" cannot be confused with an empty
            // document. Otherwise both sides take the same way through parsing and printing, which
            // lets the table hold indented and one-line texts side by side.
            return xml.isEmpty() ? std::string()
                                 : optiontest::canonicalXml(CJIntent::fromXmlString(xml)->toXmlString(true)).toStdString();
        };
        EXPECT_EQ(normal(QString::fromUtf8(nodes)), normal(QLatin1String(row.nodeBody))) << row.name;
    }
}
