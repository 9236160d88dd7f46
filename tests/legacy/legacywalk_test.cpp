// The legacy command-line walk over word lists it accepts, the engine options, the colon
// form, the masking of the words its errors name, and the location lookup.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "builtparser.h"
#include "legacy/legacycommandoptions.h"
#include "legacy/legacyoptions.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;

namespace {

// Flattens records to "name=value" in their order, so a comparison with the result checks the
// order as well. A record without a value keeps its sign, as in "username=".
QStringList recordTexts(const CLegacyRecordList &records)
{
    QStringList texts;
    for (const CLegacyOptionRecord &record : records)
        texts.append(record.name + QLatin1Char('=') + record.value);
    return texts;
}

// Leaves the process-wide switches the walk sets as it found them.
class LegacyWalk : public testing::Test
{
protected:
    // Besides running after the test, this is called by hand after each row of the walk below, so
    // it must stay harmless when run repeatedly.
    void TearDown() override
    {
        qunsetenv("TARVO_ROOT");
        CGlobal::m_isVerboseMode = false;
        CGlobal::g_cleanUpOnExit = false;
        CGlobal::g_cleanUpAllOnExit = false;
    }
};

// What the finalisation adds to the target list of a local run with TARVO_ROOT=/r.
const QStringList k_defaults = {"use_location=/r", "username=", "password=", "use_current_credentials="};

// One walk: the words typed and a check that is handed the parser, the executor and the settings,
// because the outcome of a walk is spread over these three objects.
struct CWalkRow
{
    const char *name;
    QStringList words;
    std::function<void(const CLegacyOptions &, const CLegacyCommandOptions &, const CSessionSettings &)> check;
};

} // namespace

