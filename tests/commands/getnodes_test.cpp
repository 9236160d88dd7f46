// getnodes: the request body, the reader's rewrites and records, the element-tree rows,
// the detail conversions, the size texts and the printer against the shared reply files.

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>

#include <limits>

#include "commands/getnodescmd.h"
#include "commands/replyentries.h"
#include "commands/sizetext.h"
#include "datamodel/jintent.h"
#include "runtime/sessionsettings.h"
#include "support/consolecapture.h"
#include "support/treebudget.h"

using namespace TarvoBinary;

namespace {

using testsupport::captured;

// The directory macro has to expand to a string literal, because it is joined to the rest of the
// path by literal concatenation inside QStringLiteral.
QString repliesDir()
{
    return QStringLiteral(TARVO_TEST_DATA_DIR "/replies/getnodes");
}

// A file that cannot be opened records a failure and gives an empty string, so the calling test
// runs on and usually fails a second time on its own comparison.
QString readText(const QString &path)
{
    // Opened without the Text flag, so line endings reach the comparisons exactly as they are
    // stored in the file.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The first node of a reply holding the given node elements.
CNodeInfo readOne(const QString &nodeXml, bool details)
{
    CGetNodesCmd command;
    // Has to be set before parseNodes, because the reader consults it while filling the record:
    // with details the name comes from <name>, without them from <node_name>.
    command.m_detailsRequested = details;
    command.parseNodes(CJIntent::fromXmlString(QStringLiteral("<japi><nodes>") + nodeXml
                                               + QStringLiteral("</nodes></japi>")));
    EXPECT_FALSE(command.m_nodes.isEmpty());
    // value(0) gives a default-made record when nothing was read, so the failure noted above does
    // not turn into an out-of-range access.
    return command.m_nodes.value(0);
}

// Walks depth first and writes an element's own text ahead of its children: an element a with text
// t and a child b of 1 becomes <a>t<b>1</b></a>. Values are added without escaping, so the result
// suits substring checks and is not meant to be parsed again.
void appendElements(QString &text, const QVector<CDetailElement> &elements)
{
    for (const CDetailElement &element : elements) {
        text += QLatin1Char('<') + element.m_name + QLatin1Char('>') + element.m_value;
        appendElements(text, element.m_children);
        text += QStringLiteral("</") + element.m_name + QLatin1Char('>');
    }
}

// The node as the printer gets it: its detail rows written back as elements, or the XML text
// of a node whose rows the reader could not take from the tree.
QString shownNode(const CNodeInfo &node)
{
    // A record holds its details in one of two forms, and m_detailsKept tells which. The check
    // after this one insists that a record with kept rows carries no XML text as well.
    if (!node.m_detailsKept)
        return node.m_xml;
    EXPECT_TRUE(node.m_xml.isEmpty());
    QString text = QStringLiteral("<node>");
    appendElements(text, node.m_details);
    return text + QStringLiteral("</node>");
}

// The XML text the reader keeps of the first node, for a node it does not rewrite.
QString nodeXmlText(const QString &nodeXml)
{
    // Goes through the tree helpers and not through CGetNodesCmd, so none of the reader's rewrites
    // are applied. The result is comparable to the reader's text only for nodes the reader would
    // leave alone.
    const JSharedPtr reply =
        CJIntent::fromXmlString(QStringLiteral("<japi><nodes>") + nodeXml + QStringLiteral("</nodes></japi>"));
    const JIntentList nodes = entries(childTree(reply, "nodes"), "node");
    EXPECT_FALSE(nodes.isEmpty());
    // EXPECT_FALSE does not end the function, so the empty list has to be handled here before
    // first() is called.
    return nodes.isEmpty() ? QString() : nodes.first()->toXmlString(true);
}

// Printing starts at level 1, which is why the expected rows begin with four blanks; each further
// level adds four more. The last argument names the elements to leave out, here just "skipme".
QString treeRows(const QString &xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml));
    return captured([&] { CGetNodesCmd::printElementTree(document.documentElement(), 1, {QStringLiteral("skipme")}); });
}

} // namespace

// Builds a request from each word list and checks the three things the words decide: the details
// flag, the address the request goes to and the node part of the body. "--details" counts as the
// option after the addresses; placed first it is taken for an address word, so the request stays
// on the index path.
TEST(GetNodesRequest, BodyFollowsTheGivenWords)
{
    struct Row {
        const char *name;
        QStringList words;
        bool details;
        const char *path;
        const char *bodyHas;
    };
    const Row rows[] = {
        {"no word asks for every node", {}, false, "/Complex/index", "<nodes/>"},
        {"addresses ask for those nodes", {"192.0.2.1"}, false, "/Complex/index", "<ip>192.0.2.1</ip>"},
        {"details after the addresses", {"192.0.2.1", "--details"}, true, "/Complex/getdata", "<ip>192.0.2.1</ip>"},
        {"details before the addresses are an address word", {"--details", "192.0.2.1"}, false, "/Complex/index",
         "<ip>192.0.2.1</ip>"},
    };
    for (const Row &row : rows) {
        // Settings and command are made afresh for every row, so a details flag set by one row
        // cannot leak into the next.
        CSessionSettings settings;
        settings.host = QStringLiteral("localhost");
        settings.sslPort = QStringLiteral("63002");
        settings.sessionId = QStringLiteral("S1");
        CGetNodesCmd command;
        QStringList args = row.words;
        // With no words parseArgs is not called at all, so the first row tests the command's
        // initial state: no details and an empty <nodes/> element.
        if (!args.isEmpty())
            command.parseArgs(args, settings);
        QByteArray body;
        command.buildRequest(settings, body);
        EXPECT_EQ(command.m_detailsRequested, row.details) << row.name;
        // Only the end of the URL is compared; the host and port set above are needed to build it
        // but are not checked here.
        EXPECT_TRUE(command.requestUrl(settings).endsWith(QLatin1String(row.path))) << row.name;
        EXPECT_TRUE(body.trimmed().startsWith("<japi>")) << row.name << body.constData();
        EXPECT_TRUE(body.contains(row.bodyHas)) << row.name << body.constData();
    }
}

