// The report request built from the record lists, and the report step against the
// stand-in: the block of each report entry, the failures and what each prints.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "support/fixturemodes.h"
#include "../engine/enginetestbed.h"
#include "../runtime/runtimetestsupport.h"
#include "legacy/legacycommandoptions.h"
#include "options/optiontestsupport.h"
#include "runtime/global.h"
#include "support/consolecapture.h"
#include "legacystandin.h"

using namespace TarvoBinary;
using enginetest::CEngineTestBed;
using enginetest::route;
using optiontest::canonicalXml;
using optiontest::fragmentXml;

namespace {

// The text of member in each entry of the list, in list order (the canonical form sorts).
QStringList entryTexts(const JSharedPtr &tree, const char *holder, const char *list, const char *member)
{
    QStringList texts;
    bool found = false;
    const JSharedPtr parent = tree->getIntent(QLatin1String(holder), found);
    // A missing holder gives an empty list, so a row with no ips passes both without a nodes
    // element and with an empty one; the XML comparison tells the two apart.
    if (!parent)
        return texts;
    // Works on the tree in place, so that a single entry is read as a list of one. In the table
    // test the XML comparison therefore comes before this call.
    parent->toList(QLatin1String(list));
    for (const JSharedPtr &entry : parent->getIntentList(QLatin1String(list), found))
        texts.append(entry->getString(QLatin1String(member), found));
    return texts;
}

} // namespace

// The builder is called alone here, with no engine: record lists in, tree out. Two checks share
// the work, because the XML is compared in a sorted form that cannot see a wrong order of the
// targets.
TEST(LegacyReportPayload, KindsNodesBaselinesAndComponentsFromTheRecords)
{
    const struct
    {
        const char *name;
        // Report kinds, targets and groups stand mixed in one list; a kind counts wherever it
        // stands, as in the row with targets before and after the report record.
        CLegacyRecordList reports;
        // Only records named component give an entry; the target and stage_only records among them
        // are passed over, as is Component with a capital.
        CLegacyRecordList components;
        // Baselines appear only beside the inventory report: the deploy preview row holds 101 as
        // well, yet its XML has no baselines element.
        QStringList baselineIds;
        const char *format;
        const char *xml;
        QStringList ips;
    } rows[] = {
        {"inventory only: the baselines, no nodes",
         {{"target", "h1"}, {"target", "h2"}, {"inventory_report", ""}}, {}, {"101"}, "",
         "<japi><inventory_report>true</inventory_report><baselines><baseline><baseline_id>101</baseline_id></baseline>"
         "</baselines><report_format/><components/></japi>",
         {}},
        {"inventory only and no baseline added", {{"target", "h1"}, {"inventory_report", ""}}, {}, {}, "",
         "<japi><inventory_report>true</inventory_report><report_format/><components/></japi>", {}},
        {"deploy preview: every target in order, other records passed over",
         {{"target", "h2"}, {"use_location", "/loc"}, {"report", ""}, {"target", "h1"}, {"target", "h3"}}, {}, {"101"}, "",
         "<japi><deploy_preview_report>true</deploy_preview_report><nodes><node><ip>h2</ip></node><node><ip>h1</ip></node>"
         "<node><ip>h3</ip></node></nodes><report_format/><components/></japi>",
         {"h2", "h1", "h3"}},
        {"firmware without a target: an empty node list", {{"firmware_report", ""}}, {}, {}, "",
         "<japi><firmware_report>true</firmware_report><nodes/><report_format/><components/></japi>", {}},
        {"a report named twice is one member", {{"combined_report", ""}, {"target", "h1"}, {"combined_report", ""}}, {}, {}, "",
         "<japi><combined_report>true</combined_report><nodes><node><ip>h1</ip></node></nodes><report_format/><components/></japi>",
         {"h1"}},
        {"inventory beside another kind: nodes and baselines",
         {{"inventory_report", ""}, {"target", "h1"}, {"dependency_report", ""}, {"installed_report", ""}}, {}, {"101", "102"}, "",
         "<japi><inventory_report>true</inventory_report><dependency_report>true</dependency_report>"
         "<installed_report>true</installed_report><nodes><node><ip>h1</ip></node></nodes><baselines>"
         "<baseline><baseline_id>101</baseline_id></baseline><baseline><baseline_id>102</baseline_id></baseline></baselines>"
         "<report_format/><components/></japi>",
         {"h1"}},
        {"components whatever the reports, no report chosen",
         {{"target", "h1"}}, {{"component", "b.zip"}, {"target", "h1"}, {"stage_only", "true"}, {"component", "a.zip"}}, {"101"}, "",
         "<japi><report_format/><components><component><component_name>b.zip</component_name></component>"
         "<component><component_name>a.zip</component_name></component></components></japi>",
         {}},
        {"groups go with a report other than the inventory",
         {{"group", "g1"}, {"firmware_report", ""}, {"group", "g2"}}, {}, {}, "",
         "<japi><firmware_report>true</firmware_report><nodes/><groups><group><group_name>g1</group_name></group>"
         "<group><group_name>g2</group_name></group></groups><report_format/><components/></japi>",
         {}},
        {"groups stay out with the inventory report alone", {{"group", "g1"}, {"inventory_report", ""}}, {}, {}, "",
         "<japi><inventory_report>true</inventory_report><report_format/><components/></japi>", {}},
        {"names compare exactly", {{"Report", ""}, {"TARGET", "h1"}, {"firmware_report", ""}}, {{"Component", "x.zip"}}, {}, "",
         "<japi><firmware_report>true</firmware_report><nodes/><report_format/><components/></japi>", {}},
        {"the caller's format", {{"report", ""}}, {}, {}, "csv",
         "<japi><deploy_preview_report>true</deploy_preview_report><nodes/><report_format>csv</report_format><components/></japi>", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CLegacyCommandOptions executor;
        executor.m_reportOptions = row.reports;
        executor.m_componentOptions = row.components;
        executor.m_baselineIds = row.baselineIds;
        const JSharedPtr request = executor.buildReportPayload(QLatin1String(row.format));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->className(), QStringLiteral("japi"));
        // The expected text goes through the canonical form, so the order of members in the
        // table's XML does not matter. As std::string, a mismatch prints as readable text.
        EXPECT_EQ(fragmentXml(request).toStdString(), canonicalXml(QLatin1String(row.xml)).toStdString());
        EXPECT_EQ(entryTexts(request, "nodes", "node", "ip"), row.ips);
    }
    CLegacyCommandOptions executor;
    // The names are out of alphabetical order, so a builder that sorted them would be caught; the
    // sorted XML above could not show it.
    executor.m_componentOptions = {{"component", "b.zip"}, {"component", "a.zip"}};
    EXPECT_EQ(entryTexts(executor.buildReportPayload(QString()), "components", "component", "component_name"),
              QStringList({"b.zip", "a.zip"}));
}

