// getbaselines: the two request bodies, the baseline, component and install-set readers,
// the install-set size table and the printer against the shared reply files.

#include <gtest/gtest.h>

#include <memory>

#include "commands/replyfixtures.h"
#include "options/optiontestsupport.h"

#include "commands/commandoptions.h"
#include "commands/getbaselinescmd.h"
#include "commands/sizetext.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;
using testsupport::CReplyFixture;

namespace {

// An empty text comes back as a null QString without being parsed, so an absent body compares
// equal to an expected "". Other text is parsed and written out again through CJIntent first, so
// both sides of a comparison have passed through the same writer.
QString canonical(const QString &xml)
{
    // Members have no fixed order: compare the trees order-free.
    return xml.isEmpty() ? QString() : optiontest::canonicalXml(CJIntent::fromXmlString(xml)->toXmlString(true));
}

// Checks that buildRequests puts the baselines into exactly one of its two bodies. Without
// --details they go into the index body and the details body stays empty; with --details it is the
// other way round.
TEST(GetBaselinesRequests, IndexAndDetailsBodiesPerCommandLine)
{
    // words are the command-line words after the command name. An empty index or details text
    // means that buildRequests must leave that body empty, not that the body goes unchecked.
    struct Row {
        const char *name;
        QStringList words;
        const char *index;
        const char *details;
    };
    // The last two rows expect the same XML and differ only in which body holds it. The first row
    // shows that without words the index body still asks for baselines, through an empty element.
    const Row rows[] = {
        {"none", {}, "<japi><baselines/></japi>", ""},
        {"baselines without details", {"/repo/b1"}, "<japi><baselines><baseline><uri>/repo/b1</uri></baseline></baselines></japi>", ""},
        {"baselines with details", {"/repo/b1", "--details"}, "",
         "<japi><baselines><baseline><uri>/repo/b1</uri></baseline></baselines></japi>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CGetBaselinesCmd command;
        CSessionSettings settings;
        settings.command = QStringLiteral("getbaselines");
        QStringList args = row.words;
        // The row without words skips parseArgs, so buildRequests meets a command on which no
        // option has been parsed.
        if (!args.isEmpty())
            command.parseArgs(args, settings);
        // Both bodies start empty, so a body that buildRequests does not fill compares equal to
        // the "" of its row.
        QString index;
        QString details;
        command.buildRequests(settings, index, details);
        EXPECT_EQ(canonical(index), canonical(QLatin1String(row.index))) << index.toStdString();
        EXPECT_EQ(canonical(details), canonical(QLatin1String(row.details))) << details.toStdString();
    }
}

// The web-baselines option cannot be typed (its word is always refused): a stand-in option
// of its display name carries the fragment it builds.
class CGivenWebBaselines : public CBaseOption
{
public:
    explicit CGivenWebBaselines(const JSharedPtr &fragment) : m_fragment(fragment) { appendName(QStringLiteral("list")); }
    // Consumes no words and changes no settings, because the fragment is fixed at construction.
    void parse(QStringList &, CSessionSettings &) override {}
    QString displayName() const override { return QStringLiteral("Webbaselines Option"); }
    // Hands out the tree given to the constructor, not one built from parsed words.
    JSharedPtr value() const override { return m_fragment; }
    JSharedPtr m_fragment;
};

// Gives the test a way to append to m_givenOptions directly, so an option can count as given
// without passing through parseArgs.
class CGetBaselinesWithWeb : public CGetBaselinesCmd
{
public:
    // Takes a bare pointer, so the option has to stay alive until buildRequests has run. The
    // caller keeps both in the same loop pass.
    void give(CBaseOption *option) { m_givenOptions.append(option); }
};

// The web baselines stay in the index body in every row. Only the plain baselines move: they join
// the web baselines in the index without --details, and go alone into the details body with it.
TEST(GetBaselinesRequests, WebBaselinesBesideBaselines)
{
    // index and details hold short marks, not XML: "web" stands for the web fragment, "base" for
    // the baselines fragment, "web+base" for both, and "" for an empty body. The marks are turned
    // into XML at the end of the loop.
    struct Row {
        const char *name;
        bool withBaselines;
        bool detailsWord;
        const char *index;
        const char *details;
    };
    const char *web = "<webbaselines><baseline><uri>w</uri></baseline></webbaselines>";
    const char *baselines = "<baselines><baseline><uri>/repo/b1</uri></baseline></baselines>";
    const Row rows[] = {
        {"web baselines alone", false, false, "web", ""},
        {"both, with details", true, true, "web", "base"},
        {"both, without details", true, false, "web+base", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CGetBaselinesWithWeb command;
        CSessionSettings settings;
        settings.command = QStringLiteral("getbaselines");
        QStringList args;
        if (row.withBaselines)
            args << QStringLiteral("/repo/b1");
        if (row.detailsWord)
            args << QStringLiteral("--details");
        if (!args.isEmpty())
            command.parseArgs(args, settings);
        // The expected body has webbaselines directly below japi, so the command must take over
        // the children of the option's value and not the node named "top" that wraps them.
        const JSharedPtr top = CBaseOption::createIntent(QStringLiteral("top"));
        top->setIntent(QStringLiteral("webbaselines"), CJIntent::fromXmlString(QLatin1String(web)));
        CGivenWebBaselines webOption(top);
        command.give(&webOption);
        QString index;
        QString details;
        command.buildRequests(settings, index, details);
        // The mark is compared as a string, since == on two char pointers would compare addresses.
        // Anything other than "web+base" means the web fragment alone, so a new mark needs a
        // branch here.
        const QString both = QString::fromLatin1(row.index) == QLatin1String("web+base")
            ? QStringLiteral("<japi>%1%2</japi>").arg(QLatin1String(web), QLatin1String(baselines))
            : QStringLiteral("<japi>%1</japi>").arg(QLatin1String(web));
        EXPECT_EQ(canonical(index), canonical(both));
        // The first character of the mark decides: for "" it is the terminating NUL, and the
        // expectation becomes a null QString, which canonical passes through.
        EXPECT_EQ(canonical(details),
                  canonical(*row.details ? QStringLiteral("<japi>%1</japi>").arg(QLatin1String(baselines)) : QString()));
    }
}

// Three baselines in one reply cover different cases: an ftp location, another location type with
// an empty detail element, and a baseline with operating systems and one available component.
TEST(GetBaselinesReader, BaselineFieldsAndComponents)
{
    CGetBaselinesCmd command;
    command.handleResponse(QByteArray(
        "<japi><baselines>"
        "<baseline><baseline_url>U</baseline_url><baseline_uri></baseline_uri><location_type>ftp</location_type></baseline>"
        "<baseline><baseline_url>L</baseline_url><location_type>other</location_type><baseline_enhancements/></baseline>"
        "<baseline><baseline_url>D</baseline_url><CBaseLineOS><os>sles</os><os>RHEL</os><os>Windows</os></CBaseLineOS>"
        "<baseline_os/><components><component_available><component_id>cp1.exe</component_id><status></status>"
        "<sigfile_location>S</sigfile_location><package_name></package_name><config_required>false</config_required>"
        "<is_configured>true</is_configured><reboot_details><value>v</value><language>en</language></reboot_details>"
        "</component_available></components></baseline>"
        "</baselines></japi>"));
    // Fatal on purpose, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(command.m_baselines.size(), 3);
    // The empty baseline_uri beside it does not displace the text of baseline_url.
    EXPECT_EQ(command.m_baselines[0].location, QStringLiteral("U"));
    EXPECT_EQ(command.m_baselines[0].url, QStringLiteral("U"));
    EXPECT_FALSE(command.m_baselines[0].hasDetails);
    // The url is filled for location type ftp but stays empty for type "other", although both
    // baselines carry a baseline_url.
    EXPECT_TRUE(command.m_baselines[1].url.isEmpty());
    // An empty baseline_enhancements element is enough: the presence of the element counts, not
    // its content.
    EXPECT_TRUE(command.m_baselines[1].hasDetails);
    // The names come out sorted with capitals before small letters, so the reply's sles, RHEL,
    // Windows becomes RHEL, Windows, sles. The empty baseline_os element adds no entry.
    EXPECT_EQ(command.m_baselines[2].operatingSystems, QStringList({"RHEL", "Windows", "sles"}));
    ASSERT_EQ(command.m_baselines[2].availableComponents.size(), 1);
    const CBaselineComponent &component = command.m_baselines[2].availableComponents[0];
    EXPECT_EQ(component.m_fileName, QStringLiteral("cp1.exe"));
    // The status element is there but empty, and the text of sigfile_location takes its place.
    EXPECT_EQ(component.m_status, QStringLiteral("S"));
    // An empty package_name and a platform the reply does not mention at all both read as "NA".
    EXPECT_EQ(component.m_packageName, QStringLiteral("NA"));
    EXPECT_EQ(component.m_platform, QStringLiteral("NA"));
    // The reply has no reboot_required element, and absence reads as "No".
    EXPECT_EQ(component.m_rebootRequired, QStringLiteral("No"));
    // is_configured is true in the reply, but config_required is false, and the field ends up
    // false.
    EXPECT_FALSE(component.m_isConfigured);
    ASSERT_EQ(component.m_rebootDetails.size(), 1);
    // The entry has no text_jcode element, and -3276890 is the number the reader leaves for an
    // absent integer.
    EXPECT_EQ(component.m_rebootDetails[0].m_textJcode, -3276890);
}

// A reply that breaks off in the middle must neither clear nor extend what an earlier reply left
// in the lists.
TEST(GetBaselinesReader, UnreadableReplyKeepsWhatTheOtherGave)
{
    CGetBaselinesCmd command;
    // An entry under locations lands in m_baselines too, marked with locationOnly.
    command.handleResponse(QByteArray("<japi><locations><location><uri>/a</uri></location></locations></japi>"));
    // Whatever the broken reply prints is captured and dropped, since only the lists matter here.
    testing::internal::CaptureStdout();
    command.handleResponse(QByteArray("<japi><nodes><node>"));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(command.m_baselines.size(), 1);
    EXPECT_TRUE(command.m_baselines[0].locationOnly);
    EXPECT_TRUE(command.m_installSetNodes.isEmpty());
}

// Sizes are turned into text while the reply is read, so the test looks at m_size and needs no
// printer.
TEST(GetBaselinesReader, InstallSetSizes)
{
    struct Row {
        const char *size; // null: no "size" element
        const char *text;
    };
    // Kilobytes are rounded to a whole number before they are printed with two decimals: 1535 /
    // 1024 is 1.499 and gives 1.00, 1536 / 1024 is 1.5 and gives 2.00. 1048064 is 1023.5 KB, which
    // rounds to 1024 and so already shows as 1.000 MB. 3221225472 does not fit a signed 32-bit
    // integer, so the size must be read into something wider. An absent size shows the number for
    // a missing integer as bytes.
    const Row rows[] = {
        {"0", "0 Bytes"},           {"1023", "1023 Bytes"},       {"1024", "1.00 KB"},
        {"1535", "1.00 KB"},        {"1536", "2.00 KB"},          {"1048064", "1.000 MB"},
        {"1073741824", "1.000 GB"}, {"2147483647", "2.000 GB"},   {"3221225472", "3.000 GB"},
        {nullptr, "-3276890 Bytes"},
    };
    for (const Row &row : rows) {
        CGetBaselinesCmd command;
        const QString size = row.size ? QStringLiteral("<size>%1</size>").arg(QLatin1String(row.size)) : QString();
        command.handleResponse(QStringLiteral("<japi><nodes><node><ip>a</ip><installsets><installset><id>i</id>%1</installset>"
                                              "</installsets></node><node><ip>b</ip></node></nodes></japi>")
                                   .arg(size)
                                   .toUtf8());
        // Node b has no installsets element but still gets its own record, so two nodes are
        // expected.
        ASSERT_EQ(command.m_installSetNodes.size(), 2);
        ASSERT_EQ(command.m_installSetNodes[0].m_installSets.size(), 1);
        EXPECT_EQ(command.m_installSetNodes[0].m_installSets[0].m_size, QLatin1String(row.text)) << row.text;
        EXPECT_EQ(command.m_installSetNodes[0].m_installSets[0].m_isRecoverySet, QStringLiteral("No"));
        EXPECT_TRUE(command.m_installSetNodes[1].m_installSets.isEmpty());
    }
}

// The same kind of reply prints differently depending on the words parsed before it, so each row
// pairs its words with a reply and the full expected text.
TEST(GetBaselinesPrinter, LayoutFollowsTheGivenOption)
{
    struct Row {
        const char *name;
        QStringList words;
        const char *reply;
        const char *printed;
    };
    // The first row stops after the name, as the baseline has no details to list. In the second,
    // the fields the failed component lacks print as NA, or No for the reboot. The last two send a
    // node without install sets: with the option the node is listed under a baseline count of 0,
    // without it only the heading appears.
    const Row rows[] = {
        {"a baseline without details under the option", {"/repo/b1"},
         "<japi><baselines><baseline><baseline_url>/repo/b1</baseline_url><baseline_version>1</baseline_version>"
         "<baseline_name>B1</baseline_name><location_type>ftp</location_type></baseline></baselines></japi>",
         "Baseline Information: \n1. /repo/b1\n    Version: 1\n    Name: B1\n"},
        {"only failed components still print the no-missing line", {"/repo/b1", "--details"},
         "<japi><baselines><baseline><baseline_url>U</baseline_url><components><componentProcessing_failed>"
         "<component_file_name>bad.zip</component_file_name><status>broken</status></componentProcessing_failed>"
         "</components></baseline></baselines></japi>",
         "Baseline Information: \n1. U\n    Version: \n    Name: \n    Languages: \n    Operating Systems:\n"
         "    Components:\n    Component Warnings/Errors:\n        Component: bad.zip\n            Status: broken\n"
         "            Name: NA\n            Type: NA\n            Criticality: NA\n            Version: NA\n"
         "            Reboot Required: No\n            There are no missing components\n\n"},
        {"install-set nodes alone under the option", {"/repo/b1", "--details"},
         "<japi><nodes><node><ip>192.0.2.11</ip><node_name>n1</node_name><type>vemra5</type></node></nodes></japi>",
         "Baseline Information: \nAvailable baselines:    0\n1. n1\n    Domain Name: 192.0.2.11\n    IP: n1\n"
         "    Type: vemra5\n\n    Vemra Saved Install Sets\n        No Vemra saved Install Sets are available.\n\n"},
        {"install-set nodes alone without the option", {},
         "<japi><nodes><node><ip>192.0.2.11</ip><node_name>n1</node_name></node></nodes></japi>",
         "Baseline Information: \n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CGetBaselinesCmd command;
        CSessionSettings settings;
        settings.command = QStringLiteral("getbaselines");
        QStringList args = row.words;
        if (!args.isEmpty())
            command.parseArgs(args, settings);
        // The capture covers both calls, so text printed by handleResponse would also show up as a
        // difference. For this command handleResponse only gathers, and printResult writes.
        testing::internal::CaptureStdout();
        command.handleResponse(QByteArray(row.reply));
        command.printResult();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(row.printed));
    }
}

// Carries one shared reply file per test instance as its parameter.
class GetBaselinesReplies : public ::testing::TestWithParam<CReplyFixture>
{
};

TEST_P(GetBaselinesReplies, PrintsTheFixtureLines)
{
    const CReplyFixture &fixture = GetParam();
    // A fixture that carries a problem text fails here and shows that text, before its reply is
    // used.
    ASSERT_EQ(fixture.problem, "");
    // No words are parsed, so the fixtures describe the output of the command without any option
    // given.
    CGetBaselinesCmd command;
    testing::internal::CaptureStdout();
    command.handleResponse(fixture.reply);
    command.printResult();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), fixture.printed.toStdString());
}

// GoogleTest needs the names from replyFixtureName to be unique within the suite and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, GetBaselinesReplies, ::testing::ValuesIn(testsupport::replyFixtures({"getbaselines"})),
                         testsupport::replyFixtureName);

} // namespace
