#pragma once

// One stand-in engine and the probe program, both from the bin directory, around a temp
// directory that plays the client's "-debuglogdir": its "tarvo/tarvo.ini" is written as the
// launcher writes it, and the probe's log lands in "tarvo/binarylog".

#include <QCoreApplication>

#include "support/coreapplication.h"
#include "support/fixturemodes.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include "support/loopbackports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace enginetest {

using loopback::canConnect;
using loopback::freePort;

using testsupport::ensureCoreApplication;

inline QString binDir()
{
    return QStringLiteral(TARVO_BUILD_BIN_DIR);
}

// A listener whose accept queue is full: further connection attempts are never answered.
class CSilentListener
{
public:
    // Port 0 lets the system pick a free port; getsockname() then writes the chosen one into addr,
    // which the fillers connect to.
    CSilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_fd, 0);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Even a backlog of 0 can leave room for a connection, so several unaccepted ones take it
        // up. They are non-blocking because connect() would otherwise hang once the queue is full.
        for (int &filler : m_fillers) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        }
        // Gives the connection attempts time to settle before the port is used.
        QThread::msleep(100);
    }
    ~CSilentListener()
    {
        for (int filler : m_fillers)
            ::close(filler);
        ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
    int m_fillers[3] = {-1, -1, -1};
};

// What a probe run left behind. When the probe does not start or is killed for taking too long,
// exitCode stays -1 and the rest empty.
struct CProbeRun
{
    int exitCode = -1;
    QJsonObject out;
    QByteArray stdoutText;
    QByteArray stderrText;
};

class CEngineTestBed
{
public:
    CEngineTestBed() : m_port(freePort())
    {
        ensureCoreApplication();
        // As the launcher leaves them: a private temp directory and settings file, which
        // QSettings keeps private when it writes the file again.
        testsupport::makeFolder(m_dir.filePath(QStringLiteral("tarvo")));
        testsupport::writeFile(settingsFile(), QByteArray());
        // The plain port is the one below the SSL port, so 40001 for SSL gives 40000 here.
        setSetting(QStringLiteral("HTTP/port"), QString::number(m_port - 1));
        setSetting(QStringLiteral("HTTP/ssl_port"), QString::number(m_port));
        setSetting(QStringLiteral("FTP/port"), QStringLiteral("disabled"));
    }
    // Runs before the members are destroyed, so the engine is gone before its directory is
    // removed.
    ~CEngineTestBed() { stopStandin(); }

