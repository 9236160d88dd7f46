#pragma once
// Fetches the installation logs of components on nodes.

#include <QList>
#include <QPair>
#include <QString>

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

// One node of a component-log reply.
struct CNodeLogRecord
{
    int code = 0;
    QString message;
    QString address;
    QString nodeId;
    // (component id, log) of every component that sent a log, in reply order.
    QList<QPair<QString, QString>> componentLogs;
};

class CGetComponentLogsCmd : public CBaseWithStatusCmd
{
public:
    CGetComponentLogsCmd();
    ~CGetComponentLogsCmd() override;

    // An empty "nodes" for the bare command, else each given fragment under its option's
    // first word.
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // Every reply it is given appends, status replies included.
    void parseNodes(const JSharedPtr &reply) override;
    // Each node numbered, its logs or its failure; every node's code reaches the exit status.
    void printResult() override;

    QList<CNodeLogRecord> m_nodeLogs;
};

}  // namespace TarvoBinary
