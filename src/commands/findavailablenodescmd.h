#pragma once
// Asks the engine to discover nodes on the network.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CFindAvailableNodesCmd : public CBaseWithStatusCmd
{
public:
    CFindAvailableNodesCmd();
    ~CFindAvailableNodesCmd() override;

    QString requestUrl(const CSessionSettings &settings) override;
    // The first search-type fragment is the whole body; without one the body is empty.
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // Reads the found nodes itself and prints one line each, in place of the family's
    // readers and printer.
    void handleResponseTree(const JSharedPtr &reply) override;
};

}  // namespace TarvoBinary
