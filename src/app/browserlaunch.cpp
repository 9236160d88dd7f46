// Opens the engine's user interface in the first browser that can be started.

#include "app/manager.h"

#include <QProcess>

#include "engine/logmask.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const char *const k_browsers[] = {"firefox", "mozilla", "netscape", "opera"};

} // namespace

bool CManager::launchBrowser(const QString &url)
{
    for (const char *browser : k_browsers) {
        // The address travels as the one argument, never through a shell.
        if (!QProcess::startDetached(QString::fromLatin1(browser), QStringList{url}))
            continue;
        const QString supported = CGlobal::g_strings.getInfo(INFO_85);
        CGlobal::printToConsole(fillPlaceholders(CGlobal::g_strings.getInfo(INFO_84), {url, supported})
                                + QLatin1Char('\n'));
        // The address carries the session id, which the log never holds.
        TARVO_LOG(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_84),
                                      {CLogMask::maskUrl(url), supported}));
        return true;
    }
    return false;
}

} // namespace TarvoBinary
