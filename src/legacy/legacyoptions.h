#pragma once
// The legacy option parser: the "/" switch syntax and the input file, read into the
// executor's record lists and the settings record.
//
// Layout of the parser in src/legacy; a listing groups it under "legacyparse":
//   legacyoptions.{h,cpp}          this object, its state and its clearing, the option
//                                  categories and the engine options
//   legacyparsevocabulary.cpp      the vocabulary as const arrays (names, aliases, numbered
//                                  options, input-file keys), beside a test of its rules
//   legacyparsedriver.cpp          the command-line walk and the option dispatch; category
//                                  routing is a table
//   legacyparseinputfile.cpp       the input file: its reader, key lookup and value
//                                  lists (the key tables stand with the vocabulary)
//   legacyparsedeploy.cpp          the deploy, install-set and schedule options
//   legacyparsetargets.cpp         the target and credential options
//   legacyparselocations.cpp       the location and bundle options
//   legacyparsereports.cpp         the report, component and stage-only options
//   legacyparsefinalise.cpp        the finalisation: defaults and cross-checks
//   legacyparsecomponentkeys.cpp   the component configuration keys of the input file
//   legacyparserows.h              what the handler families share: filing a record in
//                                  several lists, the refusal forms
//
// The controller's half lives in src/app: legacyprescan.* is the first pass over the
// words, inputfile.cpp finds, unlocks and reads the input file and calls this parser,
// inputfilecipher.* deciphers an enciphered one, legacyobjectsteps.cpp reads the report
// selection for the step order.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QTextStream;
class CSessionSettings;

namespace TarvoBinary {

class CLegacyCommandOptions;

class CLegacyOptions
{
public:
    CLegacyOptions();
    virtual ~CLegacyOptions();

    CLegacyOptions(const CLegacyOptions &) = delete;
    CLegacyOptions &operator=(const CLegacyOptions &) = delete;

    // ---- The object (legacyoptions.cpp) ----
    // Empties the vocabulary and the collected words; the arguments, the categories and
    // the parse state stay for the run.
    void clear();
    static QString normalizeWhitespace(QString line);
    static QString stripEnclosing(QString text, const QString &open, const QString &close);
    void resolveAlias(QString &name) const;
    // A location word as a folder: "." stands for PWD (empty when PWD is unset).
    static QString locationOfWord(const QString &location);
    // The upper-cased input-file key of an option, flag keys first; empty when none.
    QString inputFileKeyForOption(QString name) const;
    bool isInstallSetOption() const;
    // The word after "/", "-" or "--" is among the arguments, ignoring case.
    bool hasPrefixedArgument(const QString &word) const;
    // The name an error gives an option: its input-file key in input-file mode.
    QString optionNameForMessage(const QString &name) const;
    // The value of the first deploy record of that name (ignoring case); empty when none.
    QString deployOptionValue(const CLegacyCommandOptions *executor, const QString &name) const;

    // ---- Categories and engine options (legacyoptions.cpp) ----
    void buildOptionCategories();
    void applyEngineOption(const QString &name, const QString &value, CSessionSettings &settings);
    bool resolveUseLocationPath(const QString &fileName) const;

    // ---- Vocabulary (legacyparsevocabulary.cpp) ----
    void buildOptionTables();
    void buildOptionMaps();
    // Fills each of the two input-file key maps that is empty.
    void buildInputFileKeyMaps();

    // ---- The command-line walk and the dispatch (legacyparsedriver.cpp) ----
    int parseCommandLine(QStringList &args, CLegacyCommandOptions *executor, CSessionSettings *settings);
    bool handleVerboseOrHelp(const QString &name, CLegacyCommandOptions *executor, int index);
    void showHelp();
    bool dispatchFlagOption(QString name, QString next, CLegacyCommandOptions *executor, CSessionSettings *settings);
    bool dispatchValueOption(QString name, QString next, CLegacyCommandOptions *executor, CSessionSettings *settings);
    // A word in the colon form: false when it is none. Otherwise name is the lowered part
    // before the first ":" and value the option's value: the lowered second part for an
    // option of a fixed set of values, else the word as typed after its first ":". An
    // empty second part leaves value empty (error 130 for the caller). typed is the word
    // as given, lowered the word without its prefix and lower-cased.
    bool splitColonForm(const QString &typed, const QString &lowered, QString &name, QString &value) const;
    // A word as a message may name it: a secret after "=" or ":" is masked.
    QString wordForMessage(const QString &word) const;

    // ---- Finalisation (legacyparsefinalise.cpp) ----
    void finalize(CLegacyCommandOptions *executor, CSessionSettings *settings);

    // ---- The handler families (legacyparselocations.cpp, legacyparsetargets.cpp,
    //      legacyparsedeploy.cpp, legacyparsereports.cpp) ----
    void handleLocationOption(const QString &name, QString value, CLegacyCommandOptions *executor);
    void handleTargetOption(const QString &name, QString value, CLegacyCommandOptions *executor,
                            CSessionSettings *settings);
    void handleDeployOption(const QString &name, QString value, CLegacyCommandOptions *executor);
    void handleInstallSetOption(const QString &name, const QString &value, CLegacyCommandOptions *executor);
    void handleReportOption(const QString &name, CLegacyCommandOptions *executor);
    // A schedule value "MMddyyyy hh:mm" as local time; invalid when it does not read.
    static QDateTime readScheduleTime(const QString &value);

