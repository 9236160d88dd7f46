#pragma once
// Exports, imports or shows a baseline's component configuration.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CConfigureCmd : public CBaseWithStatusCmd
{
public:
    CConfigureCmd();
    ~CConfigureCmd() override;

    QString requestUrl(const CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
