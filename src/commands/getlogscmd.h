#pragma once
// Gathers the logs of this machine with the log-gathering script; needs no engine.

#include <QStringList>

#include "commands/basecommand.h"

namespace TarvoBinary {

class CGetLogsCmd : public CBaseCommand
{
public:
    CGetLogsCmd();
    ~CGetLogsCmd() override;

    void execute(CSessionSettings &settings) override;

    // "-s", then each directory that is set after its option word.
    static QStringList scriptArguments(const CSessionSettings &settings);
};

}  // namespace TarvoBinary
