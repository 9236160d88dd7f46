/*
 * Starts the program: sets up directories and global state, creates the controller, parses the
 * command line, applies the settings and hands over to the controller's run. Words the first
 * parser refuses get a second chance with the legacy parser. Every way out shown here goes through
 * CGlobal::exitProcess.
 */
#include <new>

#include "app/endofrun.h"
#include "app/manager.h"
#include "app/tarvoapplication.h"
#include "common/oemdata.h"
#include "runtime/global.h"
#include "runtime/persistenceoperator.h"

using TarvoBinary::CGlobal;
using TarvoBinary::CManager;

int main(int argc, char *argv[])
{
    TARVOApplication application(argc, argv);

    CGlobal::initDirectories();
    if (CGlobal::isLegacyInstanceRunning())
        CGlobal::exitProcess(-1);
    CGlobal::init();

    // Lives to the end of the process; static so that leak checks see it as held.
    static CManager *manager = nullptr;
    try {
        manager = new CManager;
    } catch (const std::bad_alloc &) {
        TARVO_LOG(3, CGlobal::g_strings.getError(TarvoBinary::ERR_35));
        CGlobal::exitProcess(-1);
    }

    int parseResult = manager->parseCommandLine(argc, argv);
    const QString parsedMode = manager->mode();
    // The legacy parser is tried only when the first parse failed and still left a silent or
    // express-install mode. Its success clears the failure; any other result keeps the first
    // parser's code.
    if (parseResult != 0 && (parsedMode == QLatin1String("sui") || parsedMode == QLatin1String("express_install"))) {
        try {
            if (manager->parseLegacyCommandLine(argc, argv) == 0)
                parseResult = 0;
        } catch (...) {
            const QString message = QStringLiteral("Exceptions caught while parsing Legacy commands....\n");
            TARVO_SAY(2, message);
            CGlobal::exitProcess(-1);
        }
    }

    CGlobal::setAppSettings();
    // The controller looked for another copy before the log file was open.
    CGlobal::logHeldProcessTableNote();
    // This check comes before the parse result is acted on, so a failure here ends with 4004 even
    // if the command line was wrong as well.
    if (CGlobal::initFipsMode() != 0)
        CGlobal::exitProcess(4004);
    manager->applyRemoteNode();
    if (!CGlobal::g_remoteNode && manager->commandName().contains(QLatin1String("login"), Qt::CaseInsensitive)) {
        auto *oemData = new COEMData;
        const bool copied = oemData->readOEMData();
        // The outcome is stored only when an engine configuration exists to hold it.
        if (CGlobal::gp_engineConfig)
            CPersistenceOperator::saveOemDataCopied(copied);
        delete oemData;
    }
    CGlobal::setMode(manager->mode(), manager->legacyMode());
    // The exit waits until the settings and the mode are in place.
    if (parseResult != 0) {
        CGlobal::g_parseResult = -2;
        CGlobal::exitProcess(-2);
    }

    const int runResult = manager->run();
    CGlobal::exitProcess(TarvoBinary::CEndOfRun::exitCode(*manager, runResult));
}