    // ---- The input file (legacyparseinputfile.cpp, legacyparsecomponentkeys.cpp) ----
    // Reads the file's lines into m_collectedArguments and component configuration
    // records; 0, or -1 after a malformed or refused section. Error 190 (-1) and error
    // 228 (-2) end the process here. The file is removed after a read that returns 0
    // when *deleteAfterRead is set.
    int parseInputFile(QIODevice *file, QTextStream *stream, bool *deleteAfterRead,
                       CLegacyCommandOptions *executor);
    // The option word of a key: "Yes" or "No" choose the flag keys, any other value the
    // value keys; a key the chosen map lacks is error 190. "/save_install_set" turns
    // "No" into "No_Default".
    QString optionForInputFileKey(const QString &key, QString &value);
    // The key as error 190 names it: up to its first blank or ":" (a line "pwd: secret"
    // shows its key alone), upper-cased, at most 64 characters and then "...", each
    // control character as "?".
    static QString keyForMessage(const QString &key);
    // A comma-separated value appended as one option word and value per item; false when
    // the value is no list (or one of the keys whose values pass whole).
    bool expandCommaList(const QString &key, const QString &value);
    // A top-level component configuration key filed as its record; false for any other
    // key. A value the key does not allow ends the process with -2.
    bool handleComponentConfigKey(const QString &key, const QString &value, CLegacyCommandOptions *executor);

    // ---- Members, in their fixed order ----
    // The legacy words under parse, as typed.
    QStringList m_arguments;
    QStringList m_flagOptions;
    QStringList m_valueOptions;
    // Value options whose value may be missing or begin with "/" or "-".
    QStringList m_uncheckedValueOptions;
    // The seven categories, made on the first buildOptionCategories.
    QStringList *mp_generalOptions;
    QStringList *mp_engineOptions;
    QStringList *mp_targetOptions;
    QStringList *mp_baselineOptions;
    QStringList *mp_deployOptions;
    QStringList *mp_componentOptions;
    QStringList *mp_reportOptions;
    // Input-file key to "/" and the option name.
    QMap<QString, QString> m_inputFileValueKeys;
    QMap<QString, QString> m_inputFileFlagKeys;
    QMap<QString, QString> m_aliases;
    QMap<QString, int> m_optionIds;
    // The words of an input-file run: the command-line words that are no input-file
    // option, and those the input file yields.
    QStringList m_collectedArguments;
    // Target-bound options met before any target.
    QStringList m_optionsBeforeTarget;
    // The words that are no legacy option, as a message may name them.
    QString m_invalidOptions;
    QString m_targetType;
    int m_argumentCount;
    bool m_locationGiven;
    bool m_targetGiven;
    // The option "express_install" was given (the executor's flag is the pre-scan's mode).
    bool m_expressInstall;
    bool m_bundleGiven;
    bool m_localTarget;
    bool m_softwareOnly;
    bool m_romOnly;
    bool m_noMgmt;
    bool m_mgmtOptionGiven;
    // The option "continue_on_error" was given (the executor's flag is the run's).
    bool m_continueOnError;
    bool m_onFailedDependency;
    bool m_vcenterHostGiven;
    bool m_vcenterUserGiven;
    bool m_vcenterPasswordGiven;
    bool m_userGiven;
    bool m_passwordGiven;
    bool m_currentCredentialGiven;
    bool m_deviceListLast;
    bool m_rebootListLast;
    bool m_dryrunOrSavedGiven;
    bool m_useVemraSavedGiven;
    bool m_stageOnlyGiven;
    bool m_saveInstallSetGiven;
    bool m_scheduleFromGiven;
    bool m_scheduleToGiven;
    bool m_installSetNameGiven;
    bool m_installSetDescriptionGiven;
    bool m_updateRecoverySetGiven;
    bool m_manageVemraRepositoryGiven;
    bool m_skipMissingCompsigGiven;
    bool m_invalidOptionSeen;
    // A key-file pair followed "use_sshkey".
    bool m_useSshKey;
    bool m_componentGiven;
    // The run reads an input file; messages then name options by their input-file key.
    bool m_inputFileMode;
    // The option just handled took the next word as its value; a handler that did not
    // clears it, and the walk sets it again.
    bool m_valueFromNextWord;
    bool m_vemraUserGiven;
    bool m_vemraPasswordGiven;
    bool m_useLocationSeen;
    // Which reports the legacy run produces: 0 none, 1 inventory, 2 firmware or
    // dependency, 3 installed, 4 combined.
    int m_reportSelection;
    // A switch password left the word after it unused: an error naming that word masks it.
    bool m_secretWordLeft;
    // The local date and time the schedule checks compare with.
    std::function<QDateTime()> m_localClock;

private:
    // Prints and logs a refusal with information 167 and ends the process with -1.
    [[noreturn]] static void refuse(const QString &message);
    // Reads the key-file pairs after the "use_sshkey" word at index; returns how many
    // words they took.
    int readKeyFilePairs(int index, CLegacyCommandOptions *executor);
    // The deploy options that may be given once, and the schedule.
    void handleInstallSetAndSchedule(const QString &name, int number, const QString &value,
                                     CLegacyCommandOptions *executor);
};

}  // namespace TarvoBinary
