/*
 * Tells whether a host is this machine, whether engine settings match those on record, and which
 * session and user the process has. The settings check begins with the host test, which searches
 * the cached address list, and compares ports only for a local host. Ports noted during the run
 * take precedence over loaded ones.
 */
#include "runtime/global.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>

#include <unistd.h>

#include "runtime/persistenceoperator.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

// The schemes a host value may carry; at most one is removed.
const char *const k_schemePrefixes[] = {"http://", "https://", "ftp://"};

} // namespace

bool CGlobal::isLocalHost(QString host)
{
    for (const char *prefix : k_schemePrefixes) {
        if (host.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            host.remove(0, int(qstrlen(prefix)));
            break;
        }
    }
    const QStringList addresses = localAddresses();
    for (const QString &address : addresses) {
        if (host.compare(address, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Filled once per process: network changes during a run are not seen.
QStringList CGlobal::localAddresses()
{
    static QStringList cache;
    if (cache.isEmpty()) {
        const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &interface : interfaces) {
            if (!interface.flags().testFlag(QNetworkInterface::IsUp))
                continue;
            const QList<QNetworkAddressEntry> entries = interface.addressEntries();
            for (const QNetworkAddressEntry &entry : entries) {
                const QString text = entry.ip().toString();
                // Only IPv6 texts contain a colon; they go to the back, so IPv4 addresses come
                // first.
                if (text.contains(QLatin1Char(':')))
                    cache.append(text);
                else
                    cache.prepend(text);
            }
        }
        // Added even when no interface is up, so the filled cache is never empty.
        cache.append(QStringLiteral("localhost"));
    }
    return cache;
}

bool CGlobal::isSameEngineSettings(const CSessionSettings &settings)
{
    if (!isLocalHost(settings.host))
        return false;
    // Once the run has noted the ports stored before it saved its own, those are the
    // ports the running engine was started with.
    if (g_storedEnginePorts.captured) {
        const StoredEnginePorts &stored = g_storedEnginePorts;
        return stored.complete && settings.port == stored.port && settings.sslPort == stored.sslPort
               && settings.ftpPort == stored.ftpPort;
    }
    // A failed load counts as different settings.
    CSavedHttpPorts ports;
    if (!CPersistenceOperator::loadHttpPorts(ports))
        return false;
    QString ftpPort;
    if (!CPersistenceOperator::loadFtpPort(ftpPort))
        return false;
    return settings.port == ports.port && settings.sslPort == ports.sslPort
           && settings.ftpPort == ftpPort;
}

bool CGlobal::getSessionIdFromEnv(QString &id)
{
    static const QString prefix = QStringLiteral("TARVO_SESSION_ID=");
    const QStringList environment = QProcess::systemEnvironment();
    for (const QString &entry : environment) {
        if (entry.startsWith(prefix)) {
            // Cuts at the first equals sign, so a value "a=b" stays whole; an empty value still
            // counts as found.
            id = entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
            return true;
        }
    }
    return false;
}

bool CGlobal::isRootUser()
{
    // The real user id, so a set-uid start does not count.
    return getuid() == 0;
}

bool CGlobal::isRootGroup()
{
    return getgid() == 0;
}

} // namespace TarvoBinary
