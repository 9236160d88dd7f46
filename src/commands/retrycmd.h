#pragma once
// "retry" parses like any command but is always refused when it runs: download from
// the maker's web site is no longer offered from the command line.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CRetryCmd : public CBaseWithStatusCmd
{
public:
    CRetryCmd();
    ~CRetryCmd() override;

    void execute(CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
