// The legacy executor object, its step table and its registration; the layout of the
// executor's files is in legacycommandoptions.h, the controller's half in src/app
// (legacyrun, legacysteps).

#include "legacy/legacycommandoptions.h"

namespace TarvoBinary {

namespace {

// Every step of the type, by its number.
struct CStepRow
{
    int type;
    // One signature serves every step, so the dispatcher needs no special cases; a row ignores the
    // arguments its step has no use for. The lambdas must stay without captures, or they no longer
    // convert to this plain function pointer.
    bool (*run)(CLegacyCommandOptions &executor, const JSharedPtr &result, const QString &node);
};

// Rows are found by number, so their order is free, but a new step number needs a row here or it
// fails as unknown. Some numbers share a member function and differ only in its flags: 12 calls
// setNodeAttributes(true) and 14 setNodeAttributes(false); 24, 25 and 27 call setGroupAttributes
// with (true, false), (false, true) and (false, false).
const CStepRow k_steps[] = {
    {CLegacyCommandOptions::AddNodes,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &node) { return executor.addNodes(node); }},
    {CLegacyCommandOptions::InventoryNodes,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.inventoryNodes(); }},
    {CLegacyCommandOptions::SetNodeBaselineAttributes,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.setNodeAttributes(true); }},
    {CLegacyCommandOptions::SetNodeDeployAttributes,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.setNodeAttributes(false); }},
    {CLegacyCommandOptions::DeployNodes,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.deployNodes(); }},
    {CLegacyCommandOptions::GetNodesData,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.getNodesData(); }},
    {CLegacyCommandOptions::GetUpdateList,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.getUpdateList(); }},
    {CLegacyCommandOptions::AddBaselines,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.addBaselines(); }},
    {CLegacyCommandOptions::ConfigureComponents,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) {
         // The row calls the step function with its success value; configureComponents returns
         // nothing and could not serve as a row's result.
         return executor.runComponentConfiguration();
     }},
    {CLegacyCommandOptions::NoOperation,
     [](CLegacyCommandOptions &, const JSharedPtr &, const QString &) { return true; }},
    {CLegacyCommandOptions::ScheduleNodes,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.scheduleNodes(); }},
    {CLegacyCommandOptions::SetGroupCredentials,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.setGroupAttributes(true, false); }},
    {CLegacyCommandOptions::SetGroupBaselineAttributes,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.setGroupAttributes(false, true); }},
    {CLegacyCommandOptions::InventoryGroups,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.inventoryGroups(); }},
    {CLegacyCommandOptions::SetGroupDeployAttributes,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.setGroupAttributes(false, false); }},
    {CLegacyCommandOptions::DeployGroups,
     [](CLegacyCommandOptions &executor, const JSharedPtr &, const QString &) { return executor.deployGroups(); }},
    {CLegacyCommandOptions::GenerateReports,
     [](CLegacyCommandOptions &executor, const JSharedPtr &result, const QString &) {
         // The only row that passes the result tree on, just as AddNodes is the only one that uses
         // the node text.
         return executor.generateReports(result);
     }},
};

// The class registry's prototype, built before main.
const CRegisterHelper<CLegacyCommandOptions> s_registration(QStringLiteral("CLegacyCommandOptions"));

} // namespace

// Also runs before main for the registered prototype, so it should stay limited to plain defaults.
// Host and port are starting values, and m_baseUrl stays empty until setSessionId forms it from
// them.
CLegacyCommandOptions::CLegacyCommandOptions()
    : m_connection(false, CHttpConnection::HandleTime::FirstRequest)
    , m_host(QStringLiteral("localhost"))
    , m_sslPort(QStringLiteral("63002"))
    , m_verbose(false)
    , m_ignoreWarnings(false)
    , m_continueOnError(false)
    , m_otherInstanceRunning(false)
    , m_deploymentScheduled(false)
    , m_expressInstall(false)
    , m_locationExists(false)
    , m_configFolderExists(false)
    , m_silent(false)
    , m_networkLocation(false)
    , m_locationEmpty(false)
{
}

// Members are listed by hand: one added to the class but not here compiles and silently starts
// with its default in each copy. m_payload is copied as a shared pointer, so a change made inside
// that tree through one object shows in the other, while the record lists can be changed
// independently.
CLegacyCommandOptions::CLegacyCommandOptions(const CLegacyCommandOptions &other)
    : CJIntentInheritor(other)
    , m_sessionId(other.m_sessionId)
    , m_complexId(other.m_complexId)
    , m_payload(other.m_payload)
    , m_connection(false, CHttpConnection::HandleTime::FirstRequest)
    , m_host(other.m_host)
    , m_sslPort(other.m_sslPort)
    , m_baseUrl(other.m_baseUrl)
    , m_verbose(other.m_verbose)
    , m_ignoreWarnings(other.m_ignoreWarnings)
    , m_continueOnError(other.m_continueOnError)
    , m_baselineIds(other.m_baselineIds)
    , m_locationIds(other.m_locationIds)
    , m_otherInstanceRunning(other.m_otherInstanceRunning)
    , m_deploymentScheduled(other.m_deploymentScheduled)
    , m_baselineOptions(other.m_baselineOptions)
    , m_targetOptions(other.m_targetOptions)
    , m_deployOptions(other.m_deployOptions)
    , m_componentOptions(other.m_componentOptions)
    , m_reportOptions(other.m_reportOptions)
    , m_groupOptions(other.m_groupOptions)
    , m_componentConfigOptions(other.m_componentConfigOptions)
    , m_expressInstall(other.m_expressInstall)
    , m_locationExists(other.m_locationExists)
    , m_configFolderExists(other.m_configFolderExists)
    , m_silent(other.m_silent)
    , m_networkLocation(other.m_networkLocation)
    , m_locationEmpty(other.m_locationEmpty)
{
}

CLegacyCommandOptions::~CLegacyCommandOptions() = default;

CJIntent *CLegacyCommandOptions::clone() const
{
    // Carries the state over by the copy constructor's rules. The object is not kept here, so the
    // receiver has to take ownership.
    return new CLegacyCommandOptions(*this);
}

CJIntent *CLegacyCommandOptions::newInstance() const
{
    // Takes nothing from this object: a configured executor still yields one with the
    // constructor's defaults. Ownership passes to the receiver as with clone.
    return new CLegacyCommandOptions;
}

// The shared pointer is passed by value, but the step works on the caller's own result tree.
// Whatever the step returns is handed back unchanged.
bool CLegacyCommandOptions::executeCommand(int type, JSharedPtr result, const QString &node)
{
    for (const CStepRow &row : k_steps) {
        // Type 14, for example, passes over the rows for 8, 13 and 12 and runs the fourth one.
        // Type 19 matches a row that does nothing and gives true.
        if (row.type == type)
            return row.run(*this, result, node);
    }
    // An unlisted number such as 10 ends here. The caller cannot tell this false from that of a
    // step that ran and failed.
    return false;
}

}  // namespace TarvoBinary
