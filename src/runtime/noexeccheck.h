#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Refuses a log directory on a file system mounted without execute permission: the
// engine runs helpers from below it. Both tools run as programs with argument lists.
class CNoExecCheck
{
public:
    // Ends the process with -1 (error 273) when the directory's mount is "noexec";
    // returns in every other case, also when a tool fails or prints nothing.
    static void refuseNoExecMount(const QString &directory);

    // The mount point in the portable "df" listing: the sixth field of its second line;
    // empty when the listing is shorter.
    static QString mountPointFromDf(const QByteArray &dfOutput);
    // The lines of the "mount" listing that name the mount point as a whole word and
    // carry "noexec" in any letter case.
    static QStringList noExecMountLines(const QByteArray &mountOutput, const QString &mountPoint);
};
