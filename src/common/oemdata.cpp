/*
 * Replaces the application's branding files with those in a firmware table, or renames them when
 * the table holds a debrand marker. readOEMData drives it: init settles the work directory and
 * opens the log, readAcpiTable unpacks the table's payload into a fresh folder, and
 * checkRequiredFiles passes a complete package on to copyCompanyFiles. If that yields nothing, the
 * folder assets/company serves as the package instead. deriveReportLogo comes last because it
 * works from the large logo then in the assets. m_workDir, m_logPath and mp_logger are shared
 * state that init must set before the other steps run.
 */
#include "common/oemdata.h"

#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <cstdlib>

using TarvoBinary::CGlobal;

namespace {

// One branding file: where it lies in a package and under "assets", and its name when
// debranded. Rows in the order of copying and debranding.
struct CBrandingFile
{
    const char *name;
    const char *folder;       // the same below the package folder and below "assets"
    const char *debrandName;
    bool inPackage;
};

// The first five rows are the files a package must hold. The report logo has to stay last:
// checking and copying stop before it, while debranding runs over the whole table.
const CBrandingFile c_brandingFiles[] = {
    {"favicon.ico", "", "favicon-tmp.ico", true},
    {"company-large-logo.png", "img", "company-large-logo-tmp.png", true},
    {"company-small-logo.png", "img", "company-small-logo-tmp.png", true},
    {"company.css", "css", "company-tmp.css", true},
    {"company-en.js", "js", "company-en-tmp.js", true},
    {"report-logo.png", "img/orvane-tarvo", "report-logo-tmp.png", false},
};
// Must equal the number of leading rows marked true in the table above; a new package file goes
// before the report logo and raises this count.
const int c_packageFileCount = 5;

const char c_acpiTable[] = "/sys/firmware/acpi/tables/OEMX";
// An ACPI table starts with a standard header of 36 bytes; what follows is the payload.
const int c_acpiHeaderSize = 36;
const char c_debrandMarker[] = "_DEBRAND";
const int c_catTimeoutMs = 30000;

QString joined(const QString &base, const QString &relative)
{
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

QString relativePath(const CBrandingFile &file)
{
    return joined(QLatin1String(file.folder), QLatin1String(file.name));
}

// Parent of the running executable's folder, read from the application object each time.
QString applicationDirectory()
{
    // With the executable in /opt/app/bin this gives /opt/app; absolutePath resolves the "..".
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
}

QString assetsDirectory()
{
    return applicationDirectory() + QStringLiteral("/assets");
}

// True when every entry from root down to root/relative exists and none is a link: the
// folders are real folders and, unless wantFolder, the last one a regular file. A package
// may point anywhere through a link, so nothing is taken from behind one.
bool isRealEntry(const QString &root, const QString &relative, bool wantFolder)
{
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = root;
    for (int i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts.at(i);
        const QFileInfo info(path);
        // Asked before isDir and isFile, which follow a link and would report on its target.
        if (info.isSymLink())
            return false;
        const bool last = i == parts.size() - 1;
        // For "img/company-small-logo.png" with wantFolder false, "img" must be a folder and the
        // second part a file; for "TARVO/company" with wantFolder true, both must be folders.
        const bool folder = !last || wantFolder;
        if (folder ? !info.isDir() : !info.isFile())
            return false;
    }
    return !parts.isEmpty();
}

} // namespace

COEMData::COEMData()
    : mp_logger(nullptr)
{
}

COEMData::~COEMData()
{
    delete mp_logger;
}

bool COEMData::readOEMData()
{
    // Comes first: the later steps need the work directory, and log calls made before it are
    // dropped for want of a logger.
    if (!init())
        return false;

    bool result = false;
    QString unpackFolder;
    QString marker;
    if (readAcpiTable(unpackFolder, marker)) {
        logInfo(QStringLiteral("Successfully read ACPI Table."));
        // Returns at once, so neither the fallback package nor the report logo puts back files
        // that were just moved aside.
        if (marker.contains(QLatin1String(c_debrandMarker)))
            return renameDebrandFiles();
        if (!unpackFolder.isEmpty() && QDir(unpackFolder).exists()) {
            const QString packageFolder = unpackFolder + QStringLiteral("/TARVO/company");
            if (isRealEntry(unpackFolder, QStringLiteral("TARVO/company"), true))
                result = checkRequiredFiles(packageFolder);
            else
                logWarning(QStringLiteral("one or more required files do not exist under %1").arg(packageFolder));
            // The unpacked files are needed only until the copy is done, so the folder goes
            // whether or not the package was accepted.
            QDir(unpackFolder).removeRecursively();
        }
    }

    if (!result) {
        const QDir fallback(assetsDirectory() + QStringLiteral("/company"));
        if (fallback.exists() && checkRequiredFiles(fallback.absolutePath())) {
            logInfo(QStringLiteral("Sucessfully copied read company Data into Assets."));
            result = true;
        }
    }

    deriveReportLogo();
    return result;
}

// Turns a work directory such as /tmp into /tmp/tarvo, with the log at /tmp/tarvo/company.log; a
// path already ending in "tarvo", in upper or lower case, is kept. When the folder is missing or
// cannot be made, the logger is still set up but the result is false, which stops readOEMData.
bool COEMData::init()
{
    workDirectory();
    // An unset temp directory cannot occur after the application settings; write nothing
    // rather than a log in whatever the working directory is.
    if (m_workDir.isEmpty())
        return false;

    bool result = true;
    if (!m_workDir.endsWith(QLatin1String("tarvo"), Qt::CaseInsensitive)) {
        QDir dir(m_workDir);
        if (!dir.exists())
            result = false;
        else if (dir.mkpath(QStringLiteral("tarvo")))
            m_workDir += QStringLiteral("/tarvo");
        else
            result = false;
    }

    m_logPath = QDir(m_workDir).absoluteFilePath(QStringLiteral("company.log"));
    mp_logger = new CLogger(QStringLiteral("ReadOEMData"), 1);
    mp_logger->setStyle(3);
    mp_logger->setColumnWidth(0, 30);
    mp_logger->setColumnWidth(1, 100);
    mp_logger->setDebug(true);
    if (!mp_logger->init())
        return false;
    mp_logger->addLogFile(m_logPath, QStringLiteral("read oem data"));
    return result;
}

// The configured Engine/temp_dir wins over the program's own temporary folder. The result is true
// even when neither gives a path; init tells that from m_workDir staying empty.
bool COEMData::workDirectory()
{
    if (CGlobal::gp_engineConfig != nullptr) {
        const QString configured =
            CGlobal::gp_engineConfig->value(QStringLiteral("Engine/temp_dir")).toString();
        if (!configured.isEmpty()) {
            m_workDir = configured;
            return true;
        }
    }
    const QString tmp = CGlobal::g_binaryTmpDir.path();
    // A QDir without a path says ".".
    if (!tmp.isEmpty() && tmp != QLatin1String("."))
        m_workDir = CGlobal::g_binaryTmpDir.absolutePath();
    return true;
}

// Starts the program directly, without a shell, so arguments need no quoting. True means only that
// it ended in time: the exit status is not looked at, and the caller must judge the output.
bool COEMData::runShellCommand(const QString &program, const QStringList &arguments, QByteArray &output)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // False at once when the program cannot be started.
    if (!process.waitForFinished(c_catTimeoutMs)) {
        // A program that ran out of time is killed and waited for, so that the QProcess is not
        // destroyed while it still runs.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        return false;
    }
    output = process.readAllStandardOutput().trimmed();
    return true;
}

