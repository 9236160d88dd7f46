#pragma once
// The executor of an unattended legacy run: the record lists the parser fills, the step
// numbers and the step table. Only the state that the controller's pre-scan and run
// touch exists so far; the steps come later.
//
// Layout of the executor in src/legacy; a listing groups it under "legacyexec":
//   legacycommandoptions.{h,cpp}  this object, its step numbers, the step table
//                                 ({step number, member function}) with the dispatcher,
//                                 the registration with the intent registry, the copy
//   legacyexecrecords.cpp         the option record, the record lists, the setters and
//                                 queries the parser and the controller call
//   legacyexecpayloads.cpp        the request fragments built from the record lists
//   legacyexecexchange.cpp        the exchange every step shares: the session's base
//                                 address, the private payload file, the cipher and the
//                                 status wait, each the console's own helper reused
//   legacyexecbaselines.cpp       the baseline fragments and the add-baselines step
//   legacyexeccomponents.cpp      the component configuration and installed components steps
//   legacyexecaddnodes.cpp        the add-nodes request, its node authentication, the step
//   legacyexecattributes.cpp      the node attribute steps
//   legacyexecinventory.cpp       the node inventory step
//   legacyexecdeploy.cpp          the node deploy step
//   legacyexecnodedata.cpp        the node data step
//   legacyexecreports.cpp         the report generation step
//   legacyexecschedule.cpp        the node schedule step
//   legacyexecgroups.cpp          the group node lookup, target removal and group steps
//   legacyexecoperations.cpp      what the controller calls before those files exist; each
//                                 operation moves to its family as the family lands
//
// The controller's half lives in src/app: legacyprescan.* sets the run flags below,
// legacyrun.cpp drives the steps in their order, run.cpp runs the express-install steps,
// legacysteps.h with legacyobjectsteps.cpp is the runs' view of this object.

#include <QString>
#include <QStringList>

#include "datamodel/jintent.h"

class CSessionSettings;

namespace TarvoBinary {

class CLegacyCommandOptions
{
public:
    CLegacyCommandOptions();
    virtual ~CLegacyCommandOptions();

    CLegacyCommandOptions(const CLegacyCommandOptions &) = delete;
    CLegacyCommandOptions &operator=(const CLegacyCommandOptions &) = delete;

    // The step numbers the controller drives the executor with. They are the interface
    // with the controller and keep their gaps.
    enum LegacyCommandType {
        AddNodes = 8,
        AddBaselines = 9,
        SetNodeBaselineAttributes = 12,
        InventoryNodes = 13,
        SetNodeDeployAttributes = 14,
        DeployNodes = 15,
        GetNodesData = 16,
        GetUpdateList = 17,
        ConfigureComponents = 18,
        NoOperation = 19,
        SetGroupCredentials = 24,
        SetGroupBaselineAttributes = 25,
        InventoryGroups = 26,
        SetGroupDeployAttributes = 27,
        DeployGroups = 28,
        GenerateReports = 31,
        ScheduleNodes = 32,
    };

    // "baseline_id" of every baseline added in the run.
    QStringList m_baselineIds;
    // A node reported a scheduled deployment: the engine is left running for it.
    bool m_deploymentScheduled;
    // The "use_location" folder as the pre-scan found it; empty when none was given.
    QString m_locationPath;
    bool m_expressInstall;
    bool m_locationExists;
    // The "import_configuration" folder exists.
    bool m_configFolderExists;
    bool m_silent;
    // The location is a network share (it starts with a backslash).
    bool m_networkLocation;
    // The location folder holds no entry.
    bool m_locationEmpty;

    // ---- What the controller's runs call (src/legacy/legacyexecoperations.cpp) ----
    void setInstanceFlag(bool value);
    void setConnectionInfo(const CSessionSettings &settings);
    void setSessionId(const QString &id);
    // Runs the step of a LegacyCommandType number; true when it succeeded. Every step
    // fails, said plainly, until the steps exist.
    bool executeCommand(int type, JSharedPtr result, const QString &node);
    bool hasTarget() const;
    bool hasGroup() const;
    QStringList getGroupNodes();
    void removeTargets(const QStringList &names);

    QString m_sessionId;
    QString m_host = QStringLiteral("localhost");
    QString m_sslPort = QStringLiteral("63002");
    QString m_language;
    QString m_baseUrl;
    bool m_otherInstanceRunning = false;
};

}  // namespace TarvoBinary
