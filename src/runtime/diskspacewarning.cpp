/*
 * Turns a count of free bytes into catalogue text, choosing the unit by whole-number division.
 */
#include "runtime/diskspacewarning.h"

#include "messages/textfill.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;

QString lowDiskSpaceText(const QString &directory, unsigned long long availableBytes)
{
    const unsigned long long kilobytes = availableBytes / 1024;
    // Both divisions round down: 1048575 bytes give 1023 KB and 0 MB, so the kilobyte text is
    // used.
    const unsigned long long megabytes = kilobytes / 1024;
    if (megabytes >= 1024)
        return QString();
    if (megabytes > 0)
        return fillPlaceholders(CGlobal::g_strings.getInfo(TarvoBinary::INFO_120),
                                {directory, QString::number(megabytes)});
    return fillPlaceholders(CGlobal::g_strings.getInfo(TarvoBinary::INFO_121),
                            {directory, QString::number(kilobytes)});
}
