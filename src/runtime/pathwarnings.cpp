/*
 * Builds the warning lines for ignored paths and routes them by one process-wide delivery state.
 * While that state is Held, lines queue up in the order they came; logDecided switches it to
 * Logged or Printed and delivers the queue, and later lines go straight out. printHeld empties the
 * queue to the console and leaves the state as it was.
 */
#include "runtime/pathwarnings.h"

#include <QList>

#include "messages/textfill.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;

namespace {

enum class Delivery { Held, Logged, Printed };

struct HeldWarning
{
    QString text;
    bool shown;
};

struct Warnings
{
    Delivery delivery = Delivery::Held;
    QList<HeldWarning> held;
};

Warnings &warnings()
{
    static Warnings state;
    return state;
}

void deliver(const HeldWarning &warning, Delivery delivery)
{
    if (delivery == Delivery::Logged)
        TARVO_LOG(1, warning.text);
    // A logged line is printed here only when it was marked as shown; in the other states printing
    // is the sole delivery.
    if (delivery != Delivery::Logged || warning.shown)
        CGlobal::printToConsole(warning.text + QLatin1Char('\n'));
}

void addWarning(const HeldWarning &warning)
{
    Warnings &state = warnings();
    if (state.delivery != Delivery::Held) {
        deliver(warning, state.delivery);
        return;
    }
    // The text alone decides what is a duplicate, so the flag of the first entry stands. Once
    // delivery is decided, repeats are no longer filtered.
    for (const HeldWarning &held : qAsConst(state.held)) {
        if (held.text == warning.text)
            return;
    }
    state.held.append(warning);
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

QString noLongerSavedText(const QString &path, const QString &reason)
{
    return fillPlaceholders(QStringLiteral("Warning: Ignored %1: %2. The settings of this run are not saved from "
                                           "now on; those it saved before are left as they are."),
                            {path, reason});
}

void add(const QString &text)
{
    addWarning({text, false});
}

void addShown(const QString &text)
{
    addWarning({text, true});
}

void logDecided(bool logOpened)
{
    Warnings &state = warnings();
    // Set before the loop, which passes it on: deliver would print under Held and log nothing.
    state.delivery = logOpened ? Delivery::Logged : Delivery::Printed;
    for (const HeldWarning &warning : qAsConst(state.held))
        deliver(warning, state.delivery);
    state.held.clear();
}

void printHeld()
{
    Warnings &state = warnings();
    for (const HeldWarning &warning : qAsConst(state.held))
        deliver(warning, Delivery::Printed);
    state.held.clear();
}

} // namespace CPathWarnings
