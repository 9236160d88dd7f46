#pragma once
// Activates staged components on nodes, or cancels pending activations.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CActivateCmd : public CBaseWithStatusCmd
{
public:
    CActivateCmd();
    ~CActivateCmd() override;

};

}  // namespace TarvoBinary
