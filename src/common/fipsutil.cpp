/*
 * Carries the kernel's FIPS setting over to the crypto library. readOsFipsMode turns the kernel
 * file into a number, setFipsMode passes a nonzero one to the CFipsLibrary singleton, and
 * initFipsMode runs that with the global logger and log file. The mode itself lives in the
 * library, so isFipsModeSet asks there and needs no object.
 */
#include "common/fipsutil.h"

#include "common/fipslibrary.h"
#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/logger.h"

#include <QFile>
#include <QTextStream>

// A macro, so that __FILE__ and __LINE__ name the line that logs and not the body of log.
#define FIPS_LOG(level, message) log((level), __FILE__, __LINE__, (message))

namespace {

const int c_info = 0;
const int c_warn = 1;
const int c_fipsRefused = 4004;

} // namespace

CFipsUtil::CFipsUtil()
    : mp_logger(nullptr)
    , m_osFipsFile(QStringLiteral("/proc/sys/crypto/fips_enabled"))
{
}

CFipsUtil::CFipsUtil(CLogger *logger, const QString &logFileId, const QString &osFipsFile)
    : mp_logger(logger)
    , m_logFileId(logFileId)
    , m_osFipsFile(osFipsFile)
{
}

int CFipsUtil::readOsFipsMode()
{
    QFile file(m_osFipsFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        FIPS_LOG(c_warn, QStringLiteral("Unable to open /proc/sys/crypto/fips_enabled in read mode.\n"
                                        " TARVO will assume FIPS is OFF."));
        return 0;
    }
    QTextStream stream(&file);
    // toInt gives 0 for a text that is not a number, which counts as off.
    return stream.readLine().simplified().toInt();
}

int CFipsUtil::setFipsMode()
{
    const int os = readOsFipsMode();
    if (os == 0) {
        FIPS_LOG(c_info, QStringLiteral("OS FIPS is in OFF mode."));
        return 0;
    }
    CFipsLibrary &library = CFipsLibrary::instance();
    if (library.fipsMode() != 0) {
        FIPS_LOG(c_info, QStringLiteral("FIPS mode is already set."));
        return 0;
    }
    // The library reports success as nonzero, the reverse of this method's own result: a return of
    // 0 here becomes 4004 for the caller.
    const int result = library.fipsModeSet(os);
    if (result == 0) {
        FIPS_LOG(c_info, fillPlaceholders(QStringLiteral("FIPS_mode_set(%1) failed with return code %2 "),
                                          {QString::number(os), QString::number(result)}));
        return c_fipsRefused;
    }
    FIPS_LOG(c_info, fillPlaceholders(QStringLiteral("FIPS_mode_set(%1) succeeded with return code %2 "),
                                      {QString::number(os), QString::number(result)}));
    return 0;
}

int CFipsUtil::isFipsModeSet()
{
    return CFipsLibrary::instance().fipsMode();
}

void CFipsUtil::log(int level, const QByteArray &sourceFile, int line, const QString &message)
{
    // An object from the default constructor has no logger, so its messages are dropped.
    if (mp_logger != nullptr)
        mp_logger->log(m_logFileId, level, sourceFile, line, message);
}

int TarvoBinary::CGlobal::initFipsMode()
{
    CFipsUtil fips(gp_logger, g_gLogFilepath);
    return fips.setFipsMode();
}
