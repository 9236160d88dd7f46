// The exchange every legacy step shares: the base address, the private payload file, the
// texts of a failed transfer, the status wait and the removal of a passed-over node.

#include "legacy/legacycommandoptions.h"

#include "commands/basewithstatuscmd.h"
#include "commands/payloadfile.h"
#include "commands/replytext.h"
#include "datamodel/limits.h"
#include "engine/engineaddress.h"
#include "legacy/legacyexecsay.h"
#include "messages/programnames.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// A sixth failed poll with the engine up, or a twelfth with it gone, ends the run.
const int k_failuresWithEngineUp = 4;
const int k_retriesWithEngineDown = 10;

bool serviceRunning()
{
    return CGlobal::isProcessRunning(QLatin1String(k_engineProgramName));
}

struct CResultPhrase
{
    int result;
    const char *phrase;
};

// Appended to the caller's text as they are: each carries its own separator.
const CResultPhrase k_resultPhrases[] = {
    {CHttpConnection::InvalidUrl, " : Failed due to the requested URL is invalid."},
    {CHttpConnection::HttpError, " : Failed due to the error specific to HTTP error."},
    {CHttpConnection::ConnectError, " : Failed due to the error specific to Http connect error."},
    {CHttpConnection::RequestSetupError, " : Failed due to the error  specific to Internal Server Error."},
    {CHttpConnection::Timeout, " : Failed due to time-out."},
};
const char k_otherFailurePhrase[] = ": Failed due to the specific to UnknownError.";

// What a failed status poll is told as, by what it got: an engine that answered with a reply
// that could not be read is neither disconnected nor silent, wherever it runs.
struct CPollFailureTexts
{
    const char *endWithEngineUp;
    const char *endWithEngineDown;
    const char *retry;
};
const CPollFailureTexts k_transferFailedTexts = {
    "HTTP Connection to tarvo service is disconnected and failed to establish connection.",
    "tarvo_binary is unable to communicate with the tarvo_service application.  "
    "The service may have stopped or been closed unexpectedly.  "
    "TARVO engine will now exit.",
    "tarvo_service did not respond to tarvo_binary HTTPS request. Retry Count:%1 ",
};
const char k_replyUnreadableEnd[] = "The tarvo service answered the last status request with a reply that could not be read.";
const CPollFailureTexts k_replyUnreadableTexts = {
    k_replyUnreadableEnd,
    k_replyUnreadableEnd,
    "The tarvo service answered the status request with a reply that could not be read. Retry Count:%1",
};

} // namespace

int CLegacyCommandOptions::g_statusPollWaitMs = 3000;
bool (*CLegacyCommandOptions::gp_serviceRunning)() = serviceRunning;

void CLegacyCommandOptions::setSessionId(const QString &id)
{
    m_sessionId = id;
    m_baseUrl = CEngineAddress::origin(m_host, m_sslPort) + QStringLiteral("/Session/") + CEngineAddress::segment(m_sessionId)
                + QStringLiteral("/complex/");
}

int CLegacyCommandOptions::writePayloadFile(const JSharedPtr &payload, const QString &path, QByteArray &body)
{
    // The payload carries ids from the engine's replies, which may be written back many
    // times larger; one that outgrows its bound fails as no payload does.
    bool fits = false;
    QByteArray text;
    if (payload) {
        CJIntent root;
        root.setIntent(QStringLiteral("japi"), payload);
        text = root.toXmlStringWithin(TarvoLimits::g_requestChars.value(), fits).toUtf8();
    }
    if (!fits) {
        // Whatever lay there goes all the same, so no older request can be sent again.
        CPayloadFile::write(path, text);
        return 4;
    }
    if (!CPayloadFile::write(path, text))
        return 4;
    body = text;
    return 0;
}

bool CLegacyCommandOptions::reportHttpError(int result, const QString &text, bool stepFails)
{
    if (result == CHttpConnection::Success) {
        // An engine that answered and refused: a failure all the same when it ends the step.
        LEGACY_SAY_VERBOSE(*this, stepFails ? 2 : 0, text);
        return true;
    }
    QString message = text + QLatin1String(k_otherFailurePhrase);
    for (const CResultPhrase &row : k_resultPhrases) {
        if (row.result == result)
            message = text + QLatin1String(row.phrase);
    }
    TARVO_SAY(2, message);
    return false;
}

void CLegacyCommandOptions::countFailedPoll(CFailedPolls &failures, PollFailure failure)
{
    // The run ends on the poll that makes the count, so its line tells what that poll got.
    const CPollFailureTexts &texts =
        failure == PollFailure::ReplyUnreadable ? k_replyUnreadableTexts : k_transferFailedTexts;
    if (gp_serviceRunning()) {
        if (failures.withEngineUp > k_failuresWithEngineUp) {
            TARVO_SAY(2, QLatin1String(texts.endWithEngineUp));
            CGlobal::exitProcess(-1);
        }
        ++failures.withEngineUp;
        return;
    }
    if (failures.withEngineDown > k_retriesWithEngineDown) {
        TARVO_SAY(2, QLatin1String(texts.endWithEngineDown));
        CGlobal::exitProcess(-1);
    }
    CGlobal::waitMs(g_statusPollWaitMs);
    TARVO_LOG(0, fillPlaceholders(QLatin1String(texts.retry), {QString::number(failures.withEngineDown)}));
    ++failures.withEngineDown;
}

