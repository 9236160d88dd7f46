#pragma once

#include <QString>

class CSessionSettings;
class QSettings;

// What the settings file holds of the last engine session of the operating-system user.
struct CSavedSession
{
    QString user;
    QString sessionId;
    QString host;
};

// The engine ports as the settings file holds them.
struct CSavedHttpPorts
{
    QString port;
    QString sslPort;
};

// Saves and loads over the open settings file (CGlobal::gp_engineConfig). Every save
// writes the file at once, so a value survives a run that ends abnormally; the saves
// return true whether or not the file could be written.
namespace CPersistenceOperator {

bool saveSession(const CSessionSettings &settings);
// True when user, session id and host are all non-empty.
bool loadSession(CSavedSession &session);
bool saveHttpPorts(const CSessionSettings &settings);
// True when both ports are non-empty; what is present is filled in either way.
bool loadHttpPorts(CSavedHttpPorts &ports);
bool saveFtpPort(const CSessionSettings &settings);
bool loadFtpPort(QString &ftpPort);
bool saveOemDataCopied(bool copied);

// The settings file is opened and written only while its path is a regular file, not
// a link, owned by root or this user and not writable by group or others; QSettings
// opens and replaces it by name, so the path is checked right before each open and
// each write. A file that fails is never written again in this run: a WARN line names
// why and the run goes on without saving from then on.

// Checks path as above; true when it may be opened. An absent file is created with
// mode 0600 first when create is set.
bool isUsableSettingsFile(const QString &path, bool create, QString &reason);
// Opens the checked path as CGlobal::gp_engineConfig, every write of it guarded.
void openSettings(const QString &path);
// Writes the open settings to their file, or leaves the file alone for good.
void writeSettings();
// At exit: writes what is pending and closes the settings.
void closeSettings();

} // namespace CPersistenceOperator
