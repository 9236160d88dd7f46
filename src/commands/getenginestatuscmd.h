#pragma once
// Shows what the engine reports about itself.

#include "commands/basewithoutstatuscmd.h"

namespace TarvoBinary {

class CGetTARVOServiceStatusCmd : public CBaseWithoutStatusCmd
{
public:
    CGetTARVOServiceStatusCmd();
    ~CGetTARVOServiceStatusCmd() override;

    void execute(CSessionSettings &settings) override;
    QString requestUrl(const CSessionSettings &settings) override;
    void handleSuccessTree(const JSharedPtr &tree) override;
};

}  // namespace TarvoBinary
