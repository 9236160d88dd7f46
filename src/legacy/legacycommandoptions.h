#pragma once
// The executor of an unattended legacy run: the record lists the parser fills, the step
// numbers and the step table; any other number gives false.
//
// Layout of the executor in src/legacy; a listing groups it under "legacyexec":
//   legacycommandoptions.{h,cpp}  this object, its step numbers, the step table
//                                 ({step number, member function}) with the dispatcher,
//                                 the registration with the intent registry, the copy
//   legacyexecrecords.cpp         the option record, the record lists, the setters and
//                                 queries the parser and the controller call
//   legacyexecpayloads.cpp        the request fragments built from the record lists: the
//                                 node list and the node credential check
//   legacyexecexchange.cpp        the exchange every step shares: the session's base
//                                 address, the private payload file, the cipher and the
//                                 status wait, each the console's own helper reused, and
//                                 the command post that tells a missing answer
//   legacyexecsay.h               a step's own text: logged, printed when verbose
//   legacyexecbaselines.cpp       the baseline fragments (add-baseline payload, baselines
//                                 element, bundle placement) and the add-baselines step
//   legacyexeccomponents.cpp      the component configurations and their step, the installed
//                                 components step (getUpdateList)
//   legacyexecaddnodes.cpp        the add-nodes request, its node authentication, the step
//   legacyexecattributes.cpp      the node baseline and deploy attribute trees, the
//                                 management options, the node attribute steps
//   legacyexecinventory.cpp       the node inventory step
//   legacyexecdeploy.cpp          the node deploy payload and the node deploy step
//   legacyexecnodedata.cpp        the node data step
//   legacyexecreports.cpp         the report payload and the report generation step
//   legacyexecschedule.cpp        the node schedule step
//   legacyexecgroups.cpp          the group node lookup, target removal and group steps
//   legacyexecgrouppayloads.cpp   the group request trees from the record lists
//   legacyexecattributewalk.h     what the node and group attribute trees read alike
//
// The controller's half lives in src/app: legacyprescan.* sets the run flags below,
// legacyrun.cpp drives the steps in their order, run.cpp runs the express-install steps,
// legacysteps.h with legacyobjectsteps.cpp is the runs' view of this object.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "datamodel/jintent.h"
#include "engine/httpconnection.h"

class CSessionSettings;

namespace TarvoBinary {

// One parsed legacy option. component and data are filled only for the component
// configuration parameters of the input file, whose value stays empty.
struct CLegacyOptionRecord
{
    CLegacyOptionRecord() = default;
    CLegacyOptionRecord(const QString &recordName, const QString &recordValue)
        : name(recordName), value(recordValue)
    {
    }

    QString name;
    QString value;
    QString component;
    QString data;
};

typedef QList<CLegacyOptionRecord> CLegacyRecordList;

// A record of exactly that name is in the list (legacyexecrecords.cpp).
bool holdsRecordNamed(const CLegacyRecordList &records, const QString &name);
// Removes the first record of exactly that value, whatever its name.
void removeFirstWithValue(CLegacyRecordList &records, const QString &value);

class CLegacyCommandOptions : public CJIntentInheritor
{
public:
    CLegacyCommandOptions();
    // The copy has its own connection and its own copies of the record lists; it shares
    // the current payload and starts without component configurations, ignored errors
    // and location path.
    CLegacyCommandOptions(const CLegacyCommandOptions &other);
    ~CLegacyCommandOptions() override;
    CLegacyCommandOptions &operator=(const CLegacyCommandOptions &) = delete;

    CJIntent *clone() const override;
    CJIntent *newInstance() const override;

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

    // ---- Steps (legacycommandoptions.cpp) ----
    // Runs the step of a LegacyCommandType number; true when it succeeded. A number
    // outside the table fails and sends nothing.
    bool executeCommand(int type, JSharedPtr result, const QString &node);

    // ---- Setters and queries (legacyexecrecords.cpp) ----
    void setInstanceFlag(bool value);
    void setVerbose(bool value);
    void setIgnoreWarnings(bool value);
    void setContinueOnError(bool value);
    // Appends the engine code of a "continue_on_error" value; an unknown value adds none.
    void addIgnoredErrors(const QString &value);
    void setConnectionInfo(const CSessionSettings &settings);
    // A record named exactly "target" in the target list.
    bool hasTarget() const;
    // A record named exactly "group" in the group list.
    bool hasGroup() const;
    // Sets stageOnly when the component list holds a "stage_only" record.
    void hasStageOnly(bool &stageOnly) const;
    // The values of the target records of that name (ignoring case), in list order.
    QStringList targetValues(const QString &name) const;