// Feeds single nodes to the reader and checks both results of its work: the fields of the record
// and the node as it will be shown. A rewrite that reached one but not the other would fail.
TEST(GetNodesReader, RewritesEachNodeBeforeKeepingIt)
{
    // xmlHas and xmlLacks are substrings looked for in the shown node. Listing the old value under
    // xmlLacks proves that it was replaced and that the new one was not merely added beside it.
    struct Row {
        const char *name;
        const char *nodeXml;
        bool details;
        const char *recordName;
        const char *recordStatus;
        QStringList xmlHas;
        QStringList xmlLacks;
    };
    // The same text is expected twice, as the record's status and inside the shown node, so both
    // are compared with this one copy.
    const char *hint =
        "Unable to login. Please ensure that login credentials are correct or Enter the vCenter credentials if the "
        "host is in lockdown mode.";
    // The login hint needs all of its conditions together: state idle, phase unknown or error,
    // type vmware, and a status that does not mention tesk10, with letter case ignored. The rows
    // for another type, a busy node and a tesk10 status break one condition each. Repository space
    // is rounded to whole units, so 1536 bytes, or 1.5 kB, becomes "2 kB", and text that is no
    // number counts as 0.
    const Row rows[] = {
        {"date moves to date_created", "<node><node_name>a</node_name><local_date_time>12/24/2026</local_date_time>"
         "<date_created>old</date_created></node>", false, "a", "", {"<date_created>12/24/2026</date_created>"},
         {"local_date_time", "old"}},
        {"os kept for vemra5", "<node><type>Vemra5</type><os_installed>L</os_installed></node>", false, "", "",
         {"<os_installed>L</os_installed>"}, {}},
        {"os dropped for another type", "<node><type>linux</type><os_installed>L</os_installed></node>", false, "", "",
         {}, {"os_installed"}},
        {"os kept without a type", "<node><os_installed>L</os_installed></node>", false, "", "",
         {"<os_installed>L</os_installed>"}, {}},
        {"login hint for an idle vmware host", "<node><node_state>idle</node_state><node_phase>unknown</node_phase>"
         "<type>VMware</type><node_status>x</node_status></node>", false, "", hint, {hint}, {">x<"}},
        {"login hint created when the status is absent", "<node><node_state>IDLE</node_state><node_phase>ERROR"
         "</node_phase><type>vmware</type></node>", false, "", hint, {hint}, {}},
        {"no hint when the status names Tesk10", "<node><node_state>IDLE</node_state><node_phase>ERROR</node_phase>"
         "<type>vmware</type><node_status>needs tesk10</node_status></node>", false, "", "needs tesk10", {}, {hint}},
        {"no hint for another type", "<node><node_state>IDLE</node_state><node_phase>ERROR</node_phase>"
         "<type>linux</type><node_status>x</node_status></node>", false, "", "x", {}, {hint}},
        {"no hint when not idle", "<node><node_state>BUSY</node_state><node_phase>ERROR</node_phase>"
         "<type>vmware</type><node_status>x</node_status></node>", false, "", "x", {}, {hint}},
        {"repository space as a size text", "<node><Vemra_drive_available>1536</Vemra_drive_available></node>", false,
         "", "", {"<Vemra_drive_available>2 kB</Vemra_drive_available>"}, {"1536"}},
        {"repository space of 3 GiB", "<node><Vemra_drive_available>3221225472</Vemra_drive_available></node>", false,
         "", "", {"<Vemra_drive_available>3 GB</Vemra_drive_available>"}, {}},
        {"repository space that is no number", "<node><Vemra_drive_available>lots</Vemra_drive_available></node>",
         false, "", "", {"<Vemra_drive_available>0 Bytes</Vemra_drive_available>"}, {}},
        {"no repository element added", "<node><node_name>a</node_name></node>", false, "a", "", {},
         {"Vemra_drive_available"}},
        {"details name from name", "<node><node_name>a</node_name><name>b</name></node>", true, "b", "", {}, {}},
        {"list name from node_name", "<node><node_name>a</node_name><name>b</name></node>", false, "a", "", {}, {}},
    };
    for (const Row &row : rows) {
        // A new command reads each row, so the record examined is the row's own and not one left
        // from an earlier node.
        const CNodeInfo node = readOne(QLatin1String(row.nodeXml), row.details);
        EXPECT_EQ(node.m_name, QLatin1String(row.recordName)) << row.name;
        EXPECT_EQ(node.m_nodeStatus, QLatin1String(row.recordStatus)) << row.name;
        const QString shown = shownNode(node);
        EXPECT_TRUE(shown.trimmed().startsWith(QLatin1String("<node"))) << row.name << shown.toStdString();
        for (const QString &text : row.xmlHas)
            EXPECT_TRUE(shown.contains(text)) << row.name << ": " << shown.toStdString();
        for (const QString &text : row.xmlLacks)
            EXPECT_FALSE(shown.contains(text)) << row.name << ": " << shown.toStdString();
    }
}

