// getneededupdates and getcurrentlyinstalledversions: the request body, the node and
// location readers, the reboot texts, the codes the printer reports and both printers
// against the shared reply files.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "commands/replyfixtures.h"
#include "options/optiontestsupport.h"

#include "commands/commandoptions.h"
#include "commands/getneededupdatescmd.h"
#include "commands/reboottext.h"
#include "datamodel/jcode.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"
#include "support/consolecapture.h"

using namespace TarvoBinary;
using testsupport::CReplyFixture;

namespace {

using testsupport::captured;

// Expected texts are looked up by code instead of being spelled out, so these tests do not depend
// on the wording.
QString codeText(int code)
{
    return CJCode(code, QStringList()).message();
}

// The language and the console return code as a test leaves them.
class UpdateListTest : public ::testing::Test
{
protected:
    // Reboot texts are chosen by language and the printer changes the return code, so both globals
    // get fixed values before each test, whatever ran earlier.
    void SetUp() override
    {
        m_savedLanguage = CGlobal::g_osLanguage;
        m_savedCode = CGlobal::g_consoleReturnCode;
        CGlobal::g_osLanguage = QStringLiteral("en");
        CGlobal::g_consoleReturnCode = 3;
    }
    void TearDown() override
    {
        CGlobal::g_osLanguage = m_savedLanguage;
        CGlobal::g_consoleReturnCode = m_savedCode;
    }

