// The request bodies of the node tasks and of the commands built the same way: the words
// typed after the command word, the body compared as a tree, or the failure.

#include <gtest/gtest.h>

#include <memory>

#include "commands/baseattributescmd.h"
#include "commands/commandoptions.h"
#include "commands/deploycmd.h"
#include "datamodel/tarvobinexception.h"
#include "options/optiontestsupport.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;

namespace {

// Turns typed command words into request bodies and compares them with expected trees or failure
// codes. build() takes a command from the command table, parses the words under console settings
// and asks for either the ordinary body or the session-level one; runRows() does this for each row
// of a table and checks code and body. A failed build is carried as a value, not as an exception,
// so a row can state its code next to its body. Tests that need more than the body read it from
// the command that build() hands back.
struct CBodyRow
{
    const char *name;
    CommandId command;
    QStringList words;
    const char *xml; // the body as a tree; empty for an empty body
    int code;        // the build's failure, 0 for none
};

// An empty body with code 0 means the command had nothing to send, which is a different outcome
// from a failure with the same empty body.
struct CBuilt
{
    QString body;
    int code = 0;
    // Kept alive after the build so that a test can read what the command stored, such as
    // m_runMode or m_sessionOptionGiven.
    std::unique_ptr<CBaseCommand> command;
};

// Parsing must come before building, because the build call gets no words and depends on what the
// command kept from them. sessionLevel is valid only for commands derived from CBaseAttributesCmd,
// since the cast below is unchecked.
CBuilt build(CommandId id, const QStringList &words, bool sessionLevel = false)
{
    CBuilt built;
    built.command.reset(CCommandTable::row(id).create());
    CSessionSettings settings;
    settings.command = built.command->names().value(0);
    settings.mode = QStringLiteral("console");
    QByteArray body;
    try {
        // words is const, so the parser gets its own copy and the row's list stays as written.
        QStringList args = words;
        built.command->parseArgs(args, settings);
        if (sessionLevel)
            static_cast<CBaseAttributesCmd *>(built.command.get())->buildSessionAttributesRequest(settings, body);
        else
            built.command->buildRequest(settings, body);
    } catch (const CTarvoBinException &e) {
        // Only CTarvoBinException becomes a code; an exception of another type passes through to
        // the test.
        built.code = e.m_code;
    }
    // This runs after a failure too, so a row with code 214 and an empty xml also demands that no
    // partial body was left behind.
    built.body = body.isEmpty() ? QString() : optiontest::canonicalXml(QString::fromUtf8(body));
    return built;
}

void runRows(const std::vector<CBodyRow> &rows, bool sessionLevel = false)
{
    for (const CBodyRow &row : rows) {
        SCOPED_TRACE(row.name);
        const CBuilt built = build(row.command, row.words, sessionLevel);
        EXPECT_EQ(built.code, row.code);
        // An empty xml is expected as an empty string and skips the canonical form, the same split
        // build() makes. The pointer is dereferenced, so a row must give an empty literal, not
        // null.
        const QString expected = *row.xml ? optiontest::canonicalXml(QString::fromUtf8(row.xml)) : QString();
        EXPECT_EQ(built.body.toStdString(), expected.toStdString());
        // The session option never reaches the node-level body.
        for (const CBaseOption *option : built.command->givenOptions())
            EXPECT_FALSE(sessionLevel && option->displayName().contains(QLatin1String("session"), Qt::CaseInsensitive));
    }
}

const char *const k_cleanFlags = "<cleanupall_onexit>false</cleanupall_onexit><cleanup_onexit>false</cleanup_onexit>";

} // namespace

TEST(NodeTaskRequests, DeployBodies)
{
    // The rows hold c_str() pointers into these strings, which must therefore stay in scope until
    // runRows() returns.
    const std::string clean = k_cleanFlags;
    const std::string bare = "<japi><engine_mode>console</engine_mode>" + clean + "<nodes/><groups/></japi>";
    const std::string nodes = "<japi><engine_mode>console</engine_mode>" + clean
                              + "<nodes><node><ip>10.0.0.5</ip></node></nodes></japi>";
    // The words decide which target elements appear: none gives empty nodes and groups elements,
    // --nodes gives a filled nodes element without groups, and --cleanupall_onexit alone gives
    // neither. Both cleanup flags are written in each case, false unless typed.
    const std::vector<CBodyRow> rows = {
        {"bare: every node and group", CommandId::Deploy, {}, bare.c_str(), 0},
        {"nodes only", CommandId::Deploy, {"--nodes", "10.0.0.5"}, nodes.c_str(), 0},
        {"cleanup_onexit once, as the flag", CommandId::Deploy, {"--nodes", "10.0.0.5", "--cleanup_onexit"},
         "<japi><engine_mode>console</engine_mode><cleanupall_onexit>false</cleanupall_onexit>"
         "<cleanup_onexit>true</cleanup_onexit><nodes><node><ip>10.0.0.5</ip></node></nodes></japi>", 0},
        {"cleanupall_onexit alone: no nodes element", CommandId::Deploy, {"--cleanupall_onexit"},
         "<japi><engine_mode>console</engine_mode><cleanupall_onexit>true</cleanupall_onexit>"
         "<cleanup_onexit>false</cleanup_onexit></japi>", 0},
    };
    runRows(rows);
}

