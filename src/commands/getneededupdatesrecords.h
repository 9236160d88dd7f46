#pragma once
// What the update-list commands keep of a reply: plain values, nothing points back into
// the reply tree.

#include <QList>
#include <QString>

#include "commands/reboottext.h"

namespace TarvoBinary {

// One component of a baseline as it applies to the node.
struct CUpdateComponent
{
    bool m_isSelectable = false;
    bool m_hasFailedDependencies = false;
    bool m_selected = false;
    bool m_isForcible = false;
    QString m_sigFilePresent;
    QString m_rebootRequired; // "Yes" or "No"
    QString m_fileName;
    QString m_productType;
    QString m_productSubtype;
    QString m_installedVersion;
    QString m_availableVersion;
    QString m_criticality;
    QString m_componentId;
    QString m_name;
    QString m_activeVersion;
    QString m_installableStatus;
    QString m_isForced; // "Yes" or "No"
    QList<CUpdateRebootDetail> m_rebootDetails;
};

// One baseline the engine evaluated for the node.
struct CUpdateBaseline
{
    QString m_updatedAt;
    QString m_version;
    QString m_releaseDay;
    QString m_url;
    QString m_name;
    QString m_id;
    QString m_locationId;
    int m_size = 0;
    int m_missingComponentCount = 0;
    int m_componentCount = 0;
    QList<CUpdateComponent> m_components;
};

// One component of a node's installation results (a node without baselines).
struct CComponentResultRecord
{
    QString rebootRequired; // "Yes" or "No"
    QString fileName;
    QString newVersion;
    QString originalVersion;
    QString installationResult;
    QString componentId;
    QString name;
    QString installationReturnCode;
};

// One baseline location listed at the reply's top level.
struct CBaselineLocationRecord
{
    QString uri;
    QString locationId;
};

// One node of the reply, in either form: with baselines (the update list) or with
// installation results.
struct CNodeUpdateRecord
{
    bool hasBaselines = false;
    int code = 0;
    QString message;
    QString address;
    QString nodeId;
    QString rebootMessage;
    QString rebootAction;
    int rebootDelay = 0;
    QList<CUpdateBaseline> baselines;
    QList<CComponentResultRecord> componentResults;
};

} // namespace TarvoBinary
