/*
 * Matches a request path against a table of routes and answers with a small XML document, keeping
 * just enough state for a client to log in, start a task and poll it. answer() picks the handler;
 * login() puts a session id into m_sessions, and the handlers that need a session look it up
 * through knowsSession(). complexCommand() starts a task in m_tasks and keeps its result in
 * m_taskData, from which taskStatus() fetches it once the task reports status 0. A client has to
 * log in first and then pass on the ids it was given. m_mutex guards the sessions, the login count
 * and the stored results.
 */
#include "engineworld.h"

#include "attributedata.h"
#include "legacytaskdata.h"
#include "finalcommanddata.h"
#include "componentlogdata.h"
#include "configuredata.h"
#include "listingdata.h"
#include "nodetaskdata.h"
#include "updatelistdata.h"

#include <QMutexLocker>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <utility>
#include <vector>

namespace TarvoStandin {

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

// One "japi" reply in the generic element form; a field whose name holds "/" is written
// inside the child element named by the part before it.
QByteArray japiReply(const Fields &fields, const QByteArray &extraXml = QByteArray())
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("japi"));
    QString openChild;
    // Only neighbouring fields share a child element, so fields of one child must stand together
    // in the list. "settings/output_filter" followed by "settings/port_number" gives one
    // "settings" element with two children; a plain field between them would close it and open a
    // second one.
    for (const auto &field : fields) {
        const int slash = field.first.indexOf(QLatin1Char('/'));
        const QString child = slash > 0 ? field.first.left(slash) : QString();
        if (child != openChild) {
            if (!openChild.isEmpty())
                xml.writeEndElement();
            if (!child.isEmpty())
                xml.writeStartElement(child);
            openChild = child;
        }
        xml.writeTextElement(slash > 0 ? field.first.mid(slash + 1) : field.first, field.second);
    }
    // The loop closes a child only when the next field belongs elsewhere, so one that is still
    // open after the last field is closed here.
    if (!openChild.isEmpty())
        xml.writeEndElement();
    xml.writeEndElement();
    // The extra XML goes in unescaped as the last content of the root. Searching from the end
    // finds the root's own closing tag even if the extra text holds the same tag.
    if (!extraXml.isEmpty())
        out.insert(out.lastIndexOf("</japi>"), extraXml);
    return out + '\n';
}

CCannedReply xmlReply(int status, const QByteArray &body)
{
    CCannedReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// The top-level text elements of a login request and those of its "settings" child.
QHash<QString, QString> readLoginRequest(const QByteArray &body)
{
    // Keys are element paths without the root, whose name is not checked: a "port_number" inside
    // "settings" is found under "settings/port_number". A body that is not XML gives an empty
    // hash, which login() turns into a 400. Reading stops at a parse error and keeps what was
    // collected until then.
    QHash<QString, QString> values;
    QXmlStreamReader xml(body);
    QStringList path;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path << xml.name().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        } else if (token == QXmlStreamReader::Characters && path.size() >= 2) {
            // The reader may deliver the text of one element in several pieces, so they are
            // appended. Text directly in the root has a path of size 1 and is left out.
            values[path.mid(1).join(QLatin1Char('/'))] += xml.text().toString();
        }
    }
    return values;
}

// A captured path segment as the client meant it.
QString segmentText(const QRegularExpressionMatch &match, int group)
{
    // Decoding comes after the routing, so a segment such as "a%2fb" is matched as one segment and
    // only here becomes "a/b".
    return QUrl::fromPercentEncoding(match.captured(group).toUtf8());
}

} // namespace

// The scenario is kept as a plain pointer and not deleted here, so it has to outlive this object.
// It may be null; login() then uses a default outcome.
CEngineWorld::CEngineWorld(CScenario *scenario) : mp_scenario(scenario)
{
}