// Covers the nested records of a details reply in two parts: the shared details.xml file for a
// full install set and queue, then small sets for sizes, the recovery flag and absent values.
TEST(GetNodesReader, InstallSetsAndQueueBecomeRecords)
{
    // Cuts out what lies between the first <nodes> and the first </nodes>, because readOne puts
    // its own wrapper around the text. For <japi><nodes>N</nodes></japi> the first section leaves
    // N</nodes></japi> and the second leaves N.
    const CNodeInfo node = readOne(readText(repliesDir() + QStringLiteral("/details.xml"))
                                       .section(QStringLiteral("<nodes>"), 1)
                                       .section(QStringLiteral("</nodes>"), 0, 0),
                                   true);
    // ASSERT is used for the sizes because the at() calls that follow would go out of range on an
    // empty list.
    ASSERT_EQ(node.m_installSets.size(), 1);
    const CNodeInstallSet &set = node.m_installSets.at(0);
    EXPECT_EQ(set.m_size, QStringLiteral("1.00 MB"));
    EXPECT_EQ(set.m_isRecoverySet, QStringLiteral("Yes"));
    EXPECT_EQ(set.m_uri, QStringLiteral("/repo/is-1"));
    ASSERT_EQ(set.m_components.size(), 2);
    // The record keeps the spelling the reader produced, with "uefi" in lower case; turning it
    // into "UEFI" is left to the printer.
    EXPECT_EQ(set.m_components.at(0).m_updatedBy, QStringLiteral("Vemra,uefi"));
    EXPECT_EQ(set.m_components.at(0).m_fileName, QStringLiteral("rom.fwpkg"));
    EXPECT_EQ(set.m_components.at(0).m_waitTime, QStringLiteral("30 seconds"));
    EXPECT_EQ(set.m_components.at(1).m_waitTime, QStringLiteral("N/A"));
    ASSERT_EQ(node.m_installationQueue.size(), 1);
    EXPECT_EQ(node.m_installationQueue.at(0).m_fileName, QStringLiteral("Fw.bin"));
    EXPECT_EQ(node.m_installationQueue.at(0).m_updatedBy, QStringLiteral("Uefi,Uefi"));

    // A null waitTime marks a set without components, for which the wait time is not compared.
    struct Row {
        const char *name;
        const char *setXml;
        const char *size;
        const char *recovery;
        const char *waitTime;
    };
    // Absent elements still give texts: the size reads "-3276890 Bytes", the flag "No", and the
    // wait time is the bare unit with its leading blank. The other rows sit on unit steps: 1024 is
    // exactly 1 KB, 1073741824 exactly 1 GB, and 3221225472 is three times that.
    const Row rows[] = {
        {"absent size and flag", "<installset><components><component><id>1</id></component></components></installset>",
         "-3276890 Bytes", "No", " seconds"},
        {"3 GiB set", "<installset><size>3221225472</size><isRecoverySet>false</isRecoverySet></installset>",
         "3.000 GB", "No", nullptr},
        {"one kilobyte", "<installset><size>1024</size></installset>", "1 KB", "No", nullptr},
        {"one gigabyte", "<installset><size>1073741824</size></installset>", "1.000 GB", "No", nullptr},
    };
    for (const Row &row : rows) {
        const CNodeInfo withSet = readOne(QStringLiteral("<node><installsets>") + QLatin1String(row.setXml)
                                              + QStringLiteral("</installsets></node>"),
                                          true);
        ASSERT_EQ(withSet.m_installSets.size(), 1) << row.name;
        EXPECT_EQ(withSet.m_installSets.at(0).m_size, QLatin1String(row.size)) << row.name;
        EXPECT_EQ(withSet.m_installSets.at(0).m_isRecoverySet, QLatin1String(row.recovery)) << row.name;
        if (row.waitTime) {
            // value(0) yields an empty component if none was read, which then fails the comparison
            // and does not go out of range.
            EXPECT_EQ(withSet.m_installSets.at(0).m_components.value(0).m_waitTime, QLatin1String(row.waitTime))
                << row.name;
        }
    }
}

// A record is made only from a <node> that has child elements. The replies fail that in different
// ways: no <nodes>, text in place of nodes, an element of another name, a <node> holding text
// alone, and input that is not XML at all.
TEST(GetNodesReader, RepliesWithoutNodesAddNothing)
{
    const char *replies[] = {"<japi><jcode>0</jcode></japi>", "<japi><nodes>text</nodes></japi>",
                             "<japi><nodes><other>1</other></nodes></japi>",
                             "<japi><nodes><node>a</node></nodes><x/></japi>", "not xml"};
    for (const char *reply : replies) {
        CGetNodesCmd command;
        command.parseNodes(CJIntent::fromXmlString(QLatin1String(reply)));
        EXPECT_TRUE(command.m_nodes.isEmpty()) << reply;
    }
    // A default-made pointer stands for a reply with no tree; the reader has to accept it and
    // leave its list as it was.
    CGetNodesCmd command;
    command.parseNodes(JSharedPtr());
    EXPECT_TRUE(command.m_nodes.isEmpty());
}

// parseNodes adds to m_nodes and never clears it, so a caller that wants just the latest reply
// needs a new command.
TEST(GetNodesReader, EveryReplyAppends)
{
    CGetNodesCmd command;
    const QString reply = readText(repliesDir() + QStringLiteral("/list.xml"));
    command.parseNodes(CJIntent::fromXmlString(reply));
    command.parseNodes(CJIntent::fromXmlString(reply));
    // The file holds two nodes, so two readings make four, and index 2 is the first node of the
    // second reading.
    ASSERT_EQ(command.m_nodes.size(), 4);
    EXPECT_EQ(command.m_nodes.at(2).m_name, QStringLiteral("vemra-01.lab.local"));
}

