#pragma once
// Has the engine write reports on nodes and baselines.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CGenerateReportsCmd : public CBaseWithStatusCmd
{
public:
    CGenerateReportsCmd();
    ~CGenerateReportsCmd() override;

};

}  // namespace TarvoBinary