bool COEMData::readAcpiTable(QString &unpackFolder, QString &marker)
{
    QByteArray table;
    if (!runShellCommand(QStringLiteral("cat"), {QLatin1String(c_acpiTable)}, table)) {
        logWarning(QStringLiteral("ACPI Table read failed due to the command %1 execution failed")
                       .arg(QStringLiteral("cat ") + QLatin1String(c_acpiTable)));
        return false;
    }
    // Also catches a machine without this table: cat then prints nothing to its standard output,
    // and 0 bytes is not more than 36.
    if (table.size() <= c_acpiHeaderSize) {
        logWarning(QStringLiteral("ACPI table size:%1").arg(table.size()));
        return false;
    }
    const QByteArray payload = table.mid(c_acpiHeaderSize);
    // The marker may stand anywhere in the payload. It is looked for before anything is written to
    // disk, and unpackFolder then stays empty.
    if (payload.contains(c_debrandMarker)) {
        marker = QLatin1String(c_debrandMarker);
        return true;
    }

    // A fresh folder that only this process can enter, never one left by an earlier run,
    // so nothing placed there beforehand can redirect what unzip writes.
    QByteArray folderTemplate = QFile::encodeName(m_workDir + QStringLiteral("/tempXXXXXX"));
    // mkdtemp writes the name it chose over the X characters, so folderTemplate holds the real
    // folder from here on.
    if (!QDir(m_workDir).exists() || mkdtemp(folderTemplate.data()) == nullptr) {
        logWarning(QStringLiteral("debug log dir %1 does not exist").arg(m_workDir));
        return false;
    }
    const QString folder = QFileInfo(QFile::decodeName(folderTemplate)).absoluteFilePath();
    const QString zipPath = folder + QStringLiteral("/OEMX.zip");
    QFile zip(zipPath);
    if (!zip.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        logWarning(QStringLiteral("Could not open file %1").arg(zipPath));
        return false;
    }
    zip.write(payload);
    zip.close();

    if (!QDir(folder).exists() || !QFile::exists(zipPath)) {
        logWarning(QStringLiteral("Unable to unpack %1").arg(zipPath));
        return false;
    }
    // -o overwrites without asking. No option that keeps "../" or absolute names: unzip
    // then strips them, so every entry lands inside the folder.
    QProcess unzip;
    unzip.setStandardInputFile(QProcess::nullDevice());
    unzip.setStandardOutputFile(QProcess::nullDevice());
    unzip.setStandardErrorFile(QProcess::nullDevice());
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-o"), zipPath, QStringLiteral("-d"), folder});
    // Waits without a limit. How unzip ended is not passed on: an empty or partial folder is found
    // out by the checks in readOEMData.
    if (unzip.waitForStarted(-1))
        unzip.waitForFinished(-1);
    unpackFolder = folder;
    QFile::remove(zipPath);
    return true;
}

