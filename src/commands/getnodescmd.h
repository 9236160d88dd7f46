#pragma once
// Lists the engine's nodes, briefly or in detail.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CGetNodesCmd : public CBaseWithStatusCmd
{
public:
    CGetNodesCmd();
    ~CGetNodesCmd() override;

    // "getdata" when details were asked for, else "index".
    QString requestUrl(const CSessionSettings &settings) override;

    // Set by the request builder from the details option, before the address is formed.
    bool m_detailsRequested = false;
};

}  // namespace TarvoBinary
