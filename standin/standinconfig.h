#pragma once

#include <QString>
#include <QStringList>

namespace TarvoStandin {

// Ports the stand-in serves, as the client stored them in its settings file.
struct CStandinPorts
{
    int sslPort = 63002;
    int httpPort = 63001;
    QString ftpPort = QStringLiteral("disabled");
    QString settingsFile; // the file they came from; empty when none was found
};

// The engine's view of its start: its switches, its directories and the settings file
// it takes its ports from.
class CStandinConfig
{
public:
    CStandinConfig(const QString &binDir, const QString &appDir);

    // Reads the engine switches of the launch; false with a reason for a switch that
    // lacks its value. Unknown switches are kept and otherwise ignored.
    bool parseArguments(const QStringList &args, QString &error);

    QString binDir() const { return m_binDir; }
    QString appDir() const { return m_appDir; }
    QString debugLogDir() const { return m_debugLogDir; }
    QString logDir() const { return m_logDir; }
    QStringList switches() const { return m_switches; }

    // The first settings file of the engine's search order that applies.
    QString findSettingsFile() const;
    CStandinPorts readPorts() const;

    // Records the debug log directory in the instance file the client reads.
    bool writeInstanceFile(QString &error) const;

    // "/var/tmp/instance#", or the file TARVO_STANDIN_INSTANCE_FILE names.
    static QString instanceFilePath();

private:
    QString m_binDir;
    QString m_appDir;
    QString m_debugLogDir;
    QString m_logDir;
    QStringList m_switches;
};

} // namespace TarvoStandin
