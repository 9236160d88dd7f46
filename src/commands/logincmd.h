#pragma once
// Logs in to the engine, starting a local one when needed.

#include "commands/basewithoutstatuscmd.h"

namespace TarvoBinary {

class CLoginCmd : public CBaseWithoutStatusCmd
{
public:
    CLoginCmd();
    ~CLoginCmd() override;

    void beforeExecute(CSessionSettings &settings) override;
    void execute(CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
