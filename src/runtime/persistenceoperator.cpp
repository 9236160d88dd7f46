#include "runtime/persistenceoperator.h"

#include "app/sessionsettings.h"
#include "messages/tarvostrings.h"
#include "runtime/global.h"

#include <QSettings>

using TarvoBinary::CGlobal;

namespace {

const QString kSessionGroup = QStringLiteral("BinarySession");
const QString kHttpGroup = QStringLiteral("HTTP");
const QString kFtpGroup = QStringLiteral("FTP");
const QString kCustomizedGroup = QStringLiteral("CustomizedData");

// The per-user keys of the session group: "<os user>/user" and so on.
QString sessionKey(const QString &name)
{
    return CGlobal::currentUserName() + QLatin1Char('/') + name;
}

// Callers run after the settings file is open; without it a save does nothing and a
// load finds nothing, rather than crashing the client.
QSettings *openConfig()
{
    return CGlobal::gp_engineConfig;
}

QString readText(QSettings &config, const QString &key)
{
    return config.value(key).toString();
}

} // namespace

namespace CPersistenceOperator {

bool saveSession(const CSessionSettings &settings)
{
    QSettings *file = openConfig();
    if (!file)
        return true;
    QSettings &config = *file;
    config.beginGroup(kSessionGroup);
    config.setValue(sessionKey(QStringLiteral("user")), settings.user);
    config.setValue(sessionKey(QStringLiteral("sessionID")), settings.sessionId);
    config.setValue(sessionKey(QStringLiteral("host")), settings.host);
    config.endGroup();
    config.sync();
    return true;
}

bool loadSession(CSavedSession &session)
{
    QSettings *file = openConfig();
    if (!file)
        return false;
    QSettings &config = *file;
    config.beginGroup(kSessionGroup);
    session.user = readText(config, sessionKey(QStringLiteral("user")));
    session.sessionId = readText(config, sessionKey(QStringLiteral("sessionID")));
    session.host = readText(config, sessionKey(QStringLiteral("host")));
    config.endGroup();
    return !session.user.isEmpty() && !session.sessionId.isEmpty() && !session.host.isEmpty();
}

bool saveHttpPorts(const CSessionSettings &settings)
{
    QSettings *file = openConfig();
    if (!file)
        return true;
    QSettings &config = *file;
    config.beginGroup(kHttpGroup);
    config.setValue(QStringLiteral("port"), settings.port);
    config.setValue(QStringLiteral("ssl_port"), settings.sslPort);
    config.endGroup();
    config.sync();
    return true;
}

bool loadHttpPorts(CSavedHttpPorts &ports)
{
    ports.sslPort.clear();
    ports.port.clear();
    if (QSettings *config = openConfig()) {
        config->beginGroup(kHttpGroup);
        ports.sslPort = readText(*config, QStringLiteral("ssl_port"));
        ports.port = readText(*config, QStringLiteral("port"));
        config->endGroup();
    }
    if (ports.port.isEmpty() || ports.sslPort.isEmpty()) {
        TARVO_LOG(0, CGlobal::g_strings.getInfo(TarvoBinary::INFO_169));
        return false;
    }
    return true;
}

bool saveFtpPort(const CSessionSettings &settings)
{
    QSettings *file = openConfig();
    if (!file)
        return true;
    QSettings &config = *file;
    config.beginGroup(kFtpGroup);
    config.setValue(QStringLiteral("port"), settings.ftpPort);
    config.endGroup();
    config.sync();
    return true;
}

bool loadFtpPort(QString &ftpPort)
{
    ftpPort.clear();
    if (QSettings *config = openConfig()) {
        config->beginGroup(kFtpGroup);
        ftpPort = readText(*config, QStringLiteral("port"));
        config->endGroup();
    }
    if (ftpPort.isEmpty()) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(TarvoBinary::WARN_7));
        return false;
    }
    return true;
}

bool saveOemDataCopied(bool copied)
{
    QSettings *file = openConfig();
    if (!file)
        return true;
    QSettings &config = *file;
    config.beginGroup(kCustomizedGroup);
    config.setValue(QStringLiteral("oem_data_copied"), copied);
    config.endGroup();
    config.sync();
    return true;
}

} // namespace CPersistenceOperator
