#pragma once

#include <QByteArray>
#include <QDir>
#include <QSharedMemory>
#include <QString>

#include <sys/types.h>

#include "messages/tarvostrings.h"
#include "runtime/constants.h"
#include "runtime/logger.h"
#include "runtime/serviceoutput.h"

class QProcess;
class QSettings;
class CSessionSettings;

// The calling source file's name without its directories, for log entries.
constexpr const char *tarvoSourceBaseName(const char *path)
{
    const char *base = path;
    for (const char *p = path; *p; ++p) {
        if (*p == '/')
            base = p + 1;
    }
    return base;
}

// Every log call goes through here: skipped while no program logger exists. The message
// is variadic only so that a brace list inside it needs no extra parentheses.
#define TARVO_LOG(level, ...)                                                             \
    do {                                                                                  \
        if (TarvoBinary::CGlobal::gp_logger)                                              \
            TarvoBinary::CGlobal::gp_logger->log(TarvoBinary::CGlobal::g_gLogFilepath,    \
                                                 (level),                                 \
                                                 QByteArray(tarvoSourceBaseName(__FILE__)), \
                                                 __LINE__, (__VA_ARGS__));                \
    } while (0)

// A user-visible line: printed with its line feed through the console helper and
// logged at the level, naming the caller's file and line as TARVO_LOG does.
#define TARVO_SAY(level, text)                                                 \
    do {                                                                       \
        const QString tarvoSaidText = (text);                                  \
        TarvoBinary::CGlobal::printToConsole(tarvoSaidText + QLatin1Char('\n')); \
        TARVO_LOG((level), tarvoSaidText);                                     \
    } while (0)

namespace TarvoBinary {

// Process-wide state and services. Never instantiated; every member is static.
class CGlobal
{
public:
    CGlobal() = default;
    virtual ~CGlobal() = default;

    // ---- Process-wide state (defined in global.cpp, in this order) ----
    static QDir g_binaryBinDir;
    static QDir g_binaryAppDir;
    static QDir g_binaryTmpDir;
    static QString g_debugLogDir;
    static QString g_gLogFilepath;
    static QSettings *gp_engineConfig;
    static CLogger *gp_logger;
    static QString g_osLanguage;
    static CTARVOStrings g_strings;
    static QProcess *g_process;
    static QSharedMemory g_sharedMemory;
    static CServiceOutput g_serviceOutput;
    static bool g_cleanUpAllOnExit;
    static bool g_cleanUpOnExit;
    static bool g_remoteNode;
    static int g_parseResult;
    static QString g_legacy_mode;
    static QString g_mode;
    static bool m_isVerboseMode;
    // Set by setAppSettings once the temp directory is final; until then the exit
    // never cleans it (it may still point at the base the user gave).
    static bool g_appSettingsDone;
    // Waits of runShellCommand; tests shorten them.
    struct ShellWaits {
        int startMs;
        int finishMs;
        int retryPauseMs;
    };
    static ShellWaits g_shellWaits;
    // Waits of the log-gathering script's run; tests shorten them.
    struct GetLogsWaits {
        int startMs;
        int finishMs;
    };
    static GetLogsWaits g_getLogsWaits;
    static int g_consoleReturnCode;

    // Console result r (-3..19) at index r + 3.
    static const int g_consoleReturnCodeTable[23];

    // Name of the previous generation's client process.
    static constexpr const char *g_legacyClientProcessName = "tarvo5_cli";

    // ---- Start-up ----
    static void initDirectories();
    // The bin directory for an executable in exeDir ("x64" rule of initDirectories).
    static QDir binDirFor(const QString &exeDir);
    static bool isLegacyInstanceRunning();
    static int countProcesses(const QString &name);
    // Counting rule of countProcesses over one listing of commands.
    static int countProcessLines(const QByteArray &listing, const QString &name);
    static void init();
    static void setLanguage();
    // The language rule of setLanguage: JDU_LANGUAGE value, else the locale's name.
    static QString languageFor(const QString &envValue, const QString &localeLanguageName);
    static void setMode(const QString &mode, const QString &legacyMode);
    static bool isFutureDateTime(const QString &date, const QString &time);

    // ---- Console input and output ----
    static void printToConsole(const QString text);
    static int readConsoleChar();
    // endOfInput (optional) is set when standard input ended before a line feed.
    static QString readConsoleLine(QString prompt, bool echo, bool *endOfInput = nullptr);
    static QString promptUser(QString prompt);
    static QString promptPassword(QString prompt);
    // answered (optional) is set false when input ended without an answer; the
    // result is then false (No).
    static bool askYesNo(QString prompt, bool *answered = nullptr);

