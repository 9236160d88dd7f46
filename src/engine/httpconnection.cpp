/*
 * Sends one HTTP request at a time over a libcurl easy handle, appends the reply to the caller's
 * buffer and turns the outcome into a result code. POST and GET share a single path: the URL is
 * validated, the handle reset and given its options, the transfer run with redirects followed by
 * hand, and the libcurl code and HTTP status then mapped to the result. Failures also go out
 * through a signal, which the object's own slot logs. The handle is kept between requests, so each
 * request sets its options afresh; the handle factory, the stall time and the console notice flag
 * are shared by all connections.
 */
#include "engine/httpconnection.h"

#include <QFileInfo>

#include <new>

#include "datamodel/limits.h"
#include "engine/logmask.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const char *const k_userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)";
// OpenSSL cipher syntax: the order is the preference, and an entry with "!" removes that kind for
// good, even if a name before it would admit it. The list governs TLS up to 1.2; libcurl has a
// separate option for the TLS 1.3 suites.
const char *const k_cipherList =
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-AES128-GCM-SHA256:"
    "ECDHE-RSA-AES128-GCM-SHA256:DHE-RSA-AES128-GCM-SHA256:DHE-DSS-AES128-GCM-SHA256:kEDH+AESGCM:"
    "ECDHE-RSA-AES128-SHA256:ECDHE-ECDSA-AES128-SHA256:ECDHE-RSA-AES256-SHA384:ECDHE-ECDSA-AES256-SHA384:"
    "DHE-RSA-AES128-SHA256:DHE-DSS-AES128-SHA256:DHE-RSA-AES256-SHA256:!aNULL:!eNULL:!EXPORT:!DES:!RC4:"
    "!3DES:!MD5:!PSK";
const char *const k_headers[] = {"Content-Type: text/xml", "Accept: text/xml"};
// libcurl takes proxies from the environment; this list, which replaces no_proxy, keeps requests
// to localhost off them.
const char *const k_noProxy = "localhost";
// The fallback for a libcurl that was built without a default certificate directory.
const char *const k_systemCaPath = "/etc/ssl/certs";
const int k_defaultConnectTimeout = 60;
// A long, because libcurl reads numeric options as long from its variable arguments.
const long k_stallBytesPerSecond = 1;
const int k_maxRedirects = 5;

// "%3" receives the HTTP status, or 0 when no response arrived.
const char *const k_failureText = "WriteHttpData: Communication finished with error %1 : %2. Extended error %3";
const char *const k_serverHint = "\nPlease check whether the server is running or specified ports are blocked.";
const char *const k_certificateLine =
    "Error: the engine's certificate could not be verified: %1. See the README on the engine certificate.";
// "%1": the reply limit in MiB.
const char *const k_replyTooLargeLine = "Error: the engine's reply of more than %1 MiB is too large to read.";
const char *const k_redirectRefusedLine = "Redirect to %1 refused: not the same scheme, host and port";
const char *const k_redirectRefusedFailure = "Redirect refused. HTTP return code: %1";

// The texts and rules in which a GET differs from a POST.
struct CMethodRules
{
    const char *setupFailed;
    const char *statusText;
    // What a timeout is reported as: Timeout for a POST, ConnectError for a GET, so a GET caller
    // cannot tell it from a refused connection by the result.
    int timeoutResult;
    bool serverHint;
};
const CMethodRules k_postRules = {"Error: Failed to send post request to %1.",
                                  "Unable to open HTTP connection. HTTP return code: %1",
                                  CHttpConnection::Timeout, true};
const CMethodRules k_getRules = {"Error: Failed to send get request to %1.",
                                 "Unable to open HTTP connection.  HTTP return code: %1",
                                 CHttpConnection::ConnectError, false};

CURL *createEasyHandle()
{
    return curl_easy_init();
}

// The certificate and host-name checks (60 also stands for an unknown issuer since libcurl
// merged the two codes).
bool isVerificationFailure(CURLcode code)
{
    return code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE
           || code == CURLE_SSL_ISSUER_ERROR;
}

