// The node schedule step: the schedule request and its task, the overlap tasks the engine
// names afterwards, each polled to its end, and the verdict on the schedule task's nodes.

#include "legacy/legacycommandoptions.h"

#include "commands/replytext.h"
#include "engine/engineaddress.h"
#include "legacy/legacyexecsay.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// The status of an overlap task comes as JSON. Polls it until it ends; transfer is left
// with the result of the last GET.
void pollOverlapTask(CLegacyCommandOptions &executor, const QString &task, int &transfer)
{
    const QString statusUrl = executor.m_baseUrl + CEngineAddress::segment(task) + QStringLiteral("/getstatus");
    int commandStatus = 1;
    CLegacyCommandOptions::CFailedPolls failures;
    for (;;) {
        QByteArray reply;
        transfer = executor.m_connection.sendGetRequest(statusUrl, QByteArray(), &reply);
        if (transfer != CHttpConnection::Success) {
            CLegacyCommandOptions::countFailedPoll(failures);
            CGlobal::waitMs(CLegacyCommandOptions::g_statusPollWaitMs);
            continue;
        }
        failures.withEngineUp = 0;
        // A reply that is no JSON, or holds far more values than a status, keeps the status it had.
        const JSharedPtr tree = CJIntent::fromJsonReply(reply);
        if (tree) {
            bool found = false;
            const JSharedPtr japi = tree->getIntent(QStringLiteral("japi"), found);
            if (!japi) {
                TARVO_LOG(2, QStringLiteral("Failed to read japi data from response."));
                return;
            }
            const int code = japi->getInt(QStringLiteral("jcode"), found);
            commandStatus = japi->getInt(QStringLiteral("command_status"), found);
            // Aborted without an error is as good as finished; aborted with one goes on.
            if (commandStatus == 2 && code == 0)
                return;
        }
        if (commandStatus == 0)
            return;
        CGlobal::waitMs(CLegacyCommandOptions::g_statusPollWaitMs);
    }
}

// The verdict on the schedule task's last status; transfer is the step's last exchange.
bool judgeSchedule(CLegacyCommandOptions &executor, const JSharedPtr &status, int transfer)
{
    if (!status) {
        TARVO_LOG(2, QStringLiteral("Failed to execute node schedules"));
        if (executor.m_verbose)
            CGlobal::printToConsole(QStringLiteral("Failed to execute node schedules.\n"));
        return false;
    }
    bool found = false;
    if (status->getInt(QStringLiteral("jcode"), found) != 0) {
        executor.reportHttpError(transfer, QStringLiteral("Failed to execute Node Schedule"));
        return false;
    }
    LEGACY_SAY_VERBOSE(executor, 0, QStringLiteral("Executed Schedule Nodes Successfully."));
    JIntentList nodes;
    CLegacyCommandOptions::statusNodes(status, nodes);
    for (const JSharedPtr &node : nodes) {
        if (!node || node->getInt(QStringLiteral("jcode"), found) == 0)
            continue;
        const QString ip = node->getString(QStringLiteral("ip"), found);
        TARVO_LOG(2, fillPlaceholders(QStringLiteral("Schedule Exection failed for Node - %1 "), {ip}));
        if (executor.m_verbose)
            CGlobal::printToConsole(fillPlaceholders(QStringLiteral("Scheduled Execution failed for Node - %1 "), {ip})
                                    + QLatin1Char('\n'));
        return false;
    }
    return true;
}

} // namespace

bool CLegacyCommandOptions::scheduleNodes()
{
    m_payload.reset(new CJIntent(QStringLiteral("japi")));
    m_payload->setIntent(QStringLiteral("nodes"), JSharedPtr(new CJIntent(QStringLiteral("nodes"))));
    // Both requests carry the tree itself, not the payload file.
    const QByteArray body = m_payload->toXmlString().toLatin1();
    const QString refusal = QStringLiteral("Schedule Node request failed to process");
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = postCommand(m_baseUrl + QStringLiteral("schedulenode"), body, refusal, transfer);
    if (!reply)
        return false;
    bool found = false;
    if (reply->getInt(QStringLiteral("jcode"), found) != 0) {
        reportHttpError(transfer, refusal);
        return false;
    }
    // Beside another copy of the client, an accepted schedule is all this run does.
    if (m_otherInstanceRunning)
        CGlobal::exitProcess(3);
    m_complexId = reply->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr status = waitForCommandStatus(false);

    QByteArray overlapReply;
    transfer = m_connection.sendPostRequest(m_baseUrl + QStringLiteral("scheduleoverlap"), body, &overlapReply);
    QStringList overlapTasks;
    if (transfer != CHttpConnection::Success) {
        checkServiceRunning();
    } else if (const JSharedPtr overlap = readReplyTree(overlapReply)) {
        if (overlap->getInt(QStringLiteral("jcode"), found) != 0) {
            reportHttpError(transfer, fillPlaceholders(QStringLiteral("scheduleoverlap - %1 "),
                                                       {overlap->getString(QStringLiteral("jmessage"), found)}));
            return false;
        }
        overlap->toList(QStringLiteral("complex_id"));
        overlapTasks = overlap->getStringList(QStringLiteral("complex_id"), found);
    }
    for (const QString &task : overlapTasks)
        pollOverlapTask(*this, task, transfer);
    return judgeSchedule(*this, status, transfer);
}

} // namespace TarvoBinary
