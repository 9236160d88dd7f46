#pragma once
// What getnodes keeps of each node of a reply: plain values, nothing points back into
// the reply tree.

#include <QList>
#include <QString>

namespace TarvoBinary {

// One component of an install set, or one entry of the management processor's
// installation queue.
struct CComponentTask
{
    QString m_id;
    QString m_action;
    QString m_name;
    QString m_fileName;
    QString m_version;
    QString m_updatedBy;
    QString m_type;
    QString m_activates;
    QString m_waitTime;
    QString m_installedVersion;
};

// One install set saved on the node's management processor.
struct CNodeInstallSet
{
    QString m_id;
    QString m_name;
    QString m_description;
    QString m_date;
    QString m_size;
    QString m_isRecoverySet;
    QString m_uri;
    QList<CComponentTask> m_components;
};

struct CNodeInfo
{
    QString m_nodeState;
    QString m_nodePhase;
    QString m_name;
    QString m_nodeStatus;
    QString m_nodeId;
    QString m_type;
    // The node element after the reader's rewrites, root element "node".
    QString m_xml;
    QList<CNodeInstallSet> m_installSets;
    QList<CComponentTask> m_installationQueue;
};

} // namespace TarvoBinary
