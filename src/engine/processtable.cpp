// The program the system keeps for each process, read from /proc: what a process runs,
// whatever its command line says and whatever it was started through.
#include "runtime/global.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <unistd.h>

namespace TarvoBinary {

namespace {

QByteArray readProcFile(const QString &path, qint64 most)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(most);
}

// The links of /proc are read as the system keeps them: a process of another user gives
// no target (unless this client is root), nor does a kernel thread.
bool readLink(const QString &path, QByteArray &target)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    if (length <= 0)
        return false;
    target = QByteArray(buffer, static_cast<int>(length));
    return true;
}

bool isPidEntry(const QString &entry)
{
    if (entry.isEmpty())
        return false;
    for (const QChar c : entry) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A zombie (or a process being removed) runs nothing any more. Its state letter follows the
// process name in stat, and the name may itself hold blanks and ")". A process inside execve
// also shows an empty command line for a moment, so that tells nothing.
bool isAlive(const QString &processDir)
{
    const QByteArray stat = readProcFile(processDir + QStringLiteral("/stat"), 1024);
    const int nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0 || nameEnd + 2 >= stat.size())
        return false;
    const char state = stat.at(nameEnd + 2);
    return state != 'Z' && state != 'X';
}

// The file name of the process's executable, without the mark of a file replaced while it
// runs; where that link is closed, the process name (what it was started as, cut to 15
// bytes), which a script shares with its file although its program is the shell.
QString programOf(const QString &processDir)
{
    QByteArray executable;
    if (readLink(processDir + QStringLiteral("/exe"), executable)) {
        static const QByteArray deleted(" (deleted)");
        if (executable.endsWith(deleted))
            executable.chop(deleted.size());
        return QFileInfo(QFile::decodeName(executable)).fileName();
    }
    return QString::fromUtf8(readProcFile(processDir + QStringLiteral("/comm"), 64)).trimmed();
}

} // namespace

int CGlobal::countOtherProcessesOf(const QString &name)
{
    return countOtherProcessesIn(QStringLiteral("/proc"), name);
}

int CGlobal::countOtherProcessesIn(const QString &procRoot, const QString &name)
{
    // The calling process as this /proc numbers it: in a /proc of another pid namespace that
    // is not the number the process knows itself by.
    QByteArray self;
    if (!readLink(procRoot + QStringLiteral("/self"), self) || !isPidEntry(QString::fromLatin1(self)))
        return -1;
    const QString ownEntry = QString::fromLatin1(self);
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    int count = 0;
    for (const QString &entry : entries) {
        if (entry == ownEntry || !isPidEntry(entry))
            continue;
        const QString processDir = procRoot + QLatin1Char('/') + entry;
        // The program first: the state is read only for the few processes that run this one.
        if (programOf(processDir) == name && isAlive(processDir))
            ++count;
    }
    return count;
}

} // namespace TarvoBinary
