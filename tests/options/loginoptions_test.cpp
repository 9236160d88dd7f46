/*
 * Checks the options that each take one value word and store it in a field of the session
 * settings. Rows go to a shared runner together with a maker for the option and a pointer to the
 * settings member concerned. The language and debug log directory options also write process-wide
 * variables, so those tests save the old value first and put it back at the end.
 */
#include <gtest/gtest.h>

#include "options/loginoptions.h"
#include "runtime/global.h"
#include "valuerows.h"

using namespace TarvoBinary;
using optiontest::runValueRows;

namespace {

TEST(LoginOptions, UserAndPassword)
{
    // The member pointer names the settings field the row's value is meant for. A dash-led word is
    // no user name: it is consumed, and the error is the same as for a missing one.
    runValueRows([] { return new CLoginUserOption; }, &CSessionSettings::user,
                 {
                     {"name", {"admin", "--password"}, 0, "", "admin", {"--password"}},
                     {"missing", {}, 36, "Error: user option is empty.", "", {}},
                     {"dash-led", {"-admin"}, 36, "Error: user option is empty.", "", {}},
                 });
    runValueRows([] { return new CLoginPasswordOption; }, &CSessionSettings::password,
                 {
                     {"secret", {"s3cr=t!"}, 0, "", "s3cr=t!", {}},
                     {"missing", {}, 37, "Error: password option is empty.", "", {}},
                     // The dash-led word is consumed, and the message never quotes it.
                     {"dash-led", {"-secret", "x"}, 37, "Error: password option is empty.", "", {"x"}},
                 });
}

// Codes must match exactly, including case: "EN" is refused although "en" is accepted.
TEST(LoginOptions, LanguageCodesOnly)
{
    // Accepted rows overwrite this variable, so its old value is kept for the end of the test.
    const QString saved = CGlobal::g_osLanguage;
    const char *invalid =
        "Error: Invalid or unsupported language passed. Supported languages are 'en', 'ja', and 'cn'.";
    // Starting from "en" makes the later check telling: the "cn" row changes the variable, and the
    // refused rows after it must leave it so.
    CGlobal::g_osLanguage = QStringLiteral("en");
    runValueRows([] { return new CLoginLanguageOption; }, &CSessionSettings::language,
                 {
                     {"en", {"en"}, 0, "", "en", {}},
                     {"cn", {"cn", "x"}, 0, "", "cn", {"x"}},
                     {"upper case", {"EN"}, 38, invalid, "", {}},
                     {"jp", {"jp"}, 38, invalid, "", {}},
                     {"zh", {"zh"}, 38, invalid, "", {}},
                     {"full name", {"english"}, 38, invalid, "", {}},
                     {"missing", {}, 38, invalid, "", {}},
                     {"dash-led", {"-ja"}, 38, invalid, "", {}},
                 });
    // The last accepted language is process-wide from then on; a refused one changes nothing.
    EXPECT_EQ(CGlobal::g_osLanguage, QStringLiteral("cn"));
    CLoginLanguageOption option;
    CSessionSettings settings;
    QStringList words{"ja"};
    option.parse(words, settings);
    EXPECT_EQ(CGlobal::g_osLanguage, QStringLiteral("ja"));
    // EXPECT failures do not leave the test, so this restore is still reached after a mismatch.
    CGlobal::g_osLanguage = saved;
}

TEST(LoginOptions, DirectoryOptions)
{
    const QString saved = CGlobal::g_debugLogDir;
    // Emptied first, so the directory found after the rows must come from the accepted one; the
    // failing row behind it must not clear it again.
    CGlobal::g_debugLogDir.clear();
    runValueRows([] { return new CDebugLogDir; }, &CSessionSettings::debugLogDir,
                 {
                     {"directory", {"/var/dbg", "/more"}, 0, "", "/var/dbg", {"/more"}},
                     {"missing", {}, 239, "Error: debug log directory is empty.", "", {}},
                 });
    EXPECT_EQ(CGlobal::g_debugLogDir, QStringLiteral("/var/dbg"));
    CGlobal::g_debugLogDir = saved;

    runValueRows([] { return new CLogdirOption; }, &CSessionSettings::logDir,
                 {
                     {"directory", {"/var/log/t"}, 0, "", "/var/log/t", {}},
                     {"missing", {}, 261, "Error: user log directory is empty.", "", {}},
                     {"dash-led", {"--x"}, 261, "Error: user log directory is empty.", "", {}},
                 });
}

// The first value word is the directory; the value words after it are dropped; the
// temp directory base is left alone.
TEST(GetlogsOptions, FirstWordWinsFollowersAreDropped)
{
    const QString saved = CGlobal::g_debugLogDir;
    // A marker value that no row uses, so a write by either option would show in the check at the
    // end.
    CGlobal::g_debugLogDir = QStringLiteral("/unchanged");
    // Both options must behave alike, so they share these rows. In the first, "/a" is stored, "/b"
    // and "/c" are discarded, and reading stops at "--debuglogdir", which stays with the "/d"
    // behind it.
    const std::vector<optiontest::CValueRow> rows = {
        {"three words", {"/a", "/b", "/c", "--debuglogdir", "/d"}, 0, "", "/a", {"--debuglogdir", "/d"}},
        {"one word", {"/a"}, 0, "", "/a", {}},
        {"missing: no catalogue text", {}, 13, "", "", {}},
        {"dash-led, left in place", {"--x"}, 13, "", "", {"--x"}},
    };
    runValueRows([] { return new CGetlogsLogDirOption; }, &CSessionSettings::logDir, rows);
    runValueRows([] { return new CGetlogsDebugLogDirOption; }, &CSessionSettings::debugLogDir, rows);
    EXPECT_EQ(CGlobal::g_debugLogDir, QStringLiteral("/unchanged"));
    CGlobal::g_debugLogDir = saved;
}

}  // namespace
