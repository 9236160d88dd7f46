#include "runtime/global.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "messages/textfill.h"
#include "runtime/pathwarnings.h"
#include "runtime/persistenceoperator.h"

namespace TarvoBinary {

void CGlobal::exitProcess(int status)
{
    TARVO_LOG(0, fillPlaceholders(QStringLiteral("Exit Code for TARVO: %1"),
                                  {QString::number(status)}));
    cleanUp();
    cleanTempOnExit();
    std::exit(status);
}

void CGlobal::cleanUp()
{
    TARVO_LOG(3, QStringLiteral("CGlobal::cleanUp"));
    // Closing the settings writes their pending changes to the settings file.
    CPersistenceOperator::closeSettings();
    // A run that ends before its log was decided still names what it refused.
    CPathWarnings::printHeld();
    // Closes the log file, so that the temp clean-up can remove it.
    delete gp_logger;
    gp_logger = nullptr;
    cleanUpTransferLibrary();
    detachSharedMemory();
}

void CGlobal::cleanTempOnExit()
{
    // Before setAppSettings has finished the temp directory may still be the base the
    // user named (or /var/tmp itself); emptying that would destroy foreign files.
    if (!g_appSettingsDone)
        return;
    if ((g_cleanUpAllOnExit || g_cleanUpOnExit) && g_parseResult != -2)
        cleanDirectory(g_binaryTmpDir);
}

void CGlobal::updateConsoleReturnCode(int result)
{
    const int code = (result >= -3 && result <= 19) ? g_consoleReturnCodeTable[result + 3] : -4;
    if (code < g_consoleReturnCode)
        g_consoleReturnCode = code;
}

void CGlobal::waitMs(int milliseconds)
{
    // Without an application object no timer can fire, so an event loop would never end.
    if (!QCoreApplication::instance()) {
        sleepMs(milliseconds);
        return;
    }
    // A coarse timer may fire up to 5% early; a pause is never shorter than asked.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void CGlobal::sleepMs(int milliseconds)
{
    timespec pause{};
    pause.tv_sec = milliseconds / 1000;
    pause.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        // interrupted by a signal: sleep the rest
    }
}

bool CGlobal::runSystemCommand(QString commandLine)
{
    const int status = std::system(commandLine.toLatin1().constData());
    if (status == 0)
        return true;
    TARVO_LOG(1, fillPlaceholders(g_strings.getWarning(WARN_8), {commandLine}));
    return false;
}

} // namespace TarvoBinary