bool isRedirectStatus(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The -1 is also what QUrl gives for an absent port, so two URLs of another scheme without ports
// still compare equal in isSameOrigin.
int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("https"))
        return 443;
    return scheme == QLatin1String("http") ? 80 : -1;
}

// A redirect may only move within the engine the caller addressed: anywhere else would be
// handed the request again, credentials and payload key included.
bool isSameOrigin(const QUrl &origin, const QUrl &target)
{
    const QString scheme = origin.scheme().toLower();
    return target.isValid() && scheme == target.scheme().toLower()
           && origin.host(QUrl::FullyDecoded).compare(target.host(QUrl::FullyDecoded), Qt::CaseInsensitive) == 0
           && origin.port(defaultPort(scheme)) == target.port(defaultPort(scheme));
}

} // namespace

// Used by createHandle of every connection; a replacement affects only handles made after it.
CHttpConnection::HandleFactory CHttpConnection::g_handleFactory = &createEasyHandle;
bool CHttpConnection::g_verificationFailureShown = false;
int CHttpConnection::g_stallSeconds = 300;
// With any handle time other than AtOnce the handle stays null until the first sendRequest makes
// it.
CHttpConnection::CHttpConnection(bool skipTlsVerification, HandleTime handleTime)
    : QObject(nullptr),
      mp_handle(nullptr),
      m_connectTimeout(k_defaultConnectTimeout),
      m_followLocation(true),
      m_skipTlsVerification(skipTlsVerification),
      m_errorBuffer{}
{
    if (handleTime == HandleTime::AtOnce)
        createHandle();
    // Every failure that is emitted is thereby logged, whether or not a caller listens too.
    connect(this, &CHttpConnection::connectionError, this, &CHttpConnection::slotError);
}

CHttpConnection::~CHttpConnection()
{
    disconnect(this, &CHttpConnection::connectionError, this, &CHttpConnection::slotError);
    releaseHandle();
}

void CHttpConnection::setConnectTimeout(int seconds)
{
    // Takes effect with the next request, which copies it into the handle; 0 selects libcurl's own
    // default rather than no limit.
    m_connectTimeout = seconds;
}

// Returns the former factory so that the caller can put it back; null restores the standard one.
CHttpConnection::HandleFactory CHttpConnection::setHandleFactory(HandleFactory factory)
{
    const HandleFactory previous = g_handleFactory;
    g_handleFactory = factory ? factory : &createEasyHandle;
    return previous;
}

void CHttpConnection::createHandle()
{
    // An existing handle is kept, and the factory may return null, which sendRequest checks before
    // using it.
    if (!mp_handle)
        mp_handle = g_handleFactory();
}

void CHttpConnection::releaseHandle()
{
    if (mp_handle) {
        curl_easy_cleanup(mp_handle);
        mp_handle = nullptr;
    }
}

size_t CHttpConnection::writeToString(void *data, size_t size, size_t count, void *userData)
{
    // libcurl calls this many times for one reply, so the limit is tested against the running
    // total. Bytes the caller's buffer held before do not count: with start 100, size 1100 and a
    // chunk of 500, the total tested is 1500.
    auto *sink = static_cast<CReplySink *>(userData);
    const size_t bytes = size * count;
    // A short count makes libcurl end the transfer with a write error. Nothing may be thrown
    // through libcurl's frames, so a failed allocation ends it the same way.
    if (qint64(sink->buffer->size() - sink->start) + qint64(bytes) > TarvoLimits::g_replyBytes.value()) {
        // Both aborts reach sendRequest as the same write error; this flag tells an oversized
        // reply from a failed allocation.
        sink->tooLarge = true;
        return 0;
    }
    try {
        sink->buffer->append(static_cast<const char *>(data), static_cast<int>(bytes));
    } catch (const std::bad_alloc &) {
        *sink->buffer = sink->buffer->left(sink->start);
        return 0;
    }
    return bytes;
}

// Returns an empty QUrl for a rejected address, which sendRequest recognises by isEmpty().
QUrl CHttpConnection::validateUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid() || url.isEmpty()) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_2));
        return QUrl();
    }
    // A text can be valid for QUrl and still name no server: "/session/1" has neither scheme nor
    // host.
    if (parsed.host(QUrl::FullyDecoded).isEmpty() || parsed.scheme().isEmpty()) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_3));
        return QUrl();
    }
    return parsed;
}