bool COEMData::renameDebrandFiles()
{
    if (!QDir(applicationDirectory()).exists())
        return true;
    const QString assets = assetsDirectory();
    for (const CBrandingFile &file : c_brandingFiles) {
        const QString folder = joined(assets, QLatin1String(file.folder));
        const QString installed = joined(folder, QLatin1String(file.name));
        const QString debranded = joined(folder, QLatin1String(file.debrandName));
        // A missing file is only warned about, so a second run over files already renamed still
        // succeeds.
        if (!QFile::exists(installed)) {
            logWarning(QStringLiteral("%1 file is not available in the directory").arg(installed));
            continue;
        }
        // QFile::rename never replaces an existing file, as debranding requires.
        if (!QFile::rename(installed, debranded)) {
            logWarning(fillPlaceholders(QStringLiteral("Rename failed from %1 to %2"), {installed, debranded}));
            return false;
        }
    }
    logInfo(QStringLiteral("Successfully renamed the company files for Debranding."));
    return true;
}

bool COEMData::checkRequiredFiles(const QString &packageFolder)
{
    // All five files are checked before the first is copied, so an incomplete package leaves the
    // assets untouched.
    for (int row = c_packageFileCount - 1; row >= 0; --row) {
        if (!isRealEntry(packageFolder, relativePath(c_brandingFiles[row]), false)) {
            logWarning(QStringLiteral("one or more required files do not exist under %1").arg(packageFolder));
            return false;
        }
    }
    return copyCompanyFiles(packageFolder);
}

bool COEMData::copyCompanyFiles(const QString &packageFolder)
{
    const QString appDir = applicationDirectory();
    if (!QDir(appDir).exists()) {
        logWarning(QStringLiteral("Application running directory path %1 does not exist").arg(appDir));
        return false;
    }
    const QString assets = assetsDirectory();
    for (int row = 0; row < c_packageFileCount; ++row) {
        const QString relative = relativePath(c_brandingFiles[row]);
        const QString source = joined(packageFolder, relative);
        const QString destination = joined(assets, relative);
        // A destination that cannot be removed stays as it is; the row counts as done.
        if (QFile::exists(destination) && !QFile::remove(destination))
            continue;
        // QFile::copy does not overwrite, which is why the old file had to go first.
        if (!QFile::copy(source, destination)) {
            logWarning(fillPlaceholders(QStringLiteral("copy failed from %1 to %2"), {source, destination}));
            return false;
        }
    }

    const QString certificate = QStringLiteral("certificates/japi.pem");
    const QString source = joined(packageFolder, certificate);
    const QString destination = assets + QStringLiteral("/company/") + certificate;
    // With assets/company as the package, source and destination are the same file, and removing
    // the destination would destroy the certificate. A package without a certificate also ends
    // here with true, since it is optional.
    if (QFileInfo(source).absoluteFilePath().compare(QFileInfo(destination).absoluteFilePath(),
                                                      Qt::CaseInsensitive) == 0
        || !isRealEntry(packageFolder, certificate, false))
        return true;
    if (QFile::exists(destination) && !QFile::remove(destination))
        return true;
    if (!QFile::copy(source, destination)) {
        logWarning(fillPlaceholders(QStringLiteral("copy failed from %1 to %2"), {source, destination}));
        return false;
    }
    return true;
}

void COEMData::deriveReportLogo()
{
    const QString img = assetsDirectory() + QStringLiteral("/img");
    const QString source = img + QStringLiteral("/company-large-logo.png");
    const QString intermediate = img + QStringLiteral("/orvane-tarvo/company-large-logo.png");
    const QString target = img + QStringLiteral("/orvane-tarvo/report-logo.png");
    if (!QFile::exists(source))
        return;
    // An earlier run that stopped between copy and rename may have left this file, and QFile::copy
    // would then fail.
    if (QFile::exists(intermediate) && !QFile::remove(intermediate))
        return;
    if (QFile::exists(target) && !QFile::remove(target))
        return;
    // The copy goes to an intermediate name first, so the target never holds half a file.
    if (QFile::copy(source, intermediate))
        QFile::rename(intermediate, target);
}

void COEMData::logInfo(const QString &text, int line)
{
    log(0, text, line);
}

void COEMData::logWarning(const QString &text, int line)
{
    log(1, text, line);
}

void COEMData::logError(const QString &text, int line)
{
    log(2, text, line);
}

void COEMData::log(int level, const QString &text, int line)
{
    if (mp_logger != nullptr)
        mp_logger->log(m_logPath, level, QByteArray(tarvoSourceBaseName(__FILE__)), line,
                       QStringLiteral("[Binary]::") + text);
}
