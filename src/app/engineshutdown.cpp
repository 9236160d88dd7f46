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

// Returns the engine's own exit code once it has ended, or 0 at once, with no request sent, when
// the engine is to be kept running.
int CManager::shutdownEngine()
{
    if (m_keepEngineRunning)
        return 0;

    const QString url = CEngineAddress::sessionUrl(m_settings, QStringLiteral("/shutdown"), QStringLiteral("/Session/"));
    CHttpConnection connection(CGlobal::skipTlsVerification());
    TARVO_SAY(0, QStringLiteral("Sending Shutdown request to engine"));
    QByteArray reply;
    const int result = connection.sendPostRequest(url, QByteArray(), &reply);

    // Stays -1 unless the request succeeded, the engine is gone within the wait and its process
    // object exists; only then is a real exit code read.
    int exitCode = -1;
    if (result != CHttpConnection::Success) {
        TARVO_SAY(2, QStringLiteral("Shutdown post command failed: %1").arg(result));
    } else {
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_88));
        QElapsedTimer elapsed;
        elapsed.start();
        // The limit is tested only between waits, so the whole wait can exceed shutdownLimitMs by
        // about one shutdownCheckMs.
        while (CGlobal::isEngineRunning() && elapsed.elapsed() <= CGlobal::g_runWaits.shutdownLimitMs)
            CGlobal::waitMs(CGlobal::g_runWaits.shutdownCheckMs);
        // An engine still up after the whole wait did not shut down: that is no success.
        const bool stillRunning = CGlobal::isEngineRunning();
        if (stillRunning)
            TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_90));
        else
            TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_91));

        if (!CGlobal::g_process)
            TARVO_SAY(2, QStringLiteral("TARVO engine process handle is null"));
        else if (!stillRunning) {
            // The process list can lose the engine before QProcess has noticed its end, and
            // exitCode() is valid only after that, so this call has to come first.
            CEndOfRun::collectEngineExit();
            exitCode = CGlobal::g_process->exitCode();
        }
    }

    if (CGlobal::m_isVerboseMode) {
        // The -1 of a failed shutdown is printed here as well, looked up like a code from the
        // engine.
        TARVO_SAY(0, QStringLiteral("Exit Code for TARVO: %1").arg(exitCode));
        TARVO_SAY(0, fillPlaceholders(QStringLiteral("Exit Message for TARVO : %1"),
                                      {CJCode::returnCodeMessage(exitCode)}));
    }
    return exitCode;
}

} // namespace TarvoBinary
