#pragma once
// Removes nodes and baselines from the engine.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CRemoveCmd : public CBaseWithStatusCmd
{
public:
    CRemoveCmd();
    ~CRemoveCmd() override;

    QString requestUrl(const CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