void CHttpConnection::slotError(const QString &errorString)
{
    TARVO_LOG(1, fillPlaceholders(CGlobal::g_strings.getWarning(WARN_4), {CLogMask::maskUrl(errorString)}));
}

int CHttpConnection::sendPostRequest(const QString &url, const QByteArray &body, QByteArray *response)
{
    return sendRequest(true, url, body, response);
}

int CHttpConnection::sendGetRequest(const QString &url, const QByteArray &body, QByteArray *response)
{
    return sendRequest(false, url, body, response);
}

// Verification on: the engine certificate of the assets is trusted beside the system's
// store. Off only when the caller or the settings file asks for it.
void CHttpConnection::setTlsOptions()
{
    // Either source is enough to turn the checks off. sendRequest resets the handle before calling
    // this, so values from an earlier request do not carry over.
    if (m_skipTlsVerification || CGlobal::skipTlsVerification()) {
        curl_easy_setopt(mp_handle, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(mp_handle, CURLOPT_SSL_VERIFYHOST, 0L);
        return;
    }
    // Without the file CAINFO keeps libcurl's default. When set, it takes the place of the default
    // bundle, which is why the system's directory is named separately below.
    const QString engineCertificate = CGlobal::engineCertificatePath();
    if (!engineCertificate.isEmpty() && QFileInfo::exists(engineCertificate))
        curl_easy_setopt(mp_handle, CURLOPT_CAINFO, QFile::encodeName(engineCertificate).constData());
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    curl_easy_setopt(mp_handle, CURLOPT_CAPATH, info && info->capath ? info->capath : k_systemCaPath);
}

// Redirects are followed here rather than by libcurl, so that each target is checked
// before anything is sent to it; the methods change as libcurl's own following changes them.
CURLcode CHttpConnection::performFollowing(bool post, const QUrl &origin, QByteArray *sink, RedirectEnd &end)
{
    // A refused redirect still returns CURLE_OK, since the transfer itself worked; end is the only
    // sign of it.
    end = RedirectEnd::None;
    for (int followed = 0;; ++followed) {
        const int replyStart = sink->size();
        // libcurl writes the buffer only on an error, so text from an earlier hop would otherwise
        // be taken for this one's reason.
        m_errorBuffer[0] = '\0';
        const CURLcode code = curl_easy_perform(mp_handle);
        long status = 0;
        curl_easy_getinfo(mp_handle, CURLINFO_RESPONSE_CODE, &status);
        const char *next = nullptr;
        // Whatever is not a redirect to follow ends the loop with this reply as the result,
        // including a redirect status without a Location header.
        if (code != CURLE_OK || !m_followLocation || !isRedirectStatus(status)
            || curl_easy_getinfo(mp_handle, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next)
            return code;
        // Copied because the text belongs to the handle and does not survive the next transfer on
        // it.
        const QByteArray target(next);
        const QUrl targetUrl(QString::fromUtf8(target), QUrl::StrictMode);
        // Compared with the address the caller gave, not with the previous hop, so a chain cannot
        // drift away step by step. An unparsable target fails here too.
        if (!isSameOrigin(origin, targetUrl)) {
            const QString shown = targetUrl.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
            TARVO_LOG(3, fillPlaceholders(QLatin1String(k_redirectRefusedLine), {CLogMask::maskUrl(shown)}));
            end = RedirectEnd::Refused;
            return code;
        }
        // Five redirects are followed, so at most six requests go out; a redirect in answer to the
        // sixth gives the error.
        if (followed == k_maxRedirects)
            return CURLE_TOO_MANY_REDIRECTS;
        // 301, 302 and 303 turn a POST into a GET; 307 and 308 repeat the request as it was.
        if (post && status <= 303)
            curl_easy_setopt(mp_handle, CURLOPT_HTTPGET, 1L);
        // Only the URL is replaced; all other options stay. A POST that a 302 turned into a GET
        // therefore remains a GET through a later 307.
        curl_easy_setopt(mp_handle, CURLOPT_URL, target.constData());
        // The redirect's own body is no part of the reply.
        sink->truncate(replyStart);
    }
}

// Does nothing for other codes. The reason is stored for each failing request, but the console
// line appears once per process, however many connections fail.
void CHttpConnection::noteVerificationFailure(CURLcode code, const QString &reason)
{
    if (!isVerificationFailure(code))
        return;
    m_verificationFailure = reason;
    if (g_verificationFailureShown)
        return;
    g_verificationFailureShown = true;
    CGlobal::printToConsole(fillPlaceholders(QLatin1String(k_certificateLine), {reason}) + QLatin1Char('\n'));
}

int CHttpConnection::sendRequest(bool post, const QString &url, const QByteArray &body, QByteArray *response)
{
    // The two methods share all steps below and differ only in the option set and in these texts
    // and results.
    const CMethodRules &rules = post ? k_postRules : k_getRules;
    QByteArray discarded;
    // The write callback needs a buffer even when the caller wants no reply.
    QByteArray *sink = response ? response : &discarded;
    // Cleared first, so that a reason from an earlier request does not survive an early return.
    m_verificationFailure.clear();
    const QUrl parsed = validateUrl(url);
    if (parsed.isEmpty()) {
        emit connectionError(fillPlaceholders(QStringLiteral("Invalid URL: %1"), {url}));
        return InvalidUrl;
    }
    if (!mp_handle)
        createHandle();
    if (!mp_handle) {
        emit connectionError(fillPlaceholders(QLatin1String(rules.setupFailed), {url}));
        return RequestSetupError;
    }
    const QString address = parsed.toString();
    TARVO_LOG(3, QStringLiteral("\nurl: ") + CLogMask::maskUrl(address));
    TARVO_LOG(3, CLogMask::maskBody(body, QStringLiteral("\nrequest: \n ")));

    // Drops every option of the previous request, among them the URL and method that a redirect
    // may have changed.
    curl_easy_reset(mp_handle);
    const QByteArray urlBytes = address.toLatin1();
    // The connection is closed after each transfer, so a reused handle does not reuse its
    // connection.
    curl_easy_setopt(mp_handle, CURLOPT_FORBID_REUSE, 1L);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(mp_handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(mp_handle, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(mp_handle, CURLOPT_SSL_CIPHER_LIST, k_cipherList);
    curl_easy_setopt(mp_handle, CURLOPT_USERAGENT, k_userAgent);
    curl_easy_setopt(mp_handle, CURLOPT_FOLLOWLOCATION, 0L);
    setTlsOptions();
    curl_easy_setopt(mp_handle, CURLOPT_POST, post ? 1L : 0L);

    curl_slist *headers = nullptr;
    bool listComplete = true;
    for (const char *header : k_headers) {
        // On failure curl_slist_append returns null and leaves the old list intact; headers keeps
        // that list so that it can still be freed. A single failure keeps listComplete false.
        curl_slist *grown = curl_slist_append(headers, header);
        listComplete = listComplete && grown;
        if (grown)
            headers = grown;
    }
    CURLcode code = listComplete ? curl_easy_setopt(mp_handle, CURLOPT_HTTPHEADER, headers) : CURLE_OUT_OF_MEMORY;
    if (code != CURLE_OK) {
        emit connectionError(fillPlaceholders(QLatin1String(k_failureText),
                                              {QString::number(code), QString::fromUtf8(curl_easy_strerror(code)),
                                               QStringLiteral("0")}));
        curl_slist_free_all(headers);
        TARVO_LOG(3, fillPlaceholders(QLatin1String(rules.setupFailed), {CLogMask::maskUrl(url)}));
        return RequestSetupError;
    }
    // The length is given explicitly because libcurl would otherwise measure the body up to its
    // first zero byte. The body is not copied, so it must stay alive until performFollowing
    // returns, also for a 307 that sends it again.
    curl_easy_setopt(mp_handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(mp_handle, CURLOPT_POSTFIELDS, body.constData());
    // Setting POSTFIELDS switches the handle to POST, so a GET has to be chosen again after it.
    if (!post)
        curl_easy_setopt(mp_handle, CURLOPT_POST, 0L);
    curl_easy_setopt(mp_handle, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(mp_handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_connectTimeout));
    // No overall limit, so large replies that keep flowing are never cut; a stalled one is.
    curl_easy_setopt(mp_handle, CURLOPT_LOW_SPEED_LIMIT, k_stallBytesPerSecond);
    // Fewer than 1 byte per second for this many seconds, 300 unless changed, ends the transfer
    // with the same timeout code as a connect timeout.
    curl_easy_setopt(mp_handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(g_stallSeconds));
    curl_easy_setopt(mp_handle, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // The present size marks where this reply begins; content the caller already had stays in
    // front of it.
    CReplySink replySink{sink, sink->size(), false};
    curl_easy_setopt(mp_handle, CURLOPT_WRITEDATA, &replySink);
    curl_easy_setopt(mp_handle, CURLOPT_WRITEFUNCTION, &CHttpConnection::writeToString);
    curl_easy_setopt(mp_handle, CURLOPT_NOPROXY, k_noProxy);

    RedirectEnd redirectEnd = RedirectEnd::None;
    code = performFollowing(post, parsed, sink, redirectEnd);
    // Not earlier: the handle only refers to the list, and every redirect hop sends it again.
    curl_slist_free_all(headers);
    // The buffer must not outlive its request on a handle that is reused or reset.
    curl_easy_setopt(mp_handle, CURLOPT_ERRORBUFFER, nullptr);

    if (replySink.tooLarge) {
        // What arrived of it is dropped: a cut reply is no reply, and holding it costs memory.
        *sink = sink->left(replySink.start);
        TARVO_SAY(2, fillPlaceholders(QLatin1String(k_replyTooLargeLine),
                                      {QString::number(TarvoLimits::g_replyBytes.value() / TarvoLimits::k_mebibyte)}));
    }

    // Stays 0 when no response came in, for example after a refused connection.
    long status = 0;
    curl_easy_getinfo(mp_handle, CURLINFO_RESPONSE_CODE, &status);
    const QString codeText = QString::fromUtf8(curl_easy_strerror(code));
    const QString reason = QString::fromUtf8(m_errorBuffer).trimmed();
    // The general text for a failed transfer; the branches below replace it where the transfer
    // worked but the reply is not acceptable.
    QString failure = fillPlaceholders(QLatin1String(k_failureText),
                                       {QString::number(code), codeText, QString::number(status)});
    if (!reason.isEmpty())
        failure += QStringLiteral(" (") + reason + QLatin1Char(')');
    noteVerificationFailure(code, reason.isEmpty() ? codeText : reason);
    // Stands for whatever the switch does not name, such as a failed certificate check, too many
    // redirects, an aborted write or a refused redirect.
    int result = TransferError;
    switch (code) {
    case CURLE_OK:
        if (redirectEnd == RedirectEnd::Refused) {
            failure = fillPlaceholders(QLatin1String(k_redirectRefusedFailure), {QString::number(status)});
            break;
        }
        // Only 200 counts as success: a 204, or a redirect that was not followed, becomes
        // HttpError.
        result = status == 200 ? Success : HttpError;
        if (result == HttpError)
            failure = fillPlaceholders(QLatin1String(rules.statusText), {QString::number(status)});
        break;
    case CURLE_OPERATION_TIMEDOUT:
        result = rules.timeoutResult;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        result = ConnectError;
        break;
    default:
        break;
    }
    // The hint fits only failures to reach the server, and only a POST shows it.
    const bool hinted = rules.serverHint && (code == CURLE_OPERATION_TIMEDOUT || code == CURLE_COULDNT_RESOLVE_HOST
                                             || code == CURLE_COULDNT_CONNECT);
    if (hinted)
        failure += QLatin1String(k_serverHint);
    if (result != Success)
        emit connectionError(failure);

    TARVO_LOG(3, CLogMask::maskBody(*sink, QStringLiteral("\nresponse: \n ")));
    return result;
}

} // namespace TarvoBinary
