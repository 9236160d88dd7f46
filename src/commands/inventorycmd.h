#pragma once
// Inventories nodes and baselines.

#include "commands/baseparsenandbcmd.h"

namespace TarvoBinary {

class CInventoryCmd : public CBaseParseNAndBCmd
{
public:
    CInventoryCmd();
    ~CInventoryCmd() override;

    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // One line per node, then one per baseline; every code is reported.
    void printResult() override;

};

}  // namespace TarvoBinary
