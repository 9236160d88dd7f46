#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

#include "../runtime/runtimetestsupport.h"
#include "runtime/global.h"
#include "support/namedrow.h"
#include "support/startedprogram.h"

using TarvoBinary::CGlobal;

namespace {

// One process of a /proc laid out in a folder: its stat (name and state), its process name,
// the target of its executable's link (none: the link is gone; k_closed: the link is closed
// to the reader) and the first word of its command line. "%1" in a target stands for a
// folder of real files: "tarvo_bin_x64", a hard link to it named "tarvo", and "other"; its
// folder k_tooLong holds "tarvo" and "other" too.
struct ProcEntry
{
    const char *pid;
    const char *statName;
    char state;
    const char *comm;
    const char *exe;
    const char *firstWord;
};

struct TableCase
{
    const char *name;
    // Where /proc/self points; null for none.
    const char *self;
    std::vector<ProcEntry> processes;
    int count;
};

using testsupport::operator<<;

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Another user's process as a client that may not trace it finds it (not root, or root
// without CAP_SYS_PTRACE): its executable's link is there but may not be read. The tests run
// as root with it, who reads every link, so the table's reader turns a link to this mark into
// that refusal.
const char k_closed[] = "<closed to this user>";

// A copy whose folder was moved while it runs under folders longer than the system's path
// limit: its link cannot be given, though the file behind it can still be looked at. The
// reader refuses a link into this folder so.
const char k_tooLong[] = "past the path limit";

ssize_t readLinkOrRefuse(int directory, const char *path, char *buffer, size_t size)
{
    const ssize_t length = ::readlinkat(directory, path, buffer, size);
    if (length <= 0)
        return length;
    const QByteArray target(buffer, static_cast<int>(length));
    if (target == k_closed) {
        errno = EACCES;
        return -1;
    }
    if (target.contains(QByteArray("/") + k_tooLong + '/')) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return length;
}

class ProcessTable : public testing::TestWithParam<TableCase>
{
};

TEST_P(ProcessTable, CountsOtherProcessesByTheirProgram)
{
    QTemporaryDir proc;
    ASSERT_TRUE(proc.isValid());
    // Entries that are no process.
    ASSERT_TRUE(QDir(proc.path()).mkpath(QStringLiteral("sys")));
    ASSERT_TRUE(writeFile(proc.filePath(QStringLiteral("uptime")), "1.0 1.0\n"));
    const QString files = proc.filePath(QStringLiteral("sys/files"));
    ASSERT_TRUE(QDir().mkpath(files));
    ASSERT_TRUE(writeFile(files + QStringLiteral("/tarvo_bin_x64"), "client"));
    ASSERT_TRUE(writeFile(files + QStringLiteral("/other"), "client"));
    const QString tooLong = files + QLatin1Char('/') + QLatin1String(k_tooLong);
    ASSERT_TRUE(QDir().mkpath(tooLong));
    ASSERT_TRUE(writeFile(tooLong + QStringLiteral("/other"), "client"));
    for (const QString &link : {files + QStringLiteral("/tarvo"), tooLong + QStringLiteral("/tarvo")}) {
        ASSERT_EQ(::link(QFile::encodeName(files + QStringLiteral("/tarvo_bin_x64")).constData(),
                         QFile::encodeName(link).constData()),
                  0);
    }
    if (GetParam().self) {
        ASSERT_EQ(::symlink(GetParam().self, QFile::encodeName(proc.filePath(QStringLiteral("self"))).constData()), 0);
    }
    for (const ProcEntry &entry : GetParam().processes) {
        const QString dir = proc.filePath(QLatin1String(entry.pid));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QByteArray stat = QByteArray(entry.pid) + " (" + entry.statName + ") " + entry.state
                                + " 1 1 1 0 -1 4194560 100 0 0 0 0 0 0 0 20 0 1 0 100 1000 10\n";
        ASSERT_TRUE(writeFile(dir + QStringLiteral("/stat"), stat));
        ASSERT_TRUE(writeFile(dir + QStringLiteral("/comm"), QByteArray(entry.comm) + '\n'));
        const QByteArray commandLine = entry.firstWord ? QByteArray(entry.firstWord) + '\0' + "/s" + '\0' : "";
        ASSERT_TRUE(writeFile(dir + QStringLiteral("/cmdline"), commandLine));
        if (entry.exe) {
            const QString target = QString::fromUtf8(entry.exe).replace(QStringLiteral("%1"), files);
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                                QFile::encodeName(dir + QStringLiteral("/exe")).constData()),
                      0);
        }
    }
    EXPECT_EQ(CGlobal::countOtherProcessesIn(proc.path(), QStringLiteral("tarvo_bin_x64"),
                                             proc.filePath(QStringLiteral("self/exe")), &readLinkOrRefuse),
              GetParam().count);
}

