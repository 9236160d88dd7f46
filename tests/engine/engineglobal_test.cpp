#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSharedMemory>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../runtime/runtimetestsupport.h"
#include "runtime/global.h"
#include "support/namedrow.h"

using TarvoBinary::CGlobal;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Shortened shell waits for the retry paths; restored afterwards.
class ShortShellWaits
{
public:
    ShortShellWaits(int startMs, int finishMs, int pauseMs) : m_saved(CGlobal::g_shellWaits)
    {
        CGlobal::g_shellWaits = {startMs, finishMs, pauseMs};
    }
    ~ShortShellWaits() { CGlobal::g_shellWaits = m_saved; }

private:
    CGlobal::ShellWaits m_saved;
};

TEST(RunShellCommand, StandardOutputTrimmedErrorDropped)
{
    runtimetest::ensureCoreApplication();
    QByteArray out = "old";
    EXPECT_TRUE(CGlobal::runShellCommand(
        QStringLiteral("printf '  one\\ntwo \\n\\n'; echo noise >&2; exit 4"), out));
    EXPECT_EQ(out, QByteArray("one\ntwo"));
    // A command the shell cannot find still counts as run.
    out = "old";
    EXPECT_TRUE(CGlobal::runShellCommand(QStringLiteral("no_such_tool_here_xyz"), out));
    EXPECT_EQ(out, QByteArray());
}

TEST(RunShellCommand, TimeoutRetriesTwiceThenFails)
{
    runtimetest::ensureCoreApplication();
    runtimetest::ProgramLog log;
    ShortShellWaits waits(5000, 100, 50);
    QByteArray out = "untouched";
    CaptureStdout();
    EXPECT_FALSE(CGlobal::runShellCommand(QStringLiteral("sleep 5"), out));
    const std::string shown = GetCapturedStdout();
    EXPECT_EQ(shown, "Retrying...\nRetrying...\n");
    EXPECT_EQ(out, QByteArray("untouched"));
    const QString text = log.text();
    EXPECT_EQ(text.count(QStringLiteral(
                  "Timeout reached to get the status of the TARVO service. Process State: 2")),
              3)
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Retrying...")), 2);
}

TEST(RunShellCommand, ShellThatCannotStartIsWarned)
{
    runtimetest::ensureCoreApplication();
    runtimetest::ProgramLog log;
    ShortShellWaits waits(1000, 1000, 10);
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    QByteArray out = "untouched";
    CaptureStdout();
    const bool ran = CGlobal::runShellCommand(QStringLiteral("true"), out);
    GetCapturedStdout();
    qputenv("PATH", savedPath);
    EXPECT_FALSE(ran);
    EXPECT_EQ(out, QByteArray("untouched"));
    const QString warning = CGlobal::g_strings.getWarning(TarvoBinary::WARN_8);
    EXPECT_EQ(log.text().count(QString(warning).replace(QStringLiteral("%1"), QStringLiteral("true"))),
              3)
        << log.text().toStdString();
}

struct ListingCase
{
    const char *name;
    const char *program;
    QByteArray listing;
    bool running;
    // What the process table answers: other processes of the program, -1 for unreadable.
    int othersInTable = 0;
};

// Rows print by name: a dump of their bytes would put pointers into the listed test names.
using testsupport::operator<<;

int g_othersInTable = 0;

int othersInTable(const QString &)
{
    return g_othersInTable;
}

class NameInListing : public testing::TestWithParam<ListingCase>
{
};

