// The engine ports of the settings file as they were before the run saved its own.

#include <QSettings>

#include "runtime/global.h"

namespace TarvoBinary {

void CGlobal::captureStoredEnginePorts()
{
    // Read without the loaders: their "not found" log lines belong to the port load
    // that follows.
    StoredEnginePorts stored = {true, false, QString(), QString(), QString()};
    if (gp_engineConfig) {
        stored.port = gp_engineConfig->value(QStringLiteral("HTTP/port")).toString();
        stored.sslPort = gp_engineConfig->value(QStringLiteral("HTTP/ssl_port")).toString();
        stored.ftpPort = gp_engineConfig->value(QStringLiteral("FTP/port")).toString();
    }
    stored.complete = !stored.port.isEmpty() && !stored.sslPort.isEmpty() && !stored.ftpPort.isEmpty();
    g_storedEnginePorts = stored;
}

} // namespace TarvoBinary