TEST(GetNodesRows, DisplayLabel)
{
    // Underscores become blanks, one for one, so a double or leading underscore shows as such.
    // Whole words such as ip, os, rom, tpm and id are put in capitals, but "ipv6" is a different
    // word and gets just its first letter raised. "serialnumber" is split in any letter case,
    // whereas the repository label depends on the capital V.
    const std::pair<const char *, const char *> rows[] = {
        {"node_state", "Node State"},   {"ip_address", "IP Address"},     {"os_Name", "OS Name"},
        {"rom_version", "ROM Version"}, {"tpm", "TPM"},                   {"ipv6", "Ipv6"},
        {"serial_number", "Serial Number"}, {"SERIALNUMBER", "Serial Number"}, {"serialNumber", "Serial Number"},
        {"product_ID", "Product ID"},   {"memory", "Memory"},             {"mac__address", "Mac  Address"},
        {"_id", " ID"},                 {"vemra_drive_available", "Vemra Drive Available"},
        {"Vemra_drive_available", "Vemra Repository Available"},        {"", ""},
    };
    // Labels are remembered per name: asked again, each name gives the same label.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto &row : rows)
            EXPECT_EQ(CGetNodesCmd::displayLabel(QLatin1String(row.first)), QLatin1String(row.second)) << row.first;
    }
}

// More distinct names than are remembered still get their own labels, every time.
TEST(GetNodesRows, DisplayLabelOfManyNames)
{
    // The second pass asks again for names whose labels may have been dropped in the meantime. If
    // the number of remembered labels is ever raised to 3000 or more, this loop must grow with it
    // to keep testing that.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 3000; ++i) {
            const QString name = QStringLiteral("name_%1_ip").arg(i);
            // ASSERT stops at the first wrong label; with EXPECT a general fault would report up
            // to 6000 lines.
            ASSERT_EQ(CGetNodesCmd::displayLabel(name), QStringLiteral("Name %1 IP").arg(i)) << i;
        }
    }
}

TEST(GetNodesRows, SortedChildElements)
{
    // Names are ordered without regard to case. The row with ip_x and ipv6 fixes the direction of
    // the folding: '_' (0x5F) sorts before 'v' (0x76) but after 'V' (0x56), so comparing in upper
    // case would reverse the pair. Text and comments among the children are left out of the
    // result.
    const std::pair<const char *, const char *> rows[] = {
        {"<r><b>1</b><A>2</A></r>", "A,b"},
        {"<r><Zeta/><alpha/></r>", "alpha,Zeta"},
        {"<r><ipv6/><ip_x/></r>", "ip_x,ipv6"},
        {"<r><port>1</port><PORT>2</PORT><port>3</port></r>", "port,PORT,port"},
        {"<r>text<!--c--><b/></r>", "b"},
    };
    for (const auto &row : rows) {
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QLatin1String(row.first)));
        QStringList names;
        const QList<QDomElement> sorted = CGetNodesCmd::sortedChildElements(document.documentElement().childNodes());
        for (const QDomElement &element : sorted)
            names << element.tagName() + element.text();
        // The texts are copied from the sorted result into the expected list, so this comparison
        // is about tag names and their count alone. The order among equal names is checked by text
        // after the loop.
        QStringList expected = QString::fromLatin1(row.second).split(QLatin1Char(','));
        // Both bounds are tested so that a result of the wrong length is reported by the
        // comparison below and does not index past either list.
        for (int i = 0; i < sorted.size() && i < expected.size(); ++i)
            expected[i] += sorted.at(i).text();
        EXPECT_EQ(names, expected) << row.first;
    }
    // Equal names: the later element first.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral("<r><port>1</port><PORT>2</PORT><port>3</port></r>")));
    const QList<QDomElement> sorted = CGetNodesCmd::sortedChildElements(document.documentElement().childNodes());
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted.at(0).text(), QStringLiteral("3"));
    EXPECT_EQ(sorted.at(2).text(), QStringLiteral("1"));
}