TEST_P(NameInListing, Decides)
{
    g_othersInTable = GetParam().othersInTable;
    EXPECT_EQ(CGlobal::isNameInListing(GetParam().listing, QString::fromUtf8(GetParam().program), &othersInTable),
              GetParam().running);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, NameInListing,
    testing::Values(
        ListingCase{"EmptyListing", "tarvo_service_x64", "", false},
        ListingCase{"EngineRunning", "tarvo_service_x64", "/opt/tarvo/x64/tarvo_service_x64 -d ", true},
        ListingCase{"AnyCaseAnyMention", "tarvo_service_x64", "less /tmp/TARVO_SERVICE_X64.log ", true},
        ListingCase{"OnlyOurOwnCopy", "tarvo_bin_x64", "./tarvo_bin_x64 getnodes ", false},
        ListingCase{"OurCopyThroughSudo", "tarvo_bin_x64",
                    "sudo ./tarvo_bin_x64 getnodes \n./tarvo_bin_x64 getnodes ", false},
        ListingCase{"OurCopyThroughSu", "tarvo_bin_x64",
                    "/bin/su -c ./tarvo_bin_x64\n./tarvo_bin_x64 ", false},
        ListingCase{"SecondCopy", "tarvo_bin_x64",
                    "./tarvo_bin_x64 getnodes \n/opt/x64/tarvo_bin_x64 deploy ", true},
        ListingCase{"BlankLinesSkipped", "tarvo_bin_x64", "./tarvo_bin_x64\n   \n\n", false},
        ListingCase{"OurCopyThroughTimeout", "tarvo_bin_x64",
                    "timeout 300 ./tarvo_bin_x64 /s \n./tarvo_bin_x64 /s ", false},
        ListingCase{"OurCopyThroughStrace", "tarvo_bin_x64",
                    "strace -f -o /tmp/t.out /opt/x64/tarvo_bin_x64 /s \n/opt/x64/tarvo_bin_x64 /s ", false},
        ListingCase{"OurCopyByNameFromThePath", "tarvo_bin_x64", "tarvo_bin_x64 getnodes ", false},
        ListingCase{"SecondCopyBesideAWrapper", "tarvo_bin_x64",
                    "timeout 300 ./tarvo_bin_x64 /s \n./tarvo_bin_x64 /s \ntarvo_bin_x64 deploy ", true},
        ListingCase{"MentionsAreNoCopies", "tarvo_bin_x64",
                    "./tarvo_bin_x64 \nless /var/tmp/tarvo_bin_x64.log \n/opt/tarvo_bin_x64_old \n"
                    "/opt/tarvo_bin_x64/run \n./TARVO_BIN_X64 ", false},
        // A folder whose name holds a blank splits the program's path into words: the
        // process table tells such a copy from a wrapper's line.
        ListingCase{"SecondCopyInAFolderWithABlank", "tarvo_bin_x64",
                    "tarvo_bin_x64 /s \n/opt/my apps/tarvo/x64/tarvo_bin_x64 /s ", true, 1},
        ListingCase{"OnlyOurCopyInAFolderWithABlank", "tarvo_bin_x64",
                    "/opt/my apps/tarvo/x64/tarvo_bin_x64 /s ", false, 0},
        ListingCase{"OurCopyThroughTimeoutByItsPath", "tarvo_bin_x64",
                    "/usr/bin/timeout 300 /opt/tarvo/x64/tarvo_bin_x64 /s \n/opt/tarvo/x64/tarvo_bin_x64 /s ", false,
                    0},
        ListingCase{"OurCopyThroughSudoByItsPathInAFolderWithABlank", "tarvo_bin_x64",
                    "/usr/bin/sudo /opt/my apps/tarvo_bin_x64 /s \n/opt/my apps/tarvo_bin_x64 /s ", false, 0},
        ListingCase{"TableUnreadable", "tarvo_bin_x64", "tarvo_bin_x64 \n/opt/my apps/tarvo_bin_x64 ", false, -1},
        // Two lines that are copies by their words need no table.
        ListingCase{"SecondCopyWhateverTheTable", "tarvo_bin_x64",
                    "./tarvo_bin_x64 \n/usr/bin/timeout 9 /opt/x64/tarvo_bin_x64 \n/opt/x64/tarvo_bin_x64 ", true,
                    -1}),
    [](const testing::TestParamInfo<ListingCase> &info) { return std::string(info.param.name); });