// The calling process: the client's own file, so without its exclusion it would count by its
// executable's name and by its file alike.
const ProcEntry k_self{"10", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "%1/tarvo_bin_x64", "./tarvo_bin_x64"};
const ProcEntry k_shell{"2", "bash", 'S', "bash", "/usr/bin/bash", "-bash"};

INSTANTIATE_TEST_SUITE_P(
    Tables, ProcessTable,
    testing::Values(
        TableCase{"OwnProcessIsNotCounted", "10", {k_self, k_shell}, 0},
        // The own process is the one /proc/self names, whatever number it knows itself by.
        TableCase{"OwnProcessAsThisProcNumbersIt", "11",
                  {k_self,
                   {"11", "tarvo_bin_x64", 'R', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64", "tarvo_bin_x64"}},
                  1},
        TableCase{"CopyStartedThroughALinkOfAnotherName", "10",
                  {k_self, {"12", "tarvo", 'S', "tarvo", "/opt/tarvo/x64/tarvo_bin_x64", "/usr/bin/tarvo"}}, 1},
        TableCase{"CopyInAFolderWithABlank", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/my apps/x64/tarvo_bin_x64",
                    "/opt/my apps/x64/tarvo_bin_x64"}},
                  1},
        TableCase{"CopyWhoseFileWasReplaced", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64 (deleted)",
                    "./tarvo_bin_x64"}},
                  1},
        // Renamed aside while it runs (cp --backup, a move before an upgrade): its process name
        // and its command line's first word still are the client's.
        TableCase{"CopyRenamedAsideByABackup", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64~",
                    "/opt/tarvo/x64/tarvo_bin_x64"}},
                  1},
        TableCase{"CopyRenamedAsideByAMove", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64.old", "tarvo_bin_x64"}},
                  1},
        TableCase{"CopyRenamedAsideAndReplaced", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64.old (deleted)",
                    "./tarvo_bin_x64"}},
                  1},
        // Moved to a name that no longer begins with the client's: told from any program that
        // calls itself by the client's name only by the file, so not counted.
        TableCase{"CopyMovedToAnotherName", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/tarvo/x64/client.prev",
                    "/opt/tarvo/x64/tarvo_bin_x64"}},
                  0},
        // The same file under another name: a hard link.
        TableCase{"CopyThroughAHardLink", "10", {k_self, {"12", "tarvo", 'S', "tarvo", "%1/tarvo", "%1/tarvo"}}, 1},
        TableCase{"AnotherFileOfTheSameContentIsNoCopy", "10",
                  {k_self, {"12", "other", 'S', "other", "%1/other", "other"}}, 0},
        // Files that cannot be looked at are never the same file.
        TableCase{"UnknownFilesAreNoCopies", "10",
                  {{"10", "tarvo", 'S', "tarvo", "/gone/tarvo", "tarvo"}, {"12", "x", 'S', "x", "/gone/x", "x"}}, 0},
        TableCase{"ScriptNamedLikeTheClientRunsTheShell", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/usr/bin/dash", "/bin/sh"},
                   {"13", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/usr/bin/bash", "bash"}},
                  0},
        // A program that only calls itself by the client's name, in one of the two places.
        TableCase{"ProgramStartedUnderTheClientsName", "10",
                  {k_self, {"12", "sleep", 'S', "sleep", "/usr/bin/sleep", "tarvo_bin_x64"}}, 0},
        TableCase{"ProgramThatRenamedItsProcess", "10",
                  {k_self, {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/usr/bin/python3.11", "/usr/bin/python3"}},
                  0},
        // ... and in both: perl's $0, a python under `exec -a` that sets its process name.
        TableCase{"ProgramThatNamesItselfTheClientBothWays", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/usr/bin/perl", "tarvo_bin_x64"},
                   {"13", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/usr/bin/python3.11", "tarvo_bin_x64"},
                   {"14", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/usr/bin/perl (deleted)", "/x/tarvo_bin_x64"}},
                  0},
        TableCase{"WrappersAndViewersAreNoCopies", "10",
                  {k_self,
                   {"12", "timeout", 'S', "timeout", "/usr/bin/timeout", "timeout"},
                   {"13", "less", 'S', "less", "/usr/bin/less", "less"},
                   {"14", "tarvo_bin_x64_o", 'S', "tarvo_bin_x64_o", "/opt/tarvo_bin_x64_old", "/opt/tarvo_bin_x64_old"},
                   {"15", "run", 'S', "run", "/opt/tarvo_bin_x64/run", "/opt/tarvo_bin_x64/run"}},
                  0},
        // Another user's process: its executable's link is closed, its process name decides.
        TableCase{"ClosedExecutableByItsName", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", k_closed, nullptr},
                   {"13", "bash", 'S', "bash", k_closed, nullptr}},
                  1},
        // A link too long to read: the client's own file behind it decides, then the process
        // name, as for a closed link.
        TableCase{"PathTooLongToReadOfTheClientsFile", "10",
                  {k_self, {"12", "tarvo", 'S', "tarvo", "%1/past the path limit/tarvo", "tarvo"}}, 1},
        TableCase{"PathTooLongToReadByItsProcessName", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "%1/past the path limit/other", "tarvo_bin_x64"},
                   {"13", "bash", 'S', "bash", "%1/past the path limit/other", "bash"}},
                  1},
        // A process on its way out loses its executable's link before it turns zombie.
        TableCase{"ExitingProcessWhoseLinkIsGone", "10",
                  {k_self, {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", nullptr, "tarvo_bin_x64"}}, 0},
        TableCase{"ZombieIsNoCopy", "10", {k_self, {"12", "tarvo_bin_x64", 'Z', "tarvo_bin_x64", k_closed, nullptr}}, 0},
        TableCase{"DeadIsNoCopy", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'X', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64", "tarvo_bin_x64"}},
                  0},
        TableCase{"DeadRenamedAsideIsNoCopy", "10",
                  {k_self, {"12", "tarvo_bin_x64", 'Z', "tarvo_bin_x64", "/opt/x64/tarvo_bin_x64~", "tarvo_bin_x64"}},
                  0},
        // The state follows the last ")": a name may hold one, and blanks.
        TableCase{"StateAfterANameWithParentheses", "10",
                  {k_self, {"12", "x) Z (y", 'S', "x) Z (y", "/opt/tarvo/x64/tarvo_bin_x64", "x"}}, 1},
        TableCase{"ThreeCopies", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/a/tarvo_bin_x64", "tarvo_bin_x64"},
                   {"13", "tarvo", 'R', "tarvo", "/opt/b/tarvo_bin_x64", "tarvo"},
                   {"14", "tarvo", 'S', "tarvo", "%1/tarvo", "tarvo"}},
                  3},
        TableCase{"WithoutSelfTheTableIsUnread", nullptr,
                  {k_self, {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64", "x"}}, -1},
        TableCase{"SelfThatIsNoProcessNumber", "thread-self", {k_self}, -1}),
    [](const testing::TestParamInfo<TableCase> &info) { return std::string(info.param.name); });

TEST(ProcessTable, UnreadWhereThereIsNoProc)
{
    QTemporaryDir empty;
    EXPECT_EQ(CGlobal::countOtherProcessesIn(empty.filePath(QStringLiteral("none")), QStringLiteral("x"), QString()), -1);
}

struct MountCase
{
    const char *name;
    const char *mountInfo;
    std::vector<uint> groups;
    bool hidden;
    // CAP_SYS_PTRACE in the client's effective capabilities.
    bool mayTrace = false;
};

class HiddenProcesses : public testing::TestWithParam<MountCase>
{
};

TEST_P(HiddenProcesses, ReadFromTheMountOptions)
{
    QList<uint> groups;
    for (const uint group : GetParam().groups)
        groups << group;
    EXPECT_EQ(CGlobal::hidesOtherUsers(GetParam().mountInfo, QStringLiteral("/proc"), groups, GetParam().mayTrace),
              GetParam().hidden);
}

#define TBX_ROOT_LINE "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
#define TBX_PROC_LINE(options) "25 22 0:23 / /proc rw,nosuid,nodev,noexec,relatime shared:14 - proc proc " options "\n"

INSTANTIATE_TEST_SUITE_P(
    MountInfo, HiddenProcesses,
    testing::Values(
        MountCase{"PlainProc", TBX_ROOT_LINE TBX_PROC_LINE("rw"), {1000}, false},
        MountCase{"Invisible", TBX_ROOT_LINE TBX_PROC_LINE("rw,hidepid=invisible"), {1000}, true},
        // Kernels before 5.8 give the number.
        MountCase{"InvisibleByNumber", TBX_PROC_LINE("rw,hidepid=2"), {1000}, true},
        MountCase{"NoAccess", TBX_PROC_LINE("rw,hidepid=noaccess"), {1000}, true},
        MountCase{"NoAccessByNumber", TBX_PROC_LINE("rw,hidepid=1"), {1000}, true},
        MountCase{"Ptraceable", TBX_PROC_LINE("rw,hidepid=ptraceable"), {1000}, true},
        MountCase{"Off", TBX_PROC_LINE("rw,hidepid=off"), {1000}, false},
        MountCase{"OffByNumber", TBX_PROC_LINE("rw,hidepid=0"), {1000}, false},
        // The mount's group sees every process.
        MountCase{"InTheMountsGroup", TBX_PROC_LINE("rw,hidepid=invisible,gid=27"), {1000, 27}, false},
        MountCase{"OutsideTheMountsGroup", TBX_PROC_LINE("rw,hidepid=invisible,gid=27"), {1000, 4}, true},
        // Where only who may trace a process sees it, the mount's group is left out.
        MountCase{"PtraceableInTheMountsGroup", TBX_PROC_LINE("rw,hidepid=ptraceable,gid=27"), {1000, 27}, true},
        MountCase{"PtraceableByNumberInTheMountsGroup", TBX_PROC_LINE("rw,gid=27,hidepid=4"), {1000, 27}, true},
        MountCase{"GroupThatIsNoNumber", TBX_PROC_LINE("rw,hidepid=2,gid=x"), {0}, true},
        // Without "gid=" the mount's group is 0, as the kernel takes it.
        MountCase{"GroupZeroWithoutGid", TBX_PROC_LINE("rw,hidepid=invisible"), {1000, 0}, false},
        MountCase{"GroupZeroWithoutGidNoAccess", TBX_PROC_LINE("rw,hidepid=1"), {0}, false},
        MountCase{"GroupZeroWithAnotherGid", TBX_PROC_LINE("rw,hidepid=invisible,gid=27"), {1000, 0}, true},
        MountCase{"GroupZeroWithoutGidPtraceable", TBX_PROC_LINE("rw,hidepid=ptraceable"), {1000, 0}, true},
        // Root is any user to these rows: its group 0 and the capability decide, not its id.
        MountCase{"RootNoAccessWithoutGid", TBX_PROC_LINE("rw,hidepid=noaccess"), {0}, false},
        MountCase{"RootInvisibleWithoutGid", TBX_PROC_LINE("rw,hidepid=invisible"), {0}, false},
        MountCase{"RootPtraceableWithoutGid", TBX_PROC_LINE("rw,hidepid=ptraceable"), {0}, true},
        MountCase{"RootNoAccessWithAnotherGid", TBX_PROC_LINE("rw,hidepid=noaccess,gid=27"), {0}, true},
        MountCase{"RootInvisibleWithAnotherGid", TBX_PROC_LINE("rw,hidepid=invisible,gid=27"), {0}, true},
        MountCase{"RootInvisibleInAnotherGid", TBX_PROC_LINE("rw,hidepid=invisible,gid=27"), {0, 27}, false},
        MountCase{"RootTracerNoAccessWithAnotherGid", TBX_PROC_LINE("rw,hidepid=noaccess,gid=27"), {0}, false, true},
        MountCase{"RootTracerInvisibleWithAnotherGid", TBX_PROC_LINE("rw,hidepid=invisible,gid=27"), {0}, false, true},
        MountCase{"RootTracerPtraceable", TBX_PROC_LINE("rw,hidepid=ptraceable"), {0}, false, true},
        // Who may trace every process sees every process, in each mode.
        MountCase{"InvisibleToATracer", TBX_PROC_LINE("rw,hidepid=invisible"), {1000}, false, true},
        MountCase{"NoAccessToATracer", TBX_PROC_LINE("rw,hidepid=noaccess"), {1000}, false, true},
        MountCase{"PtraceableToATracer", TBX_PROC_LINE("rw,hidepid=ptraceable"), {1000}, false, true},
        MountCase{"PtraceableToATracerInTheMountsGroup", TBX_PROC_LINE("rw,gid=27,hidepid=4"), {1000, 27}, false, true},
        MountCase{"LaterMountCoversTheEarlier", TBX_PROC_LINE("rw,hidepid=2") TBX_PROC_LINE("rw"), {1000}, false},
        MountCase{"LaterMountHides", TBX_PROC_LINE("rw") TBX_PROC_LINE("rw,hidepid=2"), {1000}, true},
        MountCase{"ProcMountedElsewhere",
                  "30 22 0:40 / /mnt/proc rw,relatime - proc proc rw,hidepid=2\n"
                  "31 22 0:41 / /procx rw,relatime - proc proc rw,hidepid=2\n",
                  {1000}, false},
        MountCase{"NoOptionalFields", "25 22 0:23 / /proc rw - proc proc rw,hidepid=2\n", {1000}, true},
        MountCase{"SeveralOptionalFields",
                  "25 22 0:23 / /proc rw,nosuid shared:14 master:3 propagate_from:2 - proc proc rw,hidepid=2\n",
                  {1000}, true},
        MountCase{"NoMountInfo", "", {1000}, false},
        MountCase{"Garbage", "- - - -\n25 22 0:23 / /proc\n\n - proc proc hidepid=2\n", {1000}, false}),
    [](const testing::TestParamInfo<MountCase> &info) { return std::string(info.param.name); });

// Gives the calling process the program's name as its process name and as its command
// line's first word, for as long as it lives: to the table it then looks like a copy.
class CLookAlike
{
public:
    explicit CLookAlike(const QString &name)
    {
        m_name = name.toLatin1();
        if (::prctl(PR_GET_NAME, m_ownName) != 0 || ::prctl(PR_SET_NAME, m_name.constData()) != 0)
            return;
        // The command line shows the bytes of the argument vector as they are now.
        char *first = program_invocation_name;
        m_savedFirst = QByteArray(first, static_cast<int>(std::strlen(first)));
        if (m_savedFirst.size() < m_name.size())
            return;
        std::memset(first, 0, static_cast<size_t>(m_savedFirst.size()));
        std::memcpy(first, m_name.constData(), static_cast<size_t>(m_name.size()));
        m_done = true;
    }
    ~CLookAlike()
    {
        if (m_done)
            std::memcpy(program_invocation_name, m_savedFirst.constData(), static_cast<size_t>(m_savedFirst.size()));
        ::prctl(PR_SET_NAME, m_ownName);
    }
    CLookAlike(const CLookAlike &) = delete;
    CLookAlike &operator=(const CLookAlike &) = delete;

    bool done() const { return m_done; }

private:
    QByteArray m_name;
    QByteArray m_savedFirst;
    char m_ownName[16] = {};
    bool m_done = false;
};

// The live table, for the program of that name or that file (none for an empty path).
int liveCount(const QString &name, const QString &programFile)
{
    return CGlobal::countOtherProcessesIn(QStringLiteral("/proc"), name, programFile);
}

// A copy of sleep under a name of the test's own, in the folder.
QString sleepCalled(const QTemporaryDir &dir, const QString &name)
{
    const QString program = dir.filePath(name);
    return QFile::copy(QStringLiteral("/bin/sleep"), program) ? program : QString();
}

// Whether the process takes that process name within a few seconds.
bool waitForProcessName(qint64 pid, const QString &name)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    for (int tries = 0; tries < 500; ++tries) {
        if (!comm.open(QIODevice::ReadOnly))
            return false;
        const QString current = QString::fromLocal8Bit(comm.readAll()).trimmed();
        comm.close();
        if (current == name.left(15))
            return true;
        ::usleep(10000);
    }
    return false;
}

QString firstWordOfOwnCommandLine()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().split('\0').first()) : QString();
}

// The process table counts a process by its own program, wherever it was started from and
// whatever its command line says, and never the calling process. The program's file is a
// copy of this test's own: this test program runs in many processes at once.
TEST(CountOtherProcessesOf, CountsAProgramByItsOwnName)
{
    runtimetest::ensureCoreApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("my apps")));
    const QString name = QStringLiteral("tbxcount%1").arg(::getpid());
    const QString program = sleepCalled(dir, QStringLiteral("my apps/") + name);
    ASSERT_FALSE(program.isEmpty());
    {
        // The calling process that looks like a copy in every way but its executable.
        CLookAlike lookAlike(name);
        ASSERT_TRUE(lookAlike.done());
        ASSERT_EQ(firstWordOfOwnCommandLine(), name);
        EXPECT_EQ(liveCount(name, program), 0);
    }
    ASSERT_NE(firstWordOfOwnCommandLine(), name);
    testsupport::CStartedProgram started(program, {QStringLiteral("another word first"), QStringLiteral("30")});
    ASSERT_TRUE(started.running());
    EXPECT_EQ(liveCount(name, program), 1);
    started.stop();
    EXPECT_EQ(liveCount(name, program), 0);
}

