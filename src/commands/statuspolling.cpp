// Following an engine task: one status request per cycle, a growing wait between cycles,
// a dot per running reply, three attempts per cycle.

#include "commands/basewithstatuscmd.h"
#include "engine/engineaddress.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

const int k_statusAborted = 2;
const int k_attemptsPerCycle = 3;
const int k_retryPauseMs = 2000;
const int k_delayStepMs = 500;
// The delay grows until it passes this value, so the longest wait is 10000 ms.
const int k_delayGrowsUpTo = 9999;

} // namespace

void CBaseWithStatusCmd::pollStatus(CSessionSettings &settings)
{
    const QString taskId = m_complexId;
    const QString statusUrl =
        CEngineAddress::sessionUrl(settings, QStringLiteral("/Complex/") + CEngineAddress::segment(taskId)
                                                 + QStringLiteral("/getstatus"));
    m_progressReported = false;

    QByteArray reply;
    if (taskId.isEmpty()) {
        // One status request for the session; its engine code is tested like any other.
        if (!sendCommand(CEngineAddress::sessionUrl(settings, QStringLiteral("/getstatus")), QByteArray(), reply))
            fail(ERR_65);
        handleResponse(reply);
        return;
    }

    int delayMs = 0;
    for (;;) {
        int failures = 0;
        while (!sendCommand(statusUrl, QByteArray(), reply)) {
            TARVO_SAY(0, QStringLiteral("Failed to get response. Trying the request again."));
            CGlobal::sleepMs(k_retryPauseMs);
            if (++failures == k_attemptsPerCycle)
                fail(ERR_65);
        }
        if (!isInProgress())
            break;
        if (delayMs <= k_delayGrowsUpTo)
            delayMs += k_delayStepMs;
        CGlobal::waitMs(delayMs);
        if (m_commandStatus == k_statusAborted) {
            CGlobal::printToConsole(m_jmessage + QLatin1Char('\n'));
            fail(ERR_219);
        }
        CGlobal::printToConsole(QStringLiteral("."));
        handleStatusResponse(reply);
    }
    CGlobal::printToConsole(QStringLiteral("\n"));
    handleResponse(reply);
}

} // namespace TarvoBinary
