#include "runtime/global.h"

#include <QFile>
#include <QFileInfo>

namespace TarvoBinary {

namespace {

const QStringList &keepPatterns()
{
    static const QStringList patterns = {
        QStringLiteral("*.json"),    QStringLiteral("*.txt"),     QStringLiteral("*.log"),
        QStringLiteral("*.ini"),     QStringLiteral("*.pdb"),     QStringLiteral("*.xml"),
        QStringLiteral("*.out"),     QStringLiteral("*.pdb-shm"), QStringLiteral("*.pdb-wal"),
    };
    return patterns;
}

// One removal with one retry. The retry gives the owner write access only: a file is
// never opened to group or others, and a link is never changed through (chmod would
// reach its target outside the tree).
bool removeEntry(const QFileInfo &entry)
{
    const QString path = entry.absoluteFilePath();
    if (QFile::remove(path))
        return true;
    if (!entry.isSymLink())
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    CGlobal::waitMs(1);
    return QFile::remove(path);
}

} // namespace

bool CGlobal::cleanDirectory(QDir directory)
{
    // A directory object that was never given a path stands for the working directory.
    if (directory.path() == QLatin1String("."))
        return false;
    // Never walk into someone else's tree through a link planted as the root.
    if (QFileInfo(directory.path()).isSymLink())
        return false;

    QStringList keep;
    if (g_cleanUpAllOnExit) {
        g_cleanUpOnExit = false;
    } else if (g_cleanUpOnExit) {
        keep = directory.entryList(keepPatterns(),
                                   QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

    const QFileInfoList entries = directory.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);

    QFileInfoList subdirectories;
    for (const QFileInfo &entry : entries) {
        // A link to a directory is an entry of this directory, never descended into.
        if (entry.isDir() && !entry.isSymLink()) {
            subdirectories.append(entry);
            continue;
        }
        const QString name = entry.fileName();
        if (keep.contains(name, Qt::CaseInsensitive))
            continue;
        const bool remove = g_cleanUpAllOnExit
                            || (g_cleanUpOnExit
                                && !name.startsWith(QLatin1String(".uak"), Qt::CaseInsensitive));
        if (remove && !removeEntry(entry))
            return false;
    }

    for (const QFileInfo &subdirectory : subdirectories) {
        if (!cleanDirectory(QDir(subdirectory.absoluteFilePath())))
            return false;
    }

    if (keep.isEmpty())
        return QDir().rmdir(directory.canonicalPath());
    return true;
}

} // namespace TarvoBinary
