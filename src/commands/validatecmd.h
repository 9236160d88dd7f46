#pragma once
// Validates baselines.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CValidateCmd : public CBaseWithStatusCmd
{
public:
    CValidateCmd();
    ~CValidateCmd() override;

    QString requestUrl(const CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
