/*
 * Checks CGlobal's waiting for processes and its killing of them by name, judging from the return
 * value and the program log whether an outside command was involved. Each test opens its
 * ProgramLog before the call, so the log text can be compared afterwards.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "../runtime/runtimetestsupport.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;

namespace {

TEST(WaitProcessesGone, EmptyListAnswersAtOnceWithoutCommand)
{
    runtimetest::ensureCoreApplication();
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit()); // no shell could start
    runtimetest::ProgramLog log;
    const bool gone = CGlobal::waitProcessesGone({});
    // Put back right after the call: the environment belongs to the whole test process, and later
    // tests would inherit the empty folder.
    qputenv("PATH", savedPath);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(log.text().contains(QStringLiteral("Failed to exec"))) << log.text().toStdString();
}

TEST(KillProcesses, NothingToKillIsWarnedAndTrue)
{
    runtimetest::ensureCoreApplication();
    runtimetest::ProgramLog log;
    // The pid makes a running program of this name unlikely.
    const QString name = QStringLiteral("tbxnone%1").arg(::getpid());
    EXPECT_TRUE(CGlobal::killProcesses({name}));
    const QString warning = CGlobal::g_strings.getWarning(TarvoBinary::WARN_8);
    EXPECT_TRUE(log.text().contains(QString(warning).replace(QStringLiteral("%1"),
                                                             QStringLiteral("killall -q -9 ") + name)))
        << log.text().toStdString();
}

TEST(KillProcesses, NameThatIsNoPlainProgramNameIsRefused)
{
    runtimetest::ensureCoreApplication();
    runtimetest::ProgramLog log;
    // A shell would take the part after the semicolon as a second command and create the file.
    EXPECT_FALSE(CGlobal::killProcesses({QStringLiteral("x; touch /tmp/tbx-should-not-exist")}));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/tbx-should-not-exist")));
    EXPECT_FALSE(log.text().contains(QStringLiteral("killall"))) << log.text().toStdString();
}

} // namespace
