#pragma once
// The legacy option parser: the "/" switch syntax and the input file. Only the state
// the controller touches exists so far; the vocabulary and the parse come later.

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
