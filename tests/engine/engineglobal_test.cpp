/*
 * Exercises the process-wide helpers of CGlobal against the real system: shell commands that run,
 * time out or cannot start, and the shared memory segment when it is new, left over or impossible
 * to create. These helpers keep state in static members and depend on the environment, so the
 * tests change waits, PATH or TMPDIR for a while and put them back. The case that gives up root
 * rights runs in a child process, because that cannot be undone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSharedMemory>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/global.h"
#include "../runtime/runtimetestsupport.h"

using TarvoBinary::CGlobal;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Shortened shell waits for the retry paths; restored afterwards.
class ShortShellWaits
{
public:
    // The old waits are copied in the initialiser list, before the body overwrites them.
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
    // Exit status 4 still gives true: the result says that the shell ran, not that the command
    // succeeded. The blanks around the whole output go, the newline between the words stays.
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
    // Starting gets ample time, but 100 ms to finish is far less than the command's 5 s, so each
    // attempt times out.
    ShortShellWaits waits(5000, 100, 50);
    QByteArray out = "untouched";
    CaptureStdout();
    EXPECT_FALSE(CGlobal::runShellCommand(QStringLiteral("sleep 5"), out));
    const std::string shown = GetCapturedStdout();
    // Three attempts with a notice between them: two notices and, below, three time-outs. State 2
    // is QProcess::Running.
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
    // With an empty directory as the whole PATH the shell itself is not found, so the process
    // fails to start rather than the command inside it.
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
    // Also runs after a failed assertion. The segment object is static, so leaving it attached
    // would carry over into the next test.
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
    // The system may round the size up, so it is checked as a minimum and just the first 2048
    // bytes are compared.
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
    // A marker that must survive: a segment that already exists is not zeroed.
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
    // The child may run as another user, and a QTemporaryDir is private to its owner. The folders
    // are therefore opened up: the first can be read but not written, the second takes the log.
    QDir().mkpath(readOnly);
    QDir().mkpath(logDir);
    ::chmod(m_dir.path().toLocal8Bit().constData(), 0755);
    ::chmod(readOnly.toLocal8Bit().constData(), 0555);
    ::chmod(logDir.toLocal8Bit().constData(), 0777);
    const QString logPath = logDir + QStringLiteral("/program.log");
    // The group is changed first, since after setuid() the process no longer has the right to do
    // it. Exit code 10 means the rights could not be dropped, 11 that the segment was created
    // against expectation, 0 the awaited failure.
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
        // _Exit() runs no destructors, so the logger is deleted by hand before the parent reads
        // its file.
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
