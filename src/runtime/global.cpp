#include "runtime/global.h"

#include <QProcess>
#include <QSettings>

// Every static of CGlobal lives in this unit, in declaration order, so their construction
// before main follows one fixed sequence: the shared constants of this unit (from the
// header), the directories, the texts, the complete catalogue, then the objects that may
// log or look texts up later. Nothing here reads another unit's statics.
namespace TarvoBinary {

QDir CGlobal::g_binaryBinDir{QString()};
QDir CGlobal::g_binaryAppDir{QString()};
QDir CGlobal::g_binaryTmpDir{QString()};
QString CGlobal::g_debugLogDir;
QString CGlobal::g_gLogFilepath;
QSettings *CGlobal::gp_engineConfig = nullptr;
CLogger *CGlobal::gp_logger = nullptr;
QString CGlobal::g_osLanguage{QStringLiteral("en")};
CTARVOStrings CGlobal::g_strings;
QProcess *CGlobal::g_process = nullptr;
QSharedMemory CGlobal::g_sharedMemory;
CServiceOutput CGlobal::g_serviceOutput;
bool CGlobal::g_cleanUpAllOnExit = false;
bool CGlobal::g_cleanUpOnExit = false;
bool CGlobal::g_remoteNode = false;
int CGlobal::g_parseResult = 0;
QString CGlobal::g_legacy_mode;
QString CGlobal::g_mode;
bool CGlobal::m_isVerboseMode = false;
bool CGlobal::g_appSettingsDone = false;
CGlobal::ShellWaits CGlobal::g_shellWaits = {30000, 60000, 5000};
CGlobal::GetLogsWaits CGlobal::g_getLogsWaits = {30000, 300000};
int CGlobal::g_consoleReturnCode = 3;

const int CGlobal::g_consoleReturnCodeTable[23] = {
    -3, -2, -1, 0, 1, 2, 3,             // -3 .. 3
    -4, -2, -2, -4, -2, -4, -2, -4,     // 4 .. 11
    -2, -4, -4, -4, -4, -2, -2, -2,     // 12 .. 19
};

CGlobal::RunWaits CGlobal::g_runWaits = {3000, 15000, 5000, 600000};
CGlobal::StoredEnginePorts CGlobal::g_storedEnginePorts = {false, false, QString(), QString(), QString()};

} // namespace TarvoBinary