bool CEngineWorld::isShutdownPath(const QString &path)
{
    // The path is tested as it came, not lowered as in answer(), so the pattern itself ignores
    // case. Both patterns have to accept the same paths.
    static const QRegularExpression rx(QStringLiteral("^/session/[^/]+/shutdown$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return rx.match(path).hasMatch();
}

CCannedReply CEngineWorld::answer(const QString &method, const QString &path, const QByteArray &body)
{
    // The patterns are anchored at both ends and no two match the same path, so their order does
    // not matter. They are compared with the lowered path: a capital letter in a pattern would
    // keep it from matching. Group 1 is the session id where a handler checks one, group 2 the
    // command, task id or attribute word.
    static const struct { QRegularExpression path; Handler handler; } routes[] = {
        {QRegularExpression(QStringLiteral("^/session/create$")), &CEngineWorld::login},
        {QRegularExpression(QStringLiteral("^/session/getservicestatus$")), &CEngineWorld::serviceStatus},
        {QRegularExpression(QStringLiteral("^/session/([^/]+)/shutdown$")), &CEngineWorld::shutdown},
        {QRegularExpression(QStringLiteral("^/session/([^/]+)/getstatus$")), &CEngineWorld::sessionStatus},
        {QRegularExpression(QStringLiteral("^/session/([^/]+)/complex/([^/]+)/getstatus$")), &CEngineWorld::taskStatus},
        {QRegularExpression(QStringLiteral("^/session/([^/]+)/complex/([^/]+)$")), &CEngineWorld::complexCommand},
        {QRegularExpression(QStringLiteral("^/session/([^/]+)/(getattributes|setattributes)$")),
         &CEngineWorld::sessionAttributes},
        {QRegularExpression(
             QStringLiteral("^/session/([^/]+)/baseline/location/[^/]+/bundle/[^/]+/updatecompcfgdatafrominputfile$")),
         &CEngineWorld::componentConfiguration},
    };
    Q_UNUSED(method);
    // Routed on the path as sent: a percent-encoded "/" stays inside its segment.
    const QString lower = path.toLower();
    for (const auto &route : routes) {
        const QRegularExpressionMatch match = route.path.match(lower);
        if (match.hasMatch())
            return (this->*route.handler)(match, body);
    }
    // Only an unknown path gets an HTTP error with a matching "jcode"; an unknown session is
    // reported with HTTP 200 and the code in the body.
    return xmlReply(404, japiReply({{"jcode", "404"}, {"jmessage", "Not found."}}));
}

bool CEngineWorld::knowsSession(const QString &id)
{
    // Takes m_mutex itself, which is not recursive, so a caller must not hold it. The id is
    // lowered again because decoding can bring capitals back: "%41" in a lowered path still
    // becomes "A".
    QMutexLocker lock(&m_mutex);
    return m_sessions.contains(id.toLower());
}

CCannedReply CEngineWorld::login(const QRegularExpressionMatch &, const QByteArray &body)
{
    if (body.trimmed().isEmpty()) // the client's probe
        return xmlReply(200, japiReply({{"jcode", "0"}, {"jmessage", "Engine is running."}}));

    // Taken before the request is read, so a malformed or refused login also uses up a call of
    // nextLogin(), while the empty probe above does not.
    const CLoginOutcome outcome = mp_scenario ? mp_scenario->nextLogin() : CLoginOutcome();
    // The outcome's reply is the base of every answer below. The error paths replace its status
    // and body; the normal path replaces the body alone and keeps the status the outcome carries.
    CCannedReply reply = outcome.reply;
    const QHash<QString, QString> request = readLoginRequest(body);
    if (request.isEmpty()) {
        reply.status = 400;
        reply.body = japiReply({{"jcode", "400"}, {"jmessage", "Malformed login request."}});
        return reply;
    }
    // An element missing from the request reads as an empty string, so it matches only an expected
    // value that is empty too.
    if (outcome.checkCredentials
        && (request.value(QStringLiteral("username")) != outcome.user
            || request.value(QStringLiteral("password")) != outcome.password)) {
        reply.status = 401;
        reply.body = japiReply({{"jcode", "401"}, {"jmessage", "Unauthorized user."}});
        return reply;
    }
    QString sessionId = outcome.sessionId;
    // The Id128 form is 32 hex digits without braces or dashes, so it fits into one path segment
    // as it is.
    if (sessionId.isEmpty())
        sessionId = QUuid::createUuid().toString(QUuid::Id128);
    // A session becomes known only for "jcode" 0, and the id is put into the reply under the same
    // condition. The set holds it in lower case, the form knowsSession() looks for, while the
    // client gets it as it was made.
    if (outcome.jcode == 0) {
        QMutexLocker lock(&m_mutex);
        m_sessions.insert(sessionId.toLower());
        ++m_loginCount;
    }
    Fields fields = {{"jcode", QString::number(outcome.jcode)}, {"jmessage", outcome.jmessage}};
    if (outcome.jcode == 0)
        fields.push_back({"sessionId", sessionId});
    fields.push_back({"isSameSessionExists", outcome.sameSessionExists ? "true" : "false"});
    // These two echo the request's settings and stay next to each other so that japiReply() writes
    // a single "settings" element.
    fields.push_back({"settings/output_filter", request.value(QStringLiteral("settings/output_filter"))});
    fields.push_back({"settings/port_number", request.value(QStringLiteral("settings/port_number"))});
    reply.body = japiReply(fields);
    return reply;
}

CCannedReply CEngineWorld::serviceStatus(const QRegularExpressionMatch &, const QByteArray &)
{
    int active;
    int total;
    {
        // Both numbers are copied under one lock so that they belong to the same moment; the reply
        // is built after it is released. They can differ: two logins with the same session id
        // count as one active session and two in total.
        QMutexLocker lock(&m_mutex);
        active = m_sessions.size();
        total = m_loginCount;
    }
    return xmlReply(200, japiReply({{"jcode", "0"}, {"jmessage", "Success."}, {"service_status", "running"},
                                    {"service_metrics/application_name", "tarvo_service_x64"},
                                    {"service_metrics/application_version", "1.0.0 (stand-in)"},
                                    {"service_metrics/active_sessions", QString::number(active)},
                                    {"service_metrics/service_status", "Running"},
                                    {"service_metrics/total_number_of_sessions", QString::number(total)}}));
}

CCannedReply CEngineWorld::sessionStatus(const QRegularExpressionMatch &match, const QByteArray &)
{
    if (!knowsSession(segmentText(match, 1)))
        return xmlReply(200, japiReply({{"jcode", "2001"}, {"jmessage", "Invalid session id."}}));
    return xmlReply(200, japiReply({{"jcode", "0"}, {"jmessage", "Success."}, {"command_status", "0"}}));
}

CCannedReply CEngineWorld::shutdown(const QRegularExpressionMatch &, const QByteArray &)
{
    // Only the reply: no session is checked or removed here. isShutdownPath() lets a caller
    // recognise the same request.
    return xmlReply(200, japiReply({{"jcode", "0"}, {"jmessage", "Engine is shutting down."}}));
}

CCannedReply CEngineWorld::taskStatus(const QRegularExpressionMatch &match, const QByteArray &)
{
    if (!knowsSession(segmentText(match, 1)))
        return xmlReply(200, japiReply({{"jcode", "2001"}, {"jmessage", "Invalid session id."}}));
    const QString taskId = segmentText(match, 2);
    // Polled once per request, and only for a known session. The one result feeds both the header
    // and taskData(), so the status and the body that goes with it cannot drift apart.
    const CTaskBook::CStatus status = m_tasks.poll(taskId);
    const Fields fields = {{"jcode", "0"}, {"jmessage", status.message},
                           {"complex_id", taskId}, {"command_status", QString::number(status.commandStatus)}};
    return xmlReply(200, japiReply(fields, taskData(taskId, status)));
}

CCannedReply CEngineWorld::complexCommand(const QRegularExpressionMatch &match, const QByteArray &body)
{
    if (!knowsSession(segmentText(match, 1)))
        return xmlReply(200, japiReply({{"jcode", "2001"}, {"jmessage", "Invalid session id."}}));
    const QString command = segmentText(match, 2);
    // The task is started whether or not a family below has data for the word, so an unknown
    // command still gets a task id and can be polled.
    const QString taskId = m_tasks.start(command);
    // Each family of the small world answers the words it knows and leaves the rest.
    using DataFor = QByteArray (*)(const QString &, const QByteArray &, const CPayloadReader *);
    // The unattended run's family goes first: its words overlap the console's.
    static const DataFor k_families[] = {legacyTaskData, listingData, nodeAttributesData, nodeTaskData,
                                         updateListData, finalCommandData, componentLogData, configureData};
    QByteArray data;
    // The first family with a non-empty result wins, and an empty one means the word or the form
    // of the request is not its own. A "generatereports" without the "CJIntent" root, for example,
    // is passed over by legacyTaskData() and answered by finalCommandData().
    for (DataFor family : k_families) {
        data = family(command, body, mp_payloadReader);
        if (!data.isEmpty())
            break;
    }
    if (!data.isEmpty()) {
        // Stored before the reply goes out: the client learns the task id only from that reply, so
        // it cannot ask for the result too early.
        QMutexLocker lock(&m_mutex);
        m_taskData.insert(taskId, data);
    }
    // What the command asked for comes with the finished task, never with this reply.
    const Fields fields = {{"jcode", "0"}, {"jmessage", "Success."}, {"complex_id", taskId}, {"command_status", "0"}};
    return xmlReply(200, japiReply(fields));
}

// Answered at once, not as a task.
CCannedReply CEngineWorld::sessionAttributes(const QRegularExpressionMatch &match, const QByteArray &)
{
    if (!knowsSession(segmentText(match, 1)))
        return xmlReply(200, japiReply({{"jcode", "2001"}, {"jmessage", "Invalid session id."}}));
    return xmlReply(200, japiReply({{"jcode", "0"}, {"jmessage", "Success."}},
                                   sessionAttributesData(segmentText(match, 2))));
}

// The component configuration of an added baseline: answered at once.
CCannedReply CEngineWorld::componentConfiguration(const QRegularExpressionMatch &match, const QByteArray &)
{
    if (!knowsSession(segmentText(match, 1)))
        return xmlReply(200, japiReply({{"jcode", "2001"}, {"jmessage", "Invalid session id."}}));
    return xmlReply(200, japiReply({{"jcode", "0"}, {"jmessage", "Success."}}));
}

QByteArray CEngineWorld::taskData(const QString &taskId, const CTaskBook::CStatus &status)
{
    // A plan takes precedence over the stored data. While the status is 1 the body is chosen by
    // the poll number, and a poll without an entry gets none; with another status the final body
    // is sent.
    if (status.plan) {
        if (status.commandStatus == 1)
            return status.plan->runningBodies.value(status.poll);
        return status.plan->finalBody;
    }
    // Without a plan, a task that is still running or has failed carries no data. The stored data
    // is not removed when read, so later polls get it again.
    if (status.commandStatus != 0)
        return QByteArray();
    QMutexLocker lock(&m_mutex);
    return m_taskData.value(taskId.toLower());
}

} // namespace TarvoStandin
