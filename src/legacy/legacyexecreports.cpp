// The report payload and the report generation step: which reports to make for which
// nodes and baselines, and where each written report lies.

#include "legacy/legacycommandoptions.h"

#include "commands/basewithstatuscmd.h"
#include "commands/replyentries.h"
#include "commands/replytext.h"
#include "datamodel/limits.h"
#include "legacy/legacyexecsay.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// A report record and the request member it sets; the inventory report alone needs no
// nodes, only the baselines.
struct CReportRecordRow
{
    const char *record;
    const char *member;
    // Decides which flag buildReportPayload raises for the row: true leads to nodes and groups in
    // the request, false to baselines.
    bool needsNodes;
};

// Only the report record sets a member of another name, deploy_preview_report; in the other rows
// the two texts agree.
const CReportRecordRow k_reportRecords[] = {
    {"report", "deploy_preview_report", true},
    {"firmware_report", "firmware_report", true},
    {"installed_report", "installed_report", true},
    {"dependency_report", "dependency_report", true},
    {"combined_report", "combined_report", true},
    {"inventory_report", "inventory_report", false},
};

// The kinds of the written report set, in the order they are shown.
struct CReportKindRow
{
    const char *member;
    const char *printedName;
};

// The members are the same six as in k_reportRecords. A kind without a row here would be requested
// but its location never printed.
const CReportKindRow k_reportKinds[] = {
    {"deploy_preview_report", "Deploy Preview"},
    {"firmware_report", "Firmware"},
    {"dependency_report", "Failed dependency"},
    {"inventory_report", "Inventory"},
    {"installed_report", "Installed"},
    {"combined_report", "Combined"},
};

const char k_reportsRefused[] = "Failed to retrive specified Reports";

// Makes a tree with a single string member, the shape of every list entry in the report payload,
// such as a node that holds only its ip.
JSharedPtr namedChild(const QString &className, const QString &member, const QString &value)
{
    JSharedPtr child(new CJIntent(className));
    child->setString(member, value);
    return child;
}

} // namespace

// Builds the request from the report records, the component records and the baseline ids. Nodes,
// groups and baselines are attached only after all report records are read, because a report
// record may come after the targets it applies to. The records target a, report, target b give
// deploy_preview_report true and the nodes a and b.
JSharedPtr CLegacyCommandOptions::buildReportPayload(const QString &format) const
{
    JSharedPtr root(new CJIntent(QStringLiteral("japi")));
    JSharedPtr nodes(new CJIntent(QStringLiteral("nodes")));
    JSharedPtr groups(new CJIntent(QStringLiteral("groups")));
    JSharedPtr components(new CJIntent(QStringLiteral("components")));
    // Stays null when there are no baseline ids, and that null keeps the member out of the request
    // further down.
    JSharedPtr baselines;
    if (!m_baselineIds.isEmpty()) {
        baselines.reset(new CJIntent(QStringLiteral("baselines")));
        baselines->setIntentList(QStringLiteral("baseline"), JIntentList());
        for (const QString &id : m_baselineIds)
            baselines->appendIntent(QStringLiteral("baseline"), namedChild(QStringLiteral("baseline"), QStringLiteral("baseline_id"), id));
    }

    nodes->setIntentList(QStringLiteral("node"), JIntentList());
    groups->setIntentList(QStringLiteral("group"), JIntentList());
    // A node waits here until the next target record arrives, so the last one has to be added
    // after the loop.
    JSharedPtr pendingNode;
    bool groupSeen = false;
    bool reportChosen = false;
    bool inventoryChosen = false;
    for (const CLegacyOptionRecord &record : m_reportOptions) {
        if (record.name == QLatin1String("target")) {
            if (pendingNode)
                nodes->appendIntent(QStringLiteral("node"), pendingNode);
            pendingNode = namedChild(QStringLiteral("node"), QStringLiteral("ip"), record.value);
            continue;
        }
        if (record.name == QLatin1String("group")) {
            groups->appendIntent(QStringLiteral("group"), namedChild(QStringLiteral("group"), QStringLiteral("group_name"), record.value));
            groupSeen = true;
            continue;
        }
        for (const CReportRecordRow &row : k_reportRecords) {
            if (record.name != QLatin1String(row.record))
                continue;
            root->setBool(QLatin1String(row.member), true);
            // Neither flag is ever lowered again, so both can end up true: report together with
            // inventory_report sends nodes and, if ids are present, baselines as well.
            reportChosen = reportChosen || row.needsNodes;
            inventoryChosen = inventoryChosen || !row.needsNodes;
        }
    }
    if (pendingNode && reportChosen)
        nodes->appendIntent(QStringLiteral("node"), pendingNode);
    // Groups need a group record as well as a node report, whereas nodes go in for any node
    // report, even as an empty list.
    if (groupSeen && reportChosen)
        root->setIntent(QStringLiteral("groups"), groups);
    // With inventory_report alone, the nodes and groups stay out even if targets were given; with
    // node reports alone, the baselines do.
    if (baselines && inventoryChosen)
        root->setIntent(QStringLiteral("baselines"), baselines);
    if (reportChosen)
        root->setIntent(QStringLiteral("nodes"), nodes);
    root->setString(QStringLiteral("report_format"), format);

    // Components are sent whichever report was chosen, with an empty list when there is no
    // component record. Other records of that list, such as stage_only, are passed over.
    components->setIntentList(QStringLiteral("component"), JIntentList());
    for (const CLegacyOptionRecord &record : m_componentOptions) {
        if (record.name == QLatin1String("component"))
            components->appendIntent(QStringLiteral("component"),
                                     namedChild(QStringLiteral("component"), QStringLiteral("component_name"), record.value));
    }
    root->setIntent(QStringLiteral("components"), components);
    return root;
}

