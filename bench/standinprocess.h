#pragma once

// The stand-in engine of the build started for a benchmark in a private base: a temporary
// folder with "tarvo/tarvo.ini" naming a loopback port pair of its own (FTP off), the engine
// started with -debuglogdir on that folder and waited for until its HTTPS port answers.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <utility>

#include "support/fixturemodes.h"
#include "support/loopbackports.h"

class CStandinProcess
{
public:
    CStandinProcess() : m_port(loopback::freePort())
    {
        // Private, as the client leaves them, whatever the umask: QSettings keeps the mode.
        testsupport::makeFolder(filePath(QStringLiteral("tarvo")));
        testsupport::writeFile(filePath(QStringLiteral("tarvo/tarvo.ini")), QByteArray());
        QSettings ini(filePath(QStringLiteral("tarvo/tarvo.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("HTTP/ssl_port"), m_port);
        ini.setValue(QStringLiteral("HTTP/port"), m_port - 1);
        ini.setValue(QStringLiteral("FTP/port"), QStringLiteral("disabled"));
    }
    ~CStandinProcess() { stop(); }
    CStandinProcess(const CStandinProcess &) = delete;
    CStandinProcess &operator=(const CStandinProcess &) = delete;

    QString path() const { return m_base.path(); }
    QString filePath(const QString &name) const { return m_base.filePath(name); }
    int port() const { return m_port; }

    // Writes a file of the base (a scenario, a reply) whole; false when it cannot.
    bool writeFile(const QString &name, const QByteArray &content) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    // Starts tarvo_service_x64 of binDir with these variables added to the environment;
    // false when it does not start or its port does not answer within ten seconds. Its
    // instance file stays in the private base unless a variable names another.
    bool start(const QString &binDir, const QList<std::pair<QString, QString>> &variables = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARVO_STANDIN_INSTANCE_FILE"), filePath(QStringLiteral("instance#")));
        for (const auto &variable : variables)
            env.insert(variable.first, variable.second);
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(binDir + QStringLiteral("/tarvo_service_x64"), {QStringLiteral("-debuglogdir"), path()});
        if (!m_process.waitForStarted(10000))
            return false;
        for (int i = 0; i < 400 && !loopback::canConnect(m_port); ++i)
            QThread::msleep(25);
        return loopback::canConnect(m_port);
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QTemporaryDir m_base;
    int m_port;
    QProcess m_process;
};
