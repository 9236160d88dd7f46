#pragma once
// Stages components on nodes without deploying them.

#include "commands/baseparsenandbcmd.h"

namespace TarvoBinary {

class CStageCmd : public CBaseParseNAndBCmd
{
public:
    CStageCmd();
    ~CStageCmd() override;

};

}  // namespace TarvoBinary
