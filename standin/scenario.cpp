/*
 * Loads a scenario folder's JSON into canned logins and routes, then deals them out. load must
 * finish, once, before requests arrive: it takes no lock and appends to the lists. readReply
 * serves both logins and routes, and an entry it refuses stops the load with a reason. nextReply
 * and nextLogin then step through the lists under one mutex, staying on the last entry.
 */
#include "scenario.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace TarvoStandin {

namespace {

// A "*" stands for a run of characters without a slash, possibly none: placed between "/tasks/"
// and "/state" it matches "/tasks/12/state" but not "/tasks/1/2/state". The other pieces are
// escaped, so a dot in a path is just a dot, and the anchors make the whole path count.
QRegularExpression pathPattern(const QString &pattern)
{
    QString rx = QStringLiteral("^");
    for (const QString &piece : pattern.split(QLatin1Char('*')))
        rx += QRegularExpression::escape(piece) + QStringLiteral("[^/]*");
    rx.chop(5); // the last piece has no "*" after it
    rx += QStringLiteral("$");
    return QRegularExpression(rx, QRegularExpression::CaseInsensitiveOption);
}

// Lets a scenario write a single object where a list is expected; a missing value gives an empty
// list, so the loops over it do nothing.
QJsonArray asArray(const QJsonValue &value)
{
    if (value.isArray())
        return value.toArray();
    if (value.isObject())
        return QJsonArray{value};
    return QJsonArray();
}

// On an unknown name fault is left as it was and false comes back, which readReply turns into a
// load error.
bool faultFromName(const QString &name, CCannedReply::Fault &fault)
{
    static const struct { const char *name; CCannedReply::Fault fault; } faults[] = {
        {"", CCannedReply::Fault::None},
        {"close_mid_reply", CCannedReply::Fault::CloseMidReply},
        {"close_without_reply", CCannedReply::Fault::CloseWithoutReply},
    };
    for (const auto &entry : faults) {
        if (name == QLatin1String(entry.name)) {
            fault = entry.fault;
            return true;
        }
    }
    return false;
}

} // namespace

// Needs m_folder to find a "body_file", so load sets that first. "body_file" wins over "body", and
// its bytes go in unchanged.
bool CScenario::readReply(const QJsonObject &json, CCannedReply &reply, QString &error) const
{
    reply.status = json.value(QStringLiteral("status")).toInt(200);
    reply.delayMs = json.value(QStringLiteral("delay_ms")).toInt(0);
    // Without the key the reply keeps the content type it came with.
    if (json.contains(QStringLiteral("content_type")))
        reply.contentType = json.value(QStringLiteral("content_type")).toString().toUtf8();
    if (!faultFromName(json.value(QStringLiteral("fault")).toString(), reply.fault)) {
        error = QStringLiteral("unknown fault \"%1\"").arg(json.value(QStringLiteral("fault")).toString());
        return false;
    }
    const QJsonObject pace = json.value(QStringLiteral("pace")).toObject();
    reply.paceBytes = pace.value(QStringLiteral("bytes")).toInt(0);
    reply.pacePauseMs = pace.value(QStringLiteral("pause_ms")).toInt(0);
    const QJsonObject headers = json.value(QStringLiteral("headers")).toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        reply.headers.append(qMakePair(it.key().toUtf8(), it.value().toString().toUtf8()));
    if (json.contains(QStringLiteral("body_file"))) {
        QFile file(m_folder + QLatin1Char('/') + json.value(QStringLiteral("body_file")).toString());
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1").arg(file.fileName());
            return false;
        }
        reply.body = file.readAll();
    } else {
        reply.body = json.value(QStringLiteral("body")).toString().toUtf8();
    }
    return true;
}

bool CScenario::load(const QString &folder, QString &error)
{
    m_folder = folder;
    QFile file(folder + QStringLiteral("/scenario.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(file.fileName());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Covers both a file that does not parse, which gives a null document, and one whose root is
    // not an object.
    if (!doc.isObject()) {
        error = QStringLiteral("%1: %2").arg(file.fileName(), parseError.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    m_listenDelayMs = root.value(QStringLiteral("listen_delay_ms")).toInt(0);
    m_tlsKind = root.value(QStringLiteral("tls")).toString(QStringLiteral("valid"));
    m_shutdownExitCode = root.value(QStringLiteral("shutdown_exit_code")).toInt(0);

    for (const QJsonValue &value : asArray(root.value(QStringLiteral("login")))) {
        const QJsonObject json = value.toObject();
        CLoginOutcome login;
        if (!readReply(json, login.reply, error))
            return false;
        login.jcode = json.value(QStringLiteral("jcode")).toInt(0);
        login.jmessage = json.value(QStringLiteral("jmessage")).toString(login.jmessage);
        login.sessionId = json.value(QStringLiteral("session_id")).toString();
        login.sameSessionExists = json.value(QStringLiteral("same_session_exists")).toBool(false);
        // The presence of "user" turns the check on, whatever its value; a "password" alone does
        // not.
        login.checkCredentials = json.contains(QStringLiteral("user"));
        login.user = json.value(QStringLiteral("user")).toString();
        login.password = json.value(QStringLiteral("password")).toString();
        m_logins.append(login);
    }

    // Unlike "login" and "replies", "routes" must be an array: toArray gives an empty list for a
    // lone object.
    for (const QJsonValue &value : root.value(QStringLiteral("routes")).toArray()) {
        const QJsonObject json = value.toObject();
        CRoute route;
        route.method = json.value(QStringLiteral("method")).toString(QStringLiteral("POST")).toUpper();
        route.path = pathPattern(json.value(QStringLiteral("path")).toString());
        for (const QJsonValue &replyValue : asArray(json.value(QStringLiteral("replies")))) {
            CCannedReply reply;
            if (!readReply(replyValue.toObject(), reply, error))
                return false;
            route.replies.append(reply);
        }
        // nextReply takes an entry without looking at the size, so a route with an empty list must
        // not get in.
        if (route.replies.isEmpty()) {
            error = QStringLiteral("route %1 has no replies").arg(json.value(QStringLiteral("path")).toString());
            return false;
        }
        m_routes.append(route);
    }
    return true;
}

bool CScenario::nextReply(const QString &method, const QString &path, CCannedReply &reply)
{
    QMutexLocker lock(&m_mutex);
    for (CRoute &route : m_routes) {
        // Routes are tried in file order and the first match wins, so a narrow path must stand
        // before a wider one with "*".
        if (route.method != method.toUpper() || !route.path.match(path).hasMatch())
            continue;
        reply = route.replies.at(route.next);
        // With replies A and B, three calls give A, B, B; a single reply is repeated for good.
        if (route.next + 1 < route.replies.size())
            ++route.next;
        return true;
    }
    return false;
}

// Steps like nextReply, so the last login repeats. With no logins in the scenario a default
// outcome comes back and the index is not touched.
CLoginOutcome CScenario::nextLogin()
{
    QMutexLocker lock(&m_mutex);
    if (m_logins.isEmpty())
        return CLoginOutcome();
    const CLoginOutcome outcome = m_logins.at(m_nextLogin);
    if (m_nextLogin + 1 < m_logins.size())
        ++m_nextLogin;
    return outcome;
}

} // namespace TarvoStandin
