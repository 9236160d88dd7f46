#pragma once
// Lists the engine's baselines.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CGetBaselinesCmd : public CBaseWithStatusCmd
{
public:
    CGetBaselinesCmd();
    ~CGetBaselinesCmd() override;

    // Leaves the matched word in place for the option, which reads its own word.
    void skipOptionToken(QStringList &args, const QString &word) override;

    // The session's "index" or "getdata" address.
    QString complexUrl(const CSessionSettings &settings, const QString &name) const;
};

}  // namespace TarvoBinary
