// Runs the client's start-up up to the settings step and ends through the normal exit:
//   tarvo_settings_probe [--debuglogdir DIR] [--cleanup] [--cleanupall] [--diskspace]
//                        [--exit STATUS]
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include "runtime/global.h"

using TarvoBinary::CGlobal;

// Reads the switches first, then runs the CGlobal set-up in a fixed order and leaves through
// exitProcess with the requested status. The log directory and the clean-up flags are written to
// CGlobal after init and before setAppSettings, so the settings step already finds them. An
// unknown switch returns 2 before any set-up has run.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QString debugLogDir;
    bool cleanUp = false;
    bool cleanUpAll = false;
    bool diskSpace = false;
    int status = 0;

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        // A switch that takes a value but is the last word falls through to the unknown-argument
        // branch, so a trailing "--exit" returns 2.
        const bool hasValue = i + 1 < arguments.size();
        if (word == QLatin1String("--debuglogdir") && hasValue) {
            debugLogDir = arguments.at(++i);
        } else if (word == QLatin1String("--exit") && hasValue) {
            status = arguments.at(++i).toInt();
        } else if (word == QLatin1String("--cleanup")) {
            cleanUp = true;
        } else if (word == QLatin1String("--cleanupall")) {
            cleanUpAll = true;
        } else if (word == QLatin1String("--diskspace")) {
            diskSpace = true;
        } else {
            std::fprintf(stderr, "tarvo_settings_probe: unknown argument %s\n", qPrintable(word));
            return 2;
        }
    }

    CGlobal::initDirectories();
    CGlobal::init();
    CGlobal::g_debugLogDir = debugLogDir;
    CGlobal::g_cleanUpOnExit = cleanUp;
    CGlobal::g_cleanUpAllOnExit = cleanUpAll;
    CGlobal::setAppSettings();
    if (diskSpace)
        CGlobal::checkTempDiskSpace();
    CGlobal::exitProcess(status);
}
