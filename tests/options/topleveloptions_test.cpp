/*
 * Exercises the options that store their value straight into CSessionSettings and build no
 * fragment. The runners take a factory and a pointer to the settings field, so one table serves
 * both the top-level option and its login counterpart. Default settings supply the expected value
 * after a refusal, which shows that a failed parse changed nothing. The debug directory option
 * also changes a static in CGlobal, so its test saves and restores it.
 */
#include <gtest/gtest.h>

#include "options/topleveloptions.h"
#include "runtime/global.h"
#include "valuerows.h"

using namespace TarvoBinary;
using optiontest::CValueRow;
using optiontest::runValueRows;

namespace {

// value is the word typed, the text expected in the field when accepted, and the text quoted in
// the message when refused.
struct CPortRow {
    const char *name;
    QString value;
    bool accepted;
};

using COptionFactory = std::function<CBaseOption *()>;

// The login command's port options parse exactly as the top-level ones.
void runPortRows(const std::vector<COptionFactory> &makes, QString CSessionSettings::*field,
                 bool CSessionSettings::*givenFlag, int invalidCode, const char *invalidTemplate,
                 const std::vector<CPortRow> &rows)
{
    for (const COptionFactory &make : makes) {
        for (const CPortRow &row : rows) {
            // A new option and new settings for each row keep a given flag raised by one row from
            // hiding a miss in the next.
            std::unique_ptr<CBaseOption> option(make());
            SCOPED_TRACE(qPrintable(option->displayName() + QStringLiteral(": ") + QString::fromUtf8(row.name)));
            CSessionSettings settings;
            const CSessionSettings defaults;
            // The word next must survive in accepted and refused rows alike, as a port option
            // takes one word even when it then fails.
            const auto result = optiontest::parseWords(*option, {row.value, QStringLiteral("next")}, settings);
            EXPECT_EQ(result.left, QStringList{QStringLiteral("next")});
            if (row.accepted) {
                EXPECT_EQ(result.code, 0);
                EXPECT_EQ(settings.*field, row.value);
                EXPECT_TRUE(settings.*givenFlag);
            } else {
                EXPECT_EQ(result.code, invalidCode);
                EXPECT_EQ(result.message, QString::fromUtf8(invalidTemplate).arg(row.value));
                EXPECT_EQ(settings.*field, defaults.*field);
                EXPECT_FALSE(settings.*givenFlag);
            }
        }
    }
}

// Accepted are 1024 to 65535 plus 80, so 1023 and 65536 lie just outside. 08080 is judged as a
// number but stored with its zero. An empty word counts as a value and fails with 7, not with the
// missing-value code 4.
TEST(PortRule, HttpPort)
{
    // The huge number is two to the power of 64, one more than an unsigned 64-bit integer holds,
    // so it must be refused and not cut down to something that fits.
    runPortRows({[] { return new CPortOption; }, [] { return new CLoginPortOption; }}, &CSessionSettings::port,
                &CSessionSettings::portsGiven, 7, "Error: port %1 is invalid.",
                {
                    {"lowest", "1024", true},
                    {"highest", "65535", true},
                    {"extra number 80", "80", true},
                    {"leading zeros kept", "08080", true},
                    {"443 is not this option's extra", "443", false},
                    {"21 is not this option's extra", "21", false},
                    {"just below", "1023", false},
                    {"just above", "65536", false},
                    {"zero", "0", false},
                    {"letters", "80a", false},
                    {"empty word", "", false},
                    {"huge", "18446744073709551616", false},
                });
}

// This option raises the same portsGiven flag as the HTTP port, so the flag alone does not tell
// which of the two was given.
TEST(PortRule, SslPort)
{
    runPortRows({[] { return new CSSLPortOption; }, [] { return new CLoginSSLPortOption; }},
                &CSessionSettings::sslPort, &CSessionSettings::portsGiven, 8, "Error: ssl_port %1 is invalid.",
                {
                    {"extra number 443", "443", true},
                    {"range", "63002", true},
                    {"80 is not this option's extra", "80", false},
                    {"letters", "ssl", false},
                });
}

// disabled is accepted in capitals too and stored as typed, so code reading ftpPort must allow for
// case and for text that is no number. The FTP port has a given flag of its own.
TEST(PortRule, FtpPort)
{
    runPortRows({[] { return new CFTPPortOption; }, [] { return new CLoginFTPPortOption; }},
                &CSessionSettings::ftpPort, &CSessionSettings::ftpPortGiven, 9, "Error: ftp_port %1 is invalid.",
                {
                    {"extra number 21", "21", true},
                    {"range", "2121", true},
                    {"disabled", "disabled", true},
                    {"DISABLED kept as typed", "DISABLED", true},
                    {"Disabled kept as typed", "Disabled", true},
                    {"80", "80", false},
                    {"443", "443", false},
                    {"almost disabled", "disable", false},
                });
}

// The single-value rule: a missing or dash-led value is the empty error, and the word
// taken is not put back.
TEST(PortRule, MissingOrDashLedValue)
{
    struct CRow {
        const char *name;
        std::function<CBaseOption *()> make;
        QStringList words;
        int code;
        const char *message;
        QStringList left;
    };
    // -80 is caught as dash-led before the range check, so it gives 4 and not 7. The left column
    // shows that the refused word is gone: of -80 and x, x remains.
    const CRow rows[] = {
        {"port, nothing", [] { return new CPortOption; }, {}, 4, "Error: port option is empty.", {}},
        {"port, negative number", [] { return new CPortOption; }, {"-80", "x"}, 4, "Error: port option is empty.",
         {"x"}},
        {"ssl_port, option word", [] { return new CSSLPortOption; }, {"--host"}, 5,
         "Error: ssl_port option is empty.", {}},
        {"ftp_port, nothing", [] { return new CFTPPortOption; }, {}, 6, "Error: ftp_port option is empty.", {}},
        {"login port, nothing", [] { return new CLoginPortOption; }, {}, 4, "Error: port option is empty.", {}},
    };
    for (const CRow &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CBaseOption> option(row.make());
        CSessionSettings settings;
        const auto result = optiontest::parseWords(*option, row.words, settings);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.message, QString::fromUtf8(row.message));
        EXPECT_EQ(result.left, row.left);
        EXPECT_FALSE(settings.portsGiven || settings.ftpPortGiven);
    }
}

