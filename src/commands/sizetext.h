#pragma once
// Byte and kilobyte counts as short texts: the count is divided by 1024, rounded to the
// nearest whole number with halves going up, once per unit step, until it fits the
// step's unit or the units run out. Each reader keeps its own unit texts.

#include <QString>

namespace TarvoBinary {

// Unit templates from the smallest up; %1 takes the whole number. A null entry ends
// the list, so tables of three and of four steps share one helper.
struct CSizeUnits
{
    const char *steps[5];
};

// A management processor's free repository space.
extern const CSizeUnits k_repositorySizeUnits;
// The size of an install set saved on a management processor.
extern const CSizeUnits k_installSetSizeUnits;
// An install set listed with a node's baselines.
extern const CSizeUnits k_baselineInstallSetSizeUnits;
// A node's memory, sent in kilobytes.
extern const CSizeUnits k_memorySizeUnits;

QString sizeText(qint64 count, const CSizeUnits &units);

} // namespace TarvoBinary