// Each row gets fresh objects and runs the whole parse, including the finalisation that adds the
// local target and the default deploy record. Expected lists therefore end with those defaults
// even where the typed words have nothing to do with them.
TEST_F(LegacyWalk, AcceptedWordListsFillRecordsAndSettings)
{
    const CWalkRow rows[] = {
        {"nothing", {}, [](const CLegacyOptions &, const CLegacyCommandOptions &e, const CSessionSettings &) {
             // With no words at all the run is a local one: the target localhost is added,
             // followed by the four default records, the first of which takes its path from
             // TARVO_ROOT.
             EXPECT_EQ(recordTexts(e.m_targetOptions), QStringList{"target=localhost"} + k_defaults);
             EXPECT_EQ(recordTexts(e.m_deployOptions), QStringList{"on_failed_dependency=omithost"});
         }},
        {"verbose", {"/s", "/VeryV"},
         [](const CLegacyOptions &, const CLegacyCommandOptions &e, const CSessionSettings &) {
             // "/VeryV" is matched without regard to case and resolved to verbose, which shows in
             // three places: the process-wide switch, the executor and a deploy record. "/s"
             // leaves no record.
             EXPECT_TRUE(CGlobal::m_isVerboseMode);
             EXPECT_TRUE(e.m_verbose);
             EXPECT_EQ(recordTexts(e.m_deployOptions), (QStringList{"verbose=true", "on_failed_dependency=omithost"}));
         }},
        {"ports and mode", {"-port", "8080", "--ssl_port", "443", "/ftp_port", "Disabled", "/MODE", "SUI"},
         [](const CLegacyOptions &, const CLegacyCommandOptions &, const CSessionSettings &s) {
             // The three prefixes "-", "--" and "/" are equivalent. The mode is stored in lower
             // case, while the port word "Disabled" keeps the case it was typed in.
             EXPECT_EQ(s.port, QStringLiteral("8080"));
             EXPECT_EQ(s.sslPort, QStringLiteral("443"));
             EXPECT_EQ(s.ftpPort, QStringLiteral("Disabled"));
             EXPECT_EQ(s.mode, QStringLiteral("sui"));
         }},
        {"ports as typed", {"/port", "080", "/ftp_port", "21", "/ssl_port", "65535"},
         [](const CLegacyOptions &, const CLegacyCommandOptions &, const CSessionSettings &s) {
             // Ports are kept as text, so "080" is accepted as 80 without losing its leading zero.
             // 65535 is the highest number accepted; 65536 ends the run in the port test below.
             EXPECT_EQ(s.port, QStringLiteral("080"));
             EXPECT_EQ(s.ftpPort, QStringLiteral("21"));
             EXPECT_EQ(s.sslPort, QStringLiteral("65535"));
         }},
        {"engine flags, one bare",
         {"open_firewall", "/remote_node", "/overridedb", "/serviceonly", "/localhost_only", "/webserver_log"},
         [](const CLegacyOptions &, const CLegacyCommandOptions &, const CSessionSettings &s) {
             // "open_firewall" has no prefix and is still taken as the option. The flags share one
             // expectation, so a failure does not tell which of them is missing.
             EXPECT_TRUE(s.openFirewall && s.remoteNode && s.overrideDb && s.serviceOnly && s.localhostOnly
                         && s.webserverLog);
         }},
        {"clean-up and express install", {"/cleanup_onexit", "/cleanupall_onexit", "/express_install"},
         [](const CLegacyOptions &p, const CLegacyCommandOptions &e, const CSessionSettings &) {
             EXPECT_TRUE(CGlobal::g_cleanUpOnExit);
             EXPECT_TRUE(CGlobal::g_cleanUpAllOnExit);
             // After the parse the express install is noted on the parser and not on the executor,
             // so code that needs it has to ask the parser.
             EXPECT_TRUE(p.m_expressInstall);
             EXPECT_FALSE(e.m_expressInstall);
         }},
        {"key-file pairs", {"/use_sshkey", "privatekeyfile=\"/root/k\"", "PASSPHRASE=a=B", "/s"},
         [](const CLegacyOptions &p, const CLegacyCommandOptions &e, const CSessionSettings &) {
             // The words after "/use_sshkey" are split at their first "=": "PASSPHRASE=a=B" gives
             // the lower-cased name passphrase and the value "a=B" with its case kept. Quotes
             // around a value are removed. The pairs come before the target because they were read
             // before the default target was added.
             EXPECT_EQ(recordTexts(e.m_targetOptions),
                       (QStringList{"privatekeyfile=/root/k", "passphrase=a=B", "target=localhost"} + k_defaults));
             EXPECT_TRUE(p.m_useSshKey);
             // Noted before the target, then forgotten with the default target.
             EXPECT_TRUE(p.m_optionsBeforeTarget.isEmpty());
         }},
        {"use_sshkey last", {"/s", "/use_sshkey"},
         [](const CLegacyOptions &p, const CLegacyCommandOptions &e, const CSessionSettings &) {
             // With no word left to follow it, "/use_sshkey" adds no record and the switch stays
             // off.
             EXPECT_EQ(recordTexts(e.m_targetOptions), QStringList{"target=localhost"} + k_defaults);
             EXPECT_FALSE(p.m_useSshKey);
         }},
        {"a value word not taken is read as an option",
         {"/save_install_set", "/reboot", "/stage_only", "FALSE", "/switch_username", "/use_sudo"},
         [](const CLegacyOptions &, const CLegacyCommandOptions &e, const CSessionSettings &) {
             // "/save_install_set" is followed by "/reboot", which is not a value, so it falls
             // back to "true" and "/reboot" is read as the next option. That one in turn finds
             // "/stage_only" and falls back to "ifneeded".
             EXPECT_EQ(recordTexts(e.m_deployOptions),
                       (QStringList{"save_install_set=true", "reboot=ifneeded", "on_failed_dependency=omithost"}));
             // "FALSE" is a value that "/stage_only" does take, and it is stored as typed. The
             // component list receives the default target as well, but without the four records
             // that follow it in the target list.
             EXPECT_EQ(recordTexts(e.m_componentOptions), (QStringList{"stage_only=FALSE", "target=localhost"}));
             EXPECT_EQ(recordTexts(e.m_targetOptions),
                       (QStringList{"switch_username=None", "use_sudo=", "target=localhost"} + k_defaults));
         }},
        {"flags of no category", {"/hideconsole", "/deleteinputfile", "--s", "/silent"},
         [](const CLegacyOptions &, const CLegacyCommandOptions &, const CSessionSettings &) {}},
    };
    for (const CWalkRow &row : rows) {
        SCOPED_TRACE(row.name);
        CBuiltParser parser;
        CLegacyCommandOptions executor;
        CSessionSettings settings;
        QStringList words = row.words;
        // Set again for each row, since the TearDown() call at the end of the loop removes it.
        qputenv("TARVO_ROOT", "/r");
        EXPECT_EQ(parser.parseCommandLine(words, &executor, &settings), 0);
        // Compared with words as they stand after the call, not with row.words, so the parser has
        // to hold the same list its caller is left with.
        EXPECT_EQ(parser.m_arguments, words);
        EXPECT_EQ(parser.m_argumentCount, words.size());
        // The vocabulary is gone once the walk has ended, so a parser serves one parse; a second
        // one would need its tables built again.
        EXPECT_TRUE(parser.m_optionIds.isEmpty());
        row.check(parser, executor, settings);
        // The framework would call this once, after the last row. Without it here, the verbose and
        // clean-up switches set by one row would still be on in the next.
        TearDown();
    }
}

