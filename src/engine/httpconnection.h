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
    explicit CHttpConnection(bool skipTlsVerification);
    ~CHttpConnection() override;

    void setConnectTimeout(int seconds);
    int sendPostRequest(const QString &url, const QByteArray &body, QByteArray *response);
    int sendGetRequest(const QString &url, const QByteArray &body, QByteArray *response);

    static size_t writeToString(void *data, size_t size, size_t count, void *userData);
    QUrl validateUrl(const QString &url);
    void createHandle();
    void releaseHandle();

    static int globalInit();
    static void globalCleanup();

    // The function that creates transfer handles; tests replace it to see a failed creation.
    using HandleFactory = CURL *(*)();
    static HandleFactory setHandleFactory(HandleFactory factory);

signals:
    void connectionError(const QString &errorString);

public slots:
    void slotError(const QString &errorString);

private:
    int sendRequest(bool post, const QString &url, const QByteArray &body, QByteArray *response);
    void setTlsOptions();

    static HandleFactory g_handleFactory;

    CURL *mp_handle;
    int m_connectTimeout;
    bool m_followLocation;
    bool m_skipTlsVerification;
};

} // namespace TarvoBinary
