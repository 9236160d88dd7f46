#pragma once
// How a legacy step tells a text of its own: logged at the level, naming the step's own
// file, and printed only in a verbose run.

#include "runtime/global.h"

#define LEGACY_SAY_VERBOSE(executor, level, text)                                \
    do {                                                                         \
        const QString legacySaidText = (text);                                   \
        if ((executor).m_verbose)                                                \
            TarvoBinary::CGlobal::printToConsole(legacySaidText + QLatin1Char('\n')); \
        TARVO_LOG((level), legacySaidText);                                      \
    } while (0)
