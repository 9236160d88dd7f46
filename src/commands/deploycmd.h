#pragma once
// Deploys components on nodes.

#include "commands/baseparsenandbcmd.h"

namespace TarvoBinary {

class CDeployCmd : public CBaseParseNAndBCmd
{
public:
    CDeployCmd();
    ~CDeployCmd() override;


    // Set when deploy was typed without any argument: every node is deployed.
    bool m_deployAll;
};

}  // namespace TarvoBinary
