#pragma once

// Folders and files that a fixture makes for the client get the mode the fixture means,
// whatever umask the tests run under: the client refuses a folder or file that group or
// others may write, and one made through a umask of 002 (0775, 0664) would be refused where
// the test means an ordinary one.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// Makes the folder and whichever of its parents are missing, each with the mode; folders
// that exist keep theirs.
inline bool makeFolder(const QString &path, mode_t mode = 0700)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QString at = absolute; !QFileInfo::exists(at) && at != QLatin1String("/"); at = QFileInfo(at).path())
        missing.prepend(at);
    for (const QString &folder : qAsConst(missing)) {
        const QByteArray native = QFile::encodeName(folder);
        if (::mkdir(native.constData(), mode) != 0 || ::chmod(native.constData(), mode) != 0)
            return false;
    }
    return QFileInfo(absolute).isDir();
}

// Writes the file afresh with the mode; an existing file is given the mode too. A link is
// not written through.
inline bool writeFile(const QString &path, const QByteArray &content, mode_t mode = 0600)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          mode);
    if (fd < 0)
        return false;
    bool written = ::fchmod(fd, mode) == 0;
    for (qint64 done = 0; written && done < content.size();) {
        const ssize_t step = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        if (step < 0 && errno == EINTR)
            continue;
        written = step > 0;
        done += step > 0 ? step : 0;
    }
    return ::close(fd) == 0 && written;
}

} // namespace testsupport
