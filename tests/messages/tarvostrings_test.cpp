/*
 * Checks the texts looked up for errors, warnings and infos, first as whole tables against a JSON
 * reference list and then against hand-written rows. The table of kinds serves both: it supplies
 * the section of the list, the range of numbers to try and the lookup to call, and the
 * hand-written rows choose a kind by its index. Misspellings, odd blanks and line breaks are part
 * of what is compared, so tidying an expected text here alone makes its row fail. The last test
 * covers the filling of a text that was looked up.
 */
#include "messages/tarvostrings.h"

#include "buildversion.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace TarvoBinary;

namespace {

// The name doubles as the section key in the JSON file. last is the highest number in use, and
// count is how many texts must turn up between 0 and last, so the two differ once numbers are left
// out.
struct CTableKind
{
    const char *name;
    int last;
    int count;
    std::function<QString(const CTARVOStrings &, int)> lookUp;
};

// The counts follow from the gaps: errors 0 to 275 are 276 numbers less error 13, warnings 17 less
// one, infos 213 less two. The order matters, because the hand-written rows use 0, 1 and 2 as
// indexes. The casts let the loop try numbers that have no enumerator.
const CTableKind s_kinds[] = {
    {"errors", 275, 275, [](const CTARVOStrings &s, int n) { return s.getError(ErrorNumber(n)); }},
    {"warnings", 16, 16, [](const CTARVOStrings &s, int n) { return s.getWarning(WarningNumber(n)); }},
    {"infos", 212, 211, [](const CTARVOStrings &s, int n) { return s.getInfo(InfoNumber(n)); }},
};

// A file that cannot be opened and one that does not parse both give an empty object, which the
// caller has to refuse.
QJsonObject loadReference()
{
    QFile file(QStringLiteral(TARVO_TEST_DATA_DIR "/catalogue/texts.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

// Every text of the three tables, compared with the reference list; numbers the list
// does not hold (error 13, warning 11, info 200 and 204, out of range) must be empty.
TEST(CatalogueTest, EveryTextMatchesTheReferenceList)
{
    const CTARVOStrings strings;
    const QJsonObject reference = loadReference();
    // Stops here, since with an empty list each existing text would be reported as one that should
    // not be there.
    ASSERT_FALSE(reference.isEmpty()) << "reference list missing";

    for (const CTableKind &kind : s_kinds) {
        const QJsonObject texts = reference.value(QLatin1String(kind.name)).toObject();
        int found = 0;
        // Three numbers beyond either end are tried too, for infos -3 to 215, so that a lookup out
        // of range is shown to give an empty text.
        for (int n = -3; n <= kind.last + 3; ++n) {
            const QString actual = kind.lookUp(strings, n);
            const QString key = QString::number(n);
            // This text contains the release and changes with the build, so it is compared with
            // the macro and not with the list. It still counts as found.
            if (QLatin1String(kind.name) == QLatin1String("infos") && n == 68) {
                // Described rather than quoted in the tables: the product with this release.
                EXPECT_EQ(actual, QStringLiteral("Tarvo " TARVO_RELEASE));
                ++found;
            } else if (texts.contains(key)) {
                EXPECT_EQ(actual, texts.value(key).toString()) << kind.name << " " << n;
                ++found;
            } else {
                EXPECT_TRUE(actual.isEmpty()) << kind.name << " " << n << " should have no text";
            }
        }
        // Catches what the comparison cannot: a text absent from both the table and the list would
        // pass as a rightful gap, but leaves the count one short.
        EXPECT_EQ(found, kind.count) << kind.name;
    }
}

// Hand-written rows where an extraction slip would hide in both the table and the list.
TEST(CatalogueTest, TrapRows)
{
    // kind is an index into the table above, so reordering that table would send these rows to the
    // wrong lookup.
    struct Row
    {
        const char *name;
        int kind; // index into s_kinds
        int number;
        const char *text;
    };
    const Row rows[] = {
        {"error 0", 0, 0, "Success"},
        {"warning 0", 1, 0, "No Warning"},
        {"info 0 misspelt", 2, 0, "No Infomation"},
        {"error 33 filled at construction", 0, 33, "Error: Exec getlogs failed, because cannot find gatherlogs.sh."},
        {"info 180 filled", 2, 180, "Cannot find tarvo_service_x64 binary."},
        {"info 181 filled", 2, 181, "Cannot start tarvo_service_x64 process."},
        {"error 173 joined", 0, 173,
         "Error: \"%1\" option does not have a value\nEvery input file option must have a value"},
        {"error 220 escaped bar", 0, 220,
         "Error: Badly formated overridedb parameter value %1. It can take only yes|no value."},
        {"info 167 escaped bars", 2, 167,
         "Please refer CLI (Legacy) help for more details\nRun:tarvo --s [--h | --? | --help] : To view CLI (Legacy) help"},
        {"error 263 leading line break", 0, 263,
         "\nError:Failed to read/write key. Please check user privileges, run cleancache and relaunch TARVO."},
        {"error 268 embedded quotes", 0, 268, "\"schedule deploy to\" should be later than \"schedule deploy from\"."},
        {"error 122 quotes with blanks", 0, 122, "Error: Baseline path not provided with \" %1 \" option"},
        {"error 56 doubled blank", 0, 56,
         "Error: Cannot specify password and privatekeyfile together for %1.  Please choose one of them."},
        {"error 104 misspelt", 0, 104,
         "Error: The ip type of start and end are not consitent. They should be both Ipv4 or ipv6."},
        {"error 196 misspelt", 0, 196, "Error: /use_sudo cannot be used with /su_username and /su_passsword options."},
        {"error 64 misspelt", 0, 64, "Error: No name or attribuate for %1."},
        {"error 148 no blank after colon", 0, 148,
         "Error:Allowed values are SERIAL/PARALLEL/ODDEVEN/MANUAL for \" %1 \" option"},
        {"warning 15 leading blank", 1, 15,
         " Warning: Draskel was not found installed on the OS. TARVO or Draskel must be run on the system in order "
         "to install components on the OS."},
        {"info 128 single blank", 2, 128, " "},
        {"info 67 trailing blank", 2, 67, "Tarvo "},
        {"info 6 leading blank", 2, 6, " %1 is local location. Username and Password are not required."},
        {"info 124 trailing blank", 2, 124, "Node Attributes: "},
        {"info 175 indent and trailing blank", 2, 175, "            %1 - %2 "},
        {"info 72 tabs", 2, 72, "        Schedule Information:\n            scheduled\t\t: %1\n            Date and Time\t: %2\n"},
        {"info 96 blank opening line", 2, 96,
         "            \n            Component: %1\n                Name: %2\n                Type: %3\n"
         "                Family: %4\n                Installed Version: %5\n                Active Version: %6\n"
         "                Reboot Required: %7"},
        {"info 104 no break after colon", 2, 104, "Abort on %1 accepted successfully:    Status: %2\n    State: %3"},
        {"info 164 attention line", 2, 164,
         "\n*********************************** ATTENTION **********************************\n"},
        {"info 210 leading and trailing blank", 2, 210,
         " Please set the Vemra Credentials, vemra_username=<Vemra Username> vemra_password=<Vemra Password>. "},
        {"info 1 ends with digit", 2, 1, "Available baselines:    0"},
    };
    const CTARVOStrings strings;
    // The expected texts are read as Latin-1, one byte to a character, so a row with other
    // characters would need a different conversion.
    for (const Row &row : rows)
        EXPECT_EQ(s_kinds[row.kind].lookUp(strings, row.number), QString::fromLatin1(row.text)) << row.name;

    // This text is checked by one passage from its middle and by its ending, not as a whole.
    const QString error237 = strings.getError(ERR_237);
    EXPECT_TRUE(error237.contains(QStringLiteral("(the maker's web site). After it is downloaded extract")));
    EXPECT_TRUE(error237.endsWith(QStringLiteral("Add it as a local baseline in TARVO.")));
}

// A caller fills its copy; the table keeps the template.
TEST(CatalogueTest, FillingALookedUpTextLeavesTheTable)
{
    const CTARVOStrings strings;
    // arg() returns a new string and replaces both occurrences of %1 in one call, so "deploy"
    // appears twice in the result.
    QString usage = strings.getError(ERR_114).arg(QStringLiteral("deploy"));
    EXPECT_EQ(usage, QStringLiteral("Use 'tarvo deploy --help' for more details on syntax of deploy command."));
    // Looked up a second time after the filling: the markers must still be there for the next
    // caller.
    EXPECT_EQ(strings.getError(ERR_114),
              QStringLiteral("Use 'tarvo %1 --help' for more details on syntax of %1 command."));
}
