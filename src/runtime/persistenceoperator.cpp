#include "runtime/persistenceoperator.h"

#include "messages/tarvostrings.h"
#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/pathwarnings.h"
#include "runtime/sessionsettings.h"
#include "runtime/trustedpath.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QSettings>

#include <sys/stat.h>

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

// Settings objects whose file was refused during the run: kept to the end of the
// process and never deleted, since deleting one writes its pending changes.
QList<QSettings *> &retiredSettings()
{
    static auto *objects = new QList<QSettings *>;
    return *objects;
}

// An open file is refused at a later write: nothing more goes to it, and what was synced
// before is left as it is.
void retire(QSettings *config, const QString &reason)
{
    CPathWarnings::addShown(CPathWarnings::noLongerSavedText(config->fileName(), reason));
    if (CGlobal::gp_engineConfig == config)
        CGlobal::gp_engineConfig = nullptr;
    QCoreApplication::removePostedEvents(config, QEvent::UpdateRequest);
    retiredSettings().append(config);
}

// QSettings also writes by itself from the event loop after a change; those writes
// take the checked road too, and a retired object is never written.
class CGuardedUpdates : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        if (watched == CGlobal::gp_engineConfig)
            CPersistenceOperator::writeSettings();
        return true;
    }
};

// QSettings takes a lock file beside the settings; a FIFO or folder there would hang it.
bool lockFileUsable(const QString &settingsPath, QString &reason)
{
    const QString lockPath = settingsPath + QStringLiteral(".lock");
    struct stat info;
    if (::lstat(QFile::encodeName(lockPath).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return true;
    reason = fillPlaceholders(QStringLiteral("its lock file %1 is not a regular file"), {lockPath});
    return false;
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
    writeSettings();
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
    writeSettings();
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
    writeSettings();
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
    writeSettings();
    return true;
}

bool isUsableSettingsFile(const QString &path, bool create, QString &reason)
{
    CTrustedPath::State state = CTrustedPath::fileState(path, &reason);
    if (state == CTrustedPath::State::Absent && create) {
        CTrustedPath::createPrivateFile(path, QByteArray());
        state = CTrustedPath::fileState(path, &reason);
        if (state == CTrustedPath::State::Absent)
            reason = QStringLiteral("it cannot be created");
    }
    return state == CTrustedPath::State::Trusted && lockFileUsable(path, reason);
}

void openSettings(const QString &path)
{
    closeSettings();
    CGlobal::gp_engineConfig = new QSettings(path, QSettings::IniFormat);
    CGlobal::gp_engineConfig->installEventFilter(new CGuardedUpdates(CGlobal::gp_engineConfig));
}

void writeSettings()
{
    QSettings *config = CGlobal::gp_engineConfig;
    if (!config)
        return;
    QString reason;
    if (isUsableSettingsFile(config->fileName(), true, reason))
        config->sync();
    else
        retire(config, reason);
}

void closeSettings()
{
    QSettings *config = CGlobal::gp_engineConfig;
    if (!config)
        return;
    QString reason;
    if (!isUsableSettingsFile(config->fileName(), true, reason)) {
        retire(config, reason);
        return;
    }
    CGlobal::gp_engineConfig = nullptr;
    delete config;
}

} // namespace CPersistenceOperator