TEST(IsProcessRunning, SeesAProgramWhileItRuns)
{
    runtimetest::ensureCoreApplication();
    QTemporaryDir dir;
    const QString name = QStringLiteral("tbxprobe%1").arg(::getpid());
    const QString program = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    EXPECT_FALSE(CGlobal::isProcessRunning(name));
    const pid_t pid = ::fork();
    if (pid == 0) {
        const QByteArray path = program.toLocal8Bit();
        ::execl(path.constData(), path.constData(), "30", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::usleep(200000);
    EXPECT_TRUE(CGlobal::isProcessRunning(name));
    EXPECT_TRUE(CGlobal::isProcessRunning(name.toUpper()));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_FALSE(CGlobal::isProcessRunning(name));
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
    const pid_t pid = ::fork();
    if (pid == 0) {
        const QByteArray path = program.toLocal8Bit();
        ::execl(path.constData(), "another word first", "30", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::usleep(200000);
    EXPECT_EQ(CGlobal::countOtherProcessesOf(name), 1);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(CGlobal::countOtherProcessesOf(name), 0);
}

TEST(IsProcessRunning, NameThatIsNoPlainProgramNameIsRefused)
{
    runtimetest::ensureCoreApplication();
    // Would list every process (";" ends the grep) if it reached the shell.
    EXPECT_FALSE(CGlobal::isProcessRunning(QStringLiteral("x; echo sh")));
    EXPECT_FALSE(CGlobal::isProcessRunning(QString()));
}

// The segment's key file lives in the temp directory; a private one keeps parallel tests
// (and any real client on this machine) apart.
class SharedMemory : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    void TearDown() override
    {
        CGlobal::detachSharedMemory();
        qputenv("TMPDIR", m_savedTmp);
    }
    QTemporaryDir m_dir;
    QByteArray m_savedTmp;
};

TEST_F(SharedMemory, CreatesZeroedSegment)
{
    ASSERT_TRUE(CGlobal::createSharedMemory());
    EXPECT_EQ(CGlobal::g_sharedMemory.key(), QStringLiteral("tarvo_share_mem_binary_and_engine"));
    ASSERT_TRUE(CGlobal::g_sharedMemory.isAttached());
    ASSERT_GE(CGlobal::g_sharedMemory.size(), 2048);
    const char *bytes = static_cast<const char *>(CGlobal::g_sharedMemory.constData());
    EXPECT_EQ(QByteArray(bytes, 2048), QByteArray(2048, '\0'));
    CGlobal::detachSharedMemory();
    EXPECT_FALSE(CGlobal::g_sharedMemory.isAttached());
}

TEST_F(SharedMemory, LeftOverSegmentIsAcceptedUnattached)
{
    runtimetest::ProgramLog log;
    QSharedMemory other(QStringLiteral("tarvo_share_mem_binary_and_engine"));
    ASSERT_TRUE(other.create(2048));
    static_cast<char *>(other.data())[0] = 7;
    EXPECT_TRUE(CGlobal::createSharedMemory());
    EXPECT_FALSE(CGlobal::g_sharedMemory.isAttached());
    EXPECT_EQ(static_cast<char *>(other.data())[0], 7);
    EXPECT_TRUE(log.text().contains(
        QStringLiteral("Warnning: Create share memory failed because it already exist.")));
}

// The segment's key file cannot be made in a temp directory the process may not write;
// run as an ordinary user in a child, since root writes anywhere.
TEST_F(SharedMemory, OtherFailureIsLoggedAndFalse)
{
    const QString readOnly = m_dir.filePath(QStringLiteral("ro"));
    const QString logDir = m_dir.filePath(QStringLiteral("logs"));
    QDir().mkpath(readOnly);
    QDir().mkpath(logDir);
    ::chmod(m_dir.path().toLocal8Bit().constData(), 0755);
    ::chmod(readOnly.toLocal8Bit().constData(), 0555);
    ::chmod(logDir.toLocal8Bit().constData(), 0777);
    const QString logPath = logDir + QStringLiteral("/program.log");
    auto scenario = [&]() {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            std::_Exit(10);
        qputenv("TMPDIR", readOnly.toLocal8Bit());
        auto *logger = new CLogger(QStringLiteral("Global"), 1);
        logger->setDebug(true);
        logger->init();
        logger->addLogFile(logPath, QStringLiteral("test"));
        CGlobal::gp_logger = logger;
        CGlobal::g_gLogFilepath = logPath;
        const bool created = CGlobal::createSharedMemory();
        delete logger;
        std::_Exit(created ? 11 : 0);
    };
    EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "");
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Error: Cannot create share memory (")))
        << text.toStdString();
}

} // namespace