// Posts the report request, waits for the engine's task and prints where each report lies. It
// stops with false at the first exchange that fails or is refused, so the locations are printed
// only after both the request and the task have reported a jcode of zero.
bool CLegacyCommandOptions::generateReports(JSharedPtr result)
{
    // The run's result tree is the controller's; the reports add nothing to it.
    Q_UNUSED(result);
    const JSharedPtr request = buildReportPayload(QString());
    if (!request)
        return true;
    m_payload = request;
    QByteArray body;
    // body starts empty and is filled by the file write, so the write has to come before the post;
    // if it fails, nothing is sent.
    if (writePayloadFile(m_payload, CBaseWithStatusCmd::payloadFilePath(), body) != 0) {
        LEGACY_SAY_VERBOSE(*this, 2, QStringLiteral("Failed to write createReport payload details into a file."));
        return false;
    }
    QByteArray replyBytes;
    const int transfer = m_connection.sendPostRequest(m_baseUrl + QStringLiteral("generatereports"), body, &replyBytes);
    // The one step whose unanswered command fails without a word of its own.
    const JSharedPtr reply = readReplyTree(replyBytes);
    if (!reply)
        return false;
    const QString refused = QLatin1String(k_reportsRefused);
    bool found = false;
    if (reply->getInt(QStringLiteral("jcode"), found) != 0) {
        reportHttpError(transfer, refused);
        return false;
    }
    // The reply to the request only names the task. The reports themselves are read from the
    // status that the wait returns.
    m_complexId = reply->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr status = waitForCommandStatus(false);
    if (!status) {
        reportHttpError(transfer, refused);
        LEGACY_SAY_VERBOSE(*this, 2, refused);
        return false;
    }
    // The result lies two levels down, reports within reports, and carries its own jcode beside
    // resources_involved. A command that has ended can therefore still count as refused here.
    const JSharedPtr reports = childTree(childTree(status, "reports"), "reports");
    if (!reports || reports->getInt(QStringLiteral("jcode"), found) != 0) {
        reportHttpError(transfer, refused);
        return false;
    }
    const JSharedPtr reportSet = childTree(childTree(reports, "resources_involved"), "reports");
    if (!reportSet)
        return false;
    TARVO_LOG(0, QStringLiteral("Reports created Successfully."));
    if (m_verbose)
        CGlobal::printToConsole(QStringLiteral("Reports created Successfully \n"));
    // The kinds are not matched against the request: whatever the set holds under each one is
    // shown.
    for (const CReportKindRow &row : k_reportKinds)
        printReportLocations(QLatin1String(row.member), reportSet, QLatin1String(row.printedName));
    // A report that could not be generated is told by printReportLocations alone, so the step
    // still succeeds.
    return true;
}

// Prints one information block for each entry of a kind. The end of the location picks the advice:
// r.csv gets the spreadsheet line, r.html the browser line, and an empty location the failure
// line.
void CLegacyCommandOptions::printReportLocations(const QString &kind, const JSharedPtr &reportSet,
                                                 const QString &printedName)
{
    if (!reportSet)
        return;
    bool found = false;
    reportSet->toList(kind);
    for (const JSharedPtr &entry : reportSet->getIntentList(kind, found)) {
        if (!entry)
            continue;
        bool fits = false;
        // fits tells whether the whole entry stayed within the character limit. If not, the log
        // gets a short notice instead, while the console block is printed either way.
        const QString entryXml = entry->toXmlStringWithin(TarvoLimits::g_writtenBackChars.value(), fits);
        TARVO_LOG(0, fits ? entryXml
                          : fillPlaceholders(QStringLiteral("The %1 report entry is too large to log."), {printedName}));
        const QString location = entry->getString(QStringLiteral("report_location"), found);
        QString text;
        if (location.isEmpty())
            text = fillPlaceholders(QStringLiteral("%1 report failed to generate.\n"), {printedName});
        else if (location.endsWith(QLatin1String(".CSV"), Qt::CaseInsensitive))
            text = fillPlaceholders(QStringLiteral("%1 report located at  \n %2  \n Please use Microsoft Excel to open CSV file.\n"),
                                    {printedName, location});
        else
            text = fillPlaceholders(QStringLiteral("%1 report located at  \n %2  \n Please use web browser to open HTML or XML file.\n"),
                                    {printedName, location});
        CGlobal::printToConsole(QStringLiteral("********************Information********************\n") + text
                                + QLatin1Char('\n'));
    }
}

} // namespace TarvoBinary
