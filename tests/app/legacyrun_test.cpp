/*
 * Runs CManager's legacy step sequences against a recording double instead of a real executor and
 * checks which steps were called, in what order, and with what result and output. The double
 * answers the manager's questions from plain fields and writes the actions it is asked for into
 * one list, which the table tests join with spaces and compare with an expected line. One group of
 * tests covers runLegacyOrder and runLegacyNodeFlow across report stages, failures and scheduling;
 * the other covers the express install through run. The double is handed over with setLegacySteps
 * before a run starts.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "../datamodel/jintenttreedump.h"
#include "../runtime/runtimetestsupport.h"
#include "app/legacysteps.h"
#include "app/manager.h"
#include "runtime/global.h"

using namespace TarvoBinary;

namespace {

// Turns a step type into the word used in the expected lines; a type without an entry shows as its
// number, so an unexpected step is still visible in a failed comparison.
QString stepName(int type)
{
    static const QHash<int, QString> names = {
        {CLegacyCommandOptions::AddNodes, "AddNodes"},
        {CLegacyCommandOptions::AddBaselines, "AddBaselines"},
        {CLegacyCommandOptions::SetNodeBaselineAttributes, "SetNodeBaselineAttributes"},
        {CLegacyCommandOptions::InventoryNodes, "InventoryNodes"},
        {CLegacyCommandOptions::SetNodeDeployAttributes, "SetNodeDeployAttributes"},
        {CLegacyCommandOptions::DeployNodes, "DeployNodes"},
        {CLegacyCommandOptions::GetNodesData, "GetNodesData"},
        {CLegacyCommandOptions::GetUpdateList, "GetUpdateList"},
        {CLegacyCommandOptions::ConfigureComponents, "ConfigureComponents"},
        {CLegacyCommandOptions::SetGroupCredentials, "SetGroupCredentials"},
        {CLegacyCommandOptions::SetGroupBaselineAttributes, "SetGroupBaselineAttributes"},
        {CLegacyCommandOptions::InventoryGroups, "InventoryGroups"},
        {CLegacyCommandOptions::SetGroupDeployAttributes, "SetGroupDeployAttributes"},
        {CLegacyCommandOptions::DeployGroups, "DeployGroups"},
        {CLegacyCommandOptions::GenerateReports, "GenerateReports"},
        {CLegacyCommandOptions::ScheduleNodes, "ScheduleNodes"},
    };
    return names.value(type, QString::number(type));
}

// Records every call the runs make on the executor and the parser, and answers from
// what the row sets up.
class CRecordingSteps : public CLegacySteps
{
public:
    int stage = 0;
    bool targets = true;
    bool groups = false;
    QSet<int> failing;
    bool scheduled = false;
    QStringList groupMembers;
    QString savedBaseline;
    // Only actions go in here; questions such as hasTarget or reportStage leave no entry, so
    // asking them more or less often does not disturb the comparison.
    QStringList calls;

    // No expected line holds an instance entry, so a call to this during a run from either table
    // makes the comparison fail.
    void setInstanceFlag(bool value) override { calls << QStringLiteral("instance:%1").arg(value); }
    void setConnectionInfo(const CSessionSettings &s) override
    {
        calls << QStringLiteral("connection:") + s.host + QLatin1Char(':') + s.sslPort;
    }
    void setSessionId(const QString &id) override { calls << QStringLiteral("session:") + id; }
    // The data argument is ignored. The node text is added in parentheses when there is one,
    // giving for example AddNodes(express_install).
    bool executeCommand(int type, JSharedPtr, const QString &node) override
    {
        // Recorded before the answer is given, so a failing step still stands in the list and
        // shows where the run stopped.
        calls << stepName(type) + (node.isEmpty() ? QString() : QLatin1Char('(') + node + QLatin1Char(')'));
        return !failing.contains(type);
    }
    bool hasTarget() override { return targets; }
    bool hasGroup() override { return groups; }
    QStringList getGroupNodes() override { return groupMembers; }
    void removeTargets(const QStringList &names) override { calls << QStringLiteral("removeTargets:") + names.join(','); }
    bool deployScheduled() const override { return scheduled; }
    QString useLocation() const override { return QString(); }
    bool savedBaselineValue(QString &value) const override
    {
        value = savedBaseline;
        return !savedBaseline.isEmpty();
    }
    void setBaselineIds(const QStringList &ids) override { calls << QStringLiteral("baselineIds:") + ids.join(','); }
    int reportStage() const override { return stage; }
};

// Differs from k_flowInventoryText by the two spaces after the second inventory. Output is
// compared exactly, so the two texts cannot be merged.
const char *const k_orderInventoryText =
    "Node inventory failed for one of the node, trying to generate reports inventory  success node and report "
    "generation also got failed\n";
const char *const k_flowInventoryText =
    "Node inventory failed for one of the node, trying to generate reports inventory success node and report "
    "generation also got failed\n";
const char *const k_deployText =
    "Node deploy failed for one of the node, trying to generate reports deploy success node and report "
    "generation also got failed\n";

// Complete sequence for node targets without a report; the rows for stages 3 and 4 add
// GenerateReports to it.
const QString k_fullOrder = QStringLiteral(
    "AddBaselines ConfigureComponents AddNodes SetNodeBaselineAttributes InventoryNodes SetNodeDeployAttributes "
    "DeployNodes GetNodesData GetUpdateList");

struct COrderRow
{
    const char *name;
    bool nodeFlow;
    int stage;
    bool targets;
    bool groups;
    QList<int> failing;
    bool scheduled;
    QStringList arguments;
    QString calls;
    int result;
    QString printed;
    const char *savedBaseline = "";
};

class LegacyRunOrder : public ::testing::Test
{
protected:
    void SetUp() override { runtimetest::ensureCoreApplication(); }
};

// The node flow rows leave out the baseline and component steps of the full order. Stage 1 there
// goes straight to the report, with the saved baseline b-7 set first, and without targets only the
// report is left. The exact word Vemra_queued_updates drops InventoryNodes, while the same word
// with a slash in front does not.
TEST_F(LegacyRunOrder, StepsFollowTheReportStageAndStopAtTheFirstFailure)
{
    const int inv = CLegacyCommandOptions::InventoryNodes;
    const int dep = CLegacyCommandOptions::DeployNodes;
    const int rep = CLegacyCommandOptions::GenerateReports;
    // For runLegacyOrder, stage 1 reports right after ConfigureComponents, stage 2 before
    // DeployNodes, stages 3 and 4 after GetUpdateList. A failing inventory at stage 2 or
    // deployment at stage 3 still leads to GenerateReports as a rescue, yet the result is -4; the
    // message is expected only where that rescue fails as well. At stage 0 there is no rescue. A
    // scheduled deployment ends after GetNodesData, with neither update list nor report even at
    // stage 3.
    const COrderRow rows[] = {
        {"full order, stage 0", false, 0, true, false, {}, false, {}, k_fullOrder, 0, ""},
        {"baselines only", false, 0, false, false, {}, false, {}, "AddBaselines ConfigureComponents", 0, ""},
        {"inventory report ends after the configuration", false, 1, true, false, {}, false, {},
         "AddBaselines ConfigureComponents GenerateReports", 0, ""},
        {"inventory report that fails", false, 1, true, false, {rep}, false, {},
         "AddBaselines ConfigureComponents GenerateReports", -4, ""},
        {"firmware report ends before deployment", false, 2, true, false, {}, false, {},
         "AddBaselines ConfigureComponents AddNodes SetNodeBaselineAttributes InventoryNodes "
         "SetNodeDeployAttributes GenerateReports", 0, ""},
        {"installed report after the update list", false, 3, true, false, {}, false, {},
         k_fullOrder + " GenerateReports", 0, ""},
        {"combined report after the update list", false, 4, true, false, {}, false, {},
         k_fullOrder + " GenerateReports", 0, ""},
        {"first step fails", false, 0, true, false, {CLegacyCommandOptions::AddBaselines}, false, {}, "AddBaselines", -4, ""},
        {"inventory fails at stage 2, reports rescue", false, 2, true, false, {inv}, false, {},
         "AddBaselines ConfigureComponents AddNodes SetNodeBaselineAttributes InventoryNodes GenerateReports", -4,
         ""},
        {"inventory and rescue fail", false, 2, true, false, {inv, rep}, false, {},
         "AddBaselines ConfigureComponents AddNodes SetNodeBaselineAttributes InventoryNodes GenerateReports", -4,
         k_orderInventoryText},
        {"inventory fails at stage 0, no rescue", false, 0, true, false, {inv}, false, {},
         "AddBaselines ConfigureComponents AddNodes SetNodeBaselineAttributes InventoryNodes", -4, ""},
        {"deployment fails at stage 0", false, 0, true, false, {dep}, false, {},
         "AddBaselines ConfigureComponents AddNodes SetNodeBaselineAttributes InventoryNodes "
         "SetNodeDeployAttributes DeployNodes", -4, ""},
        {"deployment and rescue fail at stage 3", false, 3, true, false, {dep, rep}, false, {},
         "AddBaselines ConfigureComponents AddNodes SetNodeBaselineAttributes InventoryNodes "
         "SetNodeDeployAttributes DeployNodes GenerateReports", -4, k_deployText},
        {"scheduled deployment skips the update list", false, 3, true, false, {}, true, {},
         "AddBaselines ConfigureComponents AddNodes SetNodeBaselineAttributes InventoryNodes "
         "SetNodeDeployAttributes DeployNodes GetNodesData", 0, ""},
        {"group records", false, 0, false, true, {}, false, {},
         "AddBaselines ConfigureComponents SetGroupCredentials SetGroupBaselineAttributes removeTargets:n1,n2 "
         "InventoryGroups removeTargets:n1,n2 SetGroupDeployAttributes DeployGroups", 0, ""},
        {"node flow, stage 0", true, 0, true, false, {}, false, {},
         "AddNodes InventoryNodes SetNodeDeployAttributes DeployNodes", 0, ""},
        {"node flow takes the saved baseline for reports", true, 1, true, false, {}, false, {},
         "baselineIds:b-7 GenerateReports", 0, "", "b-7"},
        {"node flow with queued updates skips the inventory", true, 0, true, false, {}, false,
         {"/s", "Vemra_queued_updates"}, "AddNodes SetNodeDeployAttributes DeployNodes", 0, ""},
        {"a prefixed queued-updates word counts not", true, 0, true, false, {}, false, {"/Vemra_queued_updates"},
         "AddNodes InventoryNodes SetNodeDeployAttributes DeployNodes", 0, ""},
        {"node flow without targets still reports", true, 4, false, false, {}, false, {}, "GenerateReports", 0,
         ""},
        {"node flow inventory and rescue fail", true, 2, true, false, {inv, rep}, false, {},
         "AddNodes InventoryNodes GenerateReports", -4, k_flowInventoryText},
        {"node flow deployment fails at stage 0", true, 0, true, false, {dep}, false, {},
         "AddNodes InventoryNodes SetNodeDeployAttributes DeployNodes", -4, ""},
        {"node flow firmware report", true, 2, true, false, {}, false, {},
         "AddNodes InventoryNodes SetNodeDeployAttributes GenerateReports", 0, ""},
    };
    for (const COrderRow &row : rows) {
        CManager manager;
        CRecordingSteps steps;
        steps.stage = row.stage;
        steps.targets = row.targets;
        steps.groups = row.groups;
        steps.failing = QSet<int>(row.failing.begin(), row.failing.end());
        steps.scheduled = row.scheduled;
        // Set for every row, but it shows only with group records: both members are removed from
        // the targets before InventoryGroups and again before SetGroupDeployAttributes.
        steps.groupMembers = QStringList{QStringLiteral("n1"), QStringLiteral("n2")};
        steps.savedBaseline = QString::fromLatin1(row.savedBaseline);
        manager.setLegacySteps(&steps);
        if (!row.arguments.isEmpty()) {
            QList<QByteArray> words;
            std::vector<char *> argv;
            for (const QString &w : row.arguments)
                words << w.toUtf8();
            // Pointers are taken in a second pass, after the list of words is complete; no null
            // closes the vector, so the count passed on marks its end.
            for (QByteArray &w : words)
                argv.push_back(w.data());
            manager.storeArguments(int(argv.size()), argv.data());
        }

        StdoutCapture out;
        const int result = row.nodeFlow ? manager.runLegacyNodeFlow() : manager.runLegacyOrder();
        EXPECT_EQ(out.finish(), row.printed) << row.name;
        EXPECT_EQ(steps.calls.join(' '), row.calls) << row.name;
        EXPECT_EQ(result, row.result) << row.name;
    }
}

// Shows the effect of a scheduled deployment past the end of the run: shutdownEngine, called
// afterwards on the same manager, returns 0 and prints nothing.
TEST_F(LegacyRunOrder, ScheduledDeploymentKeepsTheEngineForTheShutdown)
{
    CManager manager;
    CRecordingSteps steps;
    steps.scheduled = true;
    manager.setLegacySteps(&steps);
    ASSERT_EQ(manager.runLegacyOrder(), 0);
    // Capture begins only here, so output from the run above does not count against the silence
    // expected of the shutdown.
    StdoutCapture out;
    // Nothing is sent and nothing printed when the engine is to stay.
    EXPECT_EQ(manager.shutdownEngine(), 0);
    EXPECT_EQ(out.finish(), QString());
}

// The express install runs its two legacy steps against the engine the run reached.
class ExpressRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runtimetest::ensureCoreApplication();
        // g_runWaits is shared by the whole process, so it is saved before the browser delay is
        // set to 0 and put back in TearDown; otherwise the change would reach later tests.
        m_waits = CGlobal::g_runWaits;
        CGlobal::g_runWaits.browserDelayMs = 0;
    }
    void TearDown() override
    {
        CGlobal::g_runWaits = m_waits;
        // Resets the shared mark so that a later test does not start with the state left by this
        // one.
        CGlobal::g_storedEnginePorts.captured = false;
    }

private:
    CGlobal::RunWaits m_waits{};
};

// Connection and session must both be in the list ahead of AddNodes. A failing AddNodes ends the
// run before SetNodeDeployAttributes, and either failure gives -4 with the name of the failed
// command in the last line.
TEST_F(ExpressRun, HandsTheConnectionToTheExecutorBeforeItsSteps)
{
    struct
    {
        const char *name;
        QList<int> failing;
        QString calls;
        int result;
        // Compared with the end of the output only, so earlier lines may vary; for the good row
        // just the closing line break is checked.
        QString printedTail;
    } rows[] = {
        {"both steps", {}, "connection:192.0.2.10:4443 session:sid-1 AddNodes(express_install) "
                           "SetNodeDeployAttributes(express_install)", 0, "\n"},
        {"add nodes fails", {CLegacyCommandOptions::AddNodes}, "connection:192.0.2.10:4443 session:sid-1 AddNodes(express_install)",
         -4, "Error: Failed to exec the command ADDNODE.\n"},
        {"attributes fail", {CLegacyCommandOptions::SetNodeDeployAttributes},
         "connection:192.0.2.10:4443 session:sid-1 AddNodes(express_install) SetNodeDeployAttributes(express_install)",
         -4, "Error: Failed to exec the command SETNODEATTRIBUTES.\n"},
    };
    for (const auto &row : rows) {
        CManager manager;
        CRecordingSteps steps;
        steps.failing = QSet<int>(row.failing.begin(), row.failing.end());
        manager.setLegacySteps(&steps);
        // Settings are filled in directly, so no command line is parsed here; host, sslPort and
        // sessionId are the values that come back in the connection and session entries.
        CSessionSettings &settings = manager.mutableSettings();
        settings.mode = QStringLiteral("express_install");
        settings.host = QStringLiteral("192.0.2.10"); // remote: no engine, no login
        settings.sslPort = QStringLiteral("4443");
        settings.sessionId = QStringLiteral("sid-1");
        settings.serviceOnly = true;
        StdoutCapture out;
        EXPECT_EQ(manager.run(), row.result) << row.name;
        EXPECT_EQ(steps.calls.join(' '), row.calls) << row.name;
        EXPECT_TRUE(out.finish().endsWith(row.printedTail)) << row.name << ": " << out.finish().toStdString();
    }
}

} // namespace
