#pragma once
// Commands that send a session-level request and then follow a node-level task.

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

class CBaseAttributesCmd : public CBaseWithStatusCmd
{
    Q_OBJECT

public:
    CBaseAttributesCmd();
    ~CBaseAttributesCmd() override;

    QString displayName() const override;

    // Added after the status family's operations.
    virtual void runAttributeRequests(CSessionSettings &settings);
    virtual QString sessionAttributesUrl(const CSessionSettings &settings);
    virtual QString nodeAttributesUrl(const CSessionSettings &settings);
    virtual void buildSessionAttributesRequest(CSessionSettings &settings, QByteArray &body);
    virtual void buildNodeAttributesRequest(CSessionSettings &settings, QByteArray &body);
};

}  // namespace TarvoBinary
