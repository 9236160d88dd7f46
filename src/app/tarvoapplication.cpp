#include "app/tarvoapplication.h"

#include "datamodel/tarvobinexception.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;

TARVOApplication::TARVOApplication(int &argc, char **argv)
    : QCoreApplication(argc, argv)
{
}

TARVOApplication::~TARVOApplication() = default;

bool TARVOApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QCoreApplication::notify(receiver, event);
    } catch (const TarvoBinary::CTarvoBinException &error) {
        CGlobal::printToConsole(error.m_message + QLatin1Char('\n'));
        TARVO_LOG(2, error.m_message);
    } catch (...) {
        const QString message = QStringLiteral("Exceptions caught....\n");
        CGlobal::printToConsole(message + QLatin1Char('\n'));
        TARVO_LOG(2, message);
    }
    CGlobal::exitProcess(-1);
}
