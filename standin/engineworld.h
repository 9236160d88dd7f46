#pragma once

#include "scenario.h"
#include "taskbook.h"

#include <QByteArray>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace TarvoStandin {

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

private:
    using Handler = CCannedReply (CEngineWorld::*)(const QRegularExpressionMatch &, const QByteArray &);

    CCannedReply login(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply serviceStatus(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply sessionStatus(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply shutdown(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply taskStatus(const QRegularExpressionMatch &match, const QByteArray &body);
    CCannedReply complexCommand(const QRegularExpressionMatch &match, const QByteArray &body);

    bool knowsSession(const QString &id);

    CScenario *mp_scenario;
    QMutex m_mutex;
    QSet<QString> m_sessions;
    int m_loginCount = 0;
    CTaskBook m_tasks;
};

} // namespace TarvoStandin
