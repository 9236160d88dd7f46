#pragma once
// Polled commands that share the readers of node and baseline results: stage, inventory,
// deploy and add. The records are plain values; nothing points back into a reply tree.

#include <QList>
#include <QString>
#include <QStringList>

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

// One node of a stage, inventory, deploy or add reply.
struct CNodeResultRecord
{
    int code = 0;
    QString message;
    QString name;
    QString type;
    int exists = 0;
    int nodeStatusCode = 0;
    // From the node's "node_status" child.
    QString nodeState;
    QString nodePhase;
    QString statusName;
    QString nodeStatus;
    QString componentPath;
    QString warnings;
    QString statusType;
    // No reply element carries it; the deploy printer's hint is keyed on code instead.
    int detailCode = 0;
};

// One baseline of such a final reply.
struct CBaselineResultRecord
{
    int code = 0;
    QString message;
    QString uri;
    QString version;
    QString name;
    int exists = 0;
};

class CBaseParseNAndBCmd : public CBaseWithStatusCmd
{
    Q_OBJECT

public:
    CBaseParseNAndBCmd();
    ~CBaseParseNAndBCmd() override;

    QString displayName() const override;
    // Append one record per node (baseline) element; never clear, print or log.
    void parseNodes(const JSharedPtr &reply) override;
    void parseBaselines(const JSharedPtr &reply) override;

    QList<CNodeResultRecord> m_nodeResults;
    QList<CBaselineResultRecord> m_baselineResults;

protected:
    // One printed line with its log level and the code it reports.
    struct CResultLine
    {
        QString text;
        int code;
        int level;
    };
    // Stage and inventory: the "japi" root of the given options and "operation_mode";
    // error 214 for a baselines option given without a value.
    void buildOperationRequest(QByteArray &body, int operationMode) const;
    // Stage and inventory: the node failed by its state alone ("ERROR", or "IDLE" with
    // phase "Warning").
    static bool failedByState(const CNodeResultRecord &node);
    // The inventory baseline texts, which stage prints too.
    QList<CResultLine> baselineLines() const;
    // A catalogue information text filled in one pass.
    static QString infoText(InfoNumber number, const QStringList &values = QStringList());
};

}  // namespace TarvoBinary
