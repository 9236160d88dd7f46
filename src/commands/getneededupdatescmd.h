#pragma once
// The update list of nodes: the components a baseline would update, or (the derived
// command) the versions installed now.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CGetNeededUpdatesCmd : public CBaseWithStatusCmd
{
public:
    CGetNeededUpdatesCmd();
    ~CGetNeededUpdatesCmd() override;

    // "GetUpdateList" for both commands.
    QString requestUrl(const CSessionSettings &settings) override;
};

class CGetCurrentlyInstalledVersionsCmd : public CGetNeededUpdatesCmd
{
public:
    CGetCurrentlyInstalledVersionsCmd();
    ~CGetCurrentlyInstalledVersionsCmd() override;

};

}  // namespace TarvoBinary
