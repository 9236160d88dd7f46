// Stopping processes by name and waiting until they are gone.
#include "runtime/global.h"

#include "messages/textfill.h"

namespace TarvoBinary {

namespace {

const char *const k_killCommand = "killall -q -9";
const int k_gonePasses = 10;
const int k_gonePauseMs = 2;

} // namespace

bool CGlobal::waitProcessesGone(const QStringList &names)
{
    for (int pass = 1; pass <= k_gonePasses; ++pass) {
        bool anyRunning = false;
        for (const QString &name : names) {
            if (isProcessRunning(name)) {
                anyRunning = true;
                break;
            }
        }
        if (!anyRunning)
            return true;
        waitMs(k_gonePauseMs);
    }
    return false;
}

bool CGlobal::killProcesses(const QStringList &names)
{
    // Only process names ever reach this shell command; anything else is refused whole.
    for (const QString &name : names) {
        if (!isPlainProcessName(name)) {
            TARVO_LOG(2, fillPlaceholders(QStringLiteral("Refused to stop processes named \"%1\"."), {name}));
            return false;
        }
    }
    if (!names.isEmpty()) {
        // killall ends non-zero when nothing matched; that is no failure here.
        runSystemCommand(fillPlaceholders(QStringLiteral("%1 %2"),
                                          {QLatin1String(k_killCommand), names.join(QLatin1Char(' '))}));
    }
    return waitProcessesGone(names);
}

} // namespace TarvoBinary
