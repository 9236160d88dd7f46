#pragma once
// The controller: the registered top-level options, the options the command line
// named, the settings record of the run, the legacy parser and executor, and the state
// of the legacy input file.

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

#include "app/legacysteps.h"
#include "datamodel/jintent.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

class CBaseOption;
class CLegacyCommandOptions;
class CLegacyOptions;

class CManager
{
public:
    // ---- Construction and run state (manager.cpp) ----
    CManager();
    // The process never destroys its controller; tests do.
    ~CManager();

    CManager(const CManager &) = delete;
    CManager &operator=(const CManager &) = delete;

    QString mode() const;
    QString legacyMode() const;
    QString commandName() const;
    bool otherInstanceRunning() const;
    void applyRemoteNode();
    int engineExitCode() const;
    void storeArguments(int argc, char **argv);
    bool spareFlag() const;

    // Read access for the run and for tests.
    const CSessionSettings &settings() const { return m_settings; }
    const QList<CBaseOption *> &options() const { return m_options; }
    const QList<CBaseOption *> &givenOptions() const { return m_givenOptions; }
    const QHash<QString, QString> &browserModes() const { return m_browserModes; }
    const QStringList &arguments() const { return m_arguments; }
    const CLegacyCommandOptions *legacyCommandOptions() const { return m_legacyCommandOptions; }
    // Test access to the record the run works on and to the input file's text.
    CSessionSettings &mutableSettings() { return m_settings; }
    QTextStream &inputStream() { return m_inputStream; }

    // ---- Command line (commandlineparse.cpp) ----
    // 0 parsed, 1 the legacy parse must follow, -1 failed (printed and logged).
    int parseCommandLine(int argc, char **argv);

    // ---- Legacy command line and input file (inputfile.cpp) ----
    // Reads the legacy command line and input file; 0 when parsed.
    int parseLegacyCommandLine(int argc, char **argv);
    int findInputFile(int argc, const QStringList &args);
    int readInputFile(QString path);
    QString promptInputFileKey(const QString &path);

    // ---- Run by mode (run.cpp) ----
    // The one run of the process, by the mode of the settings record.
    int run();
    // Builders that no road of the program calls.
    static JSharedPtr createLocationIntent(const QString &uri, const QString &userName,
                                           const QString &password, bool selected);
    static JSharedPtr createHostNodeIntent(const QString &host, bool selected);
    static QString createUuid();

    // ---- Engine shutdown at the end of a run (engineshutdown.cpp) ----
    int shutdownEngine();

    // ---- Legacy run (legacyrun.cpp) ----
    void printPrerequisiteNotice();
    int runLegacyNodeFlow();
    // The full legacy step order (without "use_vemra_saved").
    int runLegacyOrder();
    // The executor and parser as the runs see them; tests put a recording stand-in here
    // (not owned).
    CLegacySteps &legacySteps();
    void setLegacySteps(CLegacySteps *steps);

    // ---- Browser (browserlaunch.cpp) ----
    bool launchBrowser(const QString &url);

    // ---- Saved session and connection (savedconnection.cpp) ----
    bool usesExplicitConnection() const;
    void loadSessionInfo();
    static void loadHttpFtpInfo(CSessionSettings &settings);
    static void saveHttpFtpInfo(const CSessionSettings &settings);

private:
    // ---- Run by mode (run.cpp) ----
    int runGuiType();
    int runConsole();
    int runLegacy();
    int runApi();
    void settlePorts();

    // ---- Command line (commandlineparse.cpp) ----
    // Prints and logs a parse failure.
    static void reportParseError(const QString &message);
    void runOptionLoop(QStringList &words);

    // ---- Members, in their fixed order ----
    QList<CBaseOption *> m_options;
    QList<CBaseOption *> m_givenOptions;
    CSessionSettings m_settings;
    JSharedPtr m_legacyResult;
    CLegacyCommandOptions *m_legacyCommandOptions;
    CLegacyOptions *m_legacyOptionParser;
    QHash<QString, QString> m_browserModes;
    int m_argc;
    QStringList m_arguments;
    QString m_legacyMode;
    bool m_spareFlag;
    bool m_otherInstanceRunning;
    bool m_keepEngineRunning;
    QString m_inputFilePath;
    QTextStream m_inputStream;
    bool m_deleteInputFile;
    QFile m_inputFile;
    QString m_inputFileText;
    // ---- Members added after the eighteen above (run by mode, legacy run) ----
    // The binding over the two objects above, made on first use.
    std::unique_ptr<CLegacySteps> mp_objectSteps;
    CLegacySteps *mp_legacySteps = nullptr;
};

}  // namespace TarvoBinary
