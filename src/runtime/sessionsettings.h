#pragma once

#include <QString>
#include <QStringList>

// The settings record of one run: filled by the command-line parse, read by the run,
// the commands, the login and the engine launch. Text and flags only; ports are
// decimal text.
class CSessionSettings
{
public:
    CSessionSettings();
    ~CSessionSettings();

    QString mode;
    QString host;
    QString port;
    QString sslPort;
    QString ftpPort;
    QString language;
    QString user;
    QString password;
    QString sessionId;
    QString logDir;
    QString debugLogDir;
    QString command;
    QString reportDir;
    QString elevationUser;
    QString elevationPassword;
    QString vcenterHost;
    QString vcenterUser;
    QString vcenterPassword;
    QString vemraUser;
    QString vemraPassword;

    bool sessionExists;
    bool vcenterGiven;
    bool useSudo;
    bool useSu;
    bool scheduleOnly;
    bool openFirewall;
    bool serviceOnly;
    bool webserverLog;
    bool localhostOnly;
    bool overrideDb;
    bool unknownOptionSeen;
    bool cleanupOnExit;
    bool cleanupAllOnExit;
    bool portsGiven;
    bool ftpPortGiven;
    bool remoteNode;
    bool skipPrereqs;
    bool showPrerequisiteNotice;

    QStringList extra;
};
