// The process lines: the ps pipeline over the process list and what its listing answers, and
// the guard of the shell commands that take a process name (the process lines, killall).
#include "runtime/global.h"

#include <QRegularExpression>

#include "messages/programnames.h"
#include "messages/textfill.h"

namespace TarvoBinary {

namespace {

// Lists the command line of every process whose line mentions %1 in any case.
const char *const k_processLinesCommand =
    R"(ps -efww | grep -i %1 | grep -v grep | awk -F" " '{for(i=8;i<=NF;i++) {printf $i " "} printf "\n"}')";

} // namespace

bool CGlobal::isPlainProcessName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return plain.match(name).hasMatch();
}

bool CGlobal::listProcessLines(const QString &name, QByteArray &listing)
{
    // Process names reach a shell command; only plain program names are accepted.
    if (!isPlainProcessName(name))
        return false;
    return runShellCommand(fillPlaceholders(QLatin1String(k_processLinesCommand), {name}), listing);
}

bool CGlobal::isNameInListing(const QByteArray &listing, const QString &name)
{
    // Any line that names the program in any case counts, a viewer of a file so named too.
    const QString text = QString::fromUtf8(listing);
    return !text.isEmpty() && text.contains(name, Qt::CaseInsensitive);
}

bool CGlobal::isProcessRunning(const QString &name)
{
    if (name == QLatin1String(k_clientProgramName))
        return isOtherCopyRunning();
    QByteArray listing;
    return listProcessLines(name, listing) && isNameInListing(listing, name);
}

bool CGlobal::isEngineRunning()
{
    return isProcessRunning(QLatin1String(k_engineProgramName));
}

} // namespace TarvoBinary
