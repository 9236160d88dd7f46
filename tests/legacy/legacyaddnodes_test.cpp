// The add-nodes request from the target records: grouping into nodes, what later nodes
// carry over, prerequisites and express install, and each node's authentication.

#include <gtest/gtest.h>

#include "legacy/legacycommandoptions.h"
#include "options/optiontestsupport.h"

using namespace TarvoBinary;
using optiontest::canonicalXml;
using optiontest::fragmentXml;

namespace {

// Feeds flat lists of name and value records to buildNodesPayload and compares the tree it returns
// with XML written by hand. Expected text and result go through the same canonical form, which
// sorts siblings, so the order of nodes is checked apart from it by reading the addresses back.
// Each table row gets an executor of its own, so nothing carries over from one row to the next.
// This first constant is the element of a last node without credential records, which earlier bare
// nodes can take over.
const char *const k_lastAuth = "<authentication><use_vcenter>false</use_vcenter></authentication>";
// What a localhost node without a user or password ends with: the credential check adds the
// current credentials and an empty user and password to the "use_vcenter" member.
const char *const k_localAuth = "<authentication><use_vcenter>false</use_vcenter>"
                                "<use_current_credentials>true</use_current_credentials><username/><password/>"
                                "</authentication>";

// Writes the members that the grouping rows have in common, "express_install" false among them, so
// a row spells out only what differs. The express-install test writes its nodes itself because
// that member changes there.
QString node(const char *ip, const QString &members, bool skip = false)
{
    // The three texts are filled in by one call, so a "%1" inside members would stay as it is.
    return QStringLiteral("<node><ip>%1</ip><skip_prereqs>%2</skip_prereqs><express_install>false</express_install>"
                          "%3</node>")
        .arg(QLatin1String(ip), skip ? QStringLiteral("true") : QStringLiteral("false"), members);
}

std::string treeText(const JSharedPtr &tree)
{
    return fragmentXml(tree).toStdString();
}

// A row may write the members in any order, since its text is sorted the same way as the tree it
// is compared with.
std::string canonical(const QString &xml)
{
    return canonicalXml(xml).toStdString();
}

// Reads the addresses in list order. If h1 and h2 were swapped, the sorted XML would still match
// and only this list would differ.
QStringList ips(const JSharedPtr &nodes)
{
    QStringList texts;
    bool found = false;
    for (const JSharedPtr &entry : nodes->getIntentList(QStringLiteral("node"), found))
        texts.append(entry->getString(QStringLiteral("ip"), found));
    return texts;
}

} // namespace