namespace {

// Both codes are 0, so the rows built on this fail, if at all, because of what is inside. The
// unnamed namespace keeps it apart from functions of the same name in other test files.
QString finalStatus(const QString &inner)
{
    return QStringLiteral("<japi><jcode>0</jcode><command_status>0</command_status>%1</japi>").arg(inner);
}

// A final status whose report set holds the entries.
QString reportSet(const QString &entries)
{
    // Three elements called reports lie inside one another here: the outer one, the one with its
    // own jcode, and below resources_involved the one that holds the entries. The failure rows
    // take away or change one level at a time.
    return finalStatus(QStringLiteral("<reports><reports><jcode>0</jcode><resources_involved><reports>%1</reports>"
                                      "</resources_involved></reports></reports>")
                           .arg(entries));
}

QString entry(const char *kind, const QString &inside)
{
    // The two-argument form of arg fills both marks in one pass, so a percent sign inside the
    // content is not taken for a marker.
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(kind), inside);
}

// An empty location still writes the element; to leave it out, a row uses entry() directly. Both
// cases are expected to print the failed block.
QString located(const char *kind, const char *location)
{
    return entry(kind, QStringLiteral("<report_location>%1</report_location>").arg(QLatin1String(location)));
}

const char k_banner[] = "********************Information********************\n";

// Expected for /r/firmware.html and /r/all.xml, and also for a location with no ending at all,
// such as /r/6.
QString browserBlock(const char *name, const char *location)
{
    return QLatin1String(k_banner) + QStringLiteral("%1 report located at  \n %2  \n Please use web browser to open HTML or XML file.\n\n")
                                         .arg(QLatin1String(name), QLatin1String(location));
}

