#pragma once

#include <QString>
#include <QStringList>

// Fills the markers %1 .. %20 of a template in one pass: values[0] goes to every %1,
// values[1] to every %2 and so on. Text put in is never scanned again, so a value that
// itself holds "%2" arrives unchanged. A marker without a value stays as it is; as with
// QString::arg, the two-digit marker %12 wins over %1 followed by "2" when the value exists.
QString fillPlaceholders(const QString &text, const QStringList &values);
