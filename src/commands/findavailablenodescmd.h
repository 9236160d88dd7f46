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
};

}  // namespace TarvoBinary
