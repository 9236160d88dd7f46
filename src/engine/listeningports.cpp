// Whether a TCP port is listened on, from the listing of listening sockets.
#include "runtime/global.h"

#include <QRegularExpression>

namespace TarvoBinary {

namespace {

const char *const k_listeningSocketsCommand = "netstat -ln | grep LISTEN 2>&-";

} // namespace

bool CGlobal::isPortListed(const QByteArray &listing, int port)
{
    if (listing.isEmpty())
        return false;
    // The port must end at a word boundary: 8080 being listened on does not make 80 busy.
    const QRegularExpression listed(QStringLiteral("\\b.*:%1\\b").arg(port));
    return listed.match(QString::fromUtf8(listing)).hasMatch();
}

bool CGlobal::isPortInUse(int port)
{
    QByteArray listing;
    if (!runShellCommand(QLatin1String(k_listeningSocketsCommand), listing))
        return false;
    return isPortListed(listing, port);
}

} // namespace TarvoBinary
