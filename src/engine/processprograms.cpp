// The programs the system keeps for each process, read from /proc: what settles whether a
// process line that names this client is a copy of it or a wrapper that started one.
#include "runtime/global.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TarvoBinary {

namespace {

QByteArray readProcFile(const QString &path, qint64 most)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(most);
}

// The process's name (what it was started as, cut to 15 bytes by the system) or the file name
// of its executable; the executable's link is closed to other users' processes, the name is
// not. A binary replaced while it runs is named "... (deleted)".
bool runsProgram(const QString &processDir, const QString &name)
{
    // A zombie or a kernel thread has no command line and runs nothing.
    if (readProcFile(processDir + QStringLiteral("/cmdline"), 1).isEmpty())
        return false;
    if (QString::fromUtf8(readProcFile(processDir + QStringLiteral("/comm"), 64)).trimmed() == name)
        return true;
    QString executable = QFileInfo(processDir + QStringLiteral("/exe")).symLinkTarget();
    const QLatin1String deleted(" (deleted)");
    if (executable.endsWith(deleted))
        executable.chop(deleted.size());
    return !executable.isEmpty() && QFileInfo(executable).fileName() == name;
}

} // namespace

int CGlobal::countOtherProcessesOf(const QString &name)
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const qint64 self = QCoreApplication::applicationPid();
    bool listed = false;
    int count = 0;
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        listed = true;
        if (pid != self && runsProgram(QStringLiteral("/proc/") + entry, name))
            ++count;
    }
    return listed ? count : -1;
}

} // namespace TarvoBinary
