#pragma once
// The executor of an unattended legacy run. Only the state that the controller's
// pre-scan and run touch exists so far; the steps come later.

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

    // ---- What the controller's runs call (src/legacy/legacyrunoperations.cpp) ----
    void setInstanceFlag(bool value);
    void setConnectionInfo(const CSessionSettings &settings);
    void setSessionId(const QString &id);
    // True when the step succeeded; every step fails, said plainly, until the steps exist.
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
