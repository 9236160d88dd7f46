#pragma once
// What getnodes keeps of each node of a reply: plain values, nothing points back into
// the reply tree.

#include <QList>
#include <QString>
#include <QVector>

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

// One element of a node as the detail rows show it, as the node's XML text reads back: a
// value row, a header row over the elements inside it (in the order they are written), or
// no row at all (no content, white space only, a comment).
struct CDetailElement
{
    enum Row { NoRow, ValueRow, HeaderRow };
    QString m_name;
    Row m_row = NoRow;
    QString m_value;
    QVector<CDetailElement> m_children;
};

struct CNodeInfo
{
    QString m_nodeState;
    QString m_nodePhase;
    QString m_name;
    QString m_nodeStatus;
    QString m_nodeId;
    QString m_type;
    // The node element after the reader's rewrites, root element "node", for a node whose
    // detail rows the reader could not take from the tree itself; the printer then reads it.
    QString m_xml;
    // The node's elements as the detail rows show them, when the reader could take them from
    // the tree itself.
    QVector<CDetailElement> m_details;
    bool m_detailsKept = false;
    QList<CNodeInstallSet> m_installSets;
    QList<CComponentTask> m_installationQueue;
};

} // namespace TarvoBinary
