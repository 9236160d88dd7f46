#pragma once
// Commands that send a session-level request and then follow a node-level task, and the
// records both of them fill.

#include <QList>
#include <QString>
#include <QStringList>

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

// One node of a node-level attributes reply; setattributes fills the first four fields.
struct CNodeAttributes
{
    int code = 0;
    QString message;
    QString address;
    QString nodeId;
    bool rewrite = false;
    bool downgrade = false;
    bool force = false;
    bool firmware = false;
    bool software = false;
    bool forceFirmware = false;
    bool forceSoftware = false;
    bool ignoreWarnings = false;
    bool dryRun = false;
    bool clearVemraUpdateList = false;
    bool skipMissingCompsig = false;
    bool tpmBypass = false;
    QString rebootMessage;
    QString rebootAction;
    int rebootDelay = 0;
    QString vcenterHost;
    QString vcenterUsername;
    QString vcenterPassword;
    bool useVcenter = false;
    QStringList baselineUris;
    bool scheduled = false;
    QString scheduleDateTime;
    QString ethActivationOrder;
    QString fcActivationOrder;
    int ethActivationDelay = 0;
    int fcActivationDelay = 0;
    QString lunvarEncryptionKey;
    QString deviceList;
    QString rebootList;
    QString updateType;
    bool deviceIgnoreWarnings = false;
    bool excludeNparFw = false;
    bool saveInstallSet = false;
    QString installSetName;
    QString installSetDescription;
    bool updateExistingRecoveryset = false;
    bool vemraClearUpdateList = false;
    bool manuallyManageVemraRepository = false;
    QString switchUsername;
    QString switchPassword;
    QString switchEnable;
    QString switchbUsername;
    QString switchbPassword;
    QString switchbEnable;
    bool useVelm = false;
    bool useSnmp = false;
    bool useWbem = false;
    bool noManagement = false;
    QString type;
    int serverGeneration = 0;
    QString verbose;
    bool sshKeyfileGiven = false;
    bool useSshKeyfile = false;
    QString sshKeyfileLocation;
    QString sshKeyfilePassphrase;
    QString failedDependencyHandling;
    bool skipPrereqs = false;
    QString vemraUsername;
    QString vemraPassword;
};

// The session attributes of a getattributes session reply; the ports come from the
// settings file.
struct CSessionAttributes
{
    int m_rebootDelay = 0;
    int m_languageId = 0;
    int m_portNumber = 0;
    QString m_httpPort;
    QString m_sslPort;
    int m_autoSaveSessionTime = 0;
    bool m_useLatestAvailableUpdates = false;
    bool m_useCurrentCredentials = false;
    bool m_dryRun = false;
    bool m_autoSaveSession = false;
    bool m_skipVemraFwUpdate = false;
    QString m_reboot;
    bool m_software = false;
    bool m_firmware = false;
    bool m_rewrite = false;
    bool m_downgrade = false;
    QString m_outputFilter;
    QString m_languageSuffix;
    QString m_defaultLandingScreen;
    QString m_engineMode;
    QString m_verbosity;
    QString m_rebootMessage;
    QString m_currentMode;
    QString m_openFirewall;
    QString m_reportDir;
    QString m_logDir;
    QString m_debugLogDir;
    bool m_reserved1 = false;
    bool m_reserved2 = false;
};

// The outcome of one attributes command: whether the session reply was read, its code and
// message (setattributes), the session attributes (getattributes) and the nodes.
struct CAttributesResult
{
    bool received = false;
    int code = 0;
    QString message;
    CSessionAttributes session;
    QList<CNodeAttributes> nodes;
};

class CBaseAttributesCmd : public CBaseWithStatusCmd
{
    Q_OBJECT

public:
    CBaseAttributesCmd();
    ~CBaseAttributesCmd() override;

    void execute(CSessionSettings &settings) override;
    QString displayName() const override;
    // The final node-level reply goes to the command's reader; nothing is printed here.
    void handleResponseTree(const JSharedPtr &reply) override;
    // Keeps that the session reply came, with its header's code and message.
    void handleSessionAttributesResponse(const JSharedPtr &reply) override;

    // Added after the status family's operations.
    virtual void runAttributeRequests(CSessionSettings &settings);
    virtual QString sessionAttributesUrl(const CSessionSettings &settings);
    virtual QString nodeAttributesUrl(const CSessionSettings &settings);
    virtual void buildSessionAttributesRequest(CSessionSettings &settings, QByteArray &body);
    virtual void buildNodeAttributesRequest(CSessionSettings &settings, QByteArray &body);

    CAttributesResult m_result;
    bool m_sessionOptionGiven = false;

protected:
    // The "node" elements of a reply's "nodes", none when it has no such child.
    static JIntentList nodeElements(const JSharedPtr &reply);
    // The outcome and identity of one node element, the fields both readers fill.
    CNodeAttributes readNodeOutcome(const JSharedPtr &node) const;
};

}  // namespace TarvoBinary
