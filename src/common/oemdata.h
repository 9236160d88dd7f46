#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class CLogger;

// Installs the OEM branding package that the machine's firmware carries in its ACPI table
// "OEMX" into the application's assets, or moves the installed company files aside when
// the table asks for debranding. Created, run once and destroyed by main; progress goes to
// "company.log" in the work directory, through a logger of its own.
class COEMData
{
public:
    COEMData();
    ~COEMData();
    COEMData(const COEMData &) = delete;
    COEMData &operator=(const COEMData &) = delete;

    // True when branding files were installed, or a debrand request went through.
    bool readOEMData();

private:
    bool init();
    bool workDirectory();
    bool runShellCommand(const QString &program, const QStringList &arguments, QByteArray &output);
    bool readAcpiTable(QString &unpackFolder, QString &marker);
    bool renameDebrandFiles();
    bool checkRequiredFiles(const QString &packageFolder);
    bool copyCompanyFiles(const QString &packageFolder);
    void deriveReportLogo();

    // The entry location is the caller's line.
    void logInfo(const QString &text, int line = __builtin_LINE());
    void logWarning(const QString &text, int line = __builtin_LINE());
    void logError(const QString &text, int line = __builtin_LINE());
    void log(int level, const QString &text, int line);

    QString m_workDir;
    QString m_logPath;
    CLogger *mp_logger;
};
