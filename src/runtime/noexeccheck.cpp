/*
 * Ends the process when a directory lies on a mount that is listed as noexec. The output of df
 * gives the directory's mount point, which then selects lines from the output of mount. If either
 * program fails or no line matches, the check returns quietly and the caller goes on.
 */
#include "runtime/noexeccheck.h"

#include <QRegularExpression>

#include "messages/textfill.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;

QString CNoExecCheck::mountPointFromDf(const QByteArray &dfOutput)
{
    const QStringList lines = QString::fromLocal8Bit(dfOutput).split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return QString();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // With -P each file system keeps to one row below the heading, so "tmpfs 100 0 100 0% /tmp"
    // yields "/tmp" as field 5.
    const QStringList fields = lines.at(1).split(blanks, Qt::SkipEmptyParts);
    return fields.size() >= 6 ? fields.at(5) : QString();
}

QStringList CNoExecCheck::noExecMountLines(const QByteArray &mountOutput, const QString &mountPoint)
{
    QStringList kept;
    // An unreadable df row arrives here as an empty mount point and so refuses nothing.
    if (mountPoint.isEmpty())
        return kept;
    // Blanks or line ends must surround the path, so "/tmp" matches neither "/var/tmp" nor
    // "/tmp/x"; escaping keeps a dot in it literal.
    const QRegularExpression wholeWord(QStringLiteral("(^|\\s)") + QRegularExpression::escape(mountPoint)
                                       + QStringLiteral("(\\s|$)"));
    const QStringList lines = QString::fromLocal8Bit(mountOutput).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("noexec"), Qt::CaseInsensitive) && wholeWord.match(line).hasMatch())
            kept.append(line);
    }
    return kept;
}

void CNoExecCheck::refuseNoExecMount(const QString &directory)
{
    QByteArray dfOutput;
    // "--" keeps a directory that begins with "-" from being read as an option.
    if (!CGlobal::runProgram(QStringLiteral("df"), {QStringLiteral("-P"), QStringLiteral("--"), directory},
                             dfOutput)
        || dfOutput.isEmpty())
        return;
    const QString mountPoint = mountPointFromDf(dfOutput);
    // A directory on the root file system is accepted without running mount.
    if (mountPoint == QLatin1String("/"))
        return;

    QByteArray mountOutput;
    if (!CGlobal::runProgram(QStringLiteral("mount"), {}, mountOutput))
        return;
    const QStringList lines = noExecMountLines(mountOutput, mountPoint);
    if (lines.isEmpty())
        return;

    CGlobal::printToConsole(QStringLiteral("Mount output:\"") + lines.join(QLatin1Char('\n'))
                            + QStringLiteral("\"\n"));
    const QString error = fillPlaceholders(CGlobal::g_strings.getError(TarvoBinary::ERR_273), {directory});
    TARVO_SAY(2, error);
    CGlobal::exitProcess(-1);
}
