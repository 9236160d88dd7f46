/*
 * Feeds small hosts files to CGlobal::checkHostsFile and compares its verdict, its console output
 * and its log entry. Each parameterized case writes its text into a temporary folder and captures
 * standard output just around the call, so only the check's own output is compared. A separate
 * test covers a path that does not exist and one that is a directory.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../runtime/runtimetestsupport.h"
#include "runtime/global.h"
#include "support/namedrow.h"

using TarvoBinary::CGlobal;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

struct HostsCase
{
    const char *name;
    const char *content;
    bool ok;
    // Read only where ok is false; passing rows carry a value just to fill the field.
    TarvoBinary::ErrorNumber error;
};

using testsupport::operator<<;

class HostsFile : public testing::TestWithParam<HostsCase>
{
};

TEST_P(HostsFile, Decides)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hosts"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().content);
    // Closing writes out the buffered text, which the check then reads through the path.
    file.close();
    runtimetest::ProgramLog log;
    CaptureStdout();
    EXPECT_EQ(CGlobal::checkHostsFile(path), GetParam().ok);
    const std::string shown = GetCapturedStdout();
    // Success must print nothing; failure prints the error text with one newline and logs it too.
    if (GetParam().ok) {
        EXPECT_EQ(shown, "");
    } else {
        const QString error = CGlobal::g_strings.getError(GetParam().error);
        EXPECT_EQ(shown, (error + QStringLiteral("\n")).toStdString());
        EXPECT_TRUE(log.text().contains(QStringLiteral("[ERROR]")) && log.text().contains(error))
            << log.text().toStdString();
    }
}

// The name counts in any letter case once an address precedes it, but not inside a comment, in
// first place or as the start of localhost.localdomain.
INSTANTIATE_TEST_SUITE_P(
    Lines, HostsFile,
    testing::Values(
        HostsCase{"Plain", "127.0.0.1 localhost\n", true, TarvoBinary::ERR_260},
        HostsCase{"AnyCaseAfterAlias", "127.0.0.1\tmy-host   LocalHost  \n", true, TarvoBinary::ERR_260},
        HostsCase{"TabsAndTrailingName", "  ::1\t\tip6-loopback\tlocalhost", true, TarvoBinary::ERR_260},
        HostsCase{"CommentedOut", "# 127.0.0.1 localhost\n10.0.0.1 other\n", false, TarvoBinary::ERR_260},
        HostsCase{"IndentedComment", "   #127.0.0.1 localhost\n", false, TarvoBinary::ERR_260},
        HostsCase{"OnlyLocaldomain", "127.0.0.1 localhost.localdomain\n", false, TarvoBinary::ERR_260},
        HostsCase{"NameAtTheStart", "localhost 127.0.0.1\n", false, TarvoBinary::ERR_260},
        HostsCase{"Empty", "", false, TarvoBinary::ERR_260}),
    [](const testing::TestParamInfo<HostsCase> &info) { return std::string(info.param.name); });

// A missing file gives ERR_258, while a path that exists but cannot be opened gives ERR_259.
TEST(HostsFileAccess, MissingAndUnreadable)
{
    QTemporaryDir dir;
    runtimetest::ProgramLog log;
    CaptureStdout();
    EXPECT_FALSE(CGlobal::checkHostsFile(dir.filePath(QStringLiteral("absent"))));
    EXPECT_EQ(GetCapturedStdout(), (CGlobal::g_strings.getError(TarvoBinary::ERR_258) + "\n").toStdString());
    // A directory cannot be opened as a text file, even by root.
    CaptureStdout();
    EXPECT_FALSE(CGlobal::checkHostsFile(dir.path()));
    EXPECT_EQ(GetCapturedStdout(), (CGlobal::g_strings.getError(TarvoBinary::ERR_259) + "\n").toStdString());
}

} // namespace
