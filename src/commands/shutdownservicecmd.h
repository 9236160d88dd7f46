/*
 * Declares a command that takes its request body from the first option given and, once the engine
 * reports success, drops the saved sessions.
 */
#pragma once
// Asks the engine to shut down.

#include "commands/basewithoutstatuscmd.h"

namespace TarvoBinary {

class CShutdownServiceCmd : public CBaseWithoutStatusCmd
{
public:
    CShutdownServiceCmd();
    ~CShutdownServiceCmd() override;

    void execute(CSessionSettings &settings) override;
    QString requestUrl(const CSessionSettings &settings) override;
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    void handleSuccessTree(const JSharedPtr &tree) override;
};

}  // namespace TarvoBinary
