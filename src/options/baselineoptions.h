#pragma once
// The "baselines" option of the node commands: baseline locations and the node
// they are meant for.

#include "options/options.h"

namespace TarvoBinary {

class CBaseLinesOption : public CBaseOption
{
public:
    CBaseLinesOption();
    ~CBaseLinesOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    bool hasBaselines() const { return !m_noBaselines; }

    bool m_noBaselines;
};

}  // namespace TarvoBinary
