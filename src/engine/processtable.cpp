// The program the system keeps for each process, read from /proc: what a process runs,
// whatever its command line says and whatever it was started through.
#include "runtime/global.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace TarvoBinary {

namespace {

// The file a path leads to; the exe link of /proc leads to the executable even once it was
// removed or renamed.
struct CFileId
{
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;

    bool sameAs(const CFileId &other) const
    {
        return known && other.known && device == other.device && inode == other.inode;
    }
};

CFileId fileIdAt(int directory, const char *path)
{
    CFileId id;
    struct stat status;
    if (::fstatat(directory, path, &status, 0) != 0)
        return id;
    id.known = true;
    id.device = status.st_dev;
    id.inode = status.st_ino;
    return id;
}

bool isPidEntry(const char *entry)
{
    if (!*entry)
        return false;
    for (; *entry; ++entry) {
        if (*entry < '0' || *entry > '9')
            return false;
    }
    return true;
}

// One process's files, named relative to the table's folder: a table of thousands of
// processes is read with a few plain system calls each.
class CProcessEntry
{
public:
    CProcessEntry(int table, const char *pid, CGlobal::LinkReader readLink)
        : m_table(table), m_pid(pid), m_readLink(readLink)
    {
    }

    QByteArray read(const char *file, size_t most) const
    {
        const int fd = ::openat(m_table, path(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return QByteArray();
        char buffer[PATH_MAX];
        const ssize_t length = ::read(fd, buffer, qMin(most, sizeof buffer));
        ::close(fd);
        return length > 0 ? QByteArray(buffer, static_cast<int>(length)) : QByteArray();
    }

    // The links are read as the system keeps them: a process of another user gives no target
    // (unless this client holds CAP_SYS_PTRACE, as root does unless it was dropped), a kernel
    // thread or a process on its way out has none, and any other refusal leaves the link
    // unread: a path grown past the system's limit while the process runs, or another user's
    // process under hidepid=1 (EPERM), among them.
    enum class LinkState { Read, Closed, Unreadable, Gone };
    LinkState readLink(const char *link, QByteArray &target) const
    {
        char buffer[PATH_MAX];
        const ssize_t length = m_readLink(m_table, path(link).constData(), buffer, sizeof buffer);
        if (length > 0) {
            target = QByteArray(buffer, static_cast<int>(length));
            return LinkState::Read;
        }
        if (length == 0 || errno == ENOENT || errno == ESRCH)
            return LinkState::Gone;
        return errno == EACCES ? LinkState::Closed : LinkState::Unreadable;
    }

    CFileId fileId(const char *link) const { return fileIdAt(m_table, path(link).constData()); }

private:
    QByteArray path(const char *file) const { return m_pid + '/' + file; }

    int m_table;
    QByteArray m_pid;
    CGlobal::LinkReader m_readLink;
};

// A zombie (or a process being removed) runs nothing any more. Its state letter follows the
// process name in stat, and the name may itself hold blanks and ")". A process inside execve
// also shows an empty command line for a moment, so that tells nothing.
bool isAlive(const CProcessEntry &process)
{
    const QByteArray stat = process.read("stat", 1024);
    const int nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0 || nameEnd + 2 >= stat.size())
        return false;
    const char state = stat.at(nameEnd + 2);
    return state != 'Z' && state != 'X';
}

// What it was started as, cut to 15 bytes; a script shares it with its file although its
// program is the shell.
bool hasProcessName(const CProcessEntry &process, const QByteArray &name)
{
    QByteArray comm = process.read("comm", 64);
    if (comm.endsWith('\n'))
        comm.chop(1);
    return !comm.isEmpty() && comm == name;
}

// The file name of the first word of the command line: for a script that is its interpreter.
bool startedByName(const CProcessEntry &process, const QByteArray &name)
{
    const QByteArray commandLine = process.read("cmdline", PATH_MAX);
    const int end = commandLine.indexOf('\0');
    const QByteArray first = end < 0 ? commandLine : commandLine.left(end);
    return first.mid(first.lastIndexOf('/') + 1) == name;
}

// The same-file check is made only where the program's own file could be looked at.
bool runsProgramFile(const CProcessEntry &process, const CFileId &programFile)
{
    return programFile.known && process.fileId("exe").sameAs(programFile);
}

// Whether the process runs the program: the file name of its executable, without the mark of
// a file replaced while it runs, is the name, or the executable is the program's own file (a
// hard link of another name). A copy whose file was renamed aside while it runs ("~", ".old"
// of an upgrade) keeps the name at the start of its file name, and still bears it as its
// process name and its command line's first word; any other program may call itself so.
// Where the executable's link is closed to this client, the process name decides; where it
// cannot be read for any other reason (a path too long to give, a process that hidepid
// refuses), the file behind it may still be looked at, then the process name decides. A
// process whose link is gone (it is exiting, or a kernel thread) runs nothing.
bool runsProgram(const CProcessEntry &process, const QByteArray &name, const CFileId &programFile)
{
    QByteArray executable;
    switch (process.readLink("exe", executable)) {
    case CProcessEntry::LinkState::Closed:
        return hasProcessName(process, name);
    case CProcessEntry::LinkState::Unreadable:
        return runsProgramFile(process, programFile) || hasProcessName(process, name);
    case CProcessEntry::LinkState::Gone:
        return false;
    case CProcessEntry::LinkState::Read:
        break;
    }
    static const QByteArray deleted(" (deleted)");
    if (executable.endsWith(deleted))
        executable.chop(deleted.size());
    const QByteArray fileName = executable.mid(executable.lastIndexOf('/') + 1);
    if (fileName == name)
        return true;
    if (runsProgramFile(process, programFile))
        return true;
    return fileName.startsWith(name) && hasProcessName(process, name) && startedByName(process, name);
}

int readGroup(const QByteArray &text)
{
    bool ok = false;
    const uint group = text.toUInt(&ok);
    return ok && group <= INT_MAX ? static_cast<int>(group) : -1;
}

// Who holds CAP_SYS_PTRACE may trace, and so see, every process, whatever hidepid says. Root
// without it (a container's, a service's bounding set) is any user to other users' processes.
bool mayTraceEveryProcess()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_TO_INDEX(CAP_SYS_PTRACE)].effective & CAP_TO_MASK(CAP_SYS_PTRACE)) != 0;
}

} // namespace

