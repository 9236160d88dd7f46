#pragma once

#include "scenario.h"
#include "taskbook.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace TarvoStandin {

class CPayloadReader;

// The stand-in's own small engine: login and sessions, the session and task checks, the
// service status, the shutdown, and a few nodes and baselines, for every request that the
// scenario does not answer itself.
class CEngineWorld
{
public:
    explicit CEngineWorld(CScenario *scenario);

    CCannedReply answer(const QString &method, const QString &path, const QByteArray &body);

    static bool isShutdownPath(const QString &path);

    void setTaskPlan(const CTaskPlan &plan) { m_tasks.setPlan(plan); }
    void setCommandPlans(const CCommandPlans *plans) { m_tasks.setCommandPlans(plans); }
    // Lets the listing words read a request that came as the payload stub.
    void setPayloadReader(const CPayloadReader *reader) { mp_payloadReader = reader; }

private:
    using Handler = CCannedReply (CEngineWorld::*)(const QRegularExpressionMatch &, const QByteArray &);

    CCannedReply login(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply serviceStatus(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply sessionStatus(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply shutdown(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply taskStatus(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply complexCommand(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply sessionAttributes(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply componentConfiguration(const QRegularExpressionMatch &match, const QByteArray &body);

    bool knowsSession(const QString &id);
    // What a status reply carries after its header: the command plan's body files, else
    // the built-in answer of a finished listing task.
    QByteArray taskData(const QString &taskId, const CTaskBook::CStatus &status);

    CScenario *mp_scenario;
    QMutex m_mutex;
    QSet<QString> m_sessions;
    int m_loginCount = 0;
    CTaskBook m_tasks;
    const CPayloadReader *mp_payloadReader = nullptr;
    QHash<QString, QByteArray> m_taskData;
};

} // namespace TarvoStandin
