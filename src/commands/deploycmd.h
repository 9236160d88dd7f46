#pragma once
// Deploys components on nodes.

#include "commands/baseparsenandbcmd.h"

namespace TarvoBinary {

class CDeployCmd : public CBaseParseNAndBCmd
{
public:
    CDeployCmd();
    ~CDeployCmd() override;

    // Also records the run mode, which decides whether the final reply's summary code
    // becomes the exit status.
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // The nodes of one status reply, numbered from 1, then the list is emptied.
    void outputProgressInfo() override;
    void printResult() override;

    // Set when deploy was typed without any argument: every node is deployed.
    bool m_deployAll;
};

}  // namespace TarvoBinary
