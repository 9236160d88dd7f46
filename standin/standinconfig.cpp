/*
 * Works out how the engine was started: its switches, the settings file that applies and the ports
 * named there. parseArguments has to run before the rest, because the settings search and the
 * instance file both depend on the debug log directory it stores. readPorts begins with the
 * defaults and replaces just those for which the file holds a usable value. The directory that
 * writeInstanceFile records is one a later search can find again, even in a process started
 * without the switch.
 */
#include "standinconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <unistd.h>

namespace TarvoStandin {

namespace {

bool isWritable(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// The instance file holds "debuglogdir=<dir>" lines; the last one counts.
QString debugLogDirFromInstanceFile()
{
    QFile file(CStandinConfig::instanceFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString value;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        // A line without "=" or with nothing before it is skipped. An empty value on the last
        // matching line also wipes an earlier one, so the caller then has no recorded directory.
        if (eq > 0 && line.left(eq).trimmed().compare(QLatin1String("debuglogdir"), Qt::CaseInsensitive) == 0)
            value = line.mid(eq + 1).trimmed();
    }
    return value;
}

// Reads the value as text, so a missing key fails the conversion like a word would. With 63001 as
// fallback, "8443" gives 8443, while "0", "65536" and "80a" give 63001.
int portValue(const QSettings &ini, const char *key, int fallback)
{
    bool ok = false;
    const int port = ini.value(QLatin1String(key)).toString().trimmed().toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : fallback;
}

} // namespace

CStandinConfig::CStandinConfig(const QString &binDir, const QString &appDir)
    : m_binDir(binDir), m_appDir(appDir)
{
}

bool CStandinConfig::parseArguments(const QStringList &args, QString &error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &word = args.at(i);
        const bool takesValue = word == QLatin1String("-debuglogdir") || word == QLatin1String("-logdir");
        if (takesValue) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("switch %1 needs a directory").arg(word);
                return false;
            }
            // ++i consumes the directory, which keeps it out of m_switches; the next word is taken
            // even if it starts with a dash.
            const QString dir = QDir(args.at(++i)).absolutePath();
            (word == QLatin1String("-debuglogdir") ? m_debugLogDir : m_logDir) = dir;
            continue;
        }
        m_switches << word;
    }
    return true;
}

QString CStandinConfig::instanceFilePath()
{
    // Tests and benchmarks outside a namespace keep the machine's own instance file untouched.
    const QString elsewhere = QString::fromLocal8Bit(qgetenv("TARVO_STANDIN_INSTANCE_FILE"));
    return elsewhere.isEmpty() ? QStringLiteral("/var/tmp/instance#") : elsewhere;
}

QString CStandinConfig::findSettingsFile() const
{
    const QString appIni = m_appDir + QStringLiteral("/tarvo.ini");
    // A settings file here must be writable along with its folder; the later candidates need only
    // exist.
    if (QFileInfo::exists(appIni) && isWritable(appIni) && isWritable(m_appDir))
        return appIni;
    QStringList candidates;
    if (!m_debugLogDir.isEmpty())
        candidates << m_debugLogDir + QStringLiteral("/tarvo/tarvo.ini");
    const QString recorded = debugLogDirFromInstanceFile();
    if (!recorded.isEmpty())
        candidates << recorded + QStringLiteral("/tarvo/tarvo.ini");
    candidates << QStringLiteral("/var/tmp/tarvo/tarvo.ini");
    for (const QString &path : qAsConst(candidates)) {
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

CStandinPorts CStandinConfig::readPorts() const
{
    CStandinPorts ports;
    ports.settingsFile = findSettingsFile();
    if (ports.settingsFile.isEmpty())
        return ports;
    QSettings ini(ports.settingsFile, QSettings::IniFormat);
    ports.sslPort = portValue(ini, "HTTP/ssl_port", ports.sslPort);
    ports.httpPort = portValue(ini, "HTTP/port", ports.httpPort);
    // Kept as text, since the default is a word and not a number.
    const QString ftp = ini.value(QStringLiteral("FTP/port")).toString().trimmed();
    if (!ftp.isEmpty())
        ports.ftpPort = ftp;
    return ports;
}

bool CStandinConfig::writeInstanceFile(QString &error) const
{
    if (m_debugLogDir.isEmpty())
        return true;
    // QSaveFile writes to a temporary file until commit(), so a failure on the way leaves the
    // previous instance file in place.
    QSaveFile file(instanceFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = file.errorString();
        return false;
    }
    // The client trusts the file only while no one else may write it, whatever the umask.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    file.write("debuglogdir=" + QFile::encodeName(m_debugLogDir) + "\n");
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace TarvoStandin
