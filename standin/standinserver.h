#pragma once

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}

namespace TarvoStandin {

class CEngineWorld;
class CPayloadReader;
class CRequestRecorder;
class CScenario;
class CTlsIdentity;

// The HTTPS listeners on 127.0.0.1 and ::1 and the dispatch of every request: the
// scenario's canned replies first, then the built-in world; faults are carried out here.
class CStandinServer
{
public:
    CStandinServer(CScenario *scenario, CEngineWorld *world, CRequestRecorder *recorder);

    // Requests whose body is a payload stub get the deciphered payload file recorded beside them.
    void setPayloadReader(const CPayloadReader *reader) { mp_payloadReader = reader; }
    ~CStandinServer();

    bool start(const CTlsIdentity &identity, int port, QString &error);
    // Blocks until a shutdown request has been answered; returns the exit code to end with.
    int waitForShutdown();

private:
    void handle(const httplib::Request &req, httplib::Response &res);
    void replied(const httplib::Request &req, const httplib::Response &res);

    CScenario *mp_scenario;
    CEngineWorld *mp_world;
    CRequestRecorder *mp_recorder;
    const CPayloadReader *mp_payloadReader = nullptr;
    std::vector<std::unique_ptr<httplib::SSLServer>> m_servers;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_shutdown;
    bool m_shutdownAnswered = false;
};

} // namespace TarvoStandin