// The rows mark the edges: "port" refuses 1023 and 443, "ssl_port" refuses 80 and "ftp_port"
// refuses 20, although 21 passes in the walk above. A refused value ends the process instead of
// returning an error.
TEST(LegacyEngineOptions, PortsOutsideTheirRuleEndTheRun)
{
    const struct
    {
        const char *option;
        const char *value;
    } rows[] = {
        {"port", "1023"}, {"port", "65536"}, {"port", "443"},  {"port", ""},
        {"port", "http"}, {"ssl_port", "80"}, {"ftp_port", "20"}, {"ftp_port", "off"},
        // Digits only: no sign, no blanks, no other digits.
        {"ssl_port", "+1024"}, {"port", " 8080 "}, {"port", "8080 "}, {"ftp_port", " 21"},
        {"ssl_port", "+443"},   {"port", "0x50"},   {"ssl_port", "\xd9\xa8\xd9\xa0\xd9\xa8\xd9\xa0"},
    };
    for (const auto &row : rows) {
        CBuiltParser parser;
        CSessionSettings settings;
        // The statement runs in a child process, so the exit does not end the test program. The
        // empty pattern matches whatever is written to stderr, which leaves the exit code 255 as
        // the thing checked. fromUtf8 is needed because one row holds digits outside ASCII.
        EXPECT_EXIT(parser.applyEngineOption(QLatin1String(row.option), QString::fromUtf8(row.value), settings),
                    testing::ExitedWithCode(255), "")
            << row.option << " " << row.value;
    }
}

// Both the word as typed and its lower-cased form without the prefix are passed in: the name comes
// from the second, a free-text value from the first. "/c:a:b" gives "c" and "a:b", and the alias
// "c" is not resolved at this point.
TEST(LegacyColonForm, SplitsNameAndValue)
{
    const CBuiltParser parser;
    const struct
    {
        const char *typed;
        bool colonForm;
        const char *name;
        const char *value;
    } rows[] = {
        // Free text keeps its case and everything after the first ":".
        {"/user:Admin", true, "user", "Admin"},
        {"/passwd:S3cret", true, "passwd", "S3cret"},
        {"/c:a:b", true, "c", "a:b"},
        {"/b:\"My Bundle.xml\"", true, "b", "\"My Bundle.xml\""},
        {"/su_password:Pw", true, "su_password", "Pw"},
        {"/save_install_set:Mine:b:", true, "save_install_set", "Mine:b:"},
        // A value of a fixed set is the lower-cased second part.
        {"/on_failed_dependency:OMIT_Component", true, "on_failed_dependency", "omit_component"},
        {"/mode:SUI:b:", true, "mode", "sui"},
        {"/stage_only:TRUE:b:", true, "stage_only", "true"},
        // An empty second part is the caller's error 130.
        {"/user:", true, "user", ""},
        {"/password=ab:", true, "password=ab", ""},
        {"/target:host1", false, "", ""},
        {"/target=host1", false, "", ""},
    };
    for (const auto &row : rows) {
        const QString typed = QLatin1String(row.typed);
        QString name;
        QString value;
        const bool colonForm = parser.splitColonForm(typed, typed.mid(1).toLower(), name, value);
        EXPECT_EQ(colonForm, row.colonForm) << row.typed;
        // When the word is not in the colon form there is no name or value to compare; the empty
        // texts in such rows are placeholders.
        if (!row.colonForm)
            continue;
        EXPECT_EQ(name, QLatin1String(row.name)) << row.typed;
        EXPECT_EQ(value, QLatin1String(row.value)) << row.typed;
    }
}