// Records after a target belong to that target's node, and those before the first target belong to
// the first node. In the enclosure row h2 ends the list without credentials and gets "use_vcenter"
// false; h1 has none either and takes over that element, so both show the same authentication. The
// enclosure and switch elements go the other way: h1 fills them, and h2 gets them as empty
// elements.
TEST(LegacyAddNodes, GroupsTheRecordsIntoNodes)
{
    const QString last = QLatin1String(k_lastAuth);
    const QString local = QLatin1String(k_localAuth);
    const struct
    {
        const char *name;
        CLegacyRecordList records;
        // The text inside the nodes element; an empty string expects a bare element, as for
        // records without a target.
        QString nodes;
        // The expected addresses in list order, in the spelling of the result: the target
        // "LocalHost" comes back as "localhost".
        QStringList order;
    } rows[] = {
        {"no target", {{"username", "u"}, {"use_location", "/r"}}, QString(), {}},
        {"LocalHost", {{"target", "LocalHost"}}, node("localhost", local), {"localhost"}},
        {"credentials before the first target are the first node's",
         {{"username", "u"}, {"password", "p"}, {"target", "h1"}},
         node("h1", QStringLiteral("<authentication><use_current_credentials>false</use_current_credentials>"
                                   "<username>u</username><password>p</password><use_vcenter>false</use_vcenter>"
                                   "</authentication>")),
         {"h1"}},
        {"enclosure and switch elements carry over empty; an unauthenticated node takes the last one's",
         {{"target", "h1"}, {"ebrin_username", "eu"}, {"ebrin_password", "ep"}, {"ebrin_name", "en"},
          {"switch_username", "su"}, {"switchb_enable", "se"}, {"target", "h2"}},
         node("h1", last + QStringLiteral("<associated_node><username>eu</username><password>ep</password>"
                                          "<ip>en</ip><type>EBRIN</type></associated_node>"
                                          "<skelvo_switch_credentials><switch_username>su</switch_username>"
                                          "<switchb_enable>se</switchb_enable></skelvo_switch_credentials>"))
             + node("h2", last + QStringLiteral("<associated_node/><skelvo_switch_credentials/>")),
         {"h1", "h2"}},
        {"two input-file blocks keep their own type and credentials",
         {{"target", "a"}, {"targettype", "linux"}, {"username", "u1"}, {"password", "p1"},
          {"target", "b"}, {"targettype", "windows"}, {"username", "u2"}, {"password", "p2"}},
         node("a", QStringLiteral("<type>linux</type><authentication><use_current_credentials>false"
                                  "</use_current_credentials><username>u1</username><password>p1</password>"
                                  "<use_vcenter>false</use_vcenter></authentication>"))
             + node("b", QStringLiteral("<type>windows</type><authentication><use_current_credentials>false"
                                        "</use_current_credentials><username>u2</username><password>p2</password>"
                                        "<use_vcenter>false</use_vcenter></authentication>")),
         {"a", "b"}},
        {"a type before the first target is the first node's and rules its authentication",
         {{"targettype", "windows"}, {"privatekeyfile", "/k"}, {"target", "h1"}},
         node("h1", QStringLiteral("<type>windows</type>") + last), {"h1"}},
        {"a type before the default local target",
         {{"targettype", "linux"}, {"target", "localhost"}},
         node("localhost", QStringLiteral("<type>linux</type>") + local), {"localhost"}},
        {"the local credential trio at the end of the local target's block",
         {{"target", "h1"}, {"username", "u"}, {"password", "p"}, {"target", "localhost"}, {"username", ""},
          {"password", ""}, {"use_current_credentials", ""}},
         node("h1", QStringLiteral("<authentication><use_current_credentials>false</use_current_credentials>"
                                   "<username>u</username><password>p</password><use_vcenter>false</use_vcenter>"
                                   "</authentication>"))
             + node("localhost", local),
         {"h1", "localhost"}},
    };
    for (const auto &row : rows) {
        // A new executor per row, because the builder works on the executor's own members and
        // state left by an earlier row could hide a failure.
        CLegacyCommandOptions executor;
        executor.m_targetOptions = row.records;
        const JSharedPtr nodes = executor.buildNodesPayload();
        // Records without a target must still give a tree. The assertion also stops the test
        // before ips() calls through a null pointer.
        ASSERT_TRUE(nodes) << row.name;
        EXPECT_EQ(treeText(nodes), canonical(QStringLiteral("<nodes>") + row.nodes + QStringLiteral("</nodes>")))
            << row.name;
        EXPECT_EQ(ips(nodes), row.order) << row.name;
    }
}

// The place of the record decides how far it reaches. With "skip_prereqs" ahead of target a, both
// a and b get true; with the record between a and b, only a does. A value set inside a block must
// not leak into the next one, which is why most rows end with a node that expects false or put one
// before the flagged node.
TEST(LegacyAddNodes, SkipPrerequisitesBeforeTheFirstTargetOrForItsOwnNode)
{
    const struct
    {
        const char *name;
        CLegacyRecordList records;
        // One flag per expected node in list order, so a missing or surplus node fails the
        // comparison as well.
        QList<bool> skipped;
    } rows[] = {
        {"before the first block: every node", {{"skip_prereqs", ""}, {"target", "a"}, {"target", "b"}}, {true, true}},
        {"in the first block: that node", {{"target", "a"}, {"skip_prereqs", ""}, {"target", "b"}}, {true, false}},
        {"in a later block: that node only",
         {{"target", "a"}, {"target", "b"}, {"skip_prereqs", ""}, {"target", "c"}},
         {false, true, false}},
        {"two hosts of the first block, then a block without the key",
         {{"target", "a"}, {"skip_prereqs", ""}, {"target", "b"}, {"skip_prereqs", ""}, {"target", "c"}},
         {true, true, false}},
        {"in the last block", {{"target", "a"}, {"target", "b"}, {"skip_prereqs", ""}}, {false, true}},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_targetOptions = row.records;
        const JSharedPtr nodes = executor.buildNodesPayload();
        bool found = false;
        QList<bool> skipped;
        // Only this flag is collected, so a change to another member of the node does not disturb
        // these rows.
        for (const JSharedPtr &entry : nodes->getIntentList(QStringLiteral("node"), found))
            skipped.append(entry->getBool(QStringLiteral("skip_prereqs"), found));
        EXPECT_EQ(skipped, row.skipped) << row.name;
    }
}