// A script named like the program has that process name but runs the shell; a link of another
// name runs the program itself.
TEST(CountOtherProcessesOf, ScriptAndLinkAreToldByTheirExecutable)
{
    runtimetest::ensureCoreApplication();
    QTemporaryDir dir;
    const QString name = QStringLiteral("tbxscr%1").arg(::getpid());
    const QString script = dir.filePath(name);
    ASSERT_TRUE(writeFile(script, "#!/bin/sh\nsleep 30\nexit 0\n"));
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    {
        testsupport::CStartedProgram started(script, {script});
        ASSERT_TRUE(started.running());
        QFile comm(QStringLiteral("/proc/%1/comm").arg(started.pid()));
        ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
        ASSERT_EQ(QString::fromUtf8(comm.readAll()).trimmed(), name);
        EXPECT_EQ(liveCount(name, script), 0);
    }
    ASSERT_TRUE(QFile::remove(script));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), script));
    const QString link = dir.filePath(QStringLiteral("tbxlink"));
    ASSERT_TRUE(QFile::link(script, link));
    testsupport::CStartedProgram started(link, {link, QStringLiteral("30")});
    ASSERT_TRUE(started.running());
    EXPECT_EQ(liveCount(name, QString()), 1);
}

// A copy renamed aside while it runs, and one started through a hard link of another name, are
// copies; a program that only calls itself by the name is none.
TEST(CountOtherProcessesOf, RenamedAsideAndHardLinkedCopies)
{
    runtimetest::ensureCoreApplication();
    QTemporaryDir dir;
    const QString name = QStringLiteral("tbxaside%1").arg(::getpid());
    const QString program = sleepCalled(dir, name);
    ASSERT_FALSE(program.isEmpty());
    {
        testsupport::CStartedProgram started(program, {program, QStringLiteral("30")});
        ASSERT_TRUE(started.running());
        ASSERT_TRUE(QFile::rename(program, program + QLatin1Char('~')));
        EXPECT_EQ(liveCount(name, QString()), 1);
        ASSERT_TRUE(QFile::rename(program + QLatin1Char('~'), program + QStringLiteral(".old")));
        ASSERT_TRUE(QFile::copy(program + QStringLiteral(".old"), program));
        ASSERT_TRUE(QFile::remove(program + QStringLiteral(".old")));
        EXPECT_EQ(liveCount(name, QString()), 1);
    }
    {
        testsupport::CStartedProgram started(program, {program, QStringLiteral("30")});
        ASSERT_TRUE(started.running());
        ASSERT_TRUE(QFile::rename(program, dir.filePath(QStringLiteral("client.prev"))));
        EXPECT_EQ(liveCount(name, QString()), 0);
        ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("client.prev")), program));
    }
    {
        testsupport::CStartedProgram started(QStringLiteral("/bin/sleep"), {name, QStringLiteral("30")});
        ASSERT_TRUE(started.running());
        EXPECT_EQ(liveCount(name, QString()), 0);
    }
    {
        // Both its process name and its command line's first word become the name.
        testsupport::CStartedProgram started(
            QStringLiteral("/usr/bin/perl"),
            {QStringLiteral("perl"), QStringLiteral("-e"), QStringLiteral("$0 = '%1'; sleep 30").arg(name)});
        ASSERT_TRUE(started.running());
        ASSERT_TRUE(waitForProcessName(started.pid(), name));
        EXPECT_EQ(liveCount(name, QString()), 0);
    }
    const QString hardLink = dir.filePath(QStringLiteral("tbxhard%1").arg(::getpid()));
    ASSERT_EQ(::link(QFile::encodeName(program).constData(), QFile::encodeName(hardLink).constData()), 0)
        << std::strerror(errno);
    testsupport::CStartedProgram started(hardLink, {hardLink, QStringLiteral("30")});
    ASSERT_TRUE(started.running());
    EXPECT_EQ(liveCount(name, program), 1);
    EXPECT_EQ(liveCount(name, QString()), 0);
}

TEST(CountOtherProcessesOf, ZombieIsNoCopy)
{
    runtimetest::ensureCoreApplication();
    QTemporaryDir dir;
    const QString name = QStringLiteral("tbxzombie%1").arg(::getpid());
    const QString program = sleepCalled(dir, name);
    ASSERT_FALSE(program.isEmpty());
    testsupport::CStartedProgram started(program, {program, QStringLiteral("30")});
    ASSERT_TRUE(started.running());
    EXPECT_EQ(liveCount(name, program), 1);
    ASSERT_TRUE(started.endAsZombie());
    QFile stat(QStringLiteral("/proc/%1/stat").arg(started.pid()));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    ASSERT_TRUE(stat.readAll().contains(") Z "));
    EXPECT_EQ(liveCount(name, program), 0);
}

} // namespace
