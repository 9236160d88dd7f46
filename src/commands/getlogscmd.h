#pragma once
// Gathers the logs of this machine with the log-gathering script; needs no engine.

#include "commands/basecommand.h"

namespace TarvoBinary {

class CGetLogsCmd : public CBaseCommand
{
public:
    CGetLogsCmd();
    ~CGetLogsCmd() override;

    void execute(CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