    // ---- The engine exchange (legacyexecexchange.cpp) ----
    // Stores the id and forms m_baseUrl from the host and port as they are now.
    void setSessionId(const QString &id);
    // Writes the payload, enciphered inside a "CJIntent" root, into a new private file at
    // path and sets body to the stub naming its key: 0; 4 (body unchanged) on any failure.
    int writePayloadFile(const JSharedPtr &payload, const QString &path, QByteArray &body);
    // Prints and logs a transfer's result with the caller's text; true only for success.
    // After a successful transfer the text is the engine's refusal: printed when verbose,
    // logged at ERROR, or at INFO when the step goes on all the same (stepFails false).
    bool reportHttpError(int result, const QString &text, bool stepFails = true);
    // Polls the task of m_complexId until "command_status" is 0 and gives its last reply;
    // ends the process when the engine stops answering. An empty or unreadable status
    // reply counts as a failed poll.
    JSharedPtr waitForCommandStatus(bool reportQueuedTasks);
    // The engine-liveness counts of one status poll loop.
    struct CFailedPolls
    {
        // Failed polls since the last answered one, with the engine process running.
        int withEngineUp = 0;
        // Failed polls with the engine process gone, over the whole loop.
        int withEngineDown = 0;
    };
    // What a status poll without a status got: no reply, or one that could not be read.
    enum class PollFailure { TransferFailed, ReplyUnreadable };
    // One status poll that got no status: ends the process once the engine is taken for
    // gone, else counts it, waiting first when the engine process is gone. Both kinds count
    // alike; the texts say what this poll got.
    static void countFailedPoll(CFailedPolls &failures, PollFailure failure = PollFailure::TransferFailed);
    // Ends the process when the engine service is gone.
    void checkServiceRunning();
    // Takes the first record of the node out of the report and component lists; an empty
    // node text takes none.
    void dropTarget(const QString &node);
    // Writes m_payload into the payload file and posts its stub to the command word; see
    // postCommand. Null, writeFailure told, when the file cannot be written.
    JSharedPtr postPayloadCommand(const QString &word, const QString &writeFailure, const QString &refusal,
                                  int &transfer);
    // Posts the body; the reply tree, or null once the missing answer was told: a failed
    // transfer through reportHttpError with the refusal (%1 empty), an empty or
    // unreadable answer with warning 5.
    JSharedPtr postCommand(const QString &url, const QByteArray &body, const QString &refusal, int &transfer);
    // The "node" entries of a final status's "nodes" child, one alone read as a list of
    // one; false when there is no such child tree.
    static bool statusNodes(const JSharedPtr &status, JIntentList &nodes);
    // The accepted command's task waited for: its final status when that ended with "jcode"
    // 0. Null once told: a refused reply through reportHttpError with the refusal (%1 the
    // reply's "jmessage"), a missing or failed final status with noStatus (verbose).
    JSharedPtr waitForAcceptedTask(const JSharedPtr &reply, int transfer, const QString &refusal,
                                   const QString &noStatus);
    // The pause after every status poll, and the question whether the engine service
    // runs; tests shorten the one and answer the other.
    static int g_statusPollWaitMs;
    static bool (*gp_serviceRunning)();

    // ---- Request trees from the record lists; they change nothing and send nothing ----
    // (legacyexecpayloads.cpp) One "node" per "target" of the component list; never null.
    JSharedPtr buildNodeList() const;
    // A local node without any credentials is set to the current ones; gives credentials.
    JSharedPtr checkNodeCredentials(const JSharedPtr &node, const JSharedPtr &credentials) const;
    // (legacyexecattributes.cpp)
    JSharedPtr buildNodeBaselineAttributes() const;
    // Adds the deploy record at index to the target's "os_management_options"; a
    // combination with "no_mgmt" throws CTarvoBinException 216.
    void addOsManagementOption(const JSharedPtr &target, const JSharedPtr &fragment, int index) const;
    // Null unless a record worth sending was met.
    JSharedPtr buildNodeAttributes() const;
    bool hasComponentsWithoutBundle() const;
    // (legacyexecdeploy.cpp)
    JSharedPtr buildNodeDeployPayload() const;
    // (legacyexeccomponents.cpp) Refills m_componentConfigurations.
    void buildComponentConfigurations();
    // (legacyexecbaselines.cpp)
    JSharedPtr buildAddBaselinePayload() const;
    // Ends the process with -1 when a named bundle is in no location.
    JSharedPtr buildBaselineList() const;
    void findBundle(const QStringList &locations, const QStringList &bundles,
                    QHash<QString, QString> &bundleMap) const;
    // (legacyexecaddnodes.cpp)
    JSharedPtr buildNodesPayload() const;
    // (legacyexecreports.cpp) The "generatereports" request: the chosen report kinds, their
    // nodes, the added baselines for the inventory report, the format and the components.
    JSharedPtr buildReportPayload(const QString &format) const;

