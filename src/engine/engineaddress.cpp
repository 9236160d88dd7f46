#include "engine/engineaddress.h"

#include <QUrl>

#include "runtime/global.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

// Characters a path segment may carry as they are (RFC 3986 "pchar" besides the
// unreserved ones, which are never encoded).
const QByteArray k_segmentKeep = QByteArrayLiteral("!$&'()*+,;=:@");
// In a query value "&", "=", "+" and "#" would split or end it.
const QByteArray k_queryKeep = QByteArrayLiteral("!$'()*,;:@/?");

QString hostPart(const QString &host)
{
    if (host.startsWith(QLatin1Char('[')) || !CGlobal::isIPv6Address(host))
        return host;
    // A zone ("fe80::1%eth0") keeps its "%" only as "%25" inside brackets.
    QString literal = host;
    literal.replace(QLatin1Char('%'), QStringLiteral("%25"));
    return QLatin1Char('[') + literal + QLatin1Char(']');
}

} // namespace

QString CEngineAddress::origin(const QString &host, const QString &port, const QString &scheme)
{
    return scheme + QStringLiteral("://") + hostPart(host) + QLatin1Char(':') + port;
}

QString CEngineAddress::engineUrl(const CSessionSettings &settings, const QString &path)
{
    return origin(settings.host, settings.sslPort) + path;
}

QString CEngineAddress::sessionUrl(const CSessionSettings &settings, const QString &tail, const QString &sessionPrefix)
{
    return engineUrl(settings, sessionPrefix + segment(settings.sessionId) + tail);
}

QString CEngineAddress::complexUrl(const CSessionSettings &settings, const QString &name)
{
    return sessionUrl(settings, QStringLiteral("/Complex/") + segment(name));
}

QString CEngineAddress::segment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, k_segmentKeep));
}

QString CEngineAddress::queryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, k_queryKeep));
}

} // namespace TarvoBinary
