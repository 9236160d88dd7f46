#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QRegularExpression>
#include <QString>

namespace TarvoStandin {

// What one reply does: its status, headers and body, and the faults a test can ask for.
struct CCannedReply
{
    enum class Fault { None, CloseMidReply, CloseWithoutReply };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/xml";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0; // before the reply (or before the close)
    int paceBytes = 0; // when set, the body goes out this many bytes at a time
    int pacePauseMs = 0; // before each further piece
    Fault fault = Fault::None;
};

// How the engine answers a login on "/Session/create".
struct CLoginOutcome
{
    CCannedReply reply;          // status, delay and faults; the body is built from the fields below
    int jcode = 0;
    QString jmessage = QStringLiteral("Session created.");
    QString sessionId;           // empty: a fresh random id
    bool sameSessionExists = false;
    bool checkCredentials = false;
    QString user;
    QString password;
};

// A test's scenario: a folder holding "scenario.json" and the reply files it names.
// Replies are keyed by method and path pattern ("*" stands for one path segment, letter
// case is ignored); a route with several replies hands them out in turn and repeats the
// last, which serves repeated polls. Keys of "scenario.json":
//   "listen_delay_ms"     pause before the listeners open
//   "tls"                 "valid", "wrong_host", "expired" or "untrusted"
//   "shutdown_exit_code"  the exit code after an answered shutdown request
//   "login"               one outcome or a list used in turn: "jcode", "jmessage",
//                         "session_id", "same_session_exists", "user" and "password" (then
//                         only that pair is let in, others get 401), and the reply keys
//   "routes"              [{"method", "path", "replies": one reply or a list}]
//   "commands"            per command word, how its task runs and what its replies carry (commandplans.h)
// Reply keys: "status", "body" or "body_file", "content_type", "headers" {name: value},
// "delay_ms", "fault" ("close_mid_reply", "close_without_reply"), "pace" {"bytes", "pause_ms"}
// (the body in pieces of that size with a pause before each further one: a slow reply, or
// one that stalls midway).
class CScenario
{
public:
    bool load(const QString &folder, QString &error);

    int listenDelayMs() const { return m_listenDelayMs; }
    QString tlsKind() const { return m_tlsKind; }
    int shutdownExitCode() const { return m_shutdownExitCode; }

    bool nextReply(const QString &method, const QString &path, CCannedReply &reply);
    CLoginOutcome nextLogin();

private:
    struct CRoute
    {
        QString method;
        QRegularExpression path;
        QList<CCannedReply> replies;
        int next = 0;
    };

    bool readReply(const QJsonObject &json, CCannedReply &reply, QString &error) const;

    QString m_folder;
    int m_listenDelayMs = 0;
    QString m_tlsKind = QStringLiteral("valid");
    int m_shutdownExitCode = 0;
    QList<CRoute> m_routes;
    QList<CLoginOutcome> m_logins;
    int m_nextLogin = 0;
    QMutex m_mutex;
};

} // namespace TarvoStandin
