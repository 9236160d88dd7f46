#include "runtime/trustedpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString withError(const char *text, int error)
{
    return QString::fromLatin1(text).arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Empty when the entry is what is wanted and no other user can have changed it.
QString refusalOf(const struct stat &info, bool directory)
{
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("it is a link");
    if (directory ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return directory ? QStringLiteral("it is not a folder") : QStringLiteral("it is not a regular file");
    if (info.st_uid != 0 && info.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("group or others may write it");
    return QString();
}

bool refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

} // namespace

CTrustedPath::State CTrustedPath::fileState(const QString &path, QString *reason)
{
    struct stat info;
    if (::lstat(nativePath(path).constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return State::Absent;
        refuse(reason, withError("it cannot be examined (%1)", errno));
        return State::Refused;
    }
    const QString why = refusalOf(info, false);
    if (why.isEmpty())
        return State::Trusted;
    refuse(reason, why);
    return State::Refused;
}

bool CTrustedPath::isTrustedDirectory(const QString &path, QString *reason)
{
    struct stat info;
    if (::lstat(nativePath(path).constData(), &info) != 0)
        return refuse(reason, withError("it cannot be examined (%1)", errno));
    const QString why = refusalOf(info, true);
    if (!why.isEmpty())
        return refuse(reason, why);
    // A root folder that an ordinary user may not write is as useless as none at all.
    if (::faccessat(AT_FDCWD, nativePath(path).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return refuse(reason, QStringLiteral("this user may not write it"));
    return true;
}

bool CTrustedPath::makePrivateDirectory(const QString &path, QString *reason)
{
    if (path.isEmpty())
        return refuse(reason, QStringLiteral("no folder is named"));
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QDir().mkpath(QFileInfo(absolute).absolutePath()))
        return refuse(reason, QStringLiteral("its parent folder cannot be created"));
    if (::mkdir(nativePath(absolute).constData(), S_IRWXU) == 0)
        return true;
    if (errno != EEXIST)
        return refuse(reason, withError("it cannot be created (%1)", errno));
    return isTrustedDirectory(absolute, reason);
}

bool CTrustedPath::readTrustedFile(const QString &path, QByteArray &content)
{
    const int fd = ::open(nativePath(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !refusalOf(info, false).isEmpty()) {
        ::close(fd);
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    content = file.readAll();
    return true;
}

bool CTrustedPath::createPrivateFile(const QString &path, const QByteArray &content)
{
    const int fd = ::open(nativePath(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return file.write(content) == content.size() && file.flush();
}

bool CTrustedPath::copyToPrivateFile(const QString &source, const QString &target)
{
    QByteArray content;
    return readTrustedFile(source, content) && createPrivateFile(target, content);
}

QString CTrustedPath::openFailureReason(const QString &path, int error)
{
    struct stat info;
    if (::lstat(nativePath(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return refusalOf(info, false);
    return withError("it cannot be opened (%1)", error);
}
