/*
 * Pins down the console commands as a user meets them: their order, words, class names and
 * options, how a command line is parsed, what a failure prints and which help text appears. A
 * CCommandOption is driven in a fixed order: matches() chooses a command by its word, parse()
 * fills a CSessionSettings from the remaining arguments, and execute() runs the choice. The chosen
 * command and the flags set by parsing stay inside the option object, so tests that match in a
 * loop build a new one for each row. The help tests redirect the application folder and language
 * held in CGlobal and put both back afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "commands/basecommand.h"
#include "commands/basewithstatuscmd.h"
#include "commands/commandoptions.h"
#include "commands/deploycmd.h"
#include "commands/getbaselinescmd.h"
#include "commands/makerwebdomain.h"
#include "datamodel/tarvobinexception.h"
#include "options/options.h"
#include "runtime/global.h"

using namespace TarvoBinary;

namespace {

// One expected table entry. Its position counts too, because row i is compared with the command at
// index i.
struct CCommandRow {
    const char *word;
    const char *className;
    const char *displayName;
    const char *helpKey;
    // The help option is left out here because the test puts it in front of each list itself.
    QStringList optionNames;  // display names after the help option, in matching order
};

// Keeps the order of options(), so comparing the result with a list checks the sequence as well as
// the content.
QStringList optionDisplayNames(const CBaseCommand *command)
{
    QStringList names;
    for (const CBaseOption *option : command->options())
        names << option->displayName();
    return names;
}

TEST(CommandTable, EveryCommandHasItsWordNamesHelpKeyAndOptionsInOrder)
{
    const CCommandRow rows[] = {
        {"activate", "CBaseWithStatusCmd", "Activate", "tarvo_cnsl_hlp_activate", {"Nodes Cancelpending Option"}},
        {"add", "CBaseParseNAndBCmd", "Add", "tarvo_cnsl_hlp_add", {"Add Nodes Option", "Add Baselines Option"}},
        {"deploy", "CBaseParseNAndBCmd", "Deploy", "tarvo_cnsl_hlp_deploy",
         {"Nodes Option", "Clean Up On Exit Option", "Clean Up All On Exit Option"}},
        {"findavailablenodes", "CBaseWithStatusCmd", "FindAvailableNodes", "tarvo_cnsl_hlp_find", {"Search Type Option"}},
        {"generatereports", "CBaseWithStatusCmd", "GenerateReports", "tarvo_cnsl_hlp_gen_report",
         {"Nodes Option", "BaseLines Option", "Report Type Option", "Output Option"}},
        {"getattributes", "CBaseAttributesCmd", "GetAttributes", "tarvo_cnsl_hlp_get_attr",
         {"Nodes Option", "Session Option"}},
        {"getbaselines", "CBaseWithStatusCmd", "GetBaselines", "tarvo_cnsl_hlp_get_baseline",
         {"Baseline Details Option", "Webbaselines Option"}},
        {"getcomponentlogs", "CBaseWithStatusCmd", "GetComponentLogs", "tarvo_cnsl_hlp_get_comp_log", {"Nodes Option"}},
        {"getcurrentlyinstalledversions", "CBaseWithStatusCmd", "GetCurrentlyInstalledVersions",
         "tarvo_cnsl_hlp_get_inst_vers", {"Nodes Option"}},
        {"getenginestatus", "CBaseWithoutStatusCmd", "GetEngineStatus", "tarvo_cnsl_hlp_get_eng_status", {}},
        {"getlogs", "CBaseCommand", "GetLogs", "tarvo_cnsl_hlp_get_logs",
         {"logdir getlogs  Option", "debuglogdir getlogs  Option"}},
        {"getneededupdates", "CBaseWithStatusCmd", "GetNeededUpdates", "tarvo_cnsl_hlp_get_need_updt", {"Nodes Option"}},
        {"getnodes", "CBaseWithStatusCmd", "GetNodes", "tarvo_cnsl_hlp_get_nodes", {"Node Details Option"}},
        {"inventory", "CBaseParseNAndBCmd", "Inventory", "tarvo_cnsl_hlp_inventory",
         {"Nodes Inventory Option", "BaseLines Option"}},
        {"stage", "CBaseParseNAndBCmd", "Stage", "tarvo_cnsl_hlp_stage", {"Nodes Inventory Option", "BaseLines Option"}},
        {"login", "CBaseWithoutStatusCmd", "Login", "tarvo_cnsl_hlp_login",
         {"Login Host Option", "Login Port Option", "Login SSL Port Option", "Login FTP Port Option",
          "Login User Option", "Login Password Option", "Login Language Option", "Debug Log Option",
          "Logdir Option", "Open Firewall Option"}},
        {"delete", "CBaseWithStatusCmd", "Delete", "tarvo_cnsl_hlp_delete", {"Nodes Option", "BaseLines Option"}},
        {"validate", "CBaseWithStatusCmd", "validate", "", {"BaseLines Option"}},
        {"setattributes", "CBaseAttributesCmd", "SetAttributes", "tarvo_cnsl_hlp_set_attr",
         {"Nodes Key Map Option", "Session Key Map Option"}},
        {"shutdownengine", "CBaseWithoutStatusCmd", "ShutdownEngine", "tarvo_cnsl_hlp_shutdown_eng",
         {"Force Option", "Clean Up On Exit Option", "Clean Up All On Exit Option"}},
        {"configure", "CBaseWithStatusCmd", "configure", "tarvo_cnsl_hlp_configuration",
         {"Configure Component Export Option", "Configure Component Import Option",
          "Configure Component Show Option"}},
        {"retry", "CBaseWithStatusCmd", "retry", "tarvo_cnsl_hlp_retry", {"Retry Option"}},
    };
    CCommandOption option;
    // Must be fatal: rows holds 22 entries and is indexed by the command's position, so a longer
    // command list would read past its end. A new command needs a row at the same position and a
    // new count here.
    ASSERT_EQ(option.commands().size(), 22);
    for (int i = 0; i < option.commands().size(); ++i) {
        const CCommandRow &row = rows[i];
        SCOPED_TRACE(row.word);
        const CBaseCommand *command = option.commands().at(i);
        // Comparing whole lists also rules out a second word or alias for the command.
        EXPECT_EQ(command->names(), QStringList{QLatin1String(row.word)});
        EXPECT_EQ(command->displayName(), QLatin1String(row.displayName));
        EXPECT_EQ(command->helpKey(), QLatin1String(row.helpKey));
        // Only the base classes carry a meta-object of their own.
        EXPECT_EQ(QString::fromLatin1(command->metaObject()->className()),
                  QStringLiteral("TarvoBinary::") + QLatin1String(row.className));
        // For getnodes this expects "Cmd Help Option" followed by "Node Details Option"; for
        // getenginestatus, whose row is empty, the help option alone.
        EXPECT_EQ(optionDisplayNames(command), QStringList{QStringLiteral("Cmd Help Option")} + row.optionNames);
        EXPECT_EQ(command->options().first()->names(), (QStringList{"h", "help"}));
        // No Qt parent deletes these commands, so their lifetime has to be managed outside the
        // object tree.
        EXPECT_EQ(command->parent(), nullptr);
        // Commands are told apart by the word their display name holds.
        for (const CCommandRow &other : rows) {
            // Rows are told apart by address, so only the command's own row is skipped. A new
            // command displayed as "GetNodesList" would fail here, since it contains the word
            // "getnodes" of another row.
            if (&other != &row) {
                EXPECT_FALSE(command->displayName().contains(QLatin1String(other.word), Qt::CaseInsensitive))
                    << other.word;
            }
        }
    }
    EXPECT_EQ(option.displayName(), QStringLiteral("Command Option"));
    EXPECT_EQ(option.names(), QStringList{"command"});
}

// Login starts the engine itself; the other three need none or must not start one.
TEST(CommandTable, OnlyFourCommandsRunWithoutTheEngineStart)
{
    const QStringList withoutStart{"shutdownengine", "login", "getlogs", "getenginestatus"};
    CCommandOption option;
    for (const CBaseCommand *command : option.commands()) {
        SCOPED_TRACE(command->names().value(0).toStdString());
        // Checks both directions: a listed word must answer false and any other word true, so a
        // new command is expected to start the engine unless it is added to the list.
        EXPECT_EQ(command->startsEngine(), !withoutStart.contains(command->names().value(0)));
    }
}

// A command the table did not create answers as the base classes do.
TEST(CommandTable, CommandWithoutRowAnswersAsItsBaseClass)
{
    // Overrides nothing but execute(), so the other answers checked below come from CBaseCommand.
    struct CProbeCmd : CBaseCommand {
        void execute(CSessionSettings &) override {}
    } probe;
    EXPECT_EQ(probe.displayName(), QStringLiteral("Base Command"));
    EXPECT_EQ(probe.helpKey(), QString());
    EXPECT_TRUE(probe.names().isEmpty());
    EXPECT_TRUE(probe.startsEngine());
    CSessionSettings settings;
    settings.command = QStringLiteral("probe");
    QStringList none;
    try {
        // An empty argument list must end in the same code 52 that commands such as "activate"
        // give when they are used without options.
        probe.parseArgs(none, settings);
        // Reached only when parseArgs() returns normally; without it a missing exception would
        // pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const CTarvoBinException &error) {
        EXPECT_EQ(error.m_code, 52);
    }
}

TEST(CommandOption, MatchesBareCommandWordsInAnyCase)
{
    struct CRow {
        const char *word;
        const char *chosen;  // null: not a command word
    };
    // The whole word has to match, in any case: "GetNodes" is accepted, while the shortened
    // "getnode", a word with leading dashes and the empty string are not.
    const CRow rows[] = {
        {"getnodes", "getnodes"}, {"GetNodes", "getnodes"}, {"GETCURRENTLYINSTALLEDVERSIONS", "getcurrentlyinstalledversions"},
        {"-getnodes", nullptr},   {"--getnodes", nullptr},  {"getnode", nullptr},
        {"schedule", nullptr},    {"abort", nullptr},       {"", nullptr},
    };
    for (const CRow &row : rows) {
        SCOPED_TRACE(row.word);
        // A command chosen for an earlier row would still be set in a shared object and break the
        // null check for the words that must not match.
        CCommandOption option;
        EXPECT_EQ(option.matches(QLatin1String(row.word)), row.chosen != nullptr);
        if (row.chosen) {
            CSessionSettings settings;
            // Stays empty, so a word added to the accepted rows must be one that parses without
            // arguments. "activate" would throw code 52 here.
            QStringList rest;
            option.parse(rest, settings);
            // The stored word is the lower-case one from the table, not the spelling typed:
            // "GetNodes" becomes "getnodes".
            EXPECT_EQ(settings.command, QLatin1String(row.chosen));
            EXPECT_EQ(settings.mode, QStringLiteral("console"));
        } else {
            EXPECT_EQ(option.command(), nullptr);
        }
    }
}

TEST(CommandOption, ParseWithoutAWordChangesNothing)
{
    CCommandOption option;
    CSessionSettings settings;
    QStringList rest{"--nodes"};
    // matches() was not called, so no command is chosen. The mode must stay "gui" rather than turn
    // to "console", and "--nodes" must be left for others to read.
    option.parse(rest, settings);
    EXPECT_EQ(settings.mode, QStringLiteral("gui"));
    EXPECT_TRUE(settings.command.isEmpty());
    EXPECT_EQ(rest, QStringList{"--nodes"});
}

// Parses a command line after the command word; the code of the failure, 0 when none.
struct CParseOutcome {
    int code = 0;
    QString message;
    QString printed;
};

// Takes args by value, so parsing can consume the list without touching the caller's row. Option
// and settings are references because the tests inspect them afterwards.
CParseOutcome parseCommand(CCommandOption &option, const QString &word, QStringList args, CSessionSettings &settings)
{
    CParseOutcome outcome;
    if (!option.matches(word)) {
        // A code no row expects, so a word that fails to match cannot be mistaken for success or
        // for a parse error. Returning before the capture starts also leaves no capture open.
        outcome.code = -100;
        return outcome;
    }
    ::testing::internal::CaptureStdout();
    // The exception is caught here so that the capture is ended on the failing path too, and the
    // text printed before the throw is kept.
    try {
        option.parse(args, settings);
    } catch (const CTarvoBinException &error) {
        outcome.code = error.m_code;
        outcome.message = error.m_message;
    }
    outcome.printed = QString::fromStdString(::testing::internal::GetCapturedStdout());
    return outcome;
}

TEST(CommandArguments, NoWordAfterTheCommandSetsItsDefaultOrAsksForOptions)
{
    struct CRow {
        const char *word;
        int code;
        bool allNodes;
        bool deployAll;
    };
    // Four groups: deploy falls back to deploying all, five commands select all nodes, six accept
    // the bare word without setting either flag, and the last ten refuse it with code 52.
    const CRow rows[] = {
        {"deploy", 0, false, true},
        {"getcurrentlyinstalledversions", 0, true, false},
        {"getcomponentlogs", 0, true, false},
        {"getattributes", 0, true, false},
        {"generatereports", 0, true, false},
        {"getneededupdates", 0, true, false},
        {"getbaselines", 0, false, false},
        {"getnodes", 0, false, false},
        {"getenginestatus", 0, false, false},
        {"shutdownengine", 0, false, false},
        {"login", 0, false, false},
        {"getlogs", 0, false, false},
        {"activate", 52, false, false},
        {"add", 52, false, false},
        {"findavailablenodes", 52, false, false},
        {"inventory", 52, false, false},
        {"stage", 52, false, false},
        {"delete", 52, false, false},
        {"validate", 52, false, false},
        {"setattributes", 52, false, false},
        {"configure", 52, false, false},
        {"retry", 52, false, false},
    };
    for (const CRow &row : rows) {
        SCOPED_TRACE(row.word);
        CCommandOption option;
        CSessionSettings settings;
        const CParseOutcome outcome = parseCommand(option, QLatin1String(row.word), {}, settings);
        EXPECT_EQ(outcome.code, row.code);
        if (row.code == 52) {
            EXPECT_EQ(outcome.message,
                      QStringLiteral("Error: Please input more options for command \"%1\".").arg(row.word));
        }
        // The request for more options travels only in the exception; nothing is printed, unlike
        // the argument failures tested below.
        EXPECT_TRUE(outcome.printed.isEmpty());
        // The cast gives null for commands outside this class, such as login, and the check then
        // reads as false. A false in the row therefore means either that the flag is unset or that
        // the command has no such flag.
        auto *polled = dynamic_cast<CBaseWithStatusCmd *>(option.command());
        EXPECT_EQ(polled && polled->m_allNodes, row.allNodes);
        auto *deploy = dynamic_cast<CDeployCmd *>(option.command());
        EXPECT_EQ(deploy && deploy->m_deployAll, row.deployAll);
    }
}

TEST(CommandArguments, FailuresArePrintedAndBecomeTheCommandsUsageHint)
{
    // Upper case, so the refusal has to recognise the domain whatever its case.
    const QString domain = CMakerWebDomain::forms().value(1).toUpper();
    struct CRow {
        const char *name;
        const char *word;
        QStringList args;
        // Null when the row gives no literal text; the checks below then choose the expectation
        // from the row's name.
        const char *printed;
    };
    const CRow rows[] = {
        {"unknown option", "getnodes", {"--bogus"}, "Error: cannot parse --bogus for command getnodes.\n"},
        {"value where an option belongs", "deploy", {"10.0.0.1"}, "Error: cannot parse 10.0.0.1 for command deploy.\n"},
        {"web domain as a value", "deploy", {"--nodes", domain}, nullptr},
        {"web domain later on", "getneededupdates", {"--nodes", "10.0.0.1", domain}, nullptr},
        {"option value refused", "login", {"--port", "99"}, nullptr},
    };
    const QString refused = CGlobal::g_strings.getError(ERR_238) + QLatin1Char('\n');
    for (const CRow &row : rows) {
        SCOPED_TRACE(row.name);
        CCommandOption option;
        CSessionSettings settings;
        const CParseOutcome outcome = parseCommand(option, QLatin1String(row.word), row.args, settings);
        // Different causes share one code, so the actual reason is visible only in the printed
        // text. The exception carries just the hint, for example "Use 'tarvo deploy --help' for
        // more details on syntax of deploy command."
        EXPECT_EQ(outcome.code, 114);
        EXPECT_EQ(outcome.message, QStringLiteral("Use 'tarvo %1 --help' for more details on syntax of %1 command.")
                                       .arg(QLatin1String(row.word)));
        if (row.printed) {
            // The row name decides how strict the check is. A row with null text must keep "web
            // domain" in its name to be compared with the exact refusal; otherwise any output is
            // enough, as for the refused port 99.
            EXPECT_EQ(outcome.printed, QLatin1String(row.printed));
        } else if (QString::fromLatin1(row.name).contains(QLatin1String("web domain"))) {
            EXPECT_EQ(outcome.printed, refused);
        } else {
            EXPECT_FALSE(outcome.printed.isEmpty());
        }
    }
}

TEST(CommandArguments, SameOptionTwiceIsParsedTwice)
{
    CCommandOption option;
    CSessionSettings settings;
    const CParseOutcome outcome =
        parseCommand(option, QStringLiteral("login"), {"--port", "2000", "--port", "3000"}, settings);
    EXPECT_EQ(outcome.code, 0);
    // The later value wins: 2000 is stored first and then replaced by 3000.
    EXPECT_EQ(settings.port, QStringLiteral("3000"));
    ASSERT_EQ(option.command()->givenOptions().size(), 2);
    // Compares pointers: both entries are the same option object, listed once for each time it was
    // given, so the list must not be treated as a set.
    EXPECT_EQ(option.command()->givenOptions().at(0), option.command()->givenOptions().at(1));
    EXPECT_EQ(option.command()->givenOptions().at(0)->displayName(), QStringLiteral("Login Port Option"));
}

TEST(CommandArguments, SkipOptionTokenRules)
{
    const QString domain = CMakerWebDomain::forms().value(0);
    struct CRow {
        const char *name;
        // Chooses the command under test: getbaselines when true, getnodes as the ordinary case
        // when false.
        bool getbaselines;
        QStringList args;
        QStringList left;
    };
    // The ordinary command removes a dashed option word and keeps a bare value. getbaselines keeps
    // its option words except a double-dash list, in any case, that is followed by the site's
    // domain: "--LIST" goes and the domain stays as the first argument.
    const CRow rows[] = {
        {"option word removed", false, {"--nodes", "a"}, {"a"}},
        {"value word kept", false, {"nodes", "a"}, {"nodes", "a"}},
        {"getbaselines keeps option words", true, {"--details"}, {"--details"}},
        {"getbaselines keeps a single-dash list", true, {"-list", domain}, {"-list", domain}},
        {"getbaselines drops a list naming the site", true, {"--LIST", domain.toUpper()}, {domain.toUpper()}},
        {"getbaselines keeps a list naming another site", true, {"--list", "example.invalid"},
         {"--list", "example.invalid"}},
    };
    CCommandOption option;
    // CommandId values serve as indexes into commands(), so the enum and the command list must
    // keep the same order.
    CBaseCommand *plain = option.commands().at(static_cast<int>(CommandId::GetNodes));
    CBaseCommand *baselines = option.commands().at(static_cast<int>(CommandId::GetBaselines));
    for (const CRow &row : rows) {
        SCOPED_TRACE(row.name);
        // skipOptionToken() changes the list in place, so it works on a copy and the row stays
        // constant.
        QStringList args = row.args;
        (row.getbaselines ? baselines : plain)->skipOptionToken(args, args.first());
        EXPECT_EQ(args, row.left);
    }
}

TEST(CommandRun, RetryIsAlwaysRefused)
{
    CCommandOption option;
    CSessionSettings settings;
    settings.command = QStringLiteral("retry");
    CBaseCommand *retry = option.commands().at(static_cast<int>(CommandId::Retry));
    try {
        // Called on the command itself, bypassing the option's execute(), so the refusal is shown
        // to come from the command.
        retry->execute(settings);
        ADD_FAILURE() << "execute returned";
    } catch (const CTarvoBinException &error) {
        EXPECT_EQ(error.m_code, 238);
        // The same ERR_238 text that parsing prints when a web domain is given as a node.
        EXPECT_EQ(error.m_message, CGlobal::g_strings.getError(ERR_238));
    }
}

TEST(CommandRun, ExecuteRunsTheChosenCommandOnly)
{
    CCommandOption option;
    CSessionSettings settings;
    // Nothing chosen: nothing runs.
    EXPECT_NO_THROW(option.execute(settings));
    // A remote engine is never started locally; retry is then refused by its own execute.
    settings.host = QStringLiteral("engine.example.invalid");
    // Only matches() is called, because parsing a bare "retry" would already throw code 52. The
    // check is fatal since with nothing chosen execute() would return quietly and the failure
    // would be reported as "retry ran".
    ASSERT_TRUE(option.matches(QStringLiteral("Retry")));
    try {
        option.execute(settings);
        ADD_FAILURE() << "retry ran";
    } catch (const CTarvoBinException &error) {
        EXPECT_EQ(error.m_code, 238);
    }
}

// Points the application folder at a temporary directory and fixes the language to "en", so the
// help lookup sees only files the test writes. Both values are static and shared with the other
// tests, hence the restore in TearDown().
class CommandHelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_appDir.isValid());
        // Has to come before the assignments below, or TearDown() would put the test values back.
        m_savedAppDir = CGlobal::g_binaryAppDir;
        m_savedLanguage = CGlobal::g_osLanguage;
        CGlobal::g_binaryAppDir = QDir(m_appDir.path());
        CGlobal::g_osLanguage = QStringLiteral("en");
        ASSERT_TRUE(QDir().mkpath(m_appDir.path() + QStringLiteral("/assets/doc/console")));
    }
    void TearDown() override
    {
        CGlobal::g_binaryAppDir = m_savedAppDir;
        CGlobal::g_osLanguage = m_savedLanguage;
    }
    // The file is closed when the function returns, so the text is on disk before showHelp() reads
    // it. A failed open ends only this helper, not the calling test.
    void writeHelp(const QString &name, const QByteArray &text)
    {
        QFile file(m_appDir.path() + QStringLiteral("/assets/doc/console/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Belongs to the fixture, which is built anew for each test, so help files written by one test
    // are not seen by the next.
    QTemporaryDir m_appDir;
    QDir m_savedAppDir;
    QString m_savedLanguage;
};

TEST_F(CommandHelpTest, HelpFileIsPrintedWithAnEmptyLineAfterIt)
{
    // A "%2" in the text stays as it is.
    writeHelp(QStringLiteral("tarvo_cnsl_hlp_get_nodes_en.txt"), "Usage: getnodes %2\n");
    CCommandOption option;
    CBaseCommand *command = option.commands().at(static_cast<int>(CommandId::GetNodes));
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(command->showHelp());
    // One line break belongs to the file and two are added by showHelp().
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Usage: getnodes %2\n\n\n");
}

TEST_F(CommandHelpTest, MissingHelpFileIsError211)
{
    struct CRow {
        CommandId id;
        const char *language;
        const char *printed;
    };
    // No help file is written in this test, so both lookups fail. The message names the command
    // word, not the file that was looked for.
    const CRow rows[] = {
        {CommandId::GetNodes, "ja", "Error: Cannot find help information for getnodes\n"},
        {CommandId::Validate, "en", "Error: Cannot find help information for validate\n"},
    };
    CCommandOption option;
    for (const CRow &row : rows) {
        SCOPED_TRACE(row.printed);
        // Set after the commands were created, so the language has to be read when help is
        // requested and not stored at construction.
        CGlobal::g_osLanguage = QLatin1String(row.language);
        CBaseCommand *command = option.commands().at(static_cast<int>(row.id));
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(command->showHelp());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), row.printed);
    }
    // An empty help key leaves just the language suffix as the file name. The "en" comes from the
    // last row, so reordering the rows would change the expected value.
    EXPECT_TRUE(option.commands().at(static_cast<int>(CommandId::Validate))->helpFileName() ==
                QStringLiteral("_en.txt"));
}

// Reads the real assets beside the build's binary folder instead of the fixture's temporary one,
// which ties the table's keys to the files supplied.
TEST(CommandHelpFiles, EveryHelpKeyHasAnEnglishFileInTheAssets)
{
    const QString folder = QStringLiteral(TARVO_BUILD_BIN_DIR) + QStringLiteral("/../assets/doc/console/");
    for (int i = 0; i < CCommandTable::rowCount(); ++i) {
        const QString key = QString::fromUtf8(CCommandTable::rowAt(i).helpKey);
        SCOPED_TRACE(CCommandTable::rowAt(i).word);
        // validate has an empty key and so no file to look for.
        if (key.isEmpty())
            continue;
        QFile file(folder + key + QStringLiteral("_en.txt"));
        // Fatal, so the first missing file ends the loop and later commands go unchecked until it
        // is there.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The search is case-sensitive: the text for getnodes must contain "tarvo getnodes" in
        // lower case, which catches a key that points at another command's help.
        EXPECT_TRUE(text.contains(QStringLiteral("tarvo ") + QLatin1String(CCommandTable::rowAt(i).word)));
    }
}

}  // namespace
