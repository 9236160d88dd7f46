#pragma once
// What the handler families share: one record filed in several lists, the true/false
// test of the optional values, and the refusal forms.

#include <initializer_list>

#include "legacy/legacycommandoptions.h"

namespace TarvoBinary {

using CRecordListMember = CLegacyRecordList CLegacyCommandOptions::*;

// Each list gets its own copy, in the order given.
inline void fileRecord(CLegacyCommandOptions *executor, std::initializer_list<CRecordListMember> lists,
                       const QString &name, const QString &value)
{
    if (!executor)
        return;
    for (CRecordListMember list : lists)
        (executor->*list).append(CLegacyOptionRecord(name, value));
}

inline bool isTrueOrFalse(const QString &value)
{
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

// Prints and logs the text, then information 167 when withHelp, and ends the process.
[[noreturn]] void refuseLegacy(const QString &message, int status, bool withHelp);

}  // namespace TarvoBinary