// Both "use_location" and "express_install" stand after target b, yet node a must show them too:
// they hold for the whole request and not for the block they are written in.
TEST(LegacyAddNodes, ExpressInstallAndBaselinesOnEveryNode)
{
    const QString baselines = QStringLiteral("<baselines><baseline><uri>/r</uri></baseline></baselines>");
    // Node b gets this element as the last node, and node a takes it over from b.
    const QString bareAuth = QLatin1String(k_lastAuth);
    for (const bool silent : {false, true}) {
        CLegacyCommandOptions executor;
        executor.m_silent = silent;
        executor.m_targetOptions = {{"target", "a"}, {"target", "b"}, {"use_location", "/r"}, {"express_install", ""}};
        // A silent run leaves the member out altogether. That is not the same as the false which a
        // run without the record writes, so the two must not be merged.
        const QString express = silent ? QString() : QStringLiteral("<express_install>true</express_install>");
        QString want;
        for (const char *ip : {"a", "b"}) {
            // Adds the nodes in target order, though the comparison below would accept them in
            // either order.
            want += QStringLiteral("<node><ip>%1</ip><skip_prereqs>false</skip_prereqs>").arg(QLatin1String(ip))
                    + bareAuth + baselines + express + QStringLiteral("</node>");
        }
        EXPECT_EQ(treeText(executor.buildNodesPayload()),
                  canonical(QStringLiteral("<nodes>") + want + QStringLiteral("</nodes>")))
            << (silent ? "silent" : "not silent");
    }
}