    // ---- Exit, clean-up, waits and exit codes ----
    [[noreturn]] static void exitProcess(int status);
    static void cleanUp();
    static void cleanTempOnExit();
    static bool cleanDirectory(QDir directory);
    static void detachSharedMemory();
    static void updateConsoleReturnCode(int result);
    static void waitMs(int milliseconds);
    static void sleepMs(int milliseconds);
    static bool runSystemCommand(QString commandLine);

    // ---- Engine link services (src/engine/engineglobal.cpp) ----
    static bool createSharedMemory();
    static bool runShellCommand(const QString &command, QByteArray &output);
    // The transfer library's process-wide set-up (0 on success) and clean-up.
    static int initTransferLibrary();
    static void cleanUpTransferLibrary();

    // ---- Application settings, temp directory and settings file ----
    // Chooses the temp directory, opens the settings file and starts the log file;
    // ends the process with -1 when no usable temp directory is found.
    static void setAppSettings();
    static bool tempDirFromInstanceFile(QString &baseDir);
    static void createEngineConfig();
    static void setEngineConfigValue(const QString &key, const QString &value, bool overwrite);
    static QString currentUserName();
    static void checkTempDiskSpace();
    static bool isDirectoryWritable(const QString &dirPath);
    // Runs a program with an argument list (no shell), with the attempts and waits of
    // runShellCommand; for commands that carry a value from outside.
    static bool runProgram(const QString &program, const QStringList &arguments,
                           QByteArray &output);
    // The attempts, waits and messages shared by runShellCommand and runProgram;
    // shownCommand is the text the warnings name.
    static bool runWithRetries(const QString &program, const QStringList &arguments,
                               const QString &shownCommand, QByteArray &output);


    // ---- Validators ----
    static bool isOptionToken(const QString word);
    static bool isValueToken(const QString word);
    static bool isValidHostName(const QString text);
    // Throws CTarvoBinException (error 106) for a dotted all-digit text that is no address.
    static bool checkIPv4Address(const QString text);
    static bool isIPv6Address(const QString text);
    // Throws CTarvoBinException (error 75) for anything but yes/no/true/false.
    static bool parseYesNo(const QString name, const QString value);
    // Returns only when the value is a valid display name; else ends the process with -1.
    static void validateName(const QString value, const QString label);
    // True when the key needs a pass phrase; throws for a missing path, a non-file or
    // a file that is no supported private key.
    static bool checkSshKeyFile(const QString path);
    static bool resolveInputFilePath(QString &path);


    // ---- Host, environment and text utilities ----
    static bool isLocalHost(QString host);
    static QStringList localAddresses();
    static bool isSameEngineSettings(const CSessionSettings &settings);
    static bool getSessionIdFromEnv(QString &id);
    static bool isRootUser();
    static bool isRootGroup();
    static QString textAfterSeparator(const QString text, const QString separator);
    static QString stripEngineWarnings(const QString message);
    static QString skipPrereqsHint();
    static QString bmcCredentialsHint();
    static QString versionString();
    static QString httpStatusText(int code);


    // ---- Run and end of run ----
    // Pauses of the controller's run and of the end of the run; tests shorten them.
    struct RunWaits {
        int browserDelayMs;  // before the browser is started
        int engineCheckMs;   // between the checks for a running engine at the end
        int shutdownCheckMs; // between the checks after a shutdown request
        int shutdownLimitMs; // how long a shutdown is waited for
    };
    static RunWaits g_runWaits;
    // The engine ports the settings file held before the run saved the ports it was
    // given: a running engine was started with these, so the reuse test compares the
    // request with them (src/app/storedengineports.cpp).
    struct StoredEnginePorts {
        bool captured;
        bool complete; // all three were present and not empty
        QString port;
        QString sslPort;
        QString ftpPort;
    };
    static StoredEnginePorts g_storedEnginePorts;
    static void captureStoredEnginePorts();


    // ---- FIPS mode ----
    // 0 when the crypto library follows the kernel (or FIPS is not asked for); 4004 when
    // it refused; defined in common/fipsutil.cpp.
    static int initFipsMode();

    // ---- Engine lifecycle ----
    // Engine connection settings of the settings file (src/engine/enginesettings.cpp).
    // True only when "HTTP/skip_tls_verification" is true; "verify" (false) while the
    // settings file is not open. The first "off" of a run logs a warning.
    static bool skipTlsVerification();
    // The engine certificate in the application's assets, trusted for engine connections.
    static QString engineCertificatePath();
    // The log-on-as-self placeholders: "Engine/logon_as_self_user" and
    // "Engine/logon_as_self_password", read with their built-in defaults, never written.
    static QString logonAsSelfUser();
    static QString logonAsSelfPassword();

