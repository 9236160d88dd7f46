#pragma once

#include <QString>

class CSessionSettings;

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

} // namespace CPersistenceOperator