    QString dir() const { return m_dir.path(); }
    int port() const { return m_port; }
    // The path goes in with the last arg(), so a %2F inside it is not taken for a place marker.
    QString url(const QString &path) const
    {
        return QStringLiteral("https://localhost:%1%2").arg(m_port).arg(path);
    }
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("tarvo/tarvo.ini")); }
    QString recordFile() const { return m_dir.filePath(QStringLiteral("requests.jsonl")); }
    // Where the stand-in records its debug log directory instead of the machine's file.
    QString instanceFile() const { return m_dir.filePath(QStringLiteral("instance#")); }

    void setSetting(const QString &key, const QString &value)
    {
        // The file is written at the latest when this object is destroyed, on return, so a process
        // started afterwards reads the new value.
        QSettings ini(settingsFile(), QSettings::IniFormat);
        ini.setValue(key, value);
    }
    QString setting(const QString &key) const
    {
        QSettings ini(settingsFile(), QSettings::IniFormat);
        return ini.value(key).toString();
    }

    // Writes the scenario (and reply files: name, content) and starts the stand-in; true
    // once it accepts connections.
    bool startStandin(const QJsonObject &scenario = QJsonObject(),
                      const QList<QPair<QString, QByteArray>> &files = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARVO_STANDIN_RECORD"), recordFile());
        env.insert(QStringLiteral("TARVO_STANDIN_INSTANCE_FILE"), instanceFile());
        // Without a scenario no folder is written, and files is ignored.
        if (!scenario.isEmpty()) {
            const QString folder = m_dir.filePath(QStringLiteral("scenario"));
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/scenario.json"));
            file.open(QIODevice::WriteOnly);
            file.write(QJsonDocument(scenario).toJson());
            file.close();
            for (const auto &extra : files) {
                QFile f(folder + QLatin1Char('/') + extra.first);
                f.open(QIODevice::WriteOnly);
                f.write(extra.second);
            }
            env.insert(QStringLiteral("TARVO_STANDIN_SCENARIO"), folder);
        }
        mp_standin = std::make_unique<QProcess>();
        mp_standin->setProcessEnvironment(env);
        mp_standin->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Nobody reads the engine's output while it runs; a file does not fill up as a pipe would
        // and block it.
        mp_standin->setStandardOutputFile(m_dir.filePath(QStringLiteral("standin.out")));
        mp_standin->start(binDir() + QStringLiteral("/tarvo_service_x64"), {QStringLiteral("-debuglogdir"), dir()});
        if (!mp_standin->waitForStarted(10000))
            return false;
        mp_standin->closeWriteChannel(); // the engine must not end on a closed standard input
        // Up to 400 tries 25 ms apart, about ten seconds, cut short when the process has already
        // ended.
        for (int i = 0; i < 400; ++i) {
            if (canConnect(m_port))
                return true;
            if (mp_standin->state() != QProcess::Running)
                return false;
            QThread::msleep(25);
        }
        return false;
    }

    // Waits for the stand-in to end by itself; its exit code, or -1 when it did not end.
    int waitForStandinExit(int ms)
    {
        if (!mp_standin || !mp_standin->waitForFinished(ms))
            return -1;
        return mp_standin->exitCode();
    }

    void stopStandin()
    {
        if (mp_standin && mp_standin->state() != QProcess::NotRunning) {
            mp_standin->kill();
            mp_standin->waitForFinished(5000);
        }
    }

    CProbeRun probe(const QStringList &args, const QByteArray &input = QByteArray(), int timeoutMs = 90000) const
    {
        CProbeRun run;
        QProcess process;
        process.start(binDir() + QStringLiteral("/tarvo_engine_probe"), QStringList{QStringLiteral("-debuglogdir"), dir()} + args);
        if (!process.waitForStarted(10000))
            return run;
        process.write(input);
        // Marks the end of the input; a probe that reads to the end would otherwise wait until the
        // time-out.
        process.closeWriteChannel();
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(5000);
            return run;
        }
        run.exitCode = process.exitCode();
        run.stdoutText = process.readAllStandardOutput();
        run.stderrText = process.readAllStandardError();
        // Messages for the console may come first, so the result object is taken from the last
        // line. With no output split() still gives one empty item, and the object is empty.
        run.out = QJsonDocument::fromJson(run.stdoutText.trimmed().split('\n').last()).object();
        if (run.exitCode != 0)
            std::fprintf(stderr, "probe ended with %d: %s\n", run.exitCode, run.stderrText.constData());
        return run;
    }

    // The probe's log file (named after the user).
    QString log() const
    {
        QString text;
        const QDir logs(m_dir.filePath(QStringLiteral("tarvo/binarylog")));
        // A missing folder lists no files and gives an empty text, so a check that something is
        // absent proves little by itself.
        for (const QString &name : logs.entryList({QStringLiteral("*.log")}, QDir::Files)) {
            QFile file(logs.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    // One JSON object per recorded line, in the order written. A missing file gives an empty list,
    // the same as an engine that was asked nothing.
    QList<QJsonObject> requests() const
    {
        QList<QJsonObject> lines;
        QFile file(recordFile());
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                lines << QJsonDocument::fromJson(line).object();
        }
        return lines;
    }

private:
    QTemporaryDir m_dir;
    int m_port;
    std::unique_ptr<QProcess> mp_standin;
};

// replies is an array even for one reply; tests list several when successive requests are to be
// answered differently.
inline QJsonObject route(const QString &method, const QString &path, const QJsonArray &replies)
{
    return QJsonObject{{"method", method}, {"path", path}, {"replies", replies}};
}

// A missing result reads as -100, which no test expects, so it does not pass for a real code.
inline int result(const CProbeRun &run, int index = 0)
{
    return run.out.value(QStringLiteral("results")).toArray().at(index).toInt(-100);
}

// A missing response reads as an empty text; check result() too where an empty one is expected.
inline QString response(const CProbeRun &run, int index = 0)
{
    return run.out.value(QStringLiteral("responses")).toArray().at(index).toString();
}

} // namespace enginetest