// The value after "=" or ":" is replaced while prefix, key and their case stay, as in
// "-PWD:********". The mask is eight stars for "ab" and for "S3cret" alike, so it does not give
// away the length. A word whose key is not secret, or that has no value, is shown unchanged.
TEST(LegacyMessages, SecretsInNamedWordsAreMasked)
{
    const CBuiltParser parser;
    const struct
    {
        const char *word;
        const char *shown;
    } rows[] = {
        {"/password=S3cret", "/password=********"},
        {"password=ab", "password=********"},
        {"/uncpwd:x", "/uncpwd:********"},
        {"ebrinpwd=ab", "ebrinpwd=********"},
        {"/encryption_key:x", "/encryption_key:********"},
        {"/switch_enable:S3cret", "/switch_enable:********"},
        {"passphrase=S3cret", "passphrase=********"},
        // An input-file key of a secret typed as a switch.
        {"/pwd=S3cret", "/pwd=********"},
        {"-PWD:S3cret", "-PWD:********"},
        {"/target=host1", "/target=host1"},
        {"/FOO", "/FOO"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parser.wordForMessage(QLatin1String(row.word)), QLatin1String(row.shown)) << row.word;
}

TEST(LegacyLocation, FilesAreFoundDirectlyUnderAGivenLocationOrBesideTheWorkingDirectory)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.path();
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("work")));
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("loc")));
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("empty")));
    for (const QString &path : {base + QStringLiteral("/loc/comp.xml"), base + QStringLiteral("/parent.xml")}) {
        // Opening for writing is enough to create the file, and the destructor closes it; the
        // lookup is asked whether a file exists, not what it holds.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base + QStringLiteral("/work")));
    // A location given in the arguments rules out the parent folder: parent.xml is found with no
    // location but not with "empty" as the location. A "--use_location" that ends the list has no
    // value and counts as not given, so the fallback still applies.
    const struct
    {
        const char *name;
        QStringList arguments;
        QString file;
        bool found;
        // PWD for the row; unset when empty.
        QString pwd = QString();
    } rows[] = {
        {"direct", {}, base + QStringLiteral("/loc/comp.xml"), true},
        {"quoted location", {"/use_location", '"' + base + "/loc\""}, QStringLiteral("comp.xml"), true},
        {"location as last word", {"/s", "--use_location"}, QStringLiteral("parent.xml"), true},
        {"parent fallback", {}, QStringLiteral("parent.xml"), true},
        {"a given location, no fallback", {"/use_location", base + "/empty"}, QStringLiteral("parent.xml"), false},
        {"nowhere", {}, QStringLiteral("comp.xml"), false},
        // "." is the folder the user started from, not the working directory.
        {"dot is PWD", {"/use_location", "."}, QStringLiteral("comp.xml"), true, base + QStringLiteral("/loc")},
        {"quoted dot", {"/use_location", "\".\""}, QStringLiteral("comp.xml"), true, base + QStringLiteral("/loc")},
        {"dot, the file elsewhere", {"/use_location", "."}, QStringLiteral("comp.xml"), false,
         base + QStringLiteral("/empty")},
        {"dot without PWD, no fallback", {"/use_location", "."}, QStringLiteral("parent.xml"), false},
    };
    // Kept because the rows set and unset PWD for the whole process, and later tests would
    // otherwise see the last row's state.
    const QByteArray previousPwd = qgetenv("PWD");
    for (const auto &row : rows) {
        if (row.pwd.isEmpty())
            qunsetenv("PWD");
        else
            qputenv("PWD", row.pwd.toLocal8Bit());
        // A plain parser without its tables is enough here, because the lookup reads the location
        // from the raw words in m_arguments.
        CLegacyOptions parser;
        parser.m_arguments = row.arguments;
        EXPECT_EQ(parser.resolveUseLocationPath(row.file), row.found) << row.name;
    }
    // isNull() and not isEmpty(): an unset variable gives a null array, while one set to an empty
    // text has to be restored as empty.
    if (previousPwd.isNull())
        qunsetenv("PWD");
    else
        qputenv("PWD", previousPwd);
    // Done before the temporary directory goes out of scope, so the process is not left standing
    // in a folder that is being removed.
    QDir::setCurrent(previous);
}
