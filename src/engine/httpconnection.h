#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <curl/curl.h>

namespace TarvoBinary {

// One HTTPS exchange with the engine at a time over one libcurl easy handle. Every request
// resets the handle and sets the same options, opens a fresh connection, and logs the
// address, the request and the reply with their secrets masked. Failures are reported
// through connectionError, which slotError writes to the log; nothing here throws.
class CHttpConnection : public QObject
{
    Q_OBJECT
public:
    enum RequestResult {
        Success = 0,
        InvalidUrl = 1,
        HttpError = 2,
        ConnectError = 3,
        RequestSetupError = 4,
        Timeout = 5,
        TransferError = 6,
    };

    // The constructor reads no settings: connections are built before the settings file
    // opens, one even before main. The TLS setting is consulted again at each request.
    // When the transfer handle is made: at once, or at the first request for a connection
    // built before the transfer library's process-wide set-up.
    enum class HandleTime { AtOnce, FirstRequest };
    explicit CHttpConnection(bool skipTlsVerification, HandleTime handleTime = HandleTime::AtOnce);
    ~CHttpConnection() override;

    void setConnectTimeout(int seconds);
    int sendPostRequest(const QString &url, const QByteArray &body, QByteArray *response);
    int sendGetRequest(const QString &url, const QByteArray &body, QByteArray *response);

    // What libcurl's write callback fills: the caller's buffer, where this reply begins in
    // it, and whether the reply outgrew TarvoLimits::g_replyBytes.
    struct CReplySink
    {
        QByteArray *buffer;
        int start;
        bool tooLarge;
    };
    // libcurl's write callback; userData is the request's CReplySink.
    static size_t writeToString(void *data, size_t size, size_t count, void *userData);
    QUrl validateUrl(const QString &url);
    void createHandle();
    void releaseHandle();

    // The function that creates transfer handles; tests replace it to see a failed creation.
    using HandleFactory = CURL *(*)();
    static HandleFactory setHandleFactory(HandleFactory factory);

    // libcurl's reason when the last request failed its certificate or host-name check;
    // empty otherwise.
    QString verificationFailure() const { return m_verificationFailure; }

    // A transfer that receives nothing for this long is abandoned; tests shorten it.
    static int g_stallSeconds;

signals:
    void connectionError(const QString &errorString);

public slots:
    void slotError(const QString &errorString);

private:
    enum class RedirectEnd { None, Refused };

    int sendRequest(bool post, const QString &url, const QByteArray &body, QByteArray *response);
    void setTlsOptions();
    CURLcode performFollowing(bool post, const QUrl &origin, QByteArray *sink, RedirectEnd &end);
    void noteVerificationFailure(CURLcode code, const QString &reason);

    static HandleFactory g_handleFactory;
    // The certificate failure is explained on the console once per run, however many
    // requests meet it.
    static bool g_verificationFailureShown;

    CURL *mp_handle;
    int m_connectTimeout;
    bool m_followLocation;
    bool m_skipTlsVerification;
    QString m_verificationFailure;
    char m_errorBuffer[CURL_ERROR_SIZE];
};

} // namespace TarvoBinary
