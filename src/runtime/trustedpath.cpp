#include "runtime/trustedpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ownedSafely(const struct stat &info)
{
    const bool owner = info.st_uid == 0 || info.st_uid == geteuid();
    return owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

CTrustedPath::State CTrustedPath::fileState(const QString &path)
{
    struct stat info;
    if (::lstat(nativePath(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? State::Absent : State::Refused;
    return S_ISREG(info.st_mode) && ownedSafely(info) ? State::Trusted : State::Refused;
}

bool CTrustedPath::isTrustedDirectory(const QString &path)
{
    struct stat info;
    if (::lstat(nativePath(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && ownedSafely(info);
}

bool CTrustedPath::makePrivateDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QDir().mkpath(QFileInfo(absolute).absolutePath()))
        return false;
    if (::mkdir(nativePath(absolute).constData(), S_IRWXU) == 0)
        return true;
    return errno == EEXIST && isTrustedDirectory(absolute);
}

bool CTrustedPath::readTrustedFile(const QString &path, QByteArray &content)
{
    const int fd = ::open(nativePath(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !ownedSafely(info)) {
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
