#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include "commandplans.h"

namespace TarvoStandin {

// How every task that a command post starts runs: so many status replies with
// "command_status" 1, then one with the final status (0 finished, 2 aborted) and message.
// Scenario key "task": {"running_replies", "final_status", "final_message"}.
struct CTaskPlan
{
    int runningReplies = 0;
    int finalStatus = 0;
    QString finalMessage;

    static bool fromScenarioFolder(const QString &folder, CTaskPlan &plan, QString &error);
};

// The tasks started so far and how many status replies each has had.
class CTaskBook
{
public:
    void setPlan(const CTaskPlan &plan);
    // Per-command plans take the place of the global plan for their words.
    void setCommandPlans(const CCommandPlans *plans);
    // A new task for the named command; its id.
    QString start(const QString &command);

    struct CStatus
    {
        int commandStatus = 0;
        QString message;
        QString command; // the command that started the task; empty for an unknown task
        int poll = 0;    // how many status replies the task had before this one
        const CCommandPlan *plan = nullptr; // the command's own plan, when it has one
    };
    // The status for this poll of the task; an unknown task reads as finished.
    CStatus poll(const QString &taskId);

private:
    struct CTask
    {
        QString command;
        int polls = 0;
    };

    QMutex m_mutex;
    CTaskPlan m_plan;
    const CCommandPlans *mp_commandPlans = nullptr;
    QHash<QString, CTask> m_tasks;
    int m_next = 1;
};

} // namespace TarvoStandin
