#pragma once

#include <QList>
#include <QString>

namespace TarvoStandin {

// The engine's reports through the launch-status segment, as a test asks for them.
//   TARVO_STANDIN_LAUNCH_STATUS   "DELAY:STATUS[:TEXT];..." - each record written DELAY ms
//                                 after the one before (the first after the start); TEXT
//                                 is the rest of the entry. Unset: nothing is written.
//   TARVO_STANDIN_LISTEN_DELAY_MS pause before the listener opens (also without a scenario).
class CLaunchStatusWriter
{
public:
    struct CStep
    {
        int delayMs = 0;
        int status = 0;
        QString text;
    };

    // Reads the steps; false with a reason for an entry that is no DELAY:STATUS[:TEXT].
    bool load(const QString &steps, QString &error);
    // Writes the steps one after another on a thread of their own.
    void start();
    const QList<CStep> &steps() const { return m_steps; }

    static int listenDelayMs();

private:
    QList<CStep> m_steps;
};

} // namespace TarvoStandin
