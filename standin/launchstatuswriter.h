#pragma once

#include <QList>
#include <QString>

namespace TarvoStandin {

// The engine's reports through the launch-status segment, as a test asks for them.
//   TARVO_STANDIN_LAUNCH_STATUS   "DELAY:STATUS[:TEXT];..." - each record written DELAY ms
//                                 after the one before (the first after the start), or,
//                                 for the DELAY "ready", once the listener is open (an engine
//                                 that reports 0 when it is ready); TEXT is the rest of the
//                                 entry. Unset: nothing is written.
//   TARVO_STANDIN_LAUNCH_STATUS_NOTES a file to which each status is added as a line once
//                                 it is written, for a start script that returns only then.
//   TARVO_STANDIN_LISTEN_DELAY_MS pause before the listener opens (also without a scenario).
class CLaunchStatusWriter
{
public:
    struct CStep
    {
        int delayMs = 0;
        bool onceReady = false;
        int status = 0;
        QString text;
    };

    // Reads the steps; false with a reason for an entry that is no DELAY:STATUS[:TEXT].
    bool load(const QString &steps, QString &error);
    // Writes the steps one after another on a thread of their own.
    void start();
    const QList<CStep> &steps() const { return m_steps; }

    // The listener is open: the steps that wait for it go on.
    static void markReady();
    static int listenDelayMs();

private:
    QList<CStep> m_steps;
};

} // namespace TarvoStandin
