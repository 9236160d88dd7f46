#pragma once
// Stages components on nodes without deploying them.

#include "commands/baseparsenandbcmd.h"

namespace TarvoBinary {

class CStageCmd : public CBaseParseNAndBCmd
{
public:
    CStageCmd();
    ~CStageCmd() override;

    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // One line per node, then one per baseline; every code is reported.
    void printResult() override;

};

}  // namespace TarvoBinary
