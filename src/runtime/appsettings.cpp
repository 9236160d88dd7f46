#include "runtime/global.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <sys/statvfs.h>

#include "buildversion.h"
#include "messages/textfill.h"
#include "runtime/diskspacewarning.h"
#include "runtime/noexeccheck.h"
#include "runtime/pathwarnings.h"
#include "runtime/persistenceoperator.h"
#include "runtime/trustedpath.h"

namespace TarvoBinary {

namespace {

const QString k_instanceFile = QStringLiteral("/var/tmp/instance#");
const QString k_defaultBase = QStringLiteral("/var/tmp");
const QString k_previousSettingsFile = QStringLiteral("/tmp/TARVO/tarvo.ini");
const QString k_tempFolderName = QStringLiteral("tarvo");
const QString k_settingsFileName = QStringLiteral("tarvo.ini");
const QString k_logFolderName = QStringLiteral("binarylog");
const QString k_tempDirKey = QStringLiteral("Engine/temp_dir");

// A file that another user could have planted or changed is ignored with a warning.
CTrustedPath::State checkedFileState(const QString &path)
{
    QString reason;
    const CTrustedPath::State state = CTrustedPath::fileState(path, &reason);
    if (state == CTrustedPath::State::Refused)
        CPathWarnings::add(CPathWarnings::ignoredText(path, reason));
    return state;
}

QString configValue(const QString &key)
{
    return CGlobal::gp_engineConfig ? CGlobal::gp_engineConfig->value(key).toString() : QString();
}

void setConfigValue(const QString &key, const QString &value)
{
    if (CGlobal::gp_engineConfig)
        CGlobal::gp_engineConfig->setValue(key, value);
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
    QString reason;
    if (!CTrustedPath::makePrivateDirectory(folder, &reason)) {
        CPathWarnings::add(CPathWarnings::ignoredText(folder, reason));
        CGlobal::printToConsole(
            fillPlaceholders(QStringLiteral("ERROR :: Not able to create the TARVO directory in %1"),
                             {QDir(base).absolutePath()})
            + QLatin1Char('\n'));
        return false;
    }
    CGlobal::g_binaryTmpDir = QDir(folder);
    return true;
}

// The base when it names one and its "tarvo" folder can be used, /var/tmp otherwise.
bool placeTempDirOrDefault(const QString &base)
{
    if (!base.isEmpty() && placeTempDir(base))
        return true;
    return placeTempDir(k_defaultBase);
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
           && CTrustedPath::fileState(settingsFileIn(CGlobal::g_binaryTmpDir)) == CTrustedPath::State::Absent;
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
    QString instanceBase;
    if (!CGlobal::tempDirFromInstanceFile(instanceBase))
        failTempFolder();
    const QDir firstTempDir = CGlobal::g_binaryTmpDir;

    if (!previousSettingsToTakeOver()) {
        CGlobal::createEngineConfig();
    } else {
        CTrustedPath::copyToPrivateFile(k_previousSettingsFile, settingsFileIn(firstTempDir));
        CGlobal::createEngineConfig();
        const QString tempDir = configValue(k_tempDirKey);
        if (tempDir.isEmpty() || tempDir == QLatin1String("/tmp")) {
            const QString parent = QFileInfo(firstTempDir.absolutePath()).absolutePath();
            setConfigValue(k_tempDirKey, parent);
            TARVO_LOG(0, fillPlaceholders(QStringLiteral("Using default location:%1 for creating logs "
                                                         "since 7.6.0 is already using its own default "
                                                         "location:"),
                                          {parent}));
        } else {
            setConfigValue(k_tempDirKey, tempDir);
            TARVO_LOG(0, fillPlaceholders(QStringLiteral("Using non-default location:%1 which is already "
                                                         "in use by 7.6.0 for creating logs:"),
                                          {tempDir}));
        }
    }

    // A base that the running engine's instance file names wins over the settings' and
    // was placed above, its refusal told there; the settings' base is placed only without it.
    if (instanceBase.isEmpty() && !placeTempDirOrDefault(configValue(k_tempDirKey)))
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
    QString reason;
    if (!CTrustedPath::makePrivateDirectory(folder, &reason)) {
        CPathWarnings::add(CPathWarnings::ignoredText(folder, reason));
        failWithMessage(QStringLiteral("ERROR :: Not able to create the TARVO directory in %1"), value);
    }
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
        setConfigValue(k_tempDirKey, absolute);
        TARVO_LOG(0, fillPlaceholders(QStringLiteral("Created logs in %1 location which is passed along "
                                                     "with debugdir option"),
                                      {absolute}));
    }
}

void startLogFile()
{
    const QString logFolder = CGlobal::g_binaryTmpDir.absoluteFilePath(k_logFolderName);
    // A refused folder is left alone like one that cannot be created: no file is added.
    QString reason;
    const bool folderReady = CTrustedPath::makePrivateDirectory(logFolder, &reason);
    if (!folderReady)
        CPathWarnings::add(CPathWarnings::ignoredText(logFolder, reason));
    CGlobal::g_gLogFilepath = QDir(logFolder).absoluteFilePath(CGlobal::currentUserName()
                                                               + QStringLiteral(".log"));
    bool logOpened = false;
    // The log file is judged as "tarvo.ini" is: another user's, or one open to group or
    // others, is left unused like a link.
    if (folderReady && CGlobal::gp_logger
        && checkedFileState(CGlobal::g_gLogFilepath) != CTrustedPath::State::Refused) {
        logOpened = CGlobal::gp_logger->addLogFile(CGlobal::g_gLogFilepath,
                                                   fillPlaceholders(QStringLiteral("TARVO %1"),
                                                                    {QStringLiteral(TARVO_RELEASE)}));
        if (!logOpened) {
            const int error = errno;
            CPathWarnings::add(CPathWarnings::ignoredText(
                CGlobal::g_gLogFilepath, CTrustedPath::openFailureReason(CGlobal::g_gLogFilepath, error)));
        }
    }
    TARVO_LOG(3, QStringLiteral("Logger initialized"));
    TARVO_LOG(3, QStringLiteral("CGlobal::setAppSettings"));
    TARVO_LOG(3, fillPlaceholders(QStringLiteral("Using %1 as temp directory"),
                                  {CGlobal::g_binaryTmpDir.absolutePath()}));
    // Without a log, what was refused on the way reaches the console.
    CPathWarnings::logDecided(logOpened);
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
    if (state == CTrustedPath::State::Trusted && !isEngineRunning()) {
        QFile::remove(k_instanceFile);
        state = CTrustedPath::fileState(k_instanceFile);
    }
    QByteArray content;
    if (state == CTrustedPath::State::Trusted && CTrustedPath::readTrustedFile(k_instanceFile, content)) {
        const QString value = instanceDebugLogDir(content);
        if (!value.isEmpty())
            baseDir = value;
    }

    return placeTempDirOrDefault(baseDir);
}

void CGlobal::createEngineConfig()
{
    const QString appFile = settingsFileIn(g_binaryAppDir);
    QString reason;
    bool useAppFile = false;
    if (CTrustedPath::fileState(appFile) != CTrustedPath::State::Absent) {
        if (!CPersistenceOperator::isUsableSettingsFile(appFile, false, reason))
            CPathWarnings::add(CPathWarnings::ignoredText(appFile, reason));
        else
            useAppFile = QFileInfo(appFile).isWritable()
                         && QFileInfo(g_binaryAppDir.absolutePath()).isWritable();
    }
    // The file holds the engine session id: one made here is for its user only.
    const QString path = useAppFile ? appFile : settingsFileIn(g_binaryTmpDir);
    if (!useAppFile && !CPersistenceOperator::isUsableSettingsFile(path, true, reason)) {
        CPathWarnings::addShown(CPathWarnings::notSavedText(path, reason));
        CPersistenceOperator::closeSettings();
        return;
    }
    CPersistenceOperator::openSettings(path);
    setEngineConfigValue(QStringLiteral("FTP/port"), QStringLiteral("disabled"), false);
    CPersistenceOperator::writeSettings();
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
    TARVO_SAY(0, text);
}

bool CGlobal::isDirectoryWritable(const QString &dirPath)
{
    // The probe takes a name that does not exist yet: an entry "_temp" left by a killed run
    // (or anybody's) neither refuses the folder nor gets removed. It goes when it leaves scope.
    const QTemporaryDir probe(QDir(QDir(dirPath).absolutePath()).filePath(QStringLiteral("_temp-XXXXXX")));
    return probe.isValid();
}

} // namespace TarvoBinary