    // ---- The steps, each in its family file ----
    bool addBaselines();
    // mode "express_install" reports no nodes.
    bool addNodes(const QString &mode);
    bool runComponentConfiguration();
    void configureComponents();
    // The baseline and inventory attributes (true) or the deployment attributes (false).
    bool setNodeAttributes(bool baselineAttributes);
    bool inventoryNodes();
    bool deployNodes();
    bool getNodesData();
    bool getUpdateList();
    // (legacyexecreports.cpp) The run's result tree is handed in and left as it is.
    bool generateReports(JSharedPtr result);
    // One block per entry of that kind in the report set, printed whether verbose or not.
    void printReportLocations(const QString &kind, const JSharedPtr &reportSet, const QString &printedName);
    // (legacyexecschedule.cpp)
    bool scheduleNodes();

    // ---- The group family: its trees (legacyexecgrouppayloads.cpp), its steps, lookup
    //      and removals (legacyexecgroups.cpp). No legacy parse files a "group" record. ----
    // The "groups" fragments. The credentials give null without a complete triple, the
    // deploy attributes when no attribute is set; the others are never null.
    JSharedPtr buildGroupList() const;
    JSharedPtr buildGroupDeployPayload() const;
    JSharedPtr buildGroupCredentials() const;
    JSharedPtr buildGroupBaselineAttributes() const;
    JSharedPtr buildGroupAttributes() const;
    // The inventory's groups, each with the run's baselines when the group list names a
    // location.
    JSharedPtr buildGroupBaselines() const;
    bool inventoryGroups();
    // The credentials (whatever baseline says), the baseline or the deploy attributes.
    bool setGroupAttributes(bool credentials, bool baseline);
    bool deployGroups();
    // Takes the first group list record of that value out.
    void dropGroup(const QString &name);
    // The names of the nodes in the named groups, each once; empty, and nothing sent,
    // without a group record, and empty after any failure.
    QStringList getGroupNodes();
    // Takes every record whose value is one of the names out of the target, report and
    // component lists.
    void removeTargets(const QStringList &names);

    // ---- Members, in their fixed order ----
    QString m_sessionId;
    // "complex_id" of the current step's task.
    QString m_complexId;
    JSharedPtr m_payload;
    JIntentList m_componentConfigurations;
    // Built before main for the registered prototype: it makes its transfer handle on
    // its first request, and reads the verification setting there too.
    CHttpConnection m_connection;
    QString m_host;
    QString m_sslPort;
    QString m_baseUrl;
    bool m_verbose;
    bool m_ignoreWarnings;
    // The run goes on with the other nodes after a node fails.
    bool m_continueOnError;
    QList<int> m_ignoredErrors;
    // "baseline_id" and "location_id" of every baseline added in the run, in step.
    QStringList m_baselineIds;
    QStringList m_locationIds;
    bool m_otherInstanceRunning;
    // A node reported a scheduled deployment: the engine is left running for it.
    bool m_deploymentScheduled;
    CLegacyRecordList m_baselineOptions;
    CLegacyRecordList m_targetOptions;
    CLegacyRecordList m_deployOptions;
    CLegacyRecordList m_componentOptions;
    CLegacyRecordList m_reportOptions;
    CLegacyRecordList m_groupOptions;
    CLegacyRecordList m_componentConfigOptions;
    // The "use_location" folder as the pre-scan found it; empty when none was given.
    QString m_locationPath;
    // The pre-scan chose the "express_install" mode.
    bool m_expressInstall;
    bool m_locationExists;
    // The "import_configuration" folder exists.
    bool m_configFolderExists;
    bool m_silent;
    // The location is a network share (it starts with a backslash).
    bool m_networkLocation;
    // The location folder holds no entry.
    bool m_locationEmpty;
};

}  // namespace TarvoBinary