    QString m_savedLanguage;
    int m_savedCode = 3;
};

// The records of a reply holding these node elements.
QList<CNodeUpdateRecord> readNodes(const QString &nodesXml)
{
    CGetNeededUpdatesCmd command;
    command.parseNodes(CJIntent::fromXmlString(QStringLiteral("<japi><nodes>") + nodesXml
                                               + QStringLiteral("</nodes></japi>")));
    // Returned by value, so the records outlive the command that read them.
    return command.m_nodeUpdates;
}

using UpdateListRequest = UpdateListTest;

// The alias above gives these tests a suite name of their own while they share the setup of
// UpdateListTest. Both commands must send the same body to the same address, so every row runs for
// each of them.
TEST_F(UpdateListRequest, BodyFromTheGivenWordsForBothCommands)
{
    struct Row {
        const char *name;
        QStringList words;
        const char *body;
    };
    // Each address gets the element of its kind: dotted numbers go into ip, colon notation into
    // ipv6, and anything else into domain_name. The last row shows that the option word is
    // recognised in capitals too.
    const Row rows[] = {
        {"no word asks for every node", {}, "<japi><nodes/></japi>"},
        {"addresses of each kind", {"--nodes", "192.0.2.11", "2001:db8::6", "esx-02.lab.local"},
         "<japi><nodes><node><ip>192.0.2.11</ip></node><node><ipv6>2001:db8::6</ipv6></node>"
         "<node><domain_name>esx-02.lab.local</domain_name></node></nodes></japi>"},
        {"the option word in capitals", {"--NODES", "192.0.2.11"},
         "<japi><nodes><node><ip>192.0.2.11</ip></node></nodes></japi>"},
    };
    for (const Row &row : rows) {
        for (CommandId id : {CommandId::GetNeededUpdates, CommandId::GetCurrentlyInstalledVersions}) {
            const std::unique_ptr<CBaseCommand> command(CCommandTable::row(id).create());
            // The trace names the command as well as the row, since a row runs twice and a failure
            // may concern only one of the two.
            SCOPED_TRACE(command->names().value(0).toStdString() + ": " + row.name);
            CSessionSettings settings;
            settings.command = command->names().value(0);
            settings.host = QStringLiteral("localhost");
            settings.sslPort = QStringLiteral("63002");
            settings.sessionId = QStringLiteral("S1");
            // Copied inside the inner loop, so the second command starts from the full words
            // whatever the first did to its list.
            QStringList args = row.words;
            command->parseArgs(args, settings);
            QByteArray body;
            command->buildRequest(settings, body);
            // Both sides are parsed and written again before they are compared, so differences in
            // member order or in the way empty elements are written do not count.
            EXPECT_EQ(optiontest::canonicalXml(CJIntent::fromXmlString(QString::fromUtf8(body))->toXmlString(true)),
                      optiontest::canonicalXml(CJIntent::fromXmlString(QLatin1String(row.body))->toXmlString(true)))
                << body.constData();
            EXPECT_TRUE(command->requestUrl(settings).endsWith(QLatin1String("/session/S1/Complex/GetUpdateList")));
        }
    }
}

using UpdateListReader = UpdateListTest;

// Code 0 is the gate: only then are the reboot options, baselines and component results of a node
// read. The header, meaning code, message, address and whether baselines are present, is read
// whatever the code.
TEST_F(UpdateListReader, NodeHeaderAndWhatCodeZeroLetsThrough)
{
    // One complete update list, with a reboot delay of 30 and one baseline. Rows with different
    // codes share it, so any difference in what is read comes from the code alone.
    const QString fullList = QStringLiteral(
        "<reboot_options><message>m</message><action>a</action><delay>30</delay></reboot_options>"
        "<baselines><baseline><baseline_url>u</baseline_url><components><component><name>c</name></component>"
        "</components></baseline></baselines>");
    const QString results = QStringLiteral("<components><component><name>r</name></component></components>");
    // baselines and results are the numbers of entries expected in the record, not their contents.
    struct Row {
        const char *name;
        QString nodeXml;
        bool hasBaselines;
        int code;
        const char *message;
        const char *address;
        int baselines;
        int results;
        int rebootDelay;
    };
    // The address comes from the first element present in the order ip, ipv6, domain_name, even
    // when it is empty. hasBaselines follows the presence of the baselines element, also when the
    // code is not 0. That element also decides which list is read: with an empty baselines the
    // components beside it are ignored. Code 5 keeps its own message, while code 8 gets the text
    // of error 210.
    const Row rows[] = {
        {"ip wins over ipv6 and domain name", "<node><jcode>0</jcode><ip>192.0.2.1</ip><ipv6>2001:db8::1</ipv6>"
         "<domain_name>h</domain_name></node>", false, 0, "", "192.0.2.1", 0, 0, 0},
        {"an empty ip still wins", "<node><jcode>0</jcode><ip></ip><ipv6>2001:db8::1</ipv6></node>", false, 0, "", "",
         0, 0, 0},
        {"ipv6 before the domain name", "<node><jcode>0</jcode><domain_name>h</domain_name><ipv6>2001:db8::1</ipv6>"
         "</node>", false, 0, "", "2001:db8::1", 0, 0, 0},
        {"domain name alone", "<node><jcode>0</jcode><domain_name>h.lab</domain_name></node>", false, 0, "", "h.lab",
         0, 0, 0},
        {"no address", "<node><jcode>0</jcode><node_id>n</node_id></node>", false, 0, "", "", 0, 0, 0},
        {"update list read for code 0", "<node><jcode>0</jcode><ip>a</ip>" + fullList + "</node>", true, 0, "", "a", 1,
         0, 30},
        {"update list not read for code 5", "<node><jcode>5</jcode><jmessage>busy</jmessage><ip>a</ip>" + fullList
         + "</node>", true, 5, "busy", "a", 0, 0, 0},
        {"absent code is a failure", "<node><ip>a</ip>" + fullList + "</node>", true, int(CJIntent::kMissingInteger),
         "", "a", 0, 0, 0},
        {"code 8 shows error 210", "<node><jcode>8</jcode><jmessage>gone</jmessage><ip>a</ip></node>", false, 8,
         "No matching resource found, please check the input argument.", "a", 0, 0, 0},
        {"results read for code 0", "<node><jcode>0</jcode><ip>a</ip>" + results + "</node>", false, 0, "", "a", 0, 1,
         0},
        {"results not read for code 3", "<node><jcode>3</jcode><ip>a</ip>" + results + "</node>", false, 3, "", "a", 0,
         0, 0},
        {"results not read without a code", "<node><ip>a</ip>" + results + "</node>", false,
         int(CJIntent::kMissingInteger), "", "a", 0, 0, 0},
        {"an empty baselines element selects the update list", "<node><jcode>0</jcode><ip>a</ip><baselines/>" + results
         + "</node>", true, 0, "", "a", 0, 0, 0},
        {"reboot options that are no tree", "<node><jcode>0</jcode><ip>a</ip><reboot_options>x</reboot_options>"
         "<baselines/></node>", true, 0, "", "a", 0, 0, 0},
    };
    for (const Row &row : rows) {
        const QList<CNodeUpdateRecord> nodes = readNodes(row.nodeXml);
        // Fatal, because at(0) needs an entry. It ends the whole test, so rows after the failing
        // one are not checked.
        ASSERT_EQ(nodes.size(), 1) << row.name;
        const CNodeUpdateRecord &node = nodes.at(0);
        EXPECT_EQ(node.hasBaselines, row.hasBaselines) << row.name;
        EXPECT_EQ(node.code, row.code) << row.name;
        EXPECT_EQ(node.message, QLatin1String(row.message)) << row.name;
        EXPECT_EQ(node.address, QLatin1String(row.address)) << row.name;
        EXPECT_EQ(node.baselines.size(), row.baselines) << row.name;
        EXPECT_EQ(node.componentResults.size(), row.results) << row.name;
        // Only the row with the full list and code 0 expects 30. A closed gate, or reboot options
        // that hold plain text, leaves 0.
        EXPECT_EQ(node.rebootDelay, row.rebootDelay) << row.name;
    }
}

// XML does not show whether an element that occurs once was meant as a list, so a single node,
// baseline, component or reboot detail must still arrive as a list of one.
TEST_F(UpdateListReader, SingleAndRepeatedElementsReadAlike)
{
    // The counts follow the first entry at each level: baselines of the first node, components of
    // its first baseline, details of that baseline's first component.
    struct Row {
        const char *name;
        const char *nodesXml;
        int nodes;
        int baselines;
        int components;
        int details;
    };
    // In the second row the second node, baseline and component are nearly empty and only raise
    // the counts. In the last row, components holding plain text leave the baseline in place with
    // no components.
    const Row rows[] = {
        {"one of each", "<node><jcode>0</jcode><ip>a</ip><baselines><baseline><components><component>"
         "<reboot_details><value>v</value><language>en</language><text_jcode>9001</text_jcode></reboot_details>"
         "</component></components></baseline></baselines></node>", 1, 1, 1, 1},
        {"two of each", "<node><jcode>0</jcode><ip>a</ip><baselines><baseline><components><component>"
         "<reboot_details><value>v</value></reboot_details><reboot_details><value>w</value></reboot_details>"
         "</component><component><name>d</name></component></components></baseline><baseline><baseline_url>u</baseline_url>"
         "</baseline></baselines></node>"
         "<node><jcode>0</jcode><ip>b</ip><baselines/></node>", 2, 2, 2, 2},
        {"no reboot details", "<node><jcode>0</jcode><ip>a</ip><baselines><baseline><components><component>"
         "<name>c</name></component></components></baseline></baselines></node>", 1, 1, 1, 0},
        {"components that are no tree", "<node><jcode>0</jcode><ip>a</ip><baselines><baseline><components>x"
         "</components></baseline></baselines></node>", 1, 1, 0, 0},
    };
    for (const Row &row : rows) {
        const QList<CNodeUpdateRecord> nodes = readNodes(QLatin1String(row.nodesXml));
        ASSERT_EQ(nodes.size(), row.nodes) << row.name;
        ASSERT_EQ(nodes.at(0).baselines.size(), row.baselines) << row.name;
        const QList<CUpdateComponent> &components = nodes.at(0).baselines.at(0).m_components;
        ASSERT_EQ(components.size(), row.components) << row.name;
        // The row without components has no first entry to look at.
        if (row.components) {
            EXPECT_EQ(components.at(0).m_rebootDetails.size(), row.details) << row.name;
        }
    }
    // The same rule for the other list a node can hold, the component results read when there is
    // no baselines element.
    const QList<CNodeUpdateRecord> results = readNodes(QStringLiteral(
        "<node><jcode>0</jcode><ip>a</ip><components><component><name>x</name></component></components></node>"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.at(0).componentResults.size(), 1);
}

// The two components carry opposite flags, so a mix-up between reboot_required and is_forced would
// show. The second one also leaves out the remaining elements.
TEST_F(UpdateListReader, ComponentFieldsAndTheirYesNoTexts)
{
    const QList<CNodeUpdateRecord> nodes = readNodes(QStringLiteral(
        "<node><jcode>0</jcode><ip>a</ip><baselines><baseline><baseline_size>2048</baseline_size>"
        "<num_of_components>2</num_of_components><components>"
        "<component><reboot_required>true</reboot_required><is_forced>false</is_forced><selected>true</selected>"
        "<sig_file_present>yes</sig_file_present>"
        "<reboot_details><value>v</value><language>ja</language><text_jcode>9004</text_jcode></reboot_details>"
        "</component>"
        "<component><reboot_required>false</reboot_required><is_forced>true</is_forced></component>"
        "</components></baseline></baselines></node>"));
    ASSERT_EQ(nodes.size(), 1);
    const CUpdateBaseline &baseline = nodes.at(0).baselines.at(0);
    EXPECT_EQ(baseline.m_size, 2048);
    EXPECT_EQ(baseline.m_componentCount, 2);
    // The reply does not give this count. It reads as the missing-integer value, so an absent
    // count can be told from a real 0.
    EXPECT_EQ(baseline.m_missingComponentCount, int(CJIntent::kMissingInteger));
    ASSERT_EQ(baseline.m_components.size(), 2);
    const CUpdateComponent &first = baseline.m_components.at(0);
    // selected becomes a bool, while the reboot and forced flags become the words Yes and No.
    EXPECT_TRUE(first.m_selected);
    EXPECT_EQ(first.m_rebootRequired, QStringLiteral("Yes"));
    EXPECT_EQ(first.m_isForced, QStringLiteral("No"));
    // Taken over as it stands: the small "yes" of the reply is not turned into "Yes".
    EXPECT_EQ(first.m_sigFilePresent, QStringLiteral("yes"));
    ASSERT_EQ(first.m_rebootDetails.size(), 1);
    EXPECT_EQ(first.m_rebootDetails.at(0).m_text, QStringLiteral("v"));
    EXPECT_EQ(first.m_rebootDetails.at(0).m_language, QStringLiteral("ja"));
    EXPECT_EQ(first.m_rebootDetails.at(0).m_textJcode, 9004);
    const CUpdateComponent &second = baseline.m_components.at(1);
    // An absent selected element reads as not selected.
    EXPECT_FALSE(second.m_selected);
    EXPECT_EQ(second.m_rebootRequired, QStringLiteral("No"));
    EXPECT_EQ(second.m_isForced, QStringLiteral("Yes"));

    const QList<CNodeUpdateRecord> results = readNodes(QStringLiteral(
        "<node><jcode>0</jcode><ip>a</ip><components><component><reboot_required>true</reboot_required>"
        "<installation_return_code>7</installation_return_code></component><component><name>n</name></component>"
        "</components></node>"));
    // value(0) gives an empty record when no node was read, so this check fails normally instead
    // of indexing past the end; at(0) is used only after it.
    ASSERT_EQ(results.value(0).componentResults.size(), 2);
    EXPECT_EQ(results.at(0).componentResults.at(0).rebootRequired, QStringLiteral("Yes"));
    // Kept as text, not converted to a number.
    EXPECT_EQ(results.at(0).componentResults.at(0).installationReturnCode, QStringLiteral("7"));
    // The second component has no reboot_required element, which reads as "No".
    EXPECT_EQ(results.at(0).componentResults.at(1).rebootRequired, QStringLiteral("No"));
}

// Baselines occur at two levels: below japi they are locations read by parseBaselines, below a
// node they belong to that node's record. Neither reader may pick up the other's list.
TEST_F(UpdateListReader, RepliesAppendAndKeepTheirOwnLists)
{
    CGetNeededUpdatesCmd command;
    const JSharedPtr reply = CJIntent::fromXmlString(QStringLiteral(
        "<japi><baselines><baseline><uri>/b1</uri><location_id>l1</location_id></baseline></baselines>"
        "<nodes><node><jcode>0</jcode><ip>a</ip><baselines><baseline><baseline_url>/nb</baseline_url></baseline>"
        "</baselines></node></nodes></japi>"));
    command.parseNodes(reply);
    // The same reply is parsed twice on purpose: the second call must add a second record,
    // complete with its own baselines, and not replace the first.
    command.parseNodes(reply);
    command.parseBaselines(reply);
    ASSERT_EQ(command.m_nodeUpdates.size(), 2);
    EXPECT_EQ(command.m_nodeUpdates.at(1).baselines.value(0).m_url, QStringLiteral("/nb"));
    // One entry after two calls of parseNodes and one of parseBaselines, so parseNodes leaves the
    // locations alone.
    ASSERT_EQ(command.m_baselineLocations.size(), 1);
    EXPECT_EQ(command.m_baselineLocations.at(0).uri, QStringLiteral("/b1"));
    EXPECT_EQ(command.m_baselineLocations.at(0).locationId, QStringLiteral("l1"));

    // Four shapes without a usable entry: no lists at all, lists that are plain text, lists
    // without the expected child, and children that are plain text. None of them may leave an
    // empty record behind.
    const char *withoutLists[] = {"<japi><jcode>0</jcode></japi>", "<japi><nodes>x</nodes><baselines>y</baselines></japi>",
                                  "<japi><nodes><other>1</other></nodes><baselines/></japi>",
                                  "<japi><nodes><node>a</node></nodes><baselines><baseline>b</baseline></baselines></japi>"};
    for (const char *text : withoutLists) {
        CGetNeededUpdatesCmd empty;
        empty.parseNodes(CJIntent::fromXmlString(QLatin1String(text)));
        empty.parseBaselines(CJIntent::fromXmlString(QLatin1String(text)));
        EXPECT_TRUE(empty.m_nodeUpdates.isEmpty()) << text;
        EXPECT_TRUE(empty.m_baselineLocations.isEmpty()) << text;
    }
    CGetNeededUpdatesCmd none;
    // A null tree is accepted by both readers and adds nothing.
    none.parseNodes(JSharedPtr());
    none.parseBaselines(JSharedPtr());
    EXPECT_TRUE(none.m_nodeUpdates.isEmpty());
}

using RebootTexts = UpdateListTest;

// When the component has reboot details, they alone decide and the stored Yes or No is ignored,
// even if no entry matches the language. The stored word counts only when the list of details is
// empty.
TEST_F(RebootTexts, ValueAndDetailsFromEntriesOrStoredText)
{
    struct Row {
        const char *name;
        const char *language;
        QList<CUpdateRebootDetail> details;
        const char *stored;
        QString value;
        QString text;
    };
    // One entry for each of two languages, with different values and codes, so that picking the
    // wrong entry changes both results.
    const QList<CUpdateRebootDetail> twoLanguages = {{QStringLiteral("May"), QStringLiteral("en"), 9002},
                                                     {QStringLiteral("Nin'i"), QStringLiteral("ja"), 9004}};
    // The last entry in the language gives the value. The text comes from the last such entry
    // whose code has a reboot text: with 9003 then 9005 the value is "second" but the text stays
    // that of 9003, because 9005 supplies none. With 9001 then 9000 both follow the second entry.
    // 8999 gives no text either. The expected texts are looked up here, while the language is
    // still en.
    const Row rows[] = {
        {"stored Yes", "en", {}, "Yes", QStringLiteral("Yes"), codeText(9001)},
        {"stored No", "en", {}, "No", QStringLiteral("No"), codeText(9000)},
        {"the client's language en", "en", twoLanguages, "Yes", QStringLiteral("May"), codeText(9002)},
        {"the client's language ja", "ja", twoLanguages, "Yes", QStringLiteral("Nin'i"), codeText(9004)},
        {"no entry in the language", "cn", twoLanguages, "Yes", QString(), QString()},
        {"language compared with case", "JA", twoLanguages, "Yes", QString(), QString()},
        {"later value, earlier text", "en",
         {{QStringLiteral("first"), QStringLiteral("en"), 9003}, {QStringLiteral("second"), QStringLiteral("en"), 9005}},
         "No", QStringLiteral("second"), codeText(9003)},
        {"later text replaces earlier", "en",
         {{QStringLiteral("first"), QStringLiteral("en"), 9001}, {QStringLiteral("second"), QStringLiteral("en"), 9000}},
         "No", QStringLiteral("second"), codeText(9000)},
        {"no reboot code at all", "en", {{QStringLiteral("only"), QStringLiteral("en"), 8999}}, "Yes",
         QStringLiteral("only"), QString()},
    };
    for (const Row &row : rows) {
        // rebootText takes the language from this global and not from an argument. TearDown puts
        // the old one back.
        CGlobal::g_osLanguage = QLatin1String(row.language);
        const CRebootText shown = rebootText(row.details, QLatin1String(row.stored));
        EXPECT_EQ(shown.value, row.value) << row.name;
        EXPECT_EQ(shown.details, row.text) << row.name;
    }
    // Makes sure the comparisons above mean something: if the lookup returned empty texts, an
    // empty result would match them.
    EXPECT_FALSE(codeText(9002).isEmpty());
}

using UpdateListPrinter = UpdateListTest;

// The return code is the lowest mapped code among the nodes that have an address. Nodes without
// one are left out, so their failures do not count.
TEST_F(UpdateListPrinter, ReportsTheCodesOfNumberedNodesOnly)
{
    struct Row {
        const char *name;
        const char *nodesXml;
        int consoleCode;
    };
    // Code 8 maps to -2 and a missing code to -4, so the fourth row ends at -4 although its other
    // node gives -2. In the fifth row the first two nodes have failing codes but an absent or
    // empty address, and only the third counts, with 0. Codes 2 and 3 are not mapped, and the
    // lower one remains.
    const Row rows[] = {
        {"nothing printed", "", 3},
        {"one node that succeeded", "<node><jcode>0</jcode><ip>a</ip><baselines/></node>", 0},
        {"code 8 becomes -2", "<node><jcode>0</jcode><ip>a</ip></node><node><jcode>8</jcode><ip>b</ip></node>", -2},
        {"a missing code becomes -4", "<node><ip>a</ip></node><node><jcode>8</jcode><ip>b</ip></node>", -4},
        {"a node without address is not reported", "<node><jcode>8</jcode></node><node><ip></ip></node>"
         "<node><jcode>0</jcode><ip>a</ip></node>", 0},
        {"codes -3 to 3 stay", "<node><jcode>2</jcode><ip>a</ip></node><node><jcode>3</jcode><ip>b</ip></node>", 2},
    };
    for (const Row &row : rows) {
        // Set again for each row, because SetUp runs only once per test and a low code would
        // otherwise carry over.
        CGlobal::g_consoleReturnCode = 3;
        CGetNeededUpdatesCmd command;
        command.parseNodes(CJIntent::fromXmlString(QStringLiteral("<japi><nodes>") + QLatin1String(row.nodesXml)
                                                   + QStringLiteral("</nodes></japi>")));
        // The printed text is dropped, since the fixture tests below compare it.
        captured([&] { command.printResult(); });
        EXPECT_EQ(CGlobal::g_consoleReturnCode, row.consoleCode) << row.name;
    }
}

// How each word's reply reaches its printer: as the final reply of the task.
const std::map<std::string, std::function<CBaseCommand *()>> k_commands = {
    {"getneededupdates", [] { return new CGetNeededUpdatesCmd; }},
    {"getcurrentlyinstalledversions", [] { return new CGetCurrentlyInstalledVersionsCmd; }},
};

// Inherits the setup with language en, so the fixture output does not depend on a language left by
// another test. Only the parameter interface is added, as UpdateListTest already derives from
// Test.
class UpdateListReplies : public UpdateListTest, public ::testing::WithParamInterface<CReplyFixture>
{
};

TEST_P(UpdateListReplies, PrintsTheFixtureLines)
{
    const CReplyFixture &fixture = GetParam();
    ASSERT_EQ(fixture.problem, "");
    // The fixture's word picks the command. at() throws for a word that is not in the map, so a
    // word added to the instantiation below needs an entry in k_commands as well.
    const std::unique_ptr<CBaseCommand> command(k_commands.at(fixture.word)());
    testing::internal::CaptureStdout();
    // Both commands print from within handleResponse, so no separate call to printResult follows.
    command->handleResponse(fixture.reply);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), fixture.printed.toStdString());
}

// Both words go into one suite, because their replies are checked in the same way and differ only
// in the command created.
INSTANTIATE_TEST_SUITE_P(Fixtures, UpdateListReplies,
                         ::testing::ValuesIn(testsupport::replyFixtures({"getneededupdates",
                                                                         "getcurrentlyinstalledversions"})),
                         testsupport::replyFixtureName);

} // namespace
