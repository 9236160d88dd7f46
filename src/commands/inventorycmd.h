#pragma once
// Inventories nodes and baselines.

#include "commands/baseparsenandbcmd.h"

namespace TarvoBinary {

class CInventoryCmd : public CBaseParseNAndBCmd
{
public:
    CInventoryCmd();
    ~CInventoryCmd() override;

};

}  // namespace TarvoBinary
