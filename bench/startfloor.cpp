// Loads what the client loads and looks at the processes as the client's start does before
// its version or help text, nothing else: the previous generation's process-list pipeline,
// the other-copy read of /proc (each process's executable by name and by file, its process
// name and command line where the client reads them: a closed link, a file renamed aside; the
// state of a match) and the look for hidepid in mountinfo and for CAP_SYS_PTRACE. The floor that the client's "-v" and "--help" are measured against; what
// the client makes of it (its texts, its tables) it leaves out.

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QHostAddress>

#include <curl/curl.h>
#include <json/json.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

const char k_name[] = "tarvo_bin_x64";

bool isPidEntry(const char *entry)
{
    return *entry && entry[std::strspn(entry, "0123456789")] == '\0';
}

// "<pid>/<file>", relative to the table's folder.
const char *entryPath(char (&path)[NAME_MAX + 16], const char *pid, const char *file)
{
    std::snprintf(path, sizeof path, "%s/%s", pid, file);
    return path;
}

ssize_t readAt(int table, const char *pid, const char *file, char *buffer, size_t most)
{
    char path[NAME_MAX + 16];
    const int fd = ::openat(table, entryPath(path, pid, file), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const ssize_t length = ::read(fd, buffer, most);
    ::close(fd);
    return length;
}

const char *fileName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool hasProcessName(int table, const char *pid)
{
    char comm[64];
    ssize_t length = readAt(table, pid, "comm", comm, sizeof comm - 1);
    if (length <= 0)
        return false;
    if (comm[length - 1] == '\n')
        --length;
    comm[length] = '\0';
    return std::strcmp(comm, k_name) == 0;
}

bool startedByName(int table, const char *pid)
{
    char commandLine[PATH_MAX + 1];
    const ssize_t length = readAt(table, pid, "cmdline", commandLine, PATH_MAX);
    if (length <= 0)
        return false;
    commandLine[length] = '\0';
    return std::strcmp(fileName(commandLine), k_name) == 0;
}

bool isFile(int table, const char *path, const struct stat &own)
{
    struct stat status;
    return ::fstatat(table, path, &status, 0) == 0 && status.st_dev == own.st_dev && status.st_ino == own.st_ino;
}

bool runsClient(int table, const char *pid, const struct stat &own)
{
    char path[NAME_MAX + 16];
    char executable[PATH_MAX + 1];
    const ssize_t length = ::readlinkat(table, entryPath(path, pid, "exe"), executable, PATH_MAX);
    if (length <= 0) {
        if (length == 0 || errno == ENOENT || errno == ESRCH)
            return false;
        return (errno != EACCES && isFile(table, path, own)) || hasProcessName(table, pid);
    }
    executable[length] = '\0';
    static const char deleted[] = " (deleted)";
    const size_t deletedLength = sizeof deleted - 1;
    if (size_t(length) > deletedLength && std::strcmp(executable + length - deletedLength, deleted) == 0)
        executable[length - deletedLength] = '\0';
    const char *executableName = fileName(executable);
    if (std::strcmp(executableName, k_name) == 0)
        return true;
    if (isFile(table, path, own))
        return true;
    return std::strncmp(executableName, k_name, std::strlen(k_name)) == 0 && hasProcessName(table, pid)
           && startedByName(table, pid);
}

bool isAlive(int table, const char *pid)
{
    char stat[1025];
    const ssize_t length = readAt(table, pid, "stat", stat, sizeof stat - 1);
    if (length <= 0)
        return false;
    stat[length] = '\0';
    const char *nameEnd = std::strrchr(stat, ')');
    return nameEnd && nameEnd + 2 < stat + length && nameEnd[2] != 'Z' && nameEnd[2] != 'X';
}

// Other copies of the client, -1 where the table cannot be read.
int countOtherCopies()
{
    DIR *table = ::opendir("/proc");
    if (!table)
        return -1;
    const int tableFd = ::dirfd(table);
    char self[32];
    const ssize_t selfLength = ::readlinkat(tableFd, "self", self, sizeof self - 1);
    struct stat own;
    if (selfLength <= 0 || ::stat("/proc/self/exe", &own) != 0) {
        ::closedir(table);
        return -1;
    }
    self[selfLength] = '\0';
    int copies = 0;
    while (const dirent *entry = ::readdir(table)) {
        if (isPidEntry(entry->d_name) && std::strcmp(entry->d_name, self) != 0
            && runsClient(tableFd, entry->d_name, own) && isAlive(tableFd, entry->d_name))
            ++copies;
    }
    ::closedir(table);
    return copies;
}

bool mayTraceEveryProcess()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capget, &header, data) == 0
           && (data[CAP_TO_INDEX(CAP_SYS_PTRACE)].effective & CAP_TO_MASK(CAP_SYS_PTRACE)) != 0;
}

// Whether /proc is mounted with hidepid for a process outside the mount's gid (0 where it
// names none) and without CAP_SYS_PTRACE.
bool othersHidden()
{
    std::vector<gid_t> groups(1, ::getegid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        groups.resize(1 + size_t(count));
        groups.resize(1 + size_t(qMax(0, ::getgroups(count, groups.data() + 1))));
    }
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    if (!mountInfo.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = mountInfo.readAll();
    const bool mayTrace = mayTraceEveryProcess();
    bool hides = false;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const int separator = fields.indexOf("-");
        if (separator < 6 || separator + 3 >= fields.size() || fields.at(4) != "/proc")
            continue;
        bool hidden = false;
        long exemptGroup = 0;
        for (const QByteArray &option : fields.at(5).split(',') + fields.at(separator + 3).split(',')) {
            if (option.startsWith("hidepid="))
                hidden = option != "hidepid=0" && option != "hidepid=off";
            else if (option.startsWith("gid="))
                exemptGroup = std::strtol(option.constData() + 4, nullptr, 10);
        }
        const bool exempt =
            exemptGroup >= 0 && std::find(groups.begin(), groups.end(), gid_t(exemptGroup)) != groups.end();
        hides = fields.at(separator + 1) == "proc" && hidden && !mayTrace && !exempt;
    }
    return hides;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);

    // Touch each library once so none is left out at link time, by calls that cost nothing:
    // curl_version() asks the LDAP library for its version, which sets that library up,
    // millions of instructions that the client's start does not spend.
    curl_free(nullptr);
    volatile const char *version = OpenSSL_version(OPENSSL_VERSION);
    (void)version;
    Json::Value value(1);
    QHostAddress address(QHostAddress::LocalHost);
    QDomDocument document;
    (void)value;
    (void)address;
    (void)document;

    // The previous generation's client, counted through popen as the start does.
    FILE *pipe =
        ::popen("{ ps -efww | grep tarvo5_cli | grep -v grep | tr -s ' ' | cut -d' ' -f8; } 2>/dev/null", "r");
    if (pipe) {
        char buffer[4096];
        while (std::fread(buffer, 1, sizeof buffer, pipe) > 0) {
        }
        ::pclose(pipe);
    }

    // Another copy of the client; the client looks for hidepid only where the table was read.
    volatile bool hidden = countOtherCopies() >= 0 && othersHidden();
    (void)hidden;
    return 0;
}