// Expected when the location ends in csv, in small or capital letters: /r/installed.csv and
// /r/f2.CSV both get it.
QString excelBlock(const char *name, const char *location)
{
    return QLatin1String(k_banner) + QStringLiteral("%1 report located at  \n %2  \n Please use Microsoft Excel to open CSV file.\n\n")
                                         .arg(QLatin1String(name), QLatin1String(location));
}

QString failedBlock(const char *name)
{
    return QLatin1String(k_banner) + QStringLiteral("%1 report failed to generate.\n\n").arg(QLatin1String(name));
}

struct CStepRow
{
    const char *name;
    bool verbose;
    QString accepted; // the POST's reply
    QString status;   // the final status of the report task
    bool result;
    QString out;
};

// One stand-in for every row: the POST replies in turn, each naming the task of its row.
class LegacyReportStepTest : public ::testing::Test
{
protected:
    // Replies are handed out in turn, so the rows have to run in the order they were added: row 2,
    // counted from 0, gets the third reply, which names r2, and the status it polls is the one
    // routed for r2.
    void runRows(const QList<CStepRow> &rows)
    {
        QJsonArray accepted;
        QJsonArray routes;
        for (int i = 0; i < rows.size(); ++i) {
            // A reply naming no task has its status polled under the empty id.
            const QString task = rows.at(i).accepted.contains(QLatin1String("{task}")) ? QStringLiteral("r%1").arg(i) : QString();
            accepted.append(QJsonObject{{"body", QString(rows.at(i).accepted).replace(QStringLiteral("{task}"), task)}});
            // With no task the path has two slashes in a row, /Session/s1/complex//getstatus,
            // which is the one the step asks for when its id is empty.
            routes.append(route("GET", QStringLiteral("/Session/s1/complex/%1/getstatus").arg(task),
                                QJsonArray{QJsonObject{{"body", rows.at(i).status}}}));
        }
        routes.prepend(route("POST", "/Session/s1/complex/generatereports", accepted));
        CEngineTestBed bed;
        // A failed start leaves only this helper. No login is scripted, as the session id is set
        // by hand on each executor.
        ASSERT_TRUE(bed.startStandin(QJsonObject{{"routes", routes}}));
        CGlobal::g_binaryTmpDir = QDir(bed.dir() + QStringLiteral("/tarvo"));
        // The step needs a folder for its payload file and fails without it, as the last test
        // shows.
        testsupport::makeFolder(CGlobal::g_binaryTmpDir.filePath(QStringLiteral("binarylog")));
        legacytest::CExchangeSeams polls(legacytest::engineUp);
        runtimetest::ProgramLog log;
        for (const CStepRow &row : rows) {
            SCOPED_TRACE(row.name);
            CLegacyCommandOptions executor;
            executor.m_sslPort = QString::number(bed.port());
            executor.setSessionId(QStringLiteral("s1"));
            executor.setVerbose(row.verbose);
            executor.m_reportOptions = {{"target", "h1"}, {"firmware_report", ""}};
            JSharedPtr result(new CJIntent(QStringLiteral("result")));
            // With this mark in it, the XML before and after shows whether the step touches the
            // caller's object; the reports are printed and not put into it.
            result->setString(QStringLiteral("kept"), QStringLiteral("as it was"));
            const QString before = result->toXmlString();
            bool done = !row.result;
            const QString out = testsupport::captured(
                [&] { done = executor.executeCommand(CLegacyCommandOptions::GenerateReports, result, QString()); });
            EXPECT_EQ(done, row.result);
            EXPECT_EQ(out.toStdString(), row.out.toStdString());
            EXPECT_EQ(result->toXmlString(), before);
            // The request stays in m_payload after failed runs too, since the refused rows pass
            // this check as well. An absent payload gives an empty name and a failed check, not a
            // crash.
            EXPECT_EQ(executor.m_payload ? executor.m_payload->className() : QString(), QStringLiteral("japi"));
        }
        // The log object ends with this function, so its text is copied out for the checks the
        // tests make afterwards. It covers all rows of the run together.
        m_log = log.text();
    }

    legacytest::CClientDirs m_dirs;
    QString m_log;
};

const QString k_accepted = QStringLiteral("<japi><jcode>0</jcode><complex_id>{task}</complex_id></japi>");
// Expected at the front of verbose runs only; quiet rows with the same status show just the
// blocks.
const QString k_created = QStringLiteral("Reports created Successfully \n");

} // namespace