TEST(HostOption, ValueRules)
{
    // In failing rows the stored column is not read; runValueRows compares the field with its
    // default.
    const std::vector<CValueRow> rows = {
        {"host name", {"server1.example", "x"}, 0, "", "server1.example", {"x"}},
        {"IPv4", {"10.0.0.5"}, 0, "", "10.0.0.5", {}},
        {"IPv6 unchecked", {"fe80::1"}, 0, "", "fe80::1", {}},
        {"digits, dots and letters unchecked", {"1.2.3a"}, 0, "", "1.2.3a", {}},
        {"empty word passes", {""}, 0, "", "", {}},
        {"part above 255", {"300.1.1.1"}, 106, "Error: 300.1.1.1 is an invalid ipv4 address.", "", {}},
        {"five parts", {"1.2.3.4.5", "x"}, 106, "Error: 1.2.3.4.5 is an invalid ipv4 address.", "", {"x"}},
        {"missing", {}, 3, "Error: host option is empty.", "", {}},
        {"dash-led", {"-x", "y"}, 3, "Error: host option is empty.", "", {"y"}},
    };
    runValueRows([] { return new CHostOption; }, &CSessionSettings::host, rows);
    runValueRows([] { return new CLoginHostOption; }, &CSessionSettings::host, rows);
}

// No list of known modes is consulted: Whatever is stored as whatever, so code that acts on the
// mode meets unknown text.
TEST(ModeOption, StoresLowerCaseUnchecked)
{
    runValueRows([] { return new CModeOption; }, &CSessionSettings::mode,
                 {
                     {"upper case", {"GUI"}, 0, "", "gui", {}},
                     {"console", {"console", "getnodes"}, 0, "", "console", {"getnodes"}},
                     {"unknown mode", {"Whatever"}, 0, "", "whatever", {}},
                     {"missing", {}, 10, "Error: mode option is empty.", "", {}},
                     {"dash-led", {"--host"}, 10, "Error: mode option is empty.", "", {}},
                 });
}

TEST(DebuglogdirOption, MovesTheTempDirectoryBase)
{
    // The static outlives this test, so its earlier value is kept here and put back at the end.
    const QString saved = CGlobal::g_debugLogDir;
    runValueRows([] { return new CDebuglogdirOption; }, &CSessionSettings::debugLogDir,
                 {
                     {"directory", {"/tmp/dbg", "x"}, 0, "", "/tmp/dbg", {"x"}},
                     {"missing", {}, 239, "Error: debug log directory is empty.", "", {}},
                 });
    // The second row has failed by now, so this also shows that a failed parse leaves the
    // directory set by the first.
    EXPECT_EQ(CGlobal::g_debugLogDir, QStringLiteral("/tmp/dbg"));
    CGlobal::g_debugLogDir = saved;
}

// Flags consume nothing: the next word is offered to the options again.
TEST(FlagOptions, SetTheirFlagAndLeaveTheNextWord)
{
    struct CRow {
        const char *name;
        std::function<CBaseOption *()> make;
        bool CSessionSettings::*flag;
    };
    // The first leftover word, getnodes, could pass for a value, so these rows show that a flag
    // does not take it.
    const CRow rows[] = {
        {"open_firewall", [] { return new COpenFirewallOption; }, &CSessionSettings::openFirewall},
        {"overridedb", [] { return new COverridedbOption; }, &CSessionSettings::overrideDb},
        {"serviceonly", [] { return new CServiceOnlyOption; }, &CSessionSettings::serviceOnly},
        {"localhost_only", [] { return new CLocalServiceOnlyOption; }, &CSessionSettings::localhostOnly},
        {"remote_node", [] { return new CRemoteNodeOption; }, &CSessionSettings::remoteNode},
    };
    for (const CRow &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CBaseOption> option(row.make());
        CSessionSettings settings;
        const auto result = optiontest::parseWords(*option, {"getnodes", "x"}, settings);
        EXPECT_EQ(result.code, 0);
        EXPECT_TRUE(settings.*(row.flag));
        EXPECT_EQ(result.left, QStringList({"getnodes", "x"}));
        EXPECT_TRUE(result.value.isNull());
    }
}

// Both calls share the list and the settings: the first takes 1024, the second takes 2048 and
// overwrites it without a failure.
TEST(PortOption, GivenTwiceTheLaterValueWins)
{
    CPortOption option;
    CSessionSettings settings;
    QStringList words{"1024", "2048"};
    option.parse(words, settings);
    option.parse(words, settings);
    EXPECT_EQ(settings.port, QStringLiteral("2048"));
    EXPECT_TRUE(words.isEmpty());
}

}  // namespace
