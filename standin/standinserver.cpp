/*
 * Serves HTTPS on the loopback addresses and turns each request into a reply or a staged fault.
 * start() binds one server per address and gives each a thread; the library then calls handle(),
 * which records the request, takes the reply from the scenario or else from the world, and carries
 * it out. Once a response has been written, the library calls replied(), which sets the shutdown
 * flag under m_mutex and so wakes waitForShutdown().
 */
#include "standinserver.h"

#include "engineworld.h"
#include "payloadreader.h"
#include "requestrecorder.h"
#include "scenario.h"
#include "tlsidentity.h"

#include <httplib.h>

#include <openssl/ssl.h>

#include <QByteArray>
#include <QThread>

#include <sys/socket.h>

namespace TarvoStandin {

namespace {

// Ends the TCP connection under the TLS session at once, without a close notification,
// the way a crashing peer would.
void dropConnection(const httplib::Request &req)
{
    // Only the connection is shut down; the descriptor stays open because the library still owns
    // it and closes it later.
    if (req.ssl)
        ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
}

// Sends the status line, the headers with the full length and half of the body, then drops
// the connection.
void replyHalfAndDrop(const httplib::Request &req, const CCannedReply &reply)
{
    if (!req.ssl)
        return;
    // An empty body could not be cut in half, so a default stands in. It has 30 bytes: the header
    // announces 30, 15 are sent, and the client sees the connection end while it still expects the
    // rest.
    const QByteArray body = reply.body.isEmpty() ? QByteArray("<japi><jcode>0</jcode></japi>\n") : reply.body;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " OK\r\nContent-Type: " + reply.contentType
                      + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    head += body.left(body.size() / 2);
    // Goes straight to the TLS session, because a response handed to the library would be sent
    // whole.
    SSL_write(const_cast<SSL *>(req.ssl), head.constData(), head.size());
    dropConnection(req);
}

// The body with its full length announced, written piece by piece.
void paceContent(httplib::Response &res, const CCannedReply &reply)
{
    const QByteArray body = reply.body;
    const size_t piece = static_cast<size_t>(reply.paceBytes);
    const unsigned long pauseMs = static_cast<unsigned long>(qMax(0, reply.pacePauseMs));
    // The library calls the provider with a rising offset until the announced size is reached.
    // That happens after handle() has returned, so the lambda holds its own copies. A 10-byte body
    // with pieces of 4 goes out as 4, 4 and 2 bytes, with a pause before the second and the third.
    res.set_content_provider(static_cast<size_t>(body.size()), reply.contentType.toStdString(),
                             [body, piece, pauseMs](size_t offset, size_t length, httplib::DataSink &sink) {
                                 if (offset > 0)
                                     QThread::msleep(pauseMs);
                                 return sink.write(body.constData() + offset, qMin(piece, length));
                             });
}

} // namespace

// The three objects are borrowed and must outlive the server. The scenario and the recorder may be
// null; the world may not, as it answers whatever the scenario does not.
CStandinServer::CStandinServer(CScenario *scenario, CEngineWorld *world, CRequestRecorder *recorder)
    : mp_scenario(scenario), mp_world(world), mp_recorder(recorder)
{
}

CStandinServer::~CStandinServer()
{
    // stop() makes listen_after_bind() return, without which join() would wait forever. A
    // std::thread destroyed while still joinable would end the process.
    for (auto &server : m_servers)
        server->stop();
    for (auto &thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

bool CStandinServer::start(const CTlsIdentity &identity, int port, QString &error)
{
    // 127.0.0.2 is a loopback address the client does not count as its own machine, so
    // remote-host cases can run against the same engine.
    static const char *const addresses[] = {"127.0.0.1", "::1", "127.0.0.2"};
    for (const char *address : addresses) {
        auto server = std::make_unique<httplib::SSLServer>(identity.certificate(), identity.privateKey());
        if (!server->is_valid()) {
            error = QStringLiteral("cannot set up TLS");
            return false;
        }
        server->set_tcp_nodelay(true);
        // Each connection carries one request and is closed after its reply.
        server->set_keep_alive_max_count(1);
        const auto handler = [this](const httplib::Request &req, httplib::Response &res) { handle(req, res); };
        server->Get(".*", handler).Post(".*", handler).Put(".*", handler).Delete(".*", handler);
        server->set_logger([this](const httplib::Request &req, const httplib::Response &res) { replied(req, res); });
        if (!server->bind_to_port(address, port)) {
            // The IPv6 loopback may be missing in a network namespace; 127.0.0.1 is required.
            if (address == addresses[0]) {
                error = QStringLiteral("cannot listen on %1:%2").arg(QLatin1String(address)).arg(port);
                return false;
            }
            std::fprintf(stderr, "tarvo_service_x64: not listening on [%s]:%d\n", address, port);
            continue;
        }
        m_servers.push_back(std::move(server));
    }
    // Threads start only after every address has been tried, so an error return above leaves none
    // running. The raw pointer stays valid because m_servers owns the server until the destructor
    // has joined the thread.
    for (auto &server : m_servers) {
        httplib::SSLServer *raw = server.get();
        m_threads.emplace_back([raw] { raw->listen_after_bind(); });
    }
    return true;
}

int CStandinServer::waitForShutdown()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition covers spurious wake-ups and a shutdown that was answered before this wait
    // began.
    m_shutdown.wait(lock, [this] { return m_shutdownAnswered; });
    return mp_scenario ? mp_scenario->shutdownExitCode() : 0;
}

// Can run on several library threads at once; m_mutex guards only the shutdown flag, so nothing
// here may rely on it. Recording comes first, which puts requests that end in a delay or a dropped
// connection in the record too.
void CStandinServer::handle(const httplib::Request &req, httplib::Response &res)
{
    const QString method = QString::fromStdString(req.method);
    const QString path = QString::fromStdString(req.path);
    const QByteArray body = QByteArray::fromStdString(req.body);
    if (mp_recorder) {
        QList<QPair<QString, QString>> headers;
        for (const auto &header : req.headers) {
            // Bookkeeping of the HTTP library, not sent by the client.
            if (header.first == "REMOTE_ADDR" || header.first == "REMOTE_PORT"
                || header.first == "LOCAL_ADDR" || header.first == "LOCAL_PORT")
                continue;
            headers.append(qMakePair(QString::fromStdString(header.first), QString::fromStdString(header.second)));
        }
        QByteArray payload;
        QString payloadError;
        const bool stub = mp_payloadReader && mp_payloadReader->read(body, payload, payloadError);
        mp_recorder->record(method, path, QString::fromStdString(req.target), headers, body,
                            CRecordedPayload{stub, payload, payloadError});
    }
    // The world routes on the path as sent, before percent-decoding.
    const QString sentPath = QString::fromStdString(req.target).section(QLatin1Char('?'), 0, 0);
    CCannedReply reply;
    if (!mp_scenario || !mp_scenario->nextReply(method, path, reply))
        reply = mp_world->answer(method, sentPath, body);

    // The delay also applies ahead of a fault and holds up just the thread that serves this
    // request.
    if (reply.delayMs > 0)
        QThread::msleep(static_cast<unsigned long>(reply.delayMs));
    // A faulty reply never counts as an answered shutdown.
    if (reply.fault != CCannedReply::Fault::None)
        res.status = 599;
    switch (reply.fault) {
    case CCannedReply::Fault::CloseWithoutReply:
        dropConnection(req);
        return;
    case CCannedReply::Fault::CloseMidReply:
        replyHalfAndDrop(req, reply);
        return;
    case CCannedReply::Fault::None:
        break;
    }
    res.status = reply.status;
    for (const auto &header : reply.headers)
        res.set_header(header.first.toStdString(), header.second.toStdString());
    if (reply.paceBytes > 0) {
        paceContent(res, reply);
        return;
    }
    res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
}

// Runs as the library's logger, after the response has been written, so the process does not begin
// to exit before the shutdown request has had its reply. The 599 that handle() sets for a fault
// fails the status test, as does a canned status other than 200.
void CStandinServer::replied(const httplib::Request &req, const httplib::Response &res)
{
    if (res.status != 200 || !CEngineWorld::isShutdownPath(QString::fromStdString(req.path)))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shutdownAnswered = true;
    m_shutdown.notify_all();
}

} // namespace TarvoStandin
