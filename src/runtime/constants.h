#pragma once

#include <QString>

// Program-wide constants. Internal linkage on purpose: every unit holds its own copies,
// built by its own static initialisation, so no unit depends on another's start-up order.
static const QString g_dashPrefix = QStringLiteral("-");
static const QString g_doubleDashPrefix = QStringLiteral("--");
