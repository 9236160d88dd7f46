/*
 * Checks the baseline retry option, the force and clean-up flags, and the date and time option.
 * The retry option works in two steps: parse fills three text members from key=value words, and
 * buildIntent turns them into the fragment, so the two are tested apart. The clean-up options
 * write to the fragment, the settings and, depending on the command, to static flags in CGlobal.
 * Those flags outlive a test, so they are lowered before each row and again at the end.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "fragmentrows.h"
#include "options/retryoptions.h"
#include "runtime/global.h"

using namespace TarvoBinary;
using optiontest::runFragmentRows;

// Values stored before a failure stay: type=http followed by a bad bundle file ends with 95 and
// m_type still http. A refused type is not stored, whereas a missing folder is.
TEST(RetryOption, KeyWords)
{
    // save_location is checked against the disk, and QTemporaryDir removes the folder when it is
    // destroyed, so dir has to outlive the loop.
    QTemporaryDir dir;
    const QString save = QStringLiteral("save_location=") + dir.path();
    const QString missing = dir.path() + QStringLiteral("/absent");
    const QString bundle = QStringLiteral("bundle=https://host.example/sets/bp123.xml");
    // Bundle rules depend on the type known so far: bundle=nowhere passes before type=http, but
    // after it an ftp address gives 94. Completeness is tested before a stray key is reported, so
    // dir=x gives 81 while the folder is missing and 80 once all three values are there.
    const struct {
        const char *name;
        QStringList words;
        int code;
        QString message;
        QStringList members;  // type, bundle, save location after the parse
        QStringList left;
    } rows[] = {
        {"http with bundle and folder", {"type=http", bundle, save}, 0, "",
         {"http", "https://host.example/sets/bp123.xml", dir.path()}, {}},
        {"ftp in capitals as typed", {"TYPE=FTP", "bundle=ftp://h/x", save}, 0, "", {"FTP", "ftp://h/x", dir.path()},
         {}},
        {"bundle before type unchecked", {"bundle=nowhere", "type=http", save}, 0, "",
         {"http", "nowhere", dir.path()}, {}},
        {"first word without = consumes nothing", {"x", "type=http"}, 0, "", {"", "", ""}, {"x", "type=http"}},
        {"nothing after the option", {}, 17, "Error: baselines option is empty.", {"", "", ""}, {}},
        {"option word after the option", {"--x"}, 17, "Error: baselines option is empty.", {"", "", ""}, {"--x"}},
        {"bundle file not bp xml", {"type=http", "bundle=https://h/sets/bp123.txt"}, 95,
         "Error: \"bp123.txt\" is not a valid bundle file.", {"http", "", ""}, {}},
        {"bundle not http", {"type=http", "bundle=ftp://h/bp1.xml"}, 94,
         "Error: \"ftp://h/bp1.xml\" is not a valid bundle location.", {"http", "", ""}, {}},
        {"ftp alone", {"type=ftp"}, 81, "Error: Bundle or Location is not passed for type=ftp.", {"ftp", "", ""},
         {}},
        {"missing values reported before a stray key", {"type=http", bundle, "dir=x"}, 81,
         "Error: Bundle or Location is not passed for type=http.",
         {"http", "https://host.example/sets/bp123.xml", ""}, {"dir=x"}},
        {"stray key after complete values", {"type=http", bundle, save, "dir=x"}, 80,
         "Error: dir=x is invalid.  Please check help.", {"http", "https://host.example/sets/bp123.xml", dir.path()},
         {"dir=x"}},
        {"other type", {"type=https"}, 92, "Error: https is invalid type.  Please check help.", {"", "", ""}, {}},
        {"second type", {"type=ftp", "type=http"}, 93,
         "Error: Only one baseline with type FTP or HTTP is allowed to add at a time.", {"ftp", "", ""}, {}},
        {"type without value", {"type="}, 50, "Error: Parsing error at \"type=\".", {"", "", ""}, {}},
        {"missing folder named as typed", {QStringLiteral("save_location=") + missing}, 96,
         QStringLiteral("Error: Location %1 does not exist.  Please choose a valid location.").arg(missing),
         {"", "", missing}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CRetryOption option;
        CSessionSettings settings;
        const auto result = optiontest::parseWords(option, row.words, settings);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.message, row.message);
        EXPECT_EQ((QStringList{option.m_type, option.m_bundle, option.m_saveLocation}), row.members);
        EXPECT_EQ(result.left, row.left);
        // parse builds no fragment, not even in the rows that succeed; that takes a call to
        // buildIntent.
        EXPECT_TRUE(result.value.isNull());
    }
}

// buildIntent does not check the members: on a new option it writes three empty elements and does
// not fail.
TEST(RetryOption, BuildIntentCarriesTheThreeTexts)
{
    CRetryOption option;
    option.buildIntent();
    EXPECT_EQ(optiontest::fragmentXml(option.value()),
              optiontest::canonicalXml("<japi><type/><bundle/><save_location/></japi>"));
    option.m_type = "http";
    option.m_bundle = "b";
    option.m_saveLocation = "/s";
    // The second call on the same option must replace the first fragment; leftover empty elements
    // would break the comparison.
    option.buildIntent();
    EXPECT_EQ(optiontest::fragmentXml(option.value()),
              optiontest::canonicalXml("<japi><type>http</type><bundle>b</bundle><save_location>/s</save_location></japi>"));
    EXPECT_EQ(option.displayName(), QStringLiteral("Retry Option"));
    EXPECT_EQ(option.names(), QStringList{"baseline"});
}

TEST(FlagOptions, TakeNoWordAndBuildTheirFragment)
{
    runFragmentRows<CForceOption>([] { return new CForceOption; },
                                  {{"force as text", "shutdownengine", {"--next"}, 0, "",
                                    "<japi><force>true</force></japi>", {"--next"}}});
    // All five rows mark the settings record, but processFlag is true just for the command
    // shutdownengine in exactly this spelling.
    const struct {
        const char *name;
        bool all;
        const char *command;
        bool processFlag;
    } rows[] = {
        {"cleanup on shutdown arms the exit", false, "shutdownengine", true},
        {"cleanup on deploy only marks the record", false, "deploy", false},
        {"cleanup-all on shutdown arms the exit", true, "shutdownengine", true},
        {"cleanup-all on deploy only marks the record", true, "deploy", false},
        {"command compared with case", true, "ShutdownEngine", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A flag raised by one row would carry over: the second row expects false right after the
        // first has raised g_cleanUpOnExit.
        CGlobal::g_cleanUpOnExit = false;
        CGlobal::g_cleanUpAllOnExit = false;
        // The cast gives the conditional a common type, as pointers to two different derived
        // classes would not compile here.
        std::unique_ptr<CBaseOption> option(row.all ? static_cast<CBaseOption *>(new CCleanUpAllOnExitOption)
                                                    : new CCleanUpOnExitOption);
        CSessionSettings settings;
        // The option decides by the command in the settings, so it must be set before the parse.
        settings.command = QString::fromUtf8(row.command);
        const auto result = optiontest::parseWords(*option, {"word"}, settings);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.left, QStringList{"word"});
        const char *member = row.all ? "cleanupall_onexit" : "cleanup_onexit";
        EXPECT_EQ(optiontest::fragmentXml(result.value),
                  optiontest::canonicalXml(QStringLiteral("<japi><%1>true</%1></japi>").arg(member)));
        EXPECT_EQ(row.all ? settings.cleanupAllOnExit : settings.cleanupOnExit, true);
        EXPECT_EQ(row.all ? settings.cleanupOnExit : settings.cleanupAllOnExit, false);
        EXPECT_EQ(row.all ? CGlobal::g_cleanUpAllOnExit : CGlobal::g_cleanUpOnExit, row.processFlag);
        EXPECT_EQ(row.all ? CGlobal::g_cleanUpOnExit : CGlobal::g_cleanUpAllOnExit, false);
        EXPECT_EQ(option->displayName(),
                  row.all ? QStringLiteral("Clean Up All On Exit Option") : QStringLiteral("Clean Up On Exit Option"));
    }
    // Keeps a raised flag from reaching later tests in the same process, whatever the order of the
    // rows.
    CGlobal::g_cleanUpOnExit = false;
    CGlobal::g_cleanUpAllOnExit = false;
}

// Two words are joined with one space and checked as a single text. A refused pair is consumed,
// while a dash-led first word fails with 26 and stays in the list.
TEST(DateTimeOption, PatternMonthDayYear)
{
    runFragmentRows<CDateTimeOption>(
        [] { return new CDateTimeOption; },
        {
            {"date and time joined", "schedule", {"12/1/2027", "09:30", "--next"}, 0, "",
             "<top><datetime>12/1/2027 09:30</datetime></top>", {"--next"}},
            {"other pattern", "schedule", {"2027-12-01", "09:30"}, 90,
             "Error: 2027-12-01 09:30 is an invalid datetime. Valid format is yyyy-mm-dd hh:mm.", "", {}},
            {"nothing", "schedule", {}, 26, "Error: datetime option is empty.", "", {}},
            {"option word", "schedule", {"-x"}, 26, "Error: datetime option is empty.", "", {"-x"}},
        },
        {});
}