TEST(NodeTaskRequests, DeployRecordsTheRunMode)
{
    // The mode that build() puts in the settings has to reach the command object as well as the
    // engine_mode element.
    const CBuilt built = build(CommandId::Deploy, {});
    EXPECT_EQ(static_cast<CDeployCmd *>(built.command.get())->m_runMode, QStringLiteral("console"));
}

TEST(NodeTaskRequests, StageInventoryAndFindBodies)
{
    // Stage and inventory share one body shape and differ in operation_mode, 1 against 0. A
    // --baselines without values ends in 214 both as the last word and when another option follows
    // it. The range search sends max_returns 255 although the words don't give it.
    const std::vector<CBodyRow> rows = {
        {"stage with nodes only", CommandId::Stage, {"--nodes", "10.0.0.5"},
         "<japi><nodes><node><ip>10.0.0.5</ip></node></nodes><operation_mode>1</operation_mode></japi>", 0},
        {"inventory with nodes only", CommandId::Inventory, {"--nodes", "10.0.0.5"},
         "<japi><nodes><node><ip>10.0.0.5</ip></node></nodes><operation_mode>0</operation_mode></japi>", 0},
        {"stage with a baseline", CommandId::Stage, {"--nodes", "10.0.0.5", "--baselines", "/b1"},
         "<japi><nodes><node><ip>10.0.0.5</ip></node></nodes><baselines><baseline><uri>/b1</uri></baseline>"
         "</baselines><operation_mode>1</operation_mode></japi>", 0},
        {"stage, bare baselines last", CommandId::Stage, {"--nodes", "10.0.0.5", "--baselines"}, "", 214},
        {"inventory, bare baselines then nodes", CommandId::Inventory, {"--baselines", "--nodes", "10.0.0.5"}, "",
         214},
        {"search range is the whole body", CommandId::FindAvailableNodes, {"--type", "ip", "10.0.0.1", "10.0.0.9"},
         "<japi><type>ip</type><ip_start>10.0.0.1</ip_start><ip_end>10.0.0.9</ip_end>"
         "<max_returns>255</max_returns></japi>", 0},
    };
    runRows(rows);
}

TEST(NodeTaskRequests, AddActivateAndConfigureBodies)
{
    // Add expands a few words into a full node element: type=linux also brings a linux block with
    // use_su and use_sudo at false, and the baseline path gains locationtype LOCAL and selected
    // true.
    const std::vector<CBodyRow> rows = {
        {"add: the node checks ran before the fragment was read", CommandId::Add,
         {"--nodes", "10.0.0.5", "user=u", "password=p", "type=linux", "--baselines", "/var/tmp/b1"},
         "<japi><nodes><node><associated_node/><authentication><linux><use_su>false</use_su>"
         "<use_sudo>false</use_sudo></linux><password>p</password><use_current_domain>false</use_current_domain>"
         "<use_vcenter>false</use_vcenter><username>u</username></authentication><groups/><ip>10.0.0.5</ip>"
         "<node_skip>true</node_skip><selected>true</selected><skip_prereqs>false</skip_prereqs><type>linux</type>"
         "</node></nodes><baselines><baseline><locationtype>LOCAL</locationtype><selected>true</selected>"
         "<uri>/var/tmp/b1</uri></baseline></baselines></japi>", 0},
        {"activate", CommandId::Activate, {"--nodes", "10.0.0.5"},
         "<japi><nodes><node><action>active</action><ip>10.0.0.5</ip></node></nodes></japi>", 0},
        {"configure show builds its fragment", CommandId::Configure, {"--show", "baseline=/b1"},
         "<japi><show><baseline_location>/b1</baseline_location><compId/></show></japi>", 0},
    };
    runRows(rows);
}

TEST(NodeTaskRequests, SessionAttributesBody)
{
    // Only what follows --session belongs in this body: of a=b and verbosity=high, just verbosity
    // is written. Leaving the option out is no failure but gives an empty body with code 0.
    const std::vector<CBodyRow> rows = {
        {"getattributes session option: empty body", CommandId::GetAttributes, {"--session"}, "", 0},
        {"setattributes session key map after the nodes", CommandId::SetAttributes,
         {"--nodes", "10.0.0.5", "a=b", "--session", "verbosity=high"}, "<japi><verbosity>high</verbosity></japi>", 0},
        {"no session option", CommandId::SetAttributes, {"--nodes", "10.0.0.5", "a=b"}, "", 0},
    };
    runRows(rows, true);
}

TEST(NodeTaskRequests, SessionOptionWithoutFragmentStillCounts)
{
    // A bare --session yields an empty body, as the table above shows, so the body can't prove
    // that the option was seen; the flag has to.
    for (const auto &[words, given] : {std::pair{QStringList{"--session"}, true},
                                       std::pair{QStringList{"--nodes", "10.0.0.5"}, false}}) {
        const CBuilt built = build(CommandId::GetAttributes, words, true);
        EXPECT_EQ(static_cast<CBaseAttributesCmd *>(built.command.get())->m_sessionOptionGiven, given)
            << words.join(' ').toStdString();
    }
}
