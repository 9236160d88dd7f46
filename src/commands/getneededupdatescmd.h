#pragma once
// The update list of nodes: the components a baseline would update, or (the derived
// command) the versions installed now. Both send one request and read one reply; they
// differ only in how a node's update list is printed.

#include <QList>

#include "commands/basewithstatuscmd.h"
#include "commands/getneededupdatesrecords.h"

namespace TarvoBinary {

class CGetNeededUpdatesCmd : public CBaseWithStatusCmd
{
public:
    CGetNeededUpdatesCmd();
    ~CGetNeededUpdatesCmd() override;

    // "GetUpdateList" for both commands.
    QString requestUrl(const CSessionSettings &settings) override;
    // An empty "nodes" for the bare command, else each given fragment under its option's
    // first word.
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // The readers (getneededupdatesreader.cpp): every reply they are given appends.
    void parseNodes(const JSharedPtr &reply) override;
    void parseBaselines(const JSharedPtr &reply) override;
    // The locations, then each node with an address (getneededupdatesprinter.cpp).
    void printResult() override;

    // Added after the family's operations: one node's list, for a node whose code is 0.
    virtual void printUpdateList(const CNodeUpdateRecord &node);

    // The installation-result form of a node without baselines.
    void parseComponentResults(const JSharedPtr &node, CNodeUpdateRecord &record) const;
    // The update-list form of a node with baselines.
    void parseNodeUpdates(const JSharedPtr &node, CNodeUpdateRecord &record) const;

    QList<CNodeUpdateRecord> m_nodeUpdates;
    QList<CBaselineLocationRecord> m_baselineLocations;

protected:
    // The installation results of a node without baselines; both commands print them alike.
    void printComponentResults(const CNodeUpdateRecord &node) const;

private:
    // Code, message, node id and address: the same in both forms.
    void readNodeHeader(const JSharedPtr &node, CNodeUpdateRecord &record) const;
};

class CGetCurrentlyInstalledVersionsCmd : public CGetNeededUpdatesCmd
{
public:
    CGetCurrentlyInstalledVersionsCmd();
    ~CGetCurrentlyInstalledVersionsCmd() override;

    // Every component of every baseline, selected or not.
    void printUpdateList(const CNodeUpdateRecord &node) override;
};

}  // namespace TarvoBinary
