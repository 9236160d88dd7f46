#pragma once
// Commands that start an engine task and follow its status until it ends.

#include <functional>

#include "commands/basecommand.h"

namespace TarvoBinary {

class CBaseWithStatusCmd : public CBaseCommand
{
    Q_OBJECT

public:
    CBaseWithStatusCmd();
    ~CBaseWithStatusCmd() override;

    void execute(CSessionSettings &settings) override;
    QString displayName() const override;
    void sendRequest(CSessionSettings &settings) override;
    void handleResponseTree(const JSharedPtr &reply) override;

    // Added after the base operations.
    virtual void handleStatusResponse(const QByteArray &reply);
    // What handleStatusResponse hands its bytes' tree to, as handleResponse does.
    virtual void handleStatusTree(const JSharedPtr &reply);

    bool isInProgress() const;
    // Follows the engine task of the last reply to its end (statuspolling.cpp).
    void pollStatus(CSessionSettings &settings);
    // A body naming more than 15 nodes goes into the payload file (payloadfile.cpp).
    void preparePayload(QByteArray &body);
    bool writePayloadFile(QByteArray &body);
    static QString payloadFilePath();

    // The run mode as the deploy request builder copies it.
    QString m_runMode;
    bool m_progressReported;
    // Set when the command was typed without any argument: the request then asks for
    // every node.
    bool m_allNodes;

protected:
    // The "japi" root holding every given option's fragment under the option's first word
    // (a "top" fragment's members go into the root); the step runs for each option first
    // and may fail the build.
    JSharedPtr bodyFromGivenOptions(const std::function<void(CBaseOption *)> &step = nullptr) const;
    static QByteArray bodyText(const JSharedPtr &root);
};

}  // namespace TarvoBinary
