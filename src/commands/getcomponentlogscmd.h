#pragma once
// Fetches the installation logs of components on nodes.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CGetComponentLogsCmd : public CBaseWithStatusCmd
{
public:
    CGetComponentLogsCmd();
    ~CGetComponentLogsCmd() override;

};

}  // namespace TarvoBinary
