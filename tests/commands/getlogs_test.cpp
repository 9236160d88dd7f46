// getlogs' script run in-process, with a script of the test's own: the outcomes and the
// shortened wait the black-box cases cannot reach.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include "commands/getlogscmd.h"
#include "datamodel/tarvobinexception.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;

namespace {

// GoogleTest allows one stdout capture at a time, so run must not throw: the capture would stay
// open and the next one would abort. Callers catch inside the function they pass.
QString captured(const std::function<void()> &run)
{
    testing::internal::CaptureStdout();
    run();
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

// getlogs with a script of the test's own in a temporary application directory.
class GetLogsRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedDir = CGlobal::g_binaryAppDir;
        m_savedWaits = CGlobal::g_getLogsWaits;
        // The command looks for its script in this directory, which is how the test's own script
        // gets run.
        CGlobal::g_binaryAppDir = QDir(m_dir.path());
    }
    void TearDown() override
    {
        CGlobal::g_binaryAppDir = m_savedDir;
        CGlobal::g_getLogsWaits = m_savedWaits;
    }
    void writeScript(const QByteArray &text, bool executable = true)
    {
        QFile file(m_dir.filePath(QStringLiteral("gatherlogs.sh")));
        // Rows of one test share the directory. Writing over the old file would keep its execute
        // permission, and the row that needs a script that cannot start would start it.
        file.remove();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closed before the run, because Linux refuses to execute a file that is still open for
        // writing.
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    // The error the run ends with (0 for none) and what it printed.
    std::pair<int, QString> run()
    {
        CGetLogsCmd cmd;
        CSessionSettings settings;
        int code = 0;
        const QString out = captured([&] {
            // Caught inside the captured function, so the text printed before the exception is
            // still returned along with its code.
            try {
                cmd.execute(settings);
            } catch (const CTarvoBinException &e) {
                code = e.m_code;
            }
        });
        return {code, out};
    }

    QTemporaryDir m_dir;
    QDir m_savedDir;
    CGlobal::GetLogsWaits m_savedWaits{};
};

// Two things end in error 118 after the output is shown: a non-zero exit and death by a signal. A
// script that cannot be started gives 116 and prints nothing.
TEST_F(GetLogsRun, ScriptOutcomes)
{
    const struct
    {
        const char *name;
        const char *script;
        bool executable;
        int error;
        const char *printed;
    } rows[] = {
        {"output up to the first NUL byte, standard error merged", "#!/bin/sh\nprintf 'one\\0two'\necho err >&2\n",
         true, 0, "one\n"},
        {"stdin is closed: a reader ends at once", "#!/bin/sh\ncat\necho read-all\n", true, 0, "read-all\n\n"},
        {"exit 1 prints, then fails", "#!/bin/sh\necho partial\nexit 1\n", true, 118, "partial\n\n"},
        {"a signal has no exit code: fails after the output", "#!/bin/sh\necho before\nkill -KILL $$\n", true, 118,
         "before\n\n"},
        {"not executable: cannot start, nothing printed", "#!/bin/sh\necho never\n", false, 116, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        writeScript(row.script, row.executable);
        const auto [code, out] = run();
        EXPECT_EQ(code, row.error);
        EXPECT_EQ(out.toStdString(), row.printed);
    }
}

// The script creates a marker file after 2 seconds, but the command waits only 200 ms. The run
// must end with 117, and "early" must not be printed although the script wrote it before the
// timeout.
TEST_F(GetLogsRun, SlowScriptIsKilledBeforeTheTimeoutLeaves)
{
    const QString marker = m_dir.filePath(QStringLiteral("still-running"));
    writeScript("#!/bin/sh\necho early\nsleep 2\ntouch '" + marker.toUtf8() + "'\n");
    CGlobal::g_getLogsWaits.finishMs = 200;
    const auto [code, out] = run();
    EXPECT_EQ(code, 117);
    EXPECT_EQ(out, QString());
    // The killed script never reaches its last line.
    QThread::msleep(2500);
    // The 2.5 second pause is longer than the script's 2 second sleep, so a script that was still
    // alive would have created the marker by now.
    EXPECT_FALSE(QFile::exists(marker));
}

// No script is written, so the directory is empty. A missing script has its own code, 33, distinct
// from the 116 of one that exists but cannot start.
TEST_F(GetLogsRun, MissingScriptNamesTheScript)
{
    const auto [code, out] = run();
    EXPECT_EQ(code, 33);
    EXPECT_EQ(out, QString());
}

} // namespace
