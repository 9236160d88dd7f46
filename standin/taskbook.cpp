/*
 * Simulates the engine's tasks without running anything: start() files a task under a new id, and
 * only polls move it forward. poll() compares the replies already given with the plan, where a
 * command's own plan wins over the global one. One mutex guards the plans, the tasks and the id
 * counter, since requests may arrive on several threads.
 */
#include "taskbook.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace TarvoStandin {

bool CTaskPlan::fromScenarioFolder(const QString &folder, CTaskPlan &plan, QString &error)
{
    QFile file(folder + QStringLiteral("/scenario.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(file.fileName());
        return false;
    }
    // Each step yields an empty object when its part is missing or is not JSON, so a scenario
    // without "task" passes with 0 running replies, status 0 and no message.
    const QJsonObject task = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("task")).toObject();
    plan.runningReplies = task.value(QStringLiteral("running_replies")).toInt(0);
    plan.finalStatus = task.value(QStringLiteral("final_status")).toInt(0);
    plan.finalMessage = task.value(QStringLiteral("final_message")).toString();
    if (plan.runningReplies < 0 || (plan.finalStatus != 0 && plan.finalStatus != 2)) {
        error = QStringLiteral("task: running_replies must be 0 or more and final_status 0 or 2");
        return false;
    }
    return true;
}

void CTaskBook::setPlan(const CTaskPlan &plan)
{
    QMutexLocker lock(&m_mutex);
    m_plan = plan;
}

// Only the pointer is kept, and poll() hands out pointers to single plans, so the plans must
// outlive the book and its statuses.
void CTaskBook::setCommandPlans(const CCommandPlans *plans)
{
    QMutexLocker lock(&m_mutex);
    mp_commandPlans = plans;
}

QString CTaskBook::start(const QString &command)
{
    QMutexLocker lock(&m_mutex);
    const QString id = QStringLiteral("task%1").arg(m_next++);
    m_tasks.insert(id, CTask{command, 0});
    return id;
}

CTaskBook::CStatus CTaskBook::poll(const QString &taskId)
{
    QMutexLocker lock(&m_mutex);
    CStatus status;
    // Ids are created in lower case, so "TASK1" finds "task1".
    const auto it = m_tasks.find(taskId.toLower());
    if (it == m_tasks.end()) {
        status.message = QStringLiteral("Success.");
        return status;
    }
    status.command = it->command;
    status.poll = it->polls;
    status.plan = mp_commandPlans ? mp_commandPlans->find(it->command) : nullptr;
    const int runningReplies = status.plan ? status.plan->runningReplies : m_plan.runningReplies;
    const int finalStatus = status.plan ? status.plan->finalStatus : m_plan.finalStatus;
    const QString finalMessage = status.plan ? status.plan->finalMessage : m_plan.finalMessage;
    // With 2 running replies, polls 0 and 1 report running and poll 2 the final status, which
    // further polls repeat.
    if (it->polls++ < runningReplies) {
        status.commandStatus = 1;
        status.message = QStringLiteral("Task is running.");
        return status;
    }
    status.commandStatus = finalStatus;
    status.message = !finalMessage.isEmpty() ? finalMessage
                     : finalStatus == 2      ? QStringLiteral("Task aborted.")
                                             : QStringLiteral("Success.");
    return status;
}

} // namespace TarvoStandin