// The outcome depends on the type, on whether the host is local and on how the node is closed.
// Current credentials win over a user and password, and a password wins over a key file. A key
// file is not used on windows. Case counts differently per record: the type "LINUX" still takes
// the key file, while "usevcenter" with the value "TRUE" counts as false.
TEST(LegacyAddNodes, AuthenticationByNodeTypeGateAndCheck)
{
    // Each row's node is the first one; "target z" after it closes it the way a later
    // target does, otherwise it is the last node.
    const struct
    {
        const char *name;
        CLegacyRecordList records;
        // The members inside the authentication element only; the check wraps them in the element
        // before comparing.
        const char *authentication;
    } rows[] = {
        {"current credentials drop a user and password",
         {{"target", "h1"}, {"use_current_credentials", ""}, {"username", "u"}, {"password", "p"}},
         "<use_current_credentials>true</use_current_credentials><username/><password/><use_vcenter>false</use_vcenter>"},
        {"a password beats a key file",
         {{"target", "h1"}, {"username", "u"}, {"password", "p"}, {"privatekeyfile", "/k"}},
         "<use_current_credentials>false</use_current_credentials><username>u</username><password>p</password>"
         "<use_vcenter>false</use_vcenter>"},
        {"no key file on windows",
         {{"target", "h1"}, {"targettype", "windows"}, {"privatekeyfile", "/k"}, {"target", "z"}},
         "<use_vcenter>false</use_vcenter>"},
        {"no key file on a local windows node: the check sets the current credentials",
         {{"target", "localhost"}, {"targettype", "windows"}, {"privatekeyfile", "/k"}},
         "<use_current_credentials>true</use_current_credentials><username/><password/><use_vcenter>false</use_vcenter>"},
        {"a key file on LINUX, with its passphrase",
         {{"target", "h1"}, {"targettype", "LINUX"}, {"username", "u"}, {"privatekeyfile", "/k"}, {"passphrase", "pp"},
          {"target", "z"}},
         "<use_current_credentials>false</use_current_credentials><use_sshkeyfile>true</use_sshkeyfile>"
         "<sshkeyfile_username>u</sshkeyfile_username><sshkeyfile_location>/k</sshkeyfile_location>"
         "<sshkeyfile_passphrase>pp</sshkeyfile_passphrase><use_vcenter>false</use_vcenter>"},
        {"a key file on a local node without a user: key file and current credentials",
         {{"target", "localhost"}, {"privatekeyfile", "/k"}},
         "<use_current_credentials>true</use_current_credentials><use_sshkeyfile>true</use_sshkeyfile>"
         "<sshkeyfile_username/><sshkeyfile_location>/k</sshkeyfile_location><username/><password/>"
         "<use_vcenter>false</use_vcenter>"},
        {"a passphrase alone opens the gate for the management processor",
         {{"target", "h1"}, {"passphrase", "pp"}, {"vemra_username", "mu"}, {"vemra_password", "mp"}, {"target", "z"}},
         "<vemra_username>mu</vemra_username><vemra_password>mp</vemra_password><use_vcenter>false</use_vcenter>"},
        {"vCenter only, remote vmware closed by a later target: no management processor",
         {{"target", "h1"}, {"targettype", "vmware"}, {"usevcenter", "true"}, {"vcenterip", "vc"},
          {"vcenterusername", "vu"}, {"vcenterpassword", "vp"}, {"vemra_username", "mu"}, {"vemra_password", "mp"},
          {"target", "z"}},
         "<vcenter_ip>vc</vcenter_ip><vcenter_username>vu</vcenter_username><vcenter_password>vp</vcenter_password>"
         "<use_vcenter>true</use_vcenter>"},
        {"the same on a local node",
         {{"target", "localhost"}, {"targettype", "vmware"}, {"usevcenter", "true"}, {"vcenterip", "vc"},
          {"vemra_username", "mu"}, {"vemra_password", "mp"}, {"target", "z"}},
         "<vcenter_ip>vc</vcenter_ip><vcenter_username/><vcenter_password/><use_vcenter>true</use_vcenter>"
         "<vemra_username>mu</vemra_username><vemra_password>mp</vemra_password>"
         "<use_current_credentials>true</use_current_credentials><username/><password/>"},
        {"vCenter only on the last node: the end gate ignores it",
         {{"target", "h1"}, {"targettype", "vmware"}, {"usevcenter", "true"}, {"vcenterip", "vc"},
          {"vemra_username", "mu"}, {"vemra_password", "mp"}},
         "<vcenter_ip>vc</vcenter_ip><vcenter_username/><vcenter_password/><use_vcenter>true</use_vcenter>"},
        {"vCenter members are not for linux",
         {{"target", "h1"}, {"targettype", "linux"}, {"usevcenter", "true"}, {"vcenterip", "vc"}},
         "<use_vcenter>true</use_vcenter>"},
        {"another type: management processor only when local",
         {{"target", "h1"}, {"targettype", "other"}, {"username", "u"}, {"vemra_username", "mu"},
          {"vemra_password", "mp"}},
         "<use_vcenter>false</use_vcenter>"},
        {"a management-processor user without its password",
         {{"target", "h1"}, {"username", "u"}, {"vemra_username", "mu"}},
         "<use_vcenter>false</use_vcenter>"},
        {"the switch word must be exactly true",
         {{"target", "h1"}, {"targettype", "vmware"}, {"usevcenter", "TRUE"}, {"vcenterip", "vc"}},
         "<use_vcenter>false</use_vcenter>"},
        {"privilege elevation",
         {{"target", "h1"}, {"use_sudo", ""}, {"su_username", "r"}, {"su_password", "rp"}, {"username", "u"},
          {"password", "p"}},
         "<use_current_credentials>false</use_current_credentials><username>u</username><password>p</password>"
         "<use_vcenter>false</use_vcenter><linux><use_sudo>true</use_sudo><user_with_privileges>r"
         "</user_with_privileges><password>rp</password></linux>"},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        executor.m_targetOptions = row.records;
        const JSharedPtr nodes = executor.buildNodesPayload();
        bool found = false;
        const JIntentList entries = nodes->getIntentList(QStringLiteral("node"), found);
        // Calling first() on an empty list is not allowed, so the test stops here if no node was
        // built.
        ASSERT_FALSE(entries.isEmpty()) << row.name;
        // Only the first node is compared. The node for z serves to close it and its own element
        // is left unchecked.
        EXPECT_EQ(treeText(entries.first()->getIntent(QStringLiteral("authentication"), found)),
                  canonical(QStringLiteral("<authentication>%1</authentication>").arg(QLatin1String(row.authentication))))
            << row.name;
    }

    // A node closed by a later target without credential records, after a node that had
    // some, keeps an empty element; the last node in that state gets "use_vcenter" false.
    CLegacyCommandOptions executor;
    // h0 closes with u and p, h1 closes with nothing, and h2 ends the list. Because a node before
    // h1 already had credentials, h1 does not take over the element of h2 as a bare first node
    // would.
    executor.m_targetOptions = {{"target", "h0"}, {"username", "u"}, {"password", "p"}, {"target", "h1"},
                                {"target", "h2"}};
    bool found = false;
    const JSharedPtr nodes = executor.buildNodesPayload();
    const JIntentList entries = nodes->getIntentList(QStringLiteral("node"), found);
    // The entries are read by index below, so their number has to be certain first.
    ASSERT_EQ(entries.size(), 3);
    // The element must be there but empty: neither the user of h0 nor the "use_vcenter" member of
    // h2 may show up in it.
    EXPECT_EQ(treeText(entries.at(1)->getIntent(QStringLiteral("authentication"), found)),
              canonical(QStringLiteral("<authentication/>")));
    EXPECT_EQ(treeText(entries.at(2)->getIntent(QStringLiteral("authentication"), found)),
              canonical(QLatin1String(k_lastAuth)));

    // Three remote targets, only the last with credentials: the first two take copies of its element.
    CLegacyCommandOptions copies;
    // The opposite order to the case above: here the bare nodes come before any credentials, so
    // the user u given for c reaches a and b.
    copies.m_targetOptions = {{"target", "a"}, {"target", "b"}, {"target", "c"}, {"username", "u"}, {"password", "p"}};
    const JSharedPtr threeNodes = copies.buildNodesPayload();
    const JIntentList three = threeNodes->getIntentList(QStringLiteral("node"), found);
    ASSERT_EQ(three.size(), 3);
    // The loop includes c itself, so it checks the source of the copies along with the copies.
    for (const JSharedPtr &entry : three)
        EXPECT_EQ(entry->getIntent(QStringLiteral("authentication"), found)->getString(QStringLiteral("username"), found),
                  QStringLiteral("u"));
}
