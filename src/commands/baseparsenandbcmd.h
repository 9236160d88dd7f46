#pragma once
// Polled commands that share the readers of node and baseline results.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CBaseParseNAndBCmd : public CBaseWithStatusCmd
{
    Q_OBJECT

public:
    CBaseParseNAndBCmd();
    ~CBaseParseNAndBCmd() override;

    QString displayName() const override;
};

}  // namespace TarvoBinary
