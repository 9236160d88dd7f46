#pragma once
// Removes nodes and baselines from the engine.

#include <QList>
#include <QString>

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

// One node, baseline or saved install set of a delete reply.
struct CDeleteResultRecord
{
    int code = 0;
    QString message;
    QString target;
};

class CRemoveCmd : public CBaseWithStatusCmd
{
public:
    CRemoveCmd();
    ~CRemoveCmd() override;

    QString requestUrl(const CSessionSettings &settings) override;
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // Both append; a reply without "baselines" gives its saved install sets instead.
    void parseNodes(const JSharedPtr &reply) override;
    void parseBaselines(const JSharedPtr &reply) override;
    // The baseline lines, then the node lines, each record's code reported.
    void printResult() override;

    QList<CDeleteResultRecord> m_nodeResults;
    QList<CDeleteResultRecord> m_baselineResults;
};

}  // namespace TarvoBinary
