// Runs the client's start-up up to the branding step and that step, then exits with 0 when
// branding data was applied and 1 otherwise. Copied into a case's bin directory, so that
// the application directory is the case's own.

#include <QCoreApplication>

#include "common/oemdata.h"
#include "runtime/global.h"
#include "runtime/persistenceoperator.h"

using TarvoBinary::CGlobal;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    CGlobal::initDirectories();
    CGlobal::init();
    CGlobal::setAppSettings();

    auto *oemData = new COEMData;
    const bool copied = oemData->readOEMData();
    if (CGlobal::gp_engineConfig != nullptr)
        CPersistenceOperator::saveOemDataCopied(copied);
    delete oemData;
    CGlobal::exitProcess(copied ? 0 : 1);
}
