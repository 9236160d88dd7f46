/*
 * Wraps Qt's event delivery so that an exception from an event handler is printed and ends the
 * process with -1 instead of passing through Qt's event loop.
 */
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
        TARVO_SAY(2, error.m_message);
    } catch (...) {
        const QString message = QStringLiteral("Exceptions caught....\n");
        TARVO_SAY(2, message);
    }
    // Only the handlers lead here, since normal delivery has already returned.
    CGlobal::exitProcess(-1);
}
