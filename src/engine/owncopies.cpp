// Whether a copy of this client other than the calling one runs. The process table decides
// wherever it can be read: a process is a copy when its program is this client, so neither a
// wrapper that names the client on its line (timeout, strace, sudo, a site's script that
// runs the client without exec) nor a viewer of a file so named counts, while a copy started
// through a link of another name, symbolic or hard, or one whose file was renamed aside while
// it runs does. Only where the table cannot be read do the process lines decide.
#include "runtime/global.h"

#include <QRegularExpression>

#include "messages/programnames.h"
#include "messages/textfill.h"

namespace TarvoBinary {

namespace {

const char *const k_unreadTableNote =
    "Could not read the process table in /proc; copies of %1 that ps cannot list either are not counted.";
const char *const k_hiddenTableNote =
    "The process table in /proc hides other users' processes; copies of %1 that other users run are not "
    "counted.";

// The controller looks before the log file is open; the note then waits for it.
QString g_heldTableNote;

void noteProcessTable(const char *note)
{
    const QString text = fillPlaceholders(QLatin1String(note), {QLatin1String(k_clientProgramName)});
    if (CGlobal::g_gLogFilepath.isEmpty()) {
        g_heldTableNote = text;
        return;
    }
    TARVO_LOG(1, text);
}

} // namespace

bool CGlobal::isOtherCopyRunning(ProgramCounter otherProcessesOf, ProcessLister listProcesses,
                                 HiddenCheck othersHidden)
{
    const QString name = QLatin1String(k_clientProgramName);
    const int others = otherProcessesOf(name);
    if (others >= 0) {
        if (othersHidden())
            noteProcessTable(k_hiddenTableNote);
        return others > 0;
    }
    noteProcessTable(k_unreadTableNote);
    QByteArray listing;
    return listProcesses(name, listing) && isOtherCopyListed(listing);
}

bool CGlobal::isOtherCopyListed(const QByteArray &listing)
{
    // Our own copy is listed too; only a second copy counts. A line whose first word is this
    // program, by name or by path, is a copy; a wrapper that started one (sudo, su, timeout,
    // strace) is listed again on a line of its own, and so is any other mention of the name.
    // A copy under a folder whose name holds a blank, or started through a link of another
    // name, is not seen this way.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString name = QLatin1String(k_clientProgramName);
    const QString ownPathEnd = QLatin1Char('/') + name;
    int copies = 0;
    for (const QString &line : QString::fromUtf8(listing).split(QLatin1Char('\n'))) {
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        if (!words.isEmpty() && (words.first() == name || words.first().endsWith(ownPathEnd)))
            ++copies;
    }
    return copies > 1;
}

void CGlobal::logHeldProcessTableNote()
{
    if (g_heldTableNote.isEmpty())
        return;
    const QString text = g_heldTableNote;
    g_heldTableNote.clear();
    TARVO_LOG(1, text);
}

} // namespace TarvoBinary
