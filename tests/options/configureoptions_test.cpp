/*
 * Checks the export, import and show variants of the component configuration option, which share
 * key=value words but differ in defaults and in what they refuse. Each table row parses its words
 * on a fresh option and, if it names an XML text, then calls buildIntent, because parsing alone
 * yields no fragment here. Export also looks at the real file system, so its tests work inside
 * temporary directories.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "fragmentrows.h"
#include "options/configureoptions.h"

using namespace TarvoBinary;

namespace {

struct CConfigureRow {
    const char *name;
    QStringList words;
    int code;
    QString message;
    QString xml;  // after buildIntent; empty for a failure
    QStringList left;
};

// The option type is a template argument because each row default-constructs its own option, so
// nothing parsed in one row reaches the next. The parse result must carry a null value even when
// the code is 0; the fragment is read from the option itself after buildIntent.
template <typename Option>
void runConfigureRows(const std::vector<CConfigureRow> &rows)
{
    for (const CConfigureRow &row : rows) {
        SCOPED_TRACE(row.name);
        Option option;
        CSessionSettings settings;
        const auto result = optiontest::parseWords(option, row.words, settings);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.message, row.message);
        EXPECT_EQ(result.left, row.left);
        EXPECT_TRUE(result.value.isNull());
        // An empty text skips the fragment step for accepted rows too: "word without = left"
        // expects code 0 and stops here.
        if (!row.xml.isEmpty()) {
            // Export prints its overwrite notice from buildIntent, so stdout is captured and
            // dropped to keep it out of the test output.
            testing::internal::CaptureStdout();
            option.buildIntent();
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(optiontest::fragmentXml(option.value()), optiontest::canonicalXml(row.xml));
        }
    }
}

// The three texts go into one arg call, which fills all places in a single pass, so a "%1" inside
// a path would not be replaced again.
QString xml3(const QString &dir, const QString &comp, const QString &baseline)
{
    return QStringLiteral("<japi><folderPath>%1</folderPath><compId>%2</compId><baseline_location>%3"
                          "</baseline_location></japi>")
        .arg(dir, comp, baseline);
}

}  // namespace

// Without dir= the folder falls back to the baseline, and without component= the id becomes
// EXPORTALL. A path is cleaned as text: "/./x/.." collapses to the base folder although x is never
// created. The ending is cut from "cp1.EXE" in any case, while "cp1.zip" stays whole.
TEST(ConfigureExportOption, WordsFolderAndFragment)
{
    QTemporaryDir base;
    const QString b = base.path();
    // This path is never created, so it is sure to be absent below a directory that exists.
    const QString missing = b + QStringLiteral("/absent");
    runConfigureRows<CConfigureComponentExportOption>({
        {"baseline only, trailing slash cut", {"baseline=" + b + "/"}, 0, "", xml3(b, "EXPORTALL", b), {}},
        {"all keys, component ending cut", {"baseline=" + b + "/./x/..", "dir=" + b, "component=cp1.EXE",
                                            "includeCredentials=whatever", "--next"},
         0, "", xml3(b, "cp1", b), {"--next"}},
        {"other ending kept", {"baseline=" + b, "component=cp1.zip"}, 0, "", xml3(b, "cp1.zip", b), {}},
        {"folder missing", {"baseline=" + b, "dir=" + missing}, 224,
         QStringLiteral("Error: The Path %1 does not exist. Please enter a valid path or if path contains spaces "
                        "enclose it in quotes")
             .arg(missing),
         "", {}},
        {"no baseline", {"dir=" + b}, 214, "Error: No baseline location provided.", "", {}},
        {"nothing", {}, 19, "Error: component configuration option is empty.", "", {}},
        {"option word", {"--x"}, 19, "Error: component configuration option is empty.", "", {"--x"}},
        {"word without = left", {"plain"}, 0, "", "", {"plain"}},
        {"empty baseline value", {"baseline="}, 50, "Error: Parsing error at \"baseline=\".", "", {}},
        {"value holding =", {"baseline=a=b"}, 50, "Error: Parsing error at \"baseline=a=b\".", "", {}},
        {"stray key", {"baseline=" + b, "type=x"}, 80, "Error: type=x is invalid.  Please check help.", "",
         {"type=x"}},
    });
}

TEST(ConfigureExportOption, ReadOnlyFolderAndNotice)
{
    QTemporaryDir base;
    const QString locked = base.path() + QStringLiteral("/locked");
    // A fatal check, since the mode changes and the parse below mean nothing without the folder.
    ASSERT_TRUE(QDir().mkdir(locked));
    ::chmod(locked.toLocal8Bit().constData(), 0555);
    // Mode 0555 does not stop root from writing, so the read-only refusal can be expected only for
    // other users.
    if (::geteuid() != 0) {
        CConfigureComponentExportOption option;
        CSessionSettings settings;
        const auto result = optiontest::parseWords(option, {"baseline=" + locked}, settings);
        EXPECT_EQ(result.code, 231);
        EXPECT_EQ(result.message, QStringLiteral("Error: Entered location %1 is read only. Enter a writable location "
                                                 "for exporting the component configuration")
                                      .arg(locked));
    }
    ::chmod(locked.toLocal8Bit().constData(), 0755);

    CConfigureComponentExportOption option;
    testing::internal::CaptureStdout();
    // Two calls must give two notices, which shows that the text is printed per call and not once
    // per option. No words were parsed, so buildIntent also has to fill in the EXPORTALL default
    // read below.
    option.buildIntent();
    option.buildIntent();
    const std::string shown = testing::internal::GetCapturedStdout();
    const std::string notice = "Any existing component configurations in the specified location will be overwritten.\n";
    EXPECT_EQ(shown, notice + notice);
    EXPECT_EQ(option.m_component, QStringLiteral("EXPORTALL"));
    EXPECT_EQ(option.displayName(), QStringLiteral("Configure Component Export Option"));
    // The name passed in capitals comes back in lower case.
    EXPECT_EQ(CConfigureComponentExportOption(QStringLiteral("EXPORT")).names(), QStringList{"export"});
}

// Import accepts a baseline that does not exist, where export answers 224 for a missing folder.
// Keys match in any case, and includeCredentials, which export takes, is refused with 80 and stays
// in the list.
TEST(ConfigureImportOption, WordsAndFragment)
{
    QTemporaryDir base;
    const QString b = base.path();
    runConfigureRows<CConfigureComponentImportOption>({
        {"mixed-case keys", {"BASELINE=" + b, "Dir=/imp", "Component=c.Rpm"}, 0, "", xml3("/imp", "c", b), {}},
        {"no folder check, all components", {"baseline=/not/there"}, 0, "",
         xml3("/not/there", "IMPORTALL", "/not/there"), {}},
        {"export key is stray here", {"baseline=" + b, "includeCredentials=true"}, 80,
         "Error: includeCredentials=true is invalid.  Please check help.", "", {"includeCredentials=true"}},
        {"dir without baseline", {"dir=/x"}, 214, "Error: No baseline location provided.", "", {}},
        {"last word", {}, 19, "Error: component configuration option is empty.", "", {}},
    });
    EXPECT_EQ(CConfigureComponentImportOption().displayName(), QStringLiteral("Configure Component Import Option"));
}

// Show needs no words at all, whereas export and import answer 19 to an empty list. Parsing ends
// at the first word without "=": after "component=a", the word "plain" stops it, so "dir=x" stays
// behind and is not reported as a stray key.
TEST(ConfigureShowOption, WordsAndFragment)
{
    // Both elements are expected even with no value given, so absent keys go out as empty
    // elements.
    const QString empty = "<japi><compId/><baseline_location/></japi>";
    runConfigureRows<CConfigureComponentShowOption>({
        {"nothing at all", {}, 0, "", empty, {}},
        {"both keys cleaned", {"Baseline=/opt//b/./c/", "COMPONENT=x.RPM"}, 0, "",
         "<japi><compId>x</compId><baseline_location>/opt/b/c</baseline_location></japi>", {}},
        {"word without = left", {"plain"}, 0, "", empty, {"plain"}},
        {"stops at a plain word", {"component=a", "plain", "dir=x"}, 0, "",
         "<japi><compId>a</compId><baseline_location/></japi>", {"plain", "dir=x"}},
        {"option word", {"-x"}, 19, "Error: component configuration option is empty.", "", {"-x"}},
        {"import key is stray", {"dir=x"}, 80, "Error: dir=x is invalid.  Please check help.", "", {"dir=x"}},
        {"empty baseline", {"baseline="}, 50, "Error: Parsing error at \"baseline=\".", "", {}},
    });
    EXPECT_EQ(CConfigureComponentShowOption().displayName(), QStringLiteral("Configure Component Show Option"));
}
