#pragma once
// Commands that one engine reply ends.

#include "commands/basecommand.h"

namespace TarvoBinary {

class CBaseWithoutStatusCmd : public CBaseCommand
{
    Q_OBJECT

public:
    CBaseWithoutStatusCmd();
    ~CBaseWithoutStatusCmd() override;

    void execute(CSessionSettings &settings) override;
    QString displayName() const override;
    void sendRequest(CSessionSettings &settings) override;
    void handleResponse(const QByteArray &reply) override;

    // Added after the base operations.
    virtual void handleSuccessResponse(const QByteArray &reply);
    virtual void handleSpecialResult(const QByteArray &reply);
    // What the two above hand their bytes' tree to, as handleResponse does.
    virtual void handleSuccessTree(const JSharedPtr &reply);
    virtual void handleSpecialTree(const JSharedPtr &reply);

protected:
    // True when the host is this machine and no engine runs here: the notice is shown
    // and the engine service commands end without a request.
    static bool noLocalEngine(const CSessionSettings &settings);
};

}  // namespace TarvoBinary
