#pragma once

#include <QString>

class CLogger;

// Follows the operating system into FIPS mode: when the kernel runs in FIPS mode the
// crypto library is switched over before anything cryptographic happens.
class CFipsUtil
{
public:
    CFipsUtil();
    // The kernel file is the system's; tests hand in a file of their own.
    CFipsUtil(CLogger *logger, const QString &logFileId,
              const QString &osFipsFile = QStringLiteral("/proc/sys/crypto/fips_enabled"));

    // The kernel's FIPS setting; 0 (off) when the file is missing or holds no number.
    int readOsFipsMode();
    // 0 when FIPS is set, already set or not wanted; 4004 when the library refused it.
    int setFipsMode();
    static int isFipsModeSet();

private:
    void log(int level, const QByteArray &sourceFile, int line, const QString &message);

    CLogger *mp_logger;
    QString m_logFileId;
    QString m_osFipsFile;
};
