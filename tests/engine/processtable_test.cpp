#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

#include "../runtime/runtimetestsupport.h"
#include "runtime/global.h"
#include "support/namedrow.h"
#include "support/startedprogram.h"

using TarvoBinary::CGlobal;

namespace {

// One process of a /proc laid out in a folder: its stat (name and state), its process name
// and the target of its executable's link (none: the link cannot be read).
struct ProcEntry
{
    const char *pid;
    const char *statName;
    char state;
    const char *comm;
    const char *exe;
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
        if (entry.exe) {
            ASSERT_EQ(::symlink(entry.exe, QFile::encodeName(dir + QStringLiteral("/exe")).constData()), 0);
        }
    }
    EXPECT_EQ(CGlobal::countOtherProcessesIn(proc.path(), QStringLiteral("tarvo_bin_x64")), GetParam().count);
}

const ProcEntry k_self{"10", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64"};
const ProcEntry k_shell{"2", "bash", 'S', "bash", "/usr/bin/bash"};

INSTANTIATE_TEST_SUITE_P(
    Tables, ProcessTable,
    testing::Values(
        TableCase{"OwnProcessIsNotCounted", "10", {k_self, k_shell}, 0},
        // The own process is the one /proc/self names, whatever number it knows itself by.
        TableCase{"OwnProcessAsThisProcNumbersIt", "11",
                  {k_self, {"11", "tarvo_bin_x64", 'R', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64"}}, 1},
        TableCase{"CopyStartedThroughALinkOfAnotherName", "10",
                  {k_self, {"12", "tarvo", 'S', "tarvo", "/opt/tarvo/x64/tarvo_bin_x64"}}, 1},
        TableCase{"CopyInAFolderWithABlank", "10",
                  {k_self, {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/my apps/x64/tarvo_bin_x64"}}, 1},
        TableCase{"CopyWhoseFileWasReplaced", "10",
                  {k_self, {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64 (deleted)"}},
                  1},
        TableCase{"ScriptNamedLikeTheClientRunsTheShell", "10",
                  {k_self, {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/usr/bin/dash"}}, 0},
        TableCase{"WrappersAndViewersAreNoCopies", "10",
                  {k_self,
                   {"12", "timeout", 'S', "timeout", "/usr/bin/timeout"},
                   {"13", "less", 'S', "less", "/usr/bin/less"},
                   {"14", "tarvo_bin_x64_o", 'S', "tarvo_bin_x64_o", "/opt/tarvo_bin_x64_old"},
                   {"15", "run", 'S', "run", "/opt/tarvo_bin_x64/run"}},
                  0},
        // Another user's process: its executable's link is closed, its process name decides.
        TableCase{"ClosedExecutableByItsName", "10",
                  {k_self, {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", nullptr}, {"13", "bash", 'S', "bash", nullptr}},
                  1},
        TableCase{"ZombieIsNoCopy", "10", {k_self, {"12", "tarvo_bin_x64", 'Z', "tarvo_bin_x64", nullptr}}, 0},
        TableCase{"DeadIsNoCopy", "10",
                  {k_self, {"12", "tarvo_bin_x64", 'X', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64"}}, 0},
        // The state follows the last ")": a name may hold one, and blanks.
        TableCase{"StateAfterANameWithParentheses", "10",
                  {k_self, {"12", "x) Z (y", 'S', "x) Z (y", "/opt/tarvo/x64/tarvo_bin_x64"}}, 1},
        TableCase{"TwoCopies", "10",
                  {k_self,
                   {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/a/tarvo_bin_x64"},
                   {"13", "tarvo", 'R', "tarvo", "/opt/b/tarvo_bin_x64"}},
                  2},
        TableCase{"WithoutSelfTheTableIsUnread", nullptr,
                  {k_self, {"12", "tarvo_bin_x64", 'S', "tarvo_bin_x64", "/opt/tarvo/x64/tarvo_bin_x64"}}, -1},
        TableCase{"SelfThatIsNoProcessNumber", "thread-self", {k_self}, -1}),
    [](const testing::TestParamInfo<TableCase> &info) { return std::string(info.param.name); });

TEST(ProcessTable, UnreadWhereThereIsNoProc)
{
    QTemporaryDir empty;
    EXPECT_EQ(CGlobal::countOtherProcessesIn(empty.filePath(QStringLiteral("none")), QStringLiteral("x")), -1);
}

// The process table counts a process by its own program, wherever it was started from and
// whatever its command line says, and never the calling process.
TEST(CountOtherProcessesOf, CountsAProgramByItsOwnName)
{
    runtimetest::ensureCoreApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("my apps")));
    const QString name = QStringLiteral("tbxcount%1").arg(::getpid());
    const QString program = dir.filePath(QStringLiteral("my apps/") + name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    // The calling process named so itself is not counted.
    char ownName[16] = {};
    ASSERT_EQ(::prctl(PR_GET_NAME, ownName), 0);
    ASSERT_EQ(::prctl(PR_SET_NAME, name.toLatin1().constData()), 0);
    EXPECT_EQ(CGlobal::countOtherProcessesOf(name), 0);
    ::prctl(PR_SET_NAME, ownName);
    testsupport::CStartedProgram started(program, {QStringLiteral("another word first"), QStringLiteral("30")});
    ASSERT_TRUE(started.running());
    EXPECT_EQ(CGlobal::countOtherProcessesOf(name), 1);
    started.stop();
    EXPECT_EQ(CGlobal::countOtherProcessesOf(name), 0);
}

// A script named like the program has that process name but runs the shell; a link of another
// name runs the program itself.
TEST(CountOtherProcessesOf, ScriptAndLinkAreToldByTheirExecutable)
{
    runtimetest::ensureCoreApplication();
    QTemporaryDir dir;
    const QString name = QStringLiteral("tbxscript%1").arg(::getpid());
    const QString script = dir.filePath(name);
    ASSERT_TRUE(writeFile(script, "#!/bin/sh\nsleep 30\nexit 0\n"));
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    {
        testsupport::CStartedProgram started(script, {script});
        ASSERT_TRUE(started.running());
        QFile comm(QStringLiteral("/proc/%1/comm").arg(started.pid()));
        ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
        ASSERT_EQ(QString::fromUtf8(comm.readAll()).trimmed(), name);
        EXPECT_EQ(CGlobal::countOtherProcessesOf(name), 0);
    }
    ASSERT_TRUE(QFile::remove(script));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), script));
    const QString link = dir.filePath(QStringLiteral("tbxlink"));
    ASSERT_TRUE(QFile::link(script, link));
    testsupport::CStartedProgram started(link, {link, QStringLiteral("30")});
    ASSERT_TRUE(started.running());
    EXPECT_EQ(CGlobal::countOtherProcessesOf(name), 1);
}

TEST(CountOtherProcessesOf, ZombieIsNoCopy)
{
    runtimetest::ensureCoreApplication();
    QTemporaryDir dir;
    const QString name = QStringLiteral("tbxzombie%1").arg(::getpid());
    const QString program = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    testsupport::CStartedProgram started(program, {program, QStringLiteral("30")});
    ASSERT_TRUE(started.running());
    EXPECT_EQ(CGlobal::countOtherProcessesOf(name), 1);
    ASSERT_TRUE(started.endAsZombie());
    QFile stat(QStringLiteral("/proc/%1/stat").arg(started.pid()));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    ASSERT_TRUE(stat.readAll().contains(") Z "));
    EXPECT_EQ(CGlobal::countOtherProcessesOf(name), 0);
}

} // namespace
