/*
 * Pins down the console return code, process exit, clean-up, waiting and shell command helpers,
 * which are reached through static members of CGlobal. Because exitProcess ends its process, those
 * cases run in death-test children, and the parent judges them by exit status and by what is left
 * on disk. Statics set in such a child do not reach the parent. The return code and clean-up cases
 * work on the statics of the test process itself.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>

#include "runtime/global.h"
#include "runtimetestsupport.h"
#include "support/namedrow.h"

using TarvoBinary::CGlobal;

namespace {

struct ReturnCodeCase
{
    const char *name;
    std::vector<int> results;
    int code;
};

using testsupport::operator<<;

class ConsoleReturnCode : public testing::TestWithParam<ReturnCodeCase>
{
};

TEST_P(ConsoleReturnCode, WorstResultWins)
{
    // The code is static and carries over from the case before, so every row starts from the same
    // 3.
    CGlobal::g_consoleReturnCode = 3;
    for (int r : GetParam().results)
        CGlobal::updateConsoleReturnCode(r);
    EXPECT_EQ(CGlobal::g_consoleReturnCode, GetParam().code);
}

// A result picks the table entry at result plus 3, and the lower code is kept. For {1, 5} the
// entries are 1 and -2, so the code goes 3, 1, -2. Result 19 is the last entry, index 22; 20 and
// -5 fall outside the table and count as -4.
INSTANTIATE_TEST_SUITE_P(
    Results, ConsoleReturnCode,
    testing::Values(ReturnCodeCase{"NothingReported", {}, 3},
                    ReturnCodeCase{"ZeroThenTwo", {0, 2}, 0},
                    ReturnCodeCase{"OneThenFive", {1, 5}, -2},
                    ReturnCodeCase{"FourThenFive", {4, 5}, -4},
                    ReturnCodeCase{"AboveTable", {20}, -4},
                    ReturnCodeCase{"BelowTable", {-5}, -4},
                    ReturnCodeCase{"ThreeAfterZero", {0, 3}, 0},
                    ReturnCodeCase{"TableEdges", {19}, -2},
                    ReturnCodeCase{"Seventeen", {17}, -2},
                    ReturnCodeCase{"Sixteen", {16}, -4},
                    ReturnCodeCase{"MinusThree", {-3}, -3}),
    [](const testing::TestParamInfo<ReturnCodeCase> &info) { return std::string(info.param.name); });

TEST(ConsoleReturnCodeTable, EveryRow)
{
    // Index 0 stands for result -3, so the failure text subtracts 3 to name the result and not the
    // index.
    const int expected[23] = {-3, -2, -1, 0, 1, 2, 3, -4, -2, -2, -4, -2,
                              -4, -2, -4, -2, -4, -4, -4, -4, -2, -2, -2};
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(CGlobal::g_consoleReturnCodeTable[i], expected[i]) << "result " << i - 3;
}

// Exits in a child; the temp tree of the parent shows what the exit cleaned.
class ExitProcess : public testing::Test
{
protected:
    void SetUp() override
    {
        runtimetest::ensureCoreApplication();
        m_tmp = m_base.filePath(QStringLiteral("tarvo"));
        QDir().mkpath(m_tmp);
        QFile f(m_tmp + QStringLiteral("/data.bin"));
        f.open(QIODevice::WriteOnly);
    }

    // Must run inside EXPECT_EXIT: it sets the statics that steer the exit and then ends the
    // process.
    void exitWith(int status, bool settingsDone, bool cleanAll, int parseResult)
    {
        CGlobal::g_binaryTmpDir = QDir(m_tmp);
        CGlobal::g_appSettingsDone = settingsDone;
        CGlobal::g_cleanUpAllOnExit = cleanAll;
        CGlobal::g_parseResult = parseResult;
        CGlobal::exitProcess(status);
    }

    QTemporaryDir m_base;
    QString m_tmp;
};

TEST_F(ExitProcess, StatusReachesTheSystemModulo256)
{
    // The system keeps the low eight bits of a status: -1 becomes 255, -4 becomes 252, and 4004 is
    // 15 * 256 + 164, so 164.
    EXPECT_EXIT(exitWith(-1, false, false, 0), testing::ExitedWithCode(255), "");
    EXPECT_EXIT(exitWith(-2, false, false, 0), testing::ExitedWithCode(254), "");
    EXPECT_EXIT(exitWith(-4, false, false, 0), testing::ExitedWithCode(252), "");
    EXPECT_EXIT(exitWith(4004, false, false, 0), testing::ExitedWithCode(164), "");
}

TEST_F(ExitProcess, CleansTheTempDirectoryOnlyWhenAllowed)
{
    // Before the settings step finished the temp directory is not yet ours.
    EXPECT_EXIT(exitWith(0, false, true, 0), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(QFileInfo::exists(m_tmp + QStringLiteral("/data.bin")));
    // A command line that failed to parse never cleans.
    EXPECT_EXIT(exitWith(-2, true, true, -2), testing::ExitedWithCode(254), "");
    EXPECT_TRUE(QFileInfo::exists(m_tmp + QStringLiteral("/data.bin")));
    // This exit has to come last, because it removes the directory whose survival the two exits
    // before it are checked by.
    EXPECT_EXIT(exitWith(0, true, true, 0), testing::ExitedWithCode(0), "");
    EXPECT_FALSE(QFileInfo::exists(m_tmp));
}

TEST_F(ExitProcess, LogsTheCodeThenReleasesTheLogger)
{
    const QString logPath = m_tmp + QStringLiteral("/tarvo.log");
    // Built and run in the child, so the parent's gp_logger stays untouched. The log lies inside
    // the temp directory, which survives because settingsDone is false.
    auto scenario = [&]() {
        auto *logger = new CLogger(QStringLiteral("Global"), 1);
        logger->setDebug(true);
        logger->init();
        logger->addLogFile(logPath, QStringLiteral("exit"));
        CGlobal::gp_logger = logger;
        CGlobal::g_gLogFilepath = logPath;
        exitWith(7, false, false, 0);
    };
    EXPECT_EXIT(scenario(), testing::ExitedWithCode(7), "");
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Exit Code for TARVO: 7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("CGlobal::cleanUp")));
    EXPECT_LT(text.indexOf(QStringLiteral("Exit Code for TARVO: 7")),
              text.indexOf(QStringLiteral("CGlobal::cleanUp")));
}

TEST(CleanUp, SafeBeforeStartUpAndLeavesPointersNull)
{
    CGlobal::cleanUp();
    // The second call meets whatever the first one left behind, so clean-up has to be repeatable.
    CGlobal::cleanUp();
    EXPECT_EQ(CGlobal::gp_logger, nullptr);
    EXPECT_EQ(CGlobal::gp_engineConfig, nullptr);
}

TEST(Waits, WaitMsDeliversEventsSleepMsDoesNot)
{
    runtimetest::ensureCoreApplication();
    bool fired = false;
    QTimer::singleShot(0, [&fired]() { fired = true; });
    // Sleeping blocks the thread without running events, so the due timer stays pending. Even a
    // wait of 0 ms must then deliver it.
    CGlobal::sleepMs(20);
    EXPECT_FALSE(fired);
    CGlobal::waitMs(0);
    EXPECT_TRUE(fired);

    QElapsedTimer clock;
    clock.start();
    CGlobal::waitMs(150);
    // The bound is 10 ms under the request, so a timer that fires slightly early still passes.
    EXPECT_GE(clock.elapsed(), 140);
    clock.restart();
    CGlobal::sleepMs(1250); // whole seconds plus the remaining milliseconds
    EXPECT_GE(clock.elapsed(), 1240);
}

TEST(RunSystemCommand, StatusDecidesAndFailureIsLogged)
{
    runtimetest::ProgramLog log;
    EXPECT_TRUE(CGlobal::runSystemCommand(QStringLiteral("exit 0")));
    EXPECT_FALSE(CGlobal::runSystemCommand(QStringLiteral("exit 3")));
    const QString warning = CGlobal::g_strings.getWarning(TarvoBinary::WARN_8);
    ASSERT_TRUE(warning.contains(QStringLiteral("%1")));
    EXPECT_TRUE(log.text().contains(QString(warning).replace(QStringLiteral("%1"),
                                                             QStringLiteral("exit 3"))))
        << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QStringLiteral("exit 0")));
}

TEST(DetachSharedMemory, NothingAttachedIsQuiet)
{
    testing::internal::CaptureStdout();
    CGlobal::detachSharedMemory();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace

namespace {

// Before the application object exists no timer can fire; the wait must still end.
TEST(Waits, WaitMsWithoutApplicationStillEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process without the app object
    auto scenario = []() {
        // Status 10 makes the test fail if an application object exists after all, instead of
        // passing without having tried the case.
        if (QCoreApplication::instance())
            std::_Exit(10);
        CGlobal::waitMs(50);
        std::_Exit(0);
    };
    EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "");
}

} // namespace
