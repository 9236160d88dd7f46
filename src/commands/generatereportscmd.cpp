/*
 * Builds a report request from the command's options, then collects the engine's answer and prints
 * a summary with one line per report. handleResponseTree drives the reply side: parseReports fills
 * the summary members and, through addReportEntries, the report list, and printResult reads both.
 * One table of report kinds serves the lookup in the reply as well as the titles, so a new kind
 * needs a row there and nothing else in this code.
 */
#include "commands/generatereportscmd.h"

#include "commands/replyentries.h"
#include "messages/textfill.h"
#include "options/baselineoptions.h"
#include "options/nodeoptions.h"
#include "options/reportoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// The report kinds in the order they are read and printed, with their titles.
const struct
{
    // Used twice: as the element name looked up in the reply and as the key by which
    // addReportEntries finds the title.
    const char *kind;
    const char *title;
} k_reportKinds[] = {
    {"inventory_report", "Inventory Report"},
    {"firmware_report", "Firmware Report"},
    {"dependency_report", "Dependency Report"},
    {"deploy_preview_report", "Deploy Preview Report"},
    {"installed_report", "Installed Report"},
    {"combined_report", "Combined Report"},
};

} // namespace

CGenerateReportsCmd::CGenerateReportsCmd()
{
    m_options.append(new CNodesOption(0));
    m_options.append(new CBaseLinesOption);
    m_options.append(new CReportTypeOption);
    m_options.append(new COutputOption);
}

CGenerateReportsCmd::~CGenerateReportsCmd() = default;

void CGenerateReportsCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    JSharedPtr root;
    // Without arguments the three elements are sent empty, and engine_mode is set to console; the
    // other branch does not set that element itself.
    if (m_allNodes) {
        root = CBaseOption::createIntent(QStringLiteral("japi"));
        for (const char *key : {"baselines", "nodes", "report_format"})
            root->setIntent(QLatin1String(key), CBaseOption::createIntent(QLatin1String(key)));
        root->setString(QStringLiteral("engine_mode"), QStringLiteral("console"));
    } else {
        root = bodyFromGivenOptions();
        // The empty pair is added when both are missing. If just baselines were given, no nodes
        // element is added, so the request keeps to what was named.
        if (!root->contains(QStringLiteral("nodes")) && !root->contains(QStringLiteral("baselines"))) {
            root->setIntent(QStringLiteral("nodes"), CBaseOption::createIntent(QStringLiteral("nodes")));
            root->setIntent(QStringLiteral("baselines"), CBaseOption::createIntent(QStringLiteral("baselines")));
        }
    }
    body = bodyText(root);
}

void CGenerateReportsCmd::handleResponseTree(const JSharedPtr &reply)
{
    if (!reply) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        return;
    }
    // The printer has to come last because it reads the members parseReports fills.
    parseReports(reply);
    parseNodes(reply);
    parseBaselines(reply);
    printResult();
}

void CGenerateReportsCmd::parseNodes(const JSharedPtr &)
{
}

void CGenerateReportsCmd::parseBaselines(const JSharedPtr &)
{
}

void CGenerateReportsCmd::parseReports(const JSharedPtr &reply)
{
    const JSharedPtr summary = reply->getIntentByPath({QStringLiteral("reports"), QStringLiteral("reports")});
    if (!summary)
        return;
    const struct
    {
        const char *key;
        QString *into;
    } texts[] = {{"date_and_time", &m_dateAndTime}, {"status", &m_status}, {"report_state", &m_reportState},
                 {"report_id", &m_reportId}, {"report_path", &m_reportPath}};
    // An element missing from the summary leaves its member as it was rather than clearing it.
    for (const auto &text : texts) {
        if (summary->contains(QLatin1String(text.key)))
            *text.into = replyText(summary, QLatin1String(text.key));
    }
    // Counts are added, not assigned: replies with 3 and then 2 reports leave a total of 5. The
    // list of entries grows in the same way.
    if (summary->contains(QStringLiteral("total_no_of_report")))
        m_totalReports += replyInt(summary, QStringLiteral("total_no_of_report"));
    if (summary->contains(QStringLiteral("no_of_report_generated")))
        m_generatedReports += replyInt(summary, QStringLiteral("no_of_report_generated"));

    const JSharedPtr collection =
        summary->getIntentByPath({QStringLiteral("resources_involved"), QStringLiteral("reports")});
    // Leaving here keeps the texts and counts already read, so the summary line can still be
    // printed without report lines.
    if (!collection)
        return;
    for (const auto &kind : k_reportKinds) {
        const QString key = QLatin1String(kind.kind);
        collection->toList(key);
        bool found = false;
        addReportEntries(key, collection->getIntentList(key, found));
    }
}

void CGenerateReportsCmd::addReportEntries(const QString &kind, const JIntentList &reports)
{
    // Stays empty for a kind that is not in the table; the entries are kept all the same.
    QString title;
    for (const auto &known : k_reportKinds) {
        if (kind.compare(QLatin1String(known.kind), Qt::CaseInsensitive) == 0)
            title = QLatin1String(known.title);
    }
    for (const JSharedPtr &report : reports) {
        if (!report)
            continue;
        m_reports.append({title, replyText(report, QStringLiteral("uri")),
                          replyText(report, QStringLiteral("report_location"))});
    }
}

void CGenerateReportsCmd::printResult()
{
    // The values follow the message's placeholder order: total, generated, then date and time.
    TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_134),
                                  {QString::number(m_totalReports), QString::number(m_generatedReports), m_dateAndTime}));
    for (const CReportEntry &report : qAsConst(m_reports))
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_135), {report.title, report.location}));
}

}  // namespace TarvoBinary
