// The two legacy step orders of the controller and the prerequisite notice.

#include "app/manager.h"

#include "app/legacysteps.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const char *const k_orderInventoryRescueFailed =
    "Node inventory failed for one of the node, trying to generate reports inventory  success "
    "node and report generation also got failed";
const char *const k_flowInventoryRescueFailed =
    "Node inventory failed for one of the node, trying to generate reports inventory success "
    "node and report generation also got failed";
const char *const k_deployRescueFailed =
    "Node deploy failed for one of the node, trying to generate reports deploy success node "
    "and report generation also got failed";

// Runs the steps of one legacy order against the executor with the run's result tree.
class CStepRunner
{
public:
    // The result is held by reference, so each step of a run works on the controller's own tree.
    CStepRunner(CLegacySteps &steps, JSharedPtr &result) : m_steps(steps), m_result(result) {}

    bool run(int type) { return m_steps.executeCommand(type, m_result, QString()); }
    // A run without targets counts the step as done, so callers can chain steps with && and ||.
    // The question is put anew each time, which matters once dropGroupMembers has removed targets.
    bool runForTargets(int type) { return !m_steps.hasTarget() || run(type); }
    bool runForGroups(int type) { return !m_steps.hasGroup() || run(type); }
    // Closes a run: 0 when the reports were written, -4 when not.
    int reportResult() { return run(CLegacyCommandOptions::GenerateReports) ? 0 : -4; }

    // Group members are handled as such from here on, no longer as targets.
    void dropGroupMembers()
    {
        const QStringList members = m_steps.getGroupNodes();
        if (!members.isEmpty())
            m_steps.removeTargets(members);
    }

    // A failed node step; the reports of the nodes that got through are still tried
    // when asked, and the message says so only when they fail too.
    int rescue(bool tryReports, const char *failureText)
    {
        // Even when the reports succeed the result is -4, because the node step before them
        // failed.
        if (tryReports && !run(CLegacyCommandOptions::GenerateReports))
            TARVO_SAY(2, QString::fromLatin1(failureText));
        return -4;
    }

private:
    CLegacySteps &m_steps;
    JSharedPtr &m_result;
};

