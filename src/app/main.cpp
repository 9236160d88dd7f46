#include <QCoreApplication>

#include <cstdio>

#include "runtime/global.h"

using TarvoBinary::CGlobal;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);

    CGlobal::initDirectories();
    if (CGlobal::isLegacyInstanceRunning())
        CGlobal::exitProcess(-1);
    CGlobal::init();

    // The controller and its command-line parse come later; the temp directory, settings
    // file, log file and FIPS mode are set up as they will be after the parse.
    CGlobal::setAppSettings();
    const int fipsResult = CGlobal::initFipsMode();
    if (fipsResult != 0)
        CGlobal::exitProcess(fipsResult);
    CGlobal::setMode(QString(), QString());

    // The controller (command-line parse and run) is not part of the program yet.
    std::fputs("tarvo_bin_x64: commands are not available in this build\n", stderr);
    CGlobal::exitProcess(-1);
}
