#pragma once
// The legacy option parser: the "/" switch syntax and the input file, read into the
// executor's record lists and the settings record. Only the state the controller touches
// exists so far; the vocabulary and the parse come later.
//
// Layout of the parser in src/legacy; a listing groups it under "legacyparse":
//   legacyoptions.{h,cpp}          this object, its state and its clearing, the option
//                                  categories and the engine options
//   legacyparsevocabulary.cpp      the vocabulary as const arrays (names, aliases, numbered
//                                  options, input-file keys), beside a test of its rules
//   legacyparsedriver.cpp          the command-line walk and the option dispatch; category
//                                  routing is a table
//   legacyparseinputfile.cpp       the input file: its reader, its keys, key lookup and
//                                  value lists
//   legacyparsedeploy.cpp          the deploy, install-set and schedule options
//   legacyparsetargets.cpp         the target and credential options
//   legacyparselocations.cpp       the location and bundle options
//   legacyparsereports.cpp         the report, component and stage-only options
//   legacyparsefinalise.cpp        the finalisation: defaults and cross-checks
//   legacyparsecomponentkeys.cpp   the component configuration keys of the input file
//   legacyparseoperations.cpp      what the controller calls before the driver and the
//                                  input file exist; it goes when they land
//
// The controller's half lives in src/app: legacyprescan.* is the first pass over the
// words, inputfile.cpp finds, unlocks and reads the input file and calls this parser,
// inputfilecipher.* deciphers an enciphered one, legacyobjectsteps.cpp reads the report
// selection for the step order.

#include <QString>
#include <QStringList>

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

    // The legacy words under parse.
    QStringList m_arguments;
    // The run reads an input file; messages then name options by their input-file key.
    bool m_inputFileMode;
    // Which reports the legacy run produces: 0 none, 1 inventory, 2 firmware or
    // dependency, 3 installed, 4 combined.
    int m_reportSelection;

    // ---- What the controller's legacy parse calls (src/legacy/legacyparseoperations.cpp) ----
    // The words of an input-file run: the command-line words that are no input-file
    // option, and those the input file yields.
    QStringList m_collectedArguments;
    void buildOptionTables();
    void buildOptionCategories();
    int parseInputFile(QIODevice *file, QTextStream *stream, bool *deleteAfterRead,
                       CLegacyCommandOptions *executor);
    int parseCommandLine(QStringList &args, CLegacyCommandOptions *executor, CSessionSettings *settings);
};

}  // namespace TarvoBinary