// The reply's order of kinds does not matter: the row with every kind lists them from combined to
// deploy preview and expects them printed the other way round. Entries of one kind keep the order
// of the reply.
TEST_F(LegacyReportStepTest, EachEntryItsBlockInTheKindsOrder)
{
    const QList<CStepRow> rows = {
        {"an HTML location, quiet", false, k_accepted, reportSet(located("firmware_report", "/r/firmware.html")), true,
         browserBlock("Firmware", "/r/firmware.html")},
        {"verbose adds the success line", true, k_accepted, reportSet(located("firmware_report", "/r/firmware.html")), true,
         k_created + browserBlock("Firmware", "/r/firmware.html")},
        {"a CSV location in small letters, an XML one", false, k_accepted,
         reportSet(located("combined_report", "/r/all.xml") + located("installed_report", "/r/installed.csv")), true,
         excelBlock("Installed", "/r/installed.csv") + browserBlock("Combined", "/r/all.xml")},
        {"an empty and an absent location", false, k_accepted,
         reportSet(located("dependency_report", "") + entry("inventory_report", "<uri>r-1</uri>")), true,
         failedBlock("Failed dependency") + failedBlock("Inventory")},
        {"three entries of one kind, in their order", false, k_accepted,
         reportSet(located("firmware_report", "/r/f1.html") + located("firmware_report", "/r/f2.CSV")
                   + located("firmware_report", "/r/f3.html")),
         true,
         browserBlock("Firmware", "/r/f1.html") + excelBlock("Firmware", "/r/f2.CSV") + browserBlock("Firmware", "/r/f3.html")},
        {"every kind, shown in the fixed order", false, k_accepted,
         reportSet(located("combined_report", "/r/6") + located("installed_report", "/r/5") + located("inventory_report", "/r/4")
                   + located("dependency_report", "/r/3") + located("firmware_report", "/r/2")
                   + located("deploy_preview_report", "/r/1")),
         true,
         browserBlock("Deploy Preview", "/r/1") + browserBlock("Firmware", "/r/2") + browserBlock("Failed dependency", "/r/3")
             + browserBlock("Inventory", "/r/4") + browserBlock("Installed", "/r/5") + browserBlock("Combined", "/r/6")},
        {"a set without a known kind: the success line alone", true, k_accepted, reportSet(QStringLiteral("<summary>x</summary>")),
         true, k_created},
        {"no task named: the wait polls the empty id", false, QStringLiteral("<japi><jcode>0</jcode></japi>"),
         reportSet(located("firmware_report", "/r/none.html")), true, browserBlock("Firmware", "/r/none.html")},
    };
    runRows(rows);
    EXPECT_TRUE(m_log.contains(QStringLiteral("[INFO]"))) << m_log.toStdString();
    EXPECT_TRUE(m_log.contains(QStringLiteral("Reports created Successfully."))) << m_log.toStdString();
    EXPECT_TRUE(m_log.contains(QStringLiteral("<report_location>/r/f2.CSV</report_location>"))) << m_log.toStdString();
}

// An entry nested 1,900 deep would be written back as millions of characters of
// indentation alone: the log names it in its place, and its block is shown all the same.
TEST_F(LegacyReportStepTest, AnEntryTooLargeToLogIsNamedInItsPlace)
{
    // The text itself is small, 1,900 times 3 plus 1,900 times 4, or 13,300 characters. Written
    // out with each level set further in, the opening tags alone take about 1,900 times 1,900 over
    // 2, or 1.8 million, steps of indentation.
    const QString deep = QStringLiteral("<d>").repeated(1900) + QStringLiteral("</d>").repeated(1900);
    const QList<CStepRow> rows = {
        {"a deep entry beside a plain one", false, k_accepted,
         reportSet(entry("firmware_report", QStringLiteral("<report_location>/r/deep.html</report_location>") + deep)
                   + located("installed_report", "/r/plain.html")),
         true, browserBlock("Firmware", "/r/deep.html") + browserBlock("Installed", "/r/plain.html")},
    };
    runRows(rows);
    EXPECT_TRUE(m_log.contains(QStringLiteral("The Firmware report entry is too large to log.\n"))) << m_log.right(2000).toStdString();
    EXPECT_FALSE(m_log.contains(QStringLiteral("\n      <d>"))) << m_log.right(2000).toStdString();
    // The limit holds for one entry at a time: the plain one beside it is still logged in full.
    EXPECT_TRUE(m_log.contains(QStringLiteral("<report_location>/r/plain.html</report_location>")));
}

