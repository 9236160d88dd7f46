#pragma once
// Activates staged components on nodes, or cancels pending activations.

#include <QList>
#include <QString>

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

// One node of an activate reply.
struct CActivateRecord
{
    int code = 0;
    QString message;
    QString address;
    // False when the engine reports a cancellation.
    bool activate = true;
};

class CActivateCmd : public CBaseWithStatusCmd
{
public:
    CActivateCmd();
    ~CActivateCmd() override;

    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // Appends one record per node element; never clears, prints or throws.
    void parseNodes(const JSharedPtr &reply) override;
    // One line per node, each node's code reported.
    void printResult() override;

    QList<CActivateRecord> m_nodeResults;
};

}  // namespace TarvoBinary
