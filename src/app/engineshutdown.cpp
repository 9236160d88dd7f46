// Asks the engine to end at the close of an unattended run and waits until it has.

#include "app/manager.h"

#include <QElapsedTimer>
#include <QProcess>

#include "app/endofrun.h"
#include "datamodel/jcode.h"
#include "engine/engineaddress.h"
#include "engine/httpconnection.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const char *const k_engineProcessName = "tarvo_service_x64";

void say(int level, const QString &text)
{
    CGlobal::printToConsole(text + QLatin1Char('\n'));
    TARVO_LOG(level, text);
}

} // namespace

int CManager::shutdownEngine()
{
    if (m_keepEngineRunning)
        return 0;

    const QString url = CEngineAddress::sessionUrl(m_settings, QStringLiteral("/shutdown"), QStringLiteral("/Session/"));
    CHttpConnection connection(CGlobal::skipTlsVerification());
    say(0, QStringLiteral("Sending Shutdown request to engine"));
    QByteArray reply;
    const int result = connection.sendPostRequest(url, QByteArray(), &reply);

    int exitCode = -1;
    if (result != CHttpConnection::Success) {
        say(2, QStringLiteral("Shutdown post command failed: %1").arg(result));
    } else {
        say(0, CGlobal::g_strings.getInfo(INFO_88));
        const QString engine = QString::fromLatin1(k_engineProcessName);
        QElapsedTimer elapsed;
        elapsed.start();
        while (CGlobal::isProcessRunning(engine) && elapsed.elapsed() <= CGlobal::g_runWaits.shutdownLimitMs)
            CGlobal::waitMs(CGlobal::g_runWaits.shutdownCheckMs);
        // An engine still up after the whole wait did not shut down: that is no success.
        const bool stillRunning = CGlobal::isProcessRunning(engine);
        if (stillRunning)
            say(0, CGlobal::g_strings.getInfo(INFO_90));
        else
            say(0, CGlobal::g_strings.getInfo(INFO_91));

        if (!CGlobal::g_process)
            say(2, QStringLiteral("TARVO engine process handle is null"));
        else if (!stillRunning) {
            CEndOfRun::collectEngineExit();
            exitCode = CGlobal::g_process->exitCode();
        }
    }

    if (CGlobal::m_isVerboseMode) {
        say(0, QStringLiteral("Exit Code for TARVO: %1").arg(exitCode));
        say(0, fillPlaceholders(QStringLiteral("Exit Message for TARVO : %1"),
                                {CJCode::returnCodeMessage(exitCode)}));
    }
    return exitCode;
}

} // namespace TarvoBinary