    // Process and port checks. Only constants, process names and port numbers reach their
    // shell commands.
    // Whether a process of that name runs; for this client's own name, whether another copy
    // does (src/engine/processlisting.cpp).
    static bool isProcessRunning(const QString &name);
    // Whether the engine service's program runs on this machine.
    static bool isEngineRunning();
    // The process lines that mention the name, from the ps pipeline; false when it failed
    // or the name is no plain program name.
    static bool listProcessLines(const QString &name, QByteArray &listing);
    using ProcessLister = bool (*)(const QString &name, QByteArray &listing);
    // isProcessRunning's reading of one listing: any line that names the program counts.
    static bool isNameInListing(const QByteArray &listing, const QString &name);
    // The other-copy rule (src/engine/owncopies.cpp): the process table decides wherever it
    // can be read, the process lines only where it cannot; a table that hides other users'
    // processes is noted in the log.
    using ProgramCounter = int (*)(const QString &name);
    using HiddenCheck = bool (*)();
    static bool isOtherCopyRunning(ProgramCounter otherProcessesOf = &countOtherProcessesOf,
                                   ProcessLister listProcesses = &listProcessLines,
                                   HiddenCheck othersHidden = &areOtherUsersProcessesHidden);
    // The rule over the process lines alone: more than one line is a copy by its first word.
    static bool isOtherCopyListed(const QByteArray &listing);
    // The note of a table that could not be read or hides processes, held while no log file
    // was open.
    static void logHeldProcessTableNote();
    // The process table (src/engine/processtable.cpp): how many processes other than the
    // calling one run the named program (by their executable's file name, by their
    // executable being the file at programFile, by their process name and command line's
    // first word where their executable's file name begins with the name, by their process
    // name alone where the executable is closed to this client, or by the file at programFile
    // and then their process name alone where its link cannot be read for another reason than
    // EACCES, ENOENT or ESRCH: a path too long, EPERM under hidepid=1 among them); -1 when the
    // table cannot be read. The first form reads /proc for this very program's file; the
    // second a /proc mounted at procRoot, its links read through readLink (readlinkat's form
    // and errno; none: readlinkat itself).
    using LinkReader = ssize_t (*)(int directory, const char *path, char *buffer, size_t size);
    static int countOtherProcessesOf(const QString &name);
    static int countOtherProcessesIn(const QString &procRoot, const QString &name, const QString &programFile,
                                     LinkReader readLink = nullptr);
    // Whether /proc keeps other users' processes from this client: hidepid, the client
    // without CAP_SYS_PTRACE in its effective capabilities (root too, where it was dropped)
    // and not in the mount's group (group 0 where the mount names none; hidepid=ptraceable
    // leaves the group out).
    // hidesOtherUsers reads that from a mountinfo text, mayTrace standing for the capability.
    static bool areOtherUsersProcessesHidden();
    static bool hidesOtherUsers(const QByteArray &mountInfo, const QString &mountPoint, const QList<uint> &groups,
                                bool mayTrace);
    // Letters, digits, "_", "." and "-" only: safe to place in a shell command
    // (src/engine/processlisting.cpp).
    static bool isPlainProcessName(const QString &name);
    // Listening sockets (src/engine/listeningports.cpp).
    static bool isPortInUse(int port);
    // isPortInUse's reading of one listing of listening sockets.
    static bool isPortListed(const QByteArray &listing, int port);
    // Stopping processes by name (src/engine/processstop.cpp).
    static bool waitProcessesGone(const QStringList &names);
    static bool killProcesses(const QStringList &names);

    // Launch status written by the engine into the shared segment
    // (src/engine/launchstatus.cpp); status and text change only when one is present.
    static bool readEngineLaunchStatus(int &status, QString &text);

    // Local engine launch (src/engine/enginelaunch.cpp): true once the engine answers;
    // false with the reason otherwise. Throws nothing.
    static bool launchEngine(CSessionSettings &settings, QString &reason);
    // The program and arguments of a launch: the engine path directly, or behind sudo or
    // su when the settings ask for elevation and asRoot is false.
    static void buildEngineCommand(const CSessionSettings &settings, const QString &enginePath,
                                   bool asRoot, QString &program, QStringList &arguments);

    // Start or reuse of the local engine (src/engine/localengine.cpp).
    static void startLocalEngine(CSessionSettings &settings);
    static bool checkLoopback();
    // checkLoopback's hosts-file rules over the file at path.
    static bool checkHostsFile(const QString &path);
};

} // namespace TarvoBinary