// Compares whole entries, so a leading dash counts as part of the word.
bool holdsWordIgnoringCase(const QStringList &words, const QString &word)
{
    for (const QString &entry : words) {
        if (entry.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// Builds the binding to the real executor and parser on first use, unless setLegacySteps has
// supplied another one.
CLegacySteps &CManager::legacySteps()
{
    if (!mp_legacySteps) {
        mp_objectSteps.reset(new CLegacyObjectSteps(m_legacyCommandOptions, m_legacyOptionParser));
        mp_legacySteps = mp_objectSteps.get();
    }
    return *mp_legacySteps;
}

// The pointer is not owned and must stay valid through the runs. Null makes the next legacySteps()
// call build the real binding again.
void CManager::setLegacySteps(CLegacySteps *steps)
{
    mp_legacySteps = steps;
}

// Runs the full order with groups and targets. The report stage decides where it ends: 1 after the
// components, 2 after the node steps that follow inventory, 3 and 4 at the very end, while 0
// deploys without reports. Returns 0, or -4 at the first step that fails.
int CManager::runLegacyOrder()
{
    CLegacySteps &steps = legacySteps();
    CStepRunner runner(steps, m_legacyResult);
    const int stage = steps.reportStage();

    if (!runner.run(CLegacyCommandOptions::AddBaselines)
        || !runner.run(CLegacyCommandOptions::ConfigureComponents))
        return -4;
    if (stage == 1)
        return runner.reportResult();

    if (!runner.runForGroups(CLegacyCommandOptions::SetGroupCredentials))
        return -4;
    if (steps.hasGroup()) {
        if (!runner.run(CLegacyCommandOptions::SetGroupBaselineAttributes))
            return -4;
        // Members leave the targets before AddNodes and the other target steps below, so they are
        // not handled a second time as single nodes. If no target remains, those steps are
        // skipped.
        runner.dropGroupMembers();
        if (!runner.run(CLegacyCommandOptions::InventoryGroups))
            return -4;
        // The member list is asked for again, so members first listed after the group inventory
        // are removed too.
        runner.dropGroupMembers();
    }
    if (!runner.runForTargets(CLegacyCommandOptions::AddNodes)
        || !runner.runForGroups(CLegacyCommandOptions::SetGroupDeployAttributes)
        || !runner.runForTargets(CLegacyCommandOptions::SetNodeBaselineAttributes))
        return -4;
    // Reports after a failed inventory are tried only at stage 2, the stage that would have ended
    // with them.
    if (!runner.runForTargets(CLegacyCommandOptions::InventoryNodes))
        return runner.rescue(stage == 2, k_orderInventoryRescueFailed);
    if (!runner.runForTargets(CLegacyCommandOptions::SetNodeDeployAttributes))
        return -4;
    if (stage == 2)
        return runner.reportResult();

    if (!runner.runForGroups(CLegacyCommandOptions::DeployGroups))
        return -4;
    // Stages 1 and 2 have returned by now, so a stage other than 0 means 3 or 4.
    if (!runner.runForTargets(CLegacyCommandOptions::DeployNodes))
        return runner.rescue(stage != 0, k_deployRescueFailed);
    if (!runner.runForTargets(CLegacyCommandOptions::GetNodesData))
        return -4;
    // Asked after GetNodesData because that step is what reveals a scheduled deployment. The
    // update list and the reports are left out in that case, even at stages 3 and 4.
    if (steps.deployScheduled()) {
        // The engine stays up to carry out the scheduled deployment.
        m_keepEngineRunning = true;
        return 0;
    }
    if (!runner.runForTargets(CLegacyCommandOptions::GetUpdateList))
        return -4;
    if (stage == 3 || stage == 4)
        return runner.reportResult();
    return 0;
}

// The shorter order: targets only, with no group steps and no baseline or component steps. Stage
// numbers and return values mean the same as in runLegacyOrder.
int CManager::runLegacyNodeFlow()
{
    CLegacySteps &steps = legacySteps();
    CStepRunner runner(steps, m_legacyResult);
    const int stage = steps.reportStage();

    if (stage != 0) {
        QString savedBaseline;
        // A saved baseline is handed over only for runs with reports, and before the stage 1
        // return so that those reports can use it.
        if (steps.savedBaselineValue(savedBaseline))
            steps.setBaselineIds(QStringList{savedBaseline});
        if (stage == 1)
            return runner.reportResult();
    }
    if (!runner.runForTargets(CLegacyCommandOptions::AddNodes))
        return -4;
    // With the queued-updates word given, the && stops early and the inventory is skipped without
    // counting as a failure.
    if (!holdsWordIgnoringCase(m_arguments, QStringLiteral("Vemra_queued_updates"))
        && !runner.runForTargets(CLegacyCommandOptions::InventoryNodes))
        return runner.rescue(stage == 2, k_flowInventoryRescueFailed);
    if (!runner.runForTargets(CLegacyCommandOptions::SetNodeDeployAttributes))
        return -4;
    if (stage == 2)
        return runner.reportResult();
    if (!runner.runForTargets(CLegacyCommandOptions::DeployNodes))
        return runner.rescue(stage != 0, k_deployRescueFailed);
    if (stage == 3 || stage == 4)
        return runner.reportResult();
    return 0;
}

// Prints one notice when prerequisites are not skipped. Otherwise it prints the notice for the
// mode, if there is one, followed by a closing notice common to all modes.
void CManager::printPrerequisiteNotice()
{
    if (!m_settings.showPrerequisiteNotice)
        return;
    if (!m_settings.skipPrereqs) {
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_200));
        return;
    }

    struct CNoticeRow
    {
        const char *mode;
        InfoNumber notice;
    };
    static const CNoticeRow k_modeNotices[] = {
        {"GUI", INFO_202},
        {"console", INFO_206},
    };
    const QString &mode = m_settings.mode;
    for (const CNoticeRow &row : k_modeNotices) {
        if (mode.compare(QLatin1String(row.mode), Qt::CaseInsensitive) == 0)
            TARVO_SAY(0, CGlobal::g_strings.getInfo(row.notice));
    }
    if (mode.compare(QLatin1String("sui"), Qt::CaseInsensitive) == 0) {
        // The search covers both "+inputfile" and "+inputfileenc", the tokens the pre-scan
        // appends.
        const bool fromInputFile = m_legacyMode.contains(QLatin1String("inputfile"), Qt::CaseInsensitive);
        TARVO_SAY(0, CGlobal::g_strings.getInfo(fromInputFile ? INFO_205 : INFO_204));
    }
    TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_203));
}

} // namespace TarvoBinary
