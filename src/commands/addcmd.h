#pragma once
// Adds nodes and baselines to the engine.

#include "commands/baseparsenandbcmd.h"

namespace TarvoBinary {

class CAddCmd : public CBaseParseNAndBCmd
{
public:
    CAddCmd();
    ~CAddCmd() override;

};

}  // namespace TarvoBinary