JSharedPtr CLegacyCommandOptions::waitForCommandStatus(bool reportQueuedTasks)
{
    const QString statusUrl = m_baseUrl + CEngineAddress::segment(m_complexId) + QStringLiteral("/getstatus");
    JSharedPtr result;
    int taskStatus = 1;
    CFailedPolls failures;
    bool queuedTaskReported = false;
    for (;;) {
        QByteArray reply;
        const int transfer = m_connection.sendGetRequest(statusUrl, QByteArray(), &reply);
        // A reply that tells no status is no answer, or an engine saying only that would be
        // polled for ever.
        const JSharedPtr tree = transfer == CHttpConnection::Success ? readReplyTree(reply) : JSharedPtr();
        if (!tree) {
            countFailedPoll(failures, transfer == CHttpConnection::Success ? PollFailure::ReplyUnreadable
                                                                           : PollFailure::TransferFailed);
        } else {
            result = tree;
            bool found = false;
            if (reportQueuedTasks && !queuedTaskReported && result->contains(QStringLiteral("nodes"))) {
                const JSharedPtr nodes = result->getIntent(QStringLiteral("nodes"), found);
                if (nodes && nodes->contains(QStringLiteral("node"))) {
                    nodes->toList(QStringLiteral("node"));
                    for (const JSharedPtr &node : nodes->getIntentList(QStringLiteral("node"), found)) {
                        if (!node
                            || node->getString(QStringLiteral("node_state"), found)
                                       .compare(QLatin1String("VEMRA_TASK_INPROGRESS"), Qt::CaseInsensitive)
                                   != 0)
                            continue;
                        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_54),
                                                      {node->getString(QStringLiteral("ip"), found)}));
                        queuedTaskReported = true;
                        break;
                    }
                }
            }
            taskStatus = result->getInt(QStringLiteral("command_status"), found);
            failures.withEngineUp = 0;
        }
        CGlobal::waitMs(g_statusPollWaitMs);
        if (taskStatus == 0)
            return result;
    }
}

JSharedPtr CLegacyCommandOptions::postPayloadCommand(const QString &word, const QString &writeFailure,
                                                     const QString &refusal, int &transfer)
{
    QByteArray body;
    if (writePayloadFile(m_payload, CBaseWithStatusCmd::payloadFilePath(), body) != 0) {
        LEGACY_SAY_VERBOSE(*this, 2, writeFailure);
        return JSharedPtr();
    }
    return postCommand(m_baseUrl + word, body, refusal, transfer);
}

JSharedPtr CLegacyCommandOptions::postCommand(const QString &url, const QByteArray &body, const QString &refusal,
                                              int &transfer)
{
    QByteArray reply;
    transfer = m_connection.sendPostRequest(url, body, &reply);
    const JSharedPtr tree = readReplyTree(reply);
    if (tree)
        return tree;
    // An engine that did not answer is no accepted command.
    if (transfer != CHttpConnection::Success)
        reportHttpError(transfer, fillPlaceholders(refusal, {QString()}));
    else
        TARVO_SAY(1, CGlobal::g_strings.getWarning(WARN_5));
    return JSharedPtr();
}

JSharedPtr CLegacyCommandOptions::waitForAcceptedTask(const JSharedPtr &reply, int transfer, const QString &refusal,
                                                      const QString &noStatus)
{
    bool found = false;
    if (reply->getInt(QStringLiteral("jcode"), found) != 0) {
        reportHttpError(transfer, fillPlaceholders(refusal, {reply->getString(QStringLiteral("jmessage"), found)}));
        return JSharedPtr();
    }
    m_complexId = reply->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr status = waitForCommandStatus(false);
    if (!status || status->getInt(QStringLiteral("jcode"), found) != 0) {
        LEGACY_SAY_VERBOSE(*this, 2, noStatus);
        return JSharedPtr();
    }
    return status;
}

bool CLegacyCommandOptions::statusNodes(const JSharedPtr &status, JIntentList &nodes)
{
    bool found = false;
    const JSharedPtr holder = status ? status->getIntent(QStringLiteral("nodes"), found) : JSharedPtr();
    if (!holder)
        return false;
    holder->toList(QStringLiteral("node"));
    nodes = holder->getIntentList(QStringLiteral("node"), found);
    return true;
}

void CLegacyCommandOptions::checkServiceRunning()
{
    if (gp_serviceRunning())
        return;
    TARVO_SAY(2, QStringLiteral("tarvo Service is currently not running / exited."));
    CGlobal::exitProcess(-1);
}

void CLegacyCommandOptions::dropTarget(const QString &node)
{
    // A node the reply did not name is none of the records; an empty value would match an
    // option such as a report's instead.
    if (node.isEmpty())
        return;
    removeFirstWithValue(m_reportOptions, node);
    removeFirstWithValue(m_componentOptions, node);
}

} // namespace TarvoBinary
