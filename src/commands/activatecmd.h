#pragma once
// Activates staged components on nodes, or cancels pending activations.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CActivateCmd : public CBaseWithStatusCmd
{
public:
    CActivateCmd();
    ~CActivateCmd() override;

    void buildRequest(CSessionSettings &settings, QByteArray &body) override;

};

}  // namespace TarvoBinary
