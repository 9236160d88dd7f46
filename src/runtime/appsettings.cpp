#include "runtime/global.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTextStream>

#include <sys/statvfs.h>

#include "buildversion.h"
#include "messages/textfill.h"
#include "runtime/diskspacewarning.h"
#include "runtime/noexeccheck.h"
#include "runtime/trustedpath.h"

namespace TarvoBinary {

namespace {

const QString k_instanceFile = QStringLiteral("/var/tmp/instance#");
const QString k_defaultBase = QStringLiteral("/var/tmp");
const QString k_previousSettingsFile = QStringLiteral("/tmp/TARVO/tarvo.ini");
const QString k_tempFolderName = QStringLiteral("tarvo");
const QString k_settingsFileName = QStringLiteral("tarvo.ini");
const QString k_logFolderName = QStringLiteral("binarylog");
const QString k_engineProcessName = QStringLiteral("tarvo_service_x64");
const QString k_tempDirKey = QStringLiteral("Engine/temp_dir");

// Files refused for their owner or mode are reported once the log file exists.
QStringList &refusedFiles()
{
    static QStringList files;
    return files;
}

CTrustedPath::State checkedFileState(const QString &path)
{
    const CTrustedPath::State state = CTrustedPath::fileState(path);
    if (state == CTrustedPath::State::Refused && !refusedFiles().contains(path))
        refusedFiles().append(path);
    return state;
}

// The last "debuglogdir=<value>" line of the engine's instance file; the key in any
// letter case, nothing trimmed, a value cut at a further "=".
QString instanceDebugLogDir(const QByteArray &content)
{
    QString value;
    QTextStream stream(content);
    while (!stream.atEnd()) {
        const QStringList pieces = stream.readLine().split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (pieces.size() >= 2
            && pieces.at(0).compare(QLatin1String("debuglogdir"), Qt::CaseInsensitive) == 0)
            value = pieces.at(1);
    }
    return value;
}

// Creates "tarvo" below the base and makes it the temp directory. The temp directory
// is not pointed at the base itself, so a failed start can never clean the base.
bool placeTempDir(const QString &base)
{
    const QString folder = QDir(base).absoluteFilePath(k_tempFolderName);
    if (!CTrustedPath::makePrivateDirectory(folder)) {
        CGlobal::printToConsole(
            fillPlaceholders(QStringLiteral("ERROR :: Not able to create the TARVO directory in %1"),
                             {QDir(base).absolutePath()})
            + QLatin1Char('\n'));
        return false;
    }
    CGlobal::g_binaryTmpDir = QDir(folder);
    return true;
}

QString settingsFileIn(const QDir &directory)
{
    return directory.absoluteFilePath(k_settingsFileName);
}

// The previous generation's settings are taken over once, into a temp directory that
// has no settings file yet.
bool previousSettingsToTakeOver()
{
    return checkedFileState(k_previousSettingsFile) == CTrustedPath::State::Trusted
           && !QFileInfo::exists(settingsFileIn(CGlobal::g_binaryTmpDir));
}

[[noreturn]] void failTempFolder()
{
    TARVO_LOG(3, CGlobal::g_strings.getError(ERR_68));
    CGlobal::exitProcess(-1);
}

[[noreturn]] void failWithMessage(const QString &text, const QString &value)
{
    CGlobal::printToConsole(fillPlaceholders(text, {value}) + QLatin1Char('\n'));
    CGlobal::exitProcess(-1);
}

// No "debuglogdir" given: the instance file, then the settings, decide the base.
void placeFromInstanceFile()
{
    QString base;
    if (!CGlobal::tempDirFromInstanceFile(base))
        failTempFolder();
    const QDir firstTempDir = CGlobal::g_binaryTmpDir;

    if (!previousSettingsToTakeOver()) {
        CGlobal::createEngineConfig();
    } else {
        CTrustedPath::copyToPrivateFile(k_previousSettingsFile, settingsFileIn(firstTempDir));
        CGlobal::createEngineConfig();
        QSettings &config = *CGlobal::gp_engineConfig;
        const QString tempDir = config.value(k_tempDirKey).toString();
        if (tempDir.isEmpty() || tempDir == QLatin1String("/tmp")) {
            const QString parent = QFileInfo(firstTempDir.absolutePath()).absolutePath();
            config.setValue(k_tempDirKey, parent);
            TARVO_LOG(0, fillPlaceholders(QStringLiteral("Using default location:%1 for creating logs "
                                                         "since 7.6.0 is already using its own default "
                                                         "location:"),
                                          {parent}));
        } else {
            config.setValue(k_tempDirKey, tempDir);
            TARVO_LOG(0, fillPlaceholders(QStringLiteral("Using non-default location:%1 which is already "
                                                         "in use by 7.6.0 for creating logs:"),
                                          {tempDir}));
        }
    }

    base = CGlobal::gp_engineConfig->value(k_tempDirKey).toString();
    if (!CGlobal::tempDirFromInstanceFile(base))
        failTempFolder();

    const QString firstFile = settingsFileIn(firstTempDir);
    const QString finalFile = settingsFileIn(CGlobal::g_binaryTmpDir);
    if (finalFile.compare(firstFile, Qt::CaseInsensitive) != 0)
        CTrustedPath::copyToPrivateFile(firstFile, finalFile);
}

// A "debuglogdir" given on the command line: its "tarvo" folder is the temp directory.
void placeInDebugLogDir()
{
    const QString value = CGlobal::g_debugLogDir;
    if (!QDir(value).exists() && !QDir().mkpath(value))
        failWithMessage(QStringLiteral("ERROR :: Not able to create the directory %1"), value);

    CNoExecCheck::refuseNoExecMount(value);

    const QString folder = QDir(value).absoluteFilePath(k_tempFolderName);
    if (!CTrustedPath::makePrivateDirectory(folder))
        failWithMessage(QStringLiteral("ERROR :: Not able to create the TARVO directory in %1"), value);
    CGlobal::g_binaryTmpDir = QDir(folder);

    if (!previousSettingsToTakeOver()) {
        CGlobal::createEngineConfig();
        TARVO_LOG(0, fillPlaceholders(QStringLiteral("%1 location which is passed along with debugdir "
                                                     "option already exists, using the same for logs "
                                                     "creation"),
                                      {CGlobal::g_binaryTmpDir.path()}));
    } else {
        CTrustedPath::copyToPrivateFile(k_previousSettingsFile, settingsFileIn(CGlobal::g_binaryTmpDir));
        CGlobal::createEngineConfig();
        const QString absolute = QDir(value).absolutePath();
        CGlobal::gp_engineConfig->setValue(k_tempDirKey, absolute);
        TARVO_LOG(0, fillPlaceholders(QStringLiteral("Created logs in %1 location which is passed along "
                                                     "with debugdir option"),
                                      {absolute}));
    }
}

void startLogFile()
{
    const QString logFolder = CGlobal::g_binaryTmpDir.absoluteFilePath(k_logFolderName);
    // A refused folder is left alone like one that cannot be created: no file is added.
    const bool folderReady = CTrustedPath::makePrivateDirectory(logFolder);
    CGlobal::g_gLogFilepath = QDir(logFolder).absoluteFilePath(CGlobal::currentUserName()
                                                               + QStringLiteral(".log"));
    if (folderReady && CGlobal::gp_logger)
        CGlobal::gp_logger->addLogFile(CGlobal::g_gLogFilepath,
                                       fillPlaceholders(QStringLiteral("TARVO %1"),
                                                        {QStringLiteral(TARVO_RELEASE)}));
    TARVO_LOG(3, QStringLiteral("Logger initialized"));
    TARVO_LOG(3, QStringLiteral("CGlobal::setAppSettings"));
    TARVO_LOG(3, fillPlaceholders(QStringLiteral("Using %1 as temp directory"),
                                  {CGlobal::g_binaryTmpDir.absolutePath()}));
    for (const QString &path : qAsConst(refusedFiles()))
        TARVO_LOG(1, fillPlaceholders(QStringLiteral("Warning: Ignored %1: it is not a regular file owned "
                                                     "by root or by this user, or others may write it."),
                                      {path}));
    refusedFiles().clear();
}

} // namespace

void CGlobal::setAppSettings()
{
    if (g_debugLogDir.isEmpty())
        placeFromInstanceFile();
    else
        placeInDebugLogDir();
    startLogFile();
    g_appSettingsDone = true;
}

bool CGlobal::tempDirFromInstanceFile(QString &baseDir)
{
    CTrustedPath::State state = checkedFileState(k_instanceFile);
    // The instance file counts only while the engine that wrote it runs.
    if (state == CTrustedPath::State::Trusted && !isProcessRunning(k_engineProcessName)) {
        QFile::remove(k_instanceFile);
        state = CTrustedPath::fileState(k_instanceFile);
    }
    QByteArray content;
    if (state == CTrustedPath::State::Trusted && CTrustedPath::readTrustedFile(k_instanceFile, content)) {
        const QString value = instanceDebugLogDir(content);
        if (!value.isEmpty())
            baseDir = value;
    }

    if (!baseDir.isEmpty() && placeTempDir(baseDir))
        return true;
    return placeTempDir(k_defaultBase);
}

void CGlobal::createEngineConfig()
{
    const QString appFile = settingsFileIn(g_binaryAppDir);
    const QFileInfo appInfo(appFile);
    QString path;
    if (appInfo.exists() && appInfo.isWritable() && QFileInfo(g_binaryAppDir.absolutePath()).isWritable()) {
        path = appFile;
    } else {
        path = settingsFileIn(g_binaryTmpDir);
        // The file holds the engine session id: only its user may read it.
        CTrustedPath::createPrivateFile(path, QByteArray());
    }
    delete gp_engineConfig;
    gp_engineConfig = new QSettings(path, QSettings::IniFormat);
    setEngineConfigValue(QStringLiteral("FTP/port"), QStringLiteral("disabled"), false);
    gp_engineConfig->sync();
}

void CGlobal::setEngineConfigValue(const QString &key, const QString &value, bool overwrite)
{
    if (!gp_engineConfig || (gp_engineConfig->contains(key) && !overwrite))
        return;
    gp_engineConfig->setValue(key, value);
}

QString CGlobal::currentUserName()
{
    static const QString prefix = QStringLiteral("USER=");
    QString name;
    const QStringList environment = QProcess::systemEnvironment();
    for (const QString &entry : environment) {
        if (entry.startsWith(prefix)) {
            name = entry.mid(prefix.size());
            break;
        }
    }
    // The name becomes part of a file path and of settings keys.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        name.clear();
    return name.isEmpty() ? QStringLiteral("default") : name;
}

void CGlobal::checkTempDiskSpace()
{
    struct statvfs info;
    const QString path = g_binaryTmpDir.absolutePath();
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return;
    const QString text = lowDiskSpaceText(path, static_cast<unsigned long long>(info.f_frsize)
                                                    * static_cast<unsigned long long>(info.f_bavail));
    if (text.isEmpty())
        return;
    printToConsole(text + QLatin1Char('\n'));
    TARVO_LOG(0, text);
}

bool CGlobal::isDirectoryWritable(const QString &dirPath)
{
    QDir directory(QDir(dirPath).absolutePath());
    if (!directory.mkdir(QStringLiteral("_temp")))
        return false;
    directory.rmdir(QStringLiteral("_temp"));
    return true;
}

} // namespace TarvoBinary
