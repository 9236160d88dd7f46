#include "runtime/pathwarnings.h"

#include <QStringList>

#include "messages/textfill.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;

namespace {

enum class Delivery { Held, Logged, Printed };

struct Warnings
{
    Delivery delivery = Delivery::Held;
    QStringList held;
};

Warnings &warnings()
{
    static Warnings state;
    return state;
}

void deliver(const QString &text, Delivery delivery)
{
    if (delivery == Delivery::Logged)
        TARVO_LOG(1, text);
    else
        CGlobal::printToConsole(text + QLatin1Char('\n'));
}

} // namespace

namespace CPathWarnings {

QString ignoredText(const QString &path, const QString &reason)
{
    return fillPlaceholders(QStringLiteral("Warning: Ignored %1: %2."), {path, reason});
}

QString notSavedText(const QString &path, const QString &reason)
{
    return fillPlaceholders(
        QStringLiteral("Warning: Ignored %1: %2. The settings of this run are not saved."), {path, reason});
}

void add(const QString &text)
{
    Warnings &state = warnings();
    if (state.delivery != Delivery::Held)
        deliver(text, state.delivery);
    else if (!state.held.contains(text))
        state.held.append(text);
}

void logDecided(bool logOpened)
{
    Warnings &state = warnings();
    state.delivery = logOpened ? Delivery::Logged : Delivery::Printed;
    for (const QString &text : qAsConst(state.held))
        deliver(text, state.delivery);
    state.held.clear();
}

void printHeld()
{
    Warnings &state = warnings();
    for (const QString &text : qAsConst(state.held))
        deliver(text, Delivery::Printed);
    state.held.clear();
}

} // namespace CPathWarnings