// Every failure is false; only a refused command or an unread report set says so, and only
// what the transfer's text gives (a verbose run).
TEST_F(LegacyReportStepTest, FailuresAndWhatTheySay)
{
    // Compared letter by letter with what is printed, so this string must follow any change to the
    // step's own text.
    const QString refused = QStringLiteral("Failed to retrive specified Reports\n");
    // A good report set is served even to the refused rows; if the step polled anyway, a Firmware
    // block would show up in the output.
    const QString written = located("firmware_report", "/r/f.html");
    // Where the step stops decides the text: a refusing or missing code, and a missing reports
    // level, print the line in verbose runs, while missing resources or a missing set end in
    // silence. All of them return false.
    const QList<CStepRow> rows = {
        // Only the XML reader's own line, nothing of the step.
        {"an unreadable reply says nothing of its own", true, QStringLiteral("not xml"), reportSet(written), false,
         QStringLiteral("Error message during xml reading is : Start tag expected. \n")},
        {"an empty reply says nothing", true, QString(), reportSet(written), false, QString()},
        {"a refused command, quiet", false, QStringLiteral("<japi><jcode>7</jcode><complex_id>{task}</complex_id></japi>"),
         reportSet(written), false, QString()},
        {"a refused command, verbose", true, QStringLiteral("<japi><jcode>7</jcode><complex_id>{task}</complex_id></japi>"),
         reportSet(written), false, refused},
        {"a reply without a code is refused", true, QStringLiteral("<japi><complex_id>{task}</complex_id></japi>"),
         reportSet(written), false, refused},
        {"no report element", true, k_accepted, finalStatus(QStringLiteral("<nodes/>")), false, refused},
        {"no inner report element", true, k_accepted, finalStatus(QStringLiteral("<reports><other>1</other></reports>")), false,
         refused},
        {"the reports' own code not 0", true, k_accepted,
         finalStatus(QStringLiteral("<reports><reports><jcode>5</jcode><resources_involved><reports>%1</reports>"
                                    "</resources_involved></reports></reports>")
                         .arg(written)),
         false, refused},
        {"no resources: nothing said", true, k_accepted,
         finalStatus(QStringLiteral("<reports><reports><jcode>0</jcode></reports></reports>")), false, QString()},
        {"no report set: nothing said", true, k_accepted,
         finalStatus(QStringLiteral("<reports><reports><jcode>0</jcode><resources_involved><x>1</x></resources_involved>"
                                    "</reports></reports>")),
         false, QString()},
    };
    runRows(rows);
}

TEST_F(LegacyReportStepTest, NoEngineOrNoPayloadFileFailsWithoutARequest)
{
    legacytest::CExchangeSeams polls(legacytest::engineUp);
    CEngineTestBed bed;
    // This folder serves the first row, which thus gets as far as the engine; the second row's
    // path is not made, and that row stops at the file.
    testsupport::makeFolder(bed.dir() + QStringLiteral("/tarvo/binarylog"));
    const struct
    {
        const char *name;
        QString tmpDir;
        QString out;
    } rows[] = {
        // An engine that never answered is no refusal of its own.
        {"no engine", bed.dir() + QStringLiteral("/tarvo"), QString()},
        {"no payload file", bed.dir() + QStringLiteral("/absent/tarvo"),
         QStringLiteral("Failed to write createReport payload details into a file.\n")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CGlobal::g_binaryTmpDir = QDir(row.tmpDir);
        runtimetest::ProgramLog log;
        CLegacyCommandOptions executor;
        executor.m_sslPort = QString::number(bed.port());
        executor.setSessionId(QStringLiteral("s1"));
        executor.setVerbose(true);
        executor.m_reportOptions = {{"report", ""}};
        bool done = true;
        const QString out = testsupport::captured([&] { done = executor.generateReports(JSharedPtr()); });
        EXPECT_FALSE(done);
        EXPECT_EQ(out.toStdString(), row.out.toStdString());
        // Ties log and output together: an ERROR entry must be there for the missing file and must
        // not be there for the silent engine.
        EXPECT_EQ(log.text().contains(QStringLiteral("[ERROR]")), !row.out.isEmpty()) << log.text().toStdString();
    }
}
