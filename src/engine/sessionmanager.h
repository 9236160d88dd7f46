#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class CSessionSettings;

namespace TarvoBinary {

// The parsed answer of a login.
struct CSessionReply
{
    int jcode = -1;
    QString jmessage;
    QString sessionId;
    QString outputFilter;
    int portNumber = -1;
    bool isSameSessionExists = false;
};

// One login to the engine ("/Session/create") and the engine probe on the same address.
class CSessionManager : public QObject
{
    Q_OBJECT
public:
    CSessionManager();
    ~CSessionManager() override;

    // httpResult receives the transport result of the request, or -1 when nothing was sent;
    // keyAccessFailed is set on engine codes 9070 and 9071 (callers clear it first).
    bool createSession(CSessionSettings &settings, int *httpResult, bool *keyAccessFailed, bool persist);
    static void buildLoginRequest(const CSessionSettings &settings, QByteArray *body);
    void parseSessionResponse(const QByteArray &reply, CSessionReply *out);
    static bool checkEngineAlive(const CSessionSettings &settings);

    // The probe with its reason: an engine whose certificate fails verification will not
    // be reached by waiting, so that answer comes at once with libcurl's reason.
    enum class ProbeAnswer { Answered, NoAnswer, CertificateRefused };
    static ProbeAnswer probeEngine(const CSessionSettings &settings, QString *certificateProblem);
    // One exchange of the probe, without the pauses that follow one that got no answer;
    // timedOut (optional) tells a time-out from a refused or failed connection.
    static ProbeAnswer probeEngineOnce(const CSessionSettings &settings, QString *certificateProblem,
                                       bool *timedOut = nullptr);
    void removeSession();

    static QString loginUrl(const CSessionSettings &settings);

    CSessionReply m_reply;

private:
    void settleCredentials(CSessionSettings &settings);
};

} // namespace TarvoBinary
