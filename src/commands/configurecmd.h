#pragma once
// Exports, imports or shows a baseline's component configuration.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CConfigureCmd : public CBaseWithStatusCmd
{
public:
    CConfigureCmd();
    ~CConfigureCmd() override;

    QString requestUrl(const CSessionSettings &settings) override;
    // Each action option builds its fragment just before it is read.
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
};

}  // namespace TarvoBinary