int CGlobal::countOtherProcessesOf(const QString &name)
{
    return countOtherProcessesIn(QStringLiteral("/proc"), name, QStringLiteral("/proc/self/exe"));
}

int CGlobal::countOtherProcessesIn(const QString &procRoot, const QString &name, const QString &programFile,
                                   LinkReader readLink)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> table(::opendir(QFile::encodeName(procRoot).constData()), &::closedir);
    if (!table)
        return -1;
    const int tableFd = ::dirfd(table.get());
    // The calling process as this /proc numbers it: in a /proc of another pid namespace that
    // is not the number the process knows itself by.
    char self[32];
    const ssize_t selfLength = ::readlinkat(tableFd, "self", self, sizeof self - 1);
    if (selfLength <= 0)
        return -1;
    self[selfLength] = '\0';
    if (!isPidEntry(self))
        return -1;
    const QByteArray encodedName = QFile::encodeName(name);
    const CFileId file =
        programFile.isEmpty() ? CFileId() : fileIdAt(AT_FDCWD, QFile::encodeName(programFile).constData());
    int count = 0;
    while (const dirent *entry = ::readdir(table.get())) {
        if (!isPidEntry(entry->d_name) || std::strcmp(entry->d_name, self) == 0)
            continue;
        const CProcessEntry process(tableFd, entry->d_name, readLink ? readLink : &::readlinkat);
        // The program first: the state is read only for the few processes that run this one.
        if (runsProgram(process, encodedName, file) && isAlive(process))
            ++count;
    }
    return count;
}

bool CGlobal::areOtherUsersProcessesHidden()
{
    QList<uint> groups{static_cast<uint>(::getegid())};
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> supplementary(static_cast<size_t>(count));
        const int got = ::getgroups(count, supplementary.data());
        for (int i = 0; i < got; ++i)
            groups << static_cast<uint>(supplementary[static_cast<size_t>(i)]);
    }
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    if (!mountInfo.open(QIODevice::ReadOnly))
        return false;
    return hidesOtherUsers(mountInfo.readAll(), QStringLiteral("/proc"), groups, mayTraceEveryProcess());
}

bool CGlobal::hidesOtherUsers(const QByteArray &mountInfo, const QString &mountPoint, const QList<uint> &groups,
                              bool mayTrace)
{
    // Each line: id, parent, device, root, mount point, mount options, optional fields, "-",
    // type, source, the file system's own options. A later mount on the same point covers
    // the earlier ones.
    const QByteArray point = QFile::encodeName(mountPoint);
    bool hides = false;
    for (const QByteArray &line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const int separator = fields.indexOf("-");
        if (separator < 6 || separator + 3 >= fields.size() || fields.at(4) != point)
            continue;
        hides = false;
        if (fields.at(separator + 1) != "proc")
            continue;
        bool hidden = false;
        bool ptraceable = false;
        // The kernel's group where the mount names none; mountinfo leaves "gid=0" out.
        int exemptGroup = 0;
        for (const QByteArray &option : fields.at(5).split(',') + fields.at(separator + 3).split(',')) {
            if (option.startsWith("hidepid=")) {
                hidden = option != "hidepid=0" && option != "hidepid=off";
                ptraceable = option == "hidepid=4" || option == "hidepid=ptraceable";
            } else if (option.startsWith("gid=")) {
                exemptGroup = readGroup(option.mid(4));
            }
        }
        // The mount's group sees every process, except where only who may trace a process
        // sees it: that mode leaves the group out.
        hides = hidden && !mayTrace
                && (ptraceable || exemptGroup < 0 || !groups.contains(static_cast<uint>(exemptGroup)));
    }
    return hides;
}

} // namespace TarvoBinary