// Fixes how a tree turns into rows. An element with neither child elements nor visible text gives
// no row, while one whose only child is left out still prints its heading.
TEST(GetNodesRows, PrintElementTree)
{
    // When an element has children, its own text is dropped, as in the row with "t" before <b>.
    // Secret values of one character print as eight asterisks, so the mask does not follow the
    // length. The value "100%2 of %1" must come out unchanged, which would fail if it were passed
    // through QString::arg as a pattern. Memory and type stay raw here; printNodeDetails is what
    // converts them.
    const std::pair<const char *, const char *> rows[] = {
        {"<r><a><b>1</b></a></r>", "    A: \n        B: 1\n"},
        {"<r><a/><c></c></r>", ""},
        {"<r><a><skipme>1</skipme></a></r>", "    A: \n"},
        {"<r><a>  </a></r>", ""},
        {"<r><a><!--c--></a></r>", ""},
        {"<r><a><![CDATA[x<y]]></a></r>", "    A: x<y\n"},
        {"<r><memory>2048</memory><type>vemra5</type></r>", "    Memory: 2048\n    Type: vemra5\n"},
        {"<r><a>t<b>1</b><c>2</c></a></r>", "    A: \n        B: 1\n        C: 2\n"},
        {"<r><secret_key>k</secret_key><db><admin_password>p</admin_password></db></r>",
         "    Db: \n        Admin Password: ********\n    Secret Key: ********\n"},
        {"<r><a>100%2 of %1</a></r>", "    A: 100%2 of %1\n"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(treeRows(QLatin1String(row.first)), QLatin1String(row.second)) << row.first;
}

// A row that only states whether a password is required is a yes or no, not a secret.
TEST(GetNodesRows, SecretRowNames)
{
    // The exemption depends on how the name ends, ignoring case, underscores and a namespace
    // prefix: a name ending in "password required" is shown, while "password_required_for" goes on
    // after it and stays secret.
    const std::pair<const char *, bool> rows[] = {
        {"admin_password", true},
        {"Password", true},
        {"secret_key", true},
        {"snmp_token", true},
        {"ns:passphrase", true},
        {"password_required_for", true},
        {"Isconfigpasswordrequired", false},
        {"is_password_required", false},
        {"PasswordREQUIRED", false},
        {"ns:IsConfigPasswordRequired", false},
        {"required", false},
        {"memory", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CGetNodesCmd::isSecretRowName(QLatin1String(row.first)), row.second) << row.first;
    // The same rule seen through the printer: two neighbouring rows, one printed in clear and one
    // masked.
    EXPECT_EQ(treeRows(QStringLiteral("<r><isPasswordRequired>true</isPasswordRequired><password>p</password></r>")),
              QStringLiteral("    IsPasswordRequired: true\n    Password: ********\n"));
}

// Memory and type are converted by printNodeDetails, and just for direct children of the node, as
// the nested memory of 2048 further down shows.
TEST(GetNodesRows, FirstLevelConversions)
{
    // Memory is counted in KB and rounded to a whole number in its unit before decimals are added:
    // 1535 / 1024 is 1.499 and prints 1.00, 1536 / 1024 is 1.5 and prints 2.00. 1048064 KB is
    // 1023.5 MB, which rounds to 1024 and so moves up to 1.000 GB. GB is the last unit, so larger
    // counts stay there; the final row is the largest qint64.
    const std::pair<const char *, const char *> memory[] = {
        {"1023", "1023 KB"},          {"1024", "1.00 MB"},           {"1535", "1.00 MB"},
        {"1536", "2.00 MB"},          {"1047552", "1023.00 MB"},     {"1048064", "1.000 GB"},
        {"1572864", "2.000 GB"},      {"16777216", "16.000 GB"},     {"abc", "0 KB"},
        {"-5", "-5 KB"},              {"2199023255552", "2097152.000 GB"},
        {"9223372036854775807", "8796093022208.000 GB"},
    };
    for (const auto &row : memory) {
        CGetNodesCmd command;
        const QString out = captured([&] {
            command.printNodeDetails(QStringLiteral("<node><Memory>") + QLatin1String(row.first)
                                     + QStringLiteral("</Memory></node>"));
        });
        EXPECT_EQ(out, QStringLiteral("    Memory: ") + QLatin1String(row.second) + QLatin1Char('\n')) << row.first;
    }
    // The word vemra is found anywhere in the type and in any case, with the digit after it if
    // there is one; the rest is dropped, so "my-Vemra6x" gives "Vemra 6". Other types pass through
    // unchanged.
    const std::pair<const char *, const char *> types[] = {
        {"vemra5", "Vemra 5"}, {"VEMRA", "Vemra"}, {"my-Vemra6x", "Vemra 6"}, {"linux", "linux"},
    };
    for (const auto &row : types) {
        CGetNodesCmd command;
        const QString out = captured([&] {
            command.printNodeDetails(QStringLiteral("<node><type>") + QLatin1String(row.first)
                                     + QStringLiteral("</type></node>"));
        });
        EXPECT_EQ(out, QStringLiteral("    Type: ") + QLatin1String(row.second) + QLatin1Char('\n')) << row.first;
    }
    // Rows for name, version and the exact spelling IsConfigPasswordRequired are left out, while
    // the lower-case nested one is printed. The root has to be a node element in any letter case;
    // another root, or text that is not well formed, prints nothing.
    const std::pair<const char *, const char *> documents[] = {
        {"<node><sys><memory>2048</memory></sys></node>", "    Sys: \n        Memory: 2048\n"},
        {"<node><a><name>x</name><version>1</version><isconfigpasswordrequired>y</isconfigpasswordrequired></a>"
         "<IsConfigPasswordRequired>z</IsConfigPasswordRequired></node>",
         "    A: \n        Isconfigpasswordrequired: y\n"},
        {"<NODE><ip>1</ip></NODE>", "    IP: 1\n"},
        {"<other><ip>1</ip></other>", ""},
        {"<node><ip>1</ip>", ""},
    };
    for (const auto &row : documents) {
        CGetNodesCmd command;
        EXPECT_EQ(captured([&] { command.printNodeDetails(QLatin1String(row.first)); }), QLatin1String(row.second))
            << row.first;
    }
}

// The two unit tables share their steps and rounding and differ in the texts: the repository table
// writes "kB" and no decimals, the install set table "KB", two decimals for MB and three for GB.
TEST(GetNodesSizes, UnitTables)
{
    struct Row {
        qint64 count;
        const char *repository;
        const char *installSet;
    };
    // The pair 1048063 and 1048064 lies on either side of 1023.5 kB: the first rounds down to 1023
    // and keeps its unit, the second rounds up to 1024 and moves on to MB. Negative counts stay in
    // Bytes, and 1099511627776 shows that nothing follows GB.
    const Row rows[] = {
        {1023, "1023 Bytes", "1023 Bytes"},      {-3276890, "-3276890 Bytes", "-3276890 Bytes"},
        {1024, "1 kB", "1 KB"},                  {1535, "1 kB", "1 KB"},
        {1536, "2 kB", "2 KB"},                  {1048063, "1023 kB", "1023 KB"},
        {1048064, "1 MB", "1.00 MB"},            {1073741824, "1 GB", "1.000 GB"},
        {3221225472LL, "3 GB", "3.000 GB"},      {1099511627776LL, "1024 GB", "1024.000 GB"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(sizeText(row.count, k_repositorySizeUnits), QLatin1String(row.repository)) << row.count;
        EXPECT_EQ(sizeText(row.count, k_installSetSizeUnits), QLatin1String(row.installSet)) << row.count;
    }
}

TEST(GetNodesPrinter, UpdatedByUefiIsUpperCasedInPrintOnly)
{
    const std::pair<const char *, const char *> rows[] = {
        {"Vemra,uefi", "Vemra,UEFI"}, {"Uefi,Uefi", "UEFI,UEFI"}, {"Vemra", "Vemra"}, {"", ""},
    };
    for (const auto &row : rows) {
        CNodeInfo node;
        // Just the one field is set, which is why the output is searched for its line and not
        // compared as a whole.
        CComponentTask task;
        task.m_updatedBy = QLatin1String(row.first);
        node.m_installationQueue << task;
        CGetNodesCmd command;
        const QString out = captured([&] { command.printInstallSets(node); });
        EXPECT_TRUE(out.contains(QStringLiteral("        Updatable by: ") + QLatin1String(row.second) + QLatin1Char('\n')))
            << row.first << out.toStdString();
        // Printing must leave the record alone, so the spelling given above is still there
        // afterwards.
        EXPECT_EQ(node.m_installationQueue.at(0).m_updatedBy, QLatin1String(row.first));
    }
}

// The detail rows the reader takes from the tree are those of the node's XML text read back,
// in the same process (so in the same member order); anything it does not follow is left to
// the XML text. Where that text cannot be read back at all (an attribute name no XML writer
// writes), the rows from the tree are the ones printed.
TEST(GetNodesReader, DetailsFromTheTreeAsFromTheXmlText)
{
    struct Row {
        const char *name;
        const char *nodeXml;
        bool fromTree;
        const char *printed = nullptr; // the lines from the tree, when not those of the XML text
    };
    // The true rows gather what could make the two routes differ: names equal but for case, also
    // beyond ASCII, blank characters of several kinds, repeated empty texts, attributes, mixed
    // content and members whose names end in the tree's own suffixes. The false rows are shapes
    // the reader must decline, and a row that changes sides here means its rule has changed.
    const Row rows[] = {
        {"names equal but for case", "<node><port>1</port><PORT>2</PORT><port>3</port><Group><v>1</v></Group>"
         "<group><v>2</v></group></node>", true},
        {"repeated names in upper case", "<node><Port>1</Port><Port>2</Port><port>3</port><PORT>4</PORT><PORT>5</PORT>"
         "<\u00c9t>6</\u00c9t><\u00e9t>7</\u00e9t><\u00c9t>8</\u00c9t><Port>9</Port></node>", true},
        {"texts", "<node><a>x &amp; y &lt;z&gt;</a><b> </b><c>&#160;</c><d>&#x85;</d><e>&#x200B;</e><f>x&#13;y</f>"
         "<g>&#13;</g><l>&#x2028;&#x1680;</l><n>&#xFEFF;</n><h/><i><!--c--></i><j><?pi x?></j><k>\u00e9</k></node>", true},
        {"repeated texts", "<node><p>1</p><p>  </p><p></p><p><![CDATA[ ]]></p></node>", true},
        {"attributes and mixed content", "<node a=\"1\"><ip t=\"4\">1</ip><f t=\"x\"/><b t=\"x\">  </b>"
         "<m n=\"1\">t<v>1</v></m><w>t<v>1</v></w></node>", true},
        {"own text members", "<node><box><l__value>t</l__value></box><h><t__attr>v</t__attr><c>1</c></h></node>",
         true},
        {"secrets and conversions", "<node><Memory>2048</Memory><type>vemra5</type><db><password>p</password>"
         "<memory>1</memory></db></node>", true},
        {"two own text members", "<node><pair><a__value>1</a__value><b__value>2</b__value></pair></node>", false},
        {"a list item ending a CDATA section", "<node><e>a]]&gt;b</e><e>c</e></node>", false},
        {"an attribute name ending twice", "<node><h><t__attr__attr>v</t__attr__attr></h></node>", false},
        {"the bare attribute suffix", "<node><h><__attr>v</__attr></h></node>", false},
        {"attribute names no XML writer writes",
         "<node><ip \u00b7=\"1\" ~=\"2\">10.0.0.1</ip><status code$=\"1\" @=\"2\" {=\"3\">ok</status>"
         "<type \u20ac=\"1\" \u200b=\"2\">linux</type></node>",
         true, "1. \n    IP: 10.0.0.1\n    Status: ok\n    Type: linux\n"},
    };
    for (const Row &row : rows) {
        CNodeInfo node = readOne(QString::fromUtf8(row.nodeXml), false);
        EXPECT_EQ(node.m_detailsKept, row.fromTree) << row.name;
        CGetNodesCmd command;
        command.m_nodes << node;
        // This print has to come first, because the same record is then switched over to its XML
        // form for the second one.
        const QString fromTree = captured([&] { command.printResult(); });
        // None of these nodes is rewritten, so the text the reader would keep is the node's own.
        command.m_nodes[0].m_detailsKept = false;
        command.m_nodes[0].m_xml = nodeXmlText(QString::fromUtf8(row.nodeXml));
        const QString fromXml = captured([&] { command.printResult(); });
        if (row.printed) {
            // For these attribute names the routes differ on purpose: the tree still gives the
            // rows, while the XML text cannot be read back and leaves the numbered line alone.
            EXPECT_EQ(fromTree, QString::fromUtf8(row.printed)) << row.name;
            EXPECT_EQ(fromXml, QStringLiteral("1. \n")) << row.name;
            continue;
        }
        EXPECT_EQ(fromTree, fromXml) << row.name;
        // Every row here that the reader takes from the tree shows at least one detail row.
        EXPECT_TRUE(!row.fromTree || fromTree.count(QLatin1Char('\n')) > 1) << row.name << fromTree.toStdString();
    }
}

namespace {

// A node the reader keeps as XML text (an element name holding the attribute suffix),
// named, around the given elements.
QString keptNode(const QString &name, const QString &inside)
{
    // Name and contents are inserted as they are, so callers must pass well-formed XML; a '"' is
    // allowed in element text and needs no escaping there.
    return QStringLiteral("<node><node_name>") + name + QStringLiteral("</node_name><a__attrb>1</a__attrb>") + inside
           + QStringLiteral("</node>");
}

// A depth of 2 around x gives <d><d>x</d></d>. Every level adds two blanks of indentation to each
// line inside it when the node is written back.
QString nestedAround(int depth, const QString &inside)
{
    return QStringLiteral("<d>").repeated(depth) + inside + QStringLiteral("</d>").repeated(depth);
}

// The command is the caller's, so its records and remaining allowance can be examined afterwards.
// Since reading appends, using one command twice would print the earlier nodes again.
QString printedReply(CGetNodesCmd &command, const QString &nodesXml)
{
    command.parseNodes(CJIntent::fromXmlString(QStringLiteral("<japi><nodes>") + nodesXml
                                               + QStringLiteral("</nodes></japi>")));
    return captured([&] { command.printResult(); });
}

} // namespace

// A node's kept XML text grows past its wire size by six characters for each '"' and two
// blanks a level of nesting; past the bounds none is made, and the node prints its numbered
// line alone, as one whose text does not read back. Within them it prints as it always did.
TEST(GetNodesReader, KeptTextPastItsBoundsPrintsTheNumberedLineAlone)
{
    // 2000 quotes take about 12,000 characters once written back, which lies between the bounds of
    // 10,000 and 20,000 used below. The <u> element after them gives a last row to recognise.
    const QString quotes = keptNode(QStringLiteral("q"), QStringLiteral("<t>") + QString(2000, QLatin1Char('"'))
                                                             + QStringLiteral("</t><u>x</u>"));
    // About 90,000 characters of indentation from 300 levels.
    const QString deep = keptNode(QStringLiteral("d"), nestedAround(300, QStringLiteral("<e>x</e><e/>")));
    // nodeBound limits the text of one node, keptLeft the sum of all kept texts, and rows says
    // whether the detail rows are expected. The failing cases lower one bound at a time, so each
    // is shown to work without the other.
    const struct {
        const char *name;
        QString nodeXml;
        int nodeBound;
        qint64 keptLeft;
        bool rows;
    } rows[] = {
        {"quotes within the bounds", quotes, 20000, 20000, true},
        {"quotes past the node's bound", quotes, 10000, TarvoLimits::k_keptXmlChars, false},
        {"quotes past what is left of all kept texts", quotes, 20000, 10000, false},
        {"deep nesting within the bounds", deep, TarvoLimits::k_writtenBackChars, TarvoLimits::k_keptXmlChars, true},
        {"deep nesting past the node's bound", deep, 80000, TarvoLimits::k_keptXmlChars, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QString whole;
        {
            // The expected full print is taken with no bound on the node. The inner braces end
            // this override before the row's own bounds are set.
            const TarvoLimits::CLimitOverride unbounded(TarvoLimits::g_writtenBackChars, std::numeric_limits<int>::max());
            CGetNodesCmd command;
            whole = printedReply(command, row.nodeXml);
        }
        const QString firstLine = whole.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n');
        // Without this check a reference print that had no rows would equal its first line, and
        // the comparison below could not tell the two outcomes apart.
        ASSERT_GT(whole.size(), firstLine.size());
        // Both overrides are made before the command, so the command and its m_keptXml live
        // entirely under the row's bounds.
        const TarvoLimits::CLimitOverride nodeBound(TarvoLimits::g_writtenBackChars, row.nodeBound);
        const TarvoLimits::CLimitOverride keptBound(TarvoLimits::g_keptXmlChars, row.keptLeft);
        CGetNodesCmd command;
        const QString printed = printedReply(command, row.nodeXml);
        ASSERT_EQ(command.m_nodes.size(), 1);
        EXPECT_FALSE(command.m_nodes.at(0).m_detailsKept);
        EXPECT_EQ(command.m_nodes.at(0).m_xml.isEmpty(), !row.rows);
        EXPECT_EQ(printed, row.rows ? whole : firstLine);
        // The allowance falls by exactly the size of the text kept. A refused text is empty, so it
        // costs nothing, even if it was the node's own bound that stopped it.
        EXPECT_EQ(command.m_keptXml.left(), row.keptLeft - command.m_nodes.at(0).m_xml.size());
    }

    // All kept texts share one bound: the second node finds it spent.
    const QString second = keptNode(QStringLiteral("s"), QStringLiteral("<u>y</u>"));
    {
        // Room for the first node's text and ten characters more, which is too little for the
        // second node, whose tags alone are longer than that.
        const TarvoLimits::CLimitOverride keptBound(TarvoLimits::g_keptXmlChars, nodeXmlText(quotes).size() + 10);
        CGetNodesCmd command;
        const QString printed = printedReply(command, quotes + second);
        // The first node ends with its complete last row, and the second, although short, is
        // reduced to its number and name.
        EXPECT_TRUE(printed.endsWith(QStringLiteral("    U: x\n2. s\n"))) << printed.toStdString();
    }

    // Nor does the printer load a text past the node's bound into a document.
    CGetNodesCmd printer;
    const QString nodeText = QStringLiteral("<node><ip>1</ip></node>");
    EXPECT_EQ(captured([&] { printer.printNodeDetails(nodeText); }), QStringLiteral("    IP: 1\n"));
    // Made after the first print, so that one ran under the normal bound. One character less than
    // the text's length is enough for the printer to skip it.
    const TarvoLimits::CLimitOverride nodeBound(TarvoLimits::g_writtenBackChars, nodeText.size() - 1);
    EXPECT_EQ(captured([&] { printer.printNodeDetails(nodeText); }), QString());
}

// A reply of one megabyte whose kept node nests 1,900 deep around empty elements: written
// back it would be nearly a thousand million characters; it is stopped at the node's bound.
TEST(GetNodesReader, MegabyteNodeNestedDeepPrintsItsLineAlone)
{
    // 980,000 characters of <e/> are 245,000 elements. Written back, each stands behind 1,900
    // levels of two blanks, so indentation alone would take 245,000 times 3,800, or about 931
    // million characters.
    QString inside;
    while (inside.size() < 980000)
        inside += QStringLiteral("<e/>");
    CGetNodesCmd command;
    const QString printed = printedReply(command, keptNode(QStringLiteral("m"), nestedAround(1900, inside)));
    ASSERT_EQ(command.m_nodes.size(), 1);
    // An empty text shows that the reader gave up while making it, and not that the printer
    // refused a finished one.
    EXPECT_TRUE(command.m_nodes.at(0).m_xml.isEmpty());
    EXPECT_EQ(printed, QStringLiteral("1. m\n"));
}

// Each shared reply file read as one final reply; the printed lines are in <case>.out.
// A case named details* is read and printed with details asked for.
TEST(GetNodesReplies, EachReplyPrintsItsOutFile)
{
    const QStringList cases = QDir(repliesDir()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // Without this a missing or misplaced directory would pass, since the loop would then compare
    // nothing.
    ASSERT_FALSE(cases.isEmpty());
    for (const QString &file : cases) {
        // Drops the four characters of ".xml"; the name left over both finds the .out file and
        // decides whether details are asked for.
        const QString name = file.chopped(4);
        CGetNodesCmd command;
        command.m_detailsRequested = name.startsWith(QLatin1String("details"));
        command.parseNodes(CJIntent::fromXmlString(readText(repliesDir() + QLatin1Char('/') + file)));
        const QString out = captured([&] { command.printResult(); });
        // The whole output is compared, blanks and final newline included. A new .xml file without
        // its .out file fails here, because readText reports the file it cannot open.
        EXPECT_EQ(out, readText(repliesDir() + QLatin1Char('/') + name + QStringLiteral(".out"))) << file.toStdString();
    }
}

// What the reader keeps of a node's details, beside the tree it reads them from, is charged to
// the tree's budget: a node of many distinct elements never holds more than the budget let in.
TEST(GetNodesReader, DetailRecordsAreWithinTheTreeBudget)
{
    if (!testsupport::k_heapCounted)
        GTEST_SKIP() << "the sanitizer's allocator keeps no count of the heap in use";
    // The shapes differ in what a record costs beside its text: distinct names, upper-case names,
    // child lists, and many records under one shared name.
    const struct {
        const char *name;
        const char *element; // %1: a number of its own
    } rows[] = {
        {"empty leaves", "<e%1/>"},
        {"one-character leaves", "<e%1>x</e%1>"},
        {"upper-case names", "<E%1>x</E%1>"},
        {"nested pairs", "<g%1><v>1</v></g%1>"},
        {"a list of one name", "<item>x</item>"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QString xml = QStringLiteral("<japi><nodes><node><name>n</name>");
        for (int i = 0; i < 5000; ++i) {
            const QString element = QString::fromLatin1(row.element);
            // Numbers are written in base 36 to keep the names short and distinct: 35 gives z and
            // 36 gives 10. arg() fills both places in <g%1>...</g%1> at once, and the list row has
            // no place to fill, so it is used as it is.
            xml += element.contains("%1") ? element.arg(i, 0, 36) : element;
        }
        xml += QStringLiteral("</node></nodes></japi>");
        // Read after the XML text is built, so that text is not counted; what is added from here
        // on is the tree and the command with its records.
        const qint64 before = testsupport::heapInUse();
        CGetNodesCmd command;
        command.m_detailsRequested = true;
        // Held in a named variable so that the tree is still in memory when the heap is read
        // below; the budget has to cover tree and records together.
        const JSharedPtr tree = CJIntent::fromXmlString(xml);
        command.parseNodes(tree);
        ASSERT_EQ(command.m_nodes.size(), 1);
        // The detail records exist only if the rows were taken from the tree, so otherwise the
        // measurement would not cover them.
        EXPECT_TRUE(command.m_nodes.first().m_detailsKept);
        // The estimate may be larger than the real use but never smaller. If a field added to the
        // detail records makes this fail, the estimate or the charge for them has to grow as well.
        EXPECT_GE(testsupport::estimatedTreeBytes(xml), testsupport::heapInUse() - before);
    }
}
