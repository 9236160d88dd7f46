// The parser operations that the controller's legacy parse calls. The legacy vocabulary
// and its parse are not part of this version: the input file and the switches are
// refused plainly instead of being half read.

#include "legacy/legacyoptions.h"

#include "datamodel/tarvobinexception.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const char *const k_notAvailable =
    "Error: the legacy command syntax (\"/s\", input files, legacy reports, express install) is not "
    "available in this version yet.";

} // namespace

// Nothing to fill before the vocabulary exists; the parse below refuses every word.
void CLegacyOptions::buildOptionTables()
{
}

void CLegacyOptions::buildOptionCategories()
{
}

int CLegacyOptions::parseInputFile(QIODevice *file, QTextStream *stream, bool *deleteAfterRead,
                                   CLegacyCommandOptions *executor)
{
    Q_UNUSED(file);
    Q_UNUSED(stream);
    Q_UNUSED(deleteAfterRead);
    Q_UNUSED(executor);
    const QString message = QString::fromLatin1(k_notAvailable);
    TARVO_SAY(2, message);
    return -1;
}

int CLegacyOptions::parseCommandLine(QStringList &args, CLegacyCommandOptions *executor, CSessionSettings *settings)
{
    Q_UNUSED(args);
    Q_UNUSED(executor);
    Q_UNUSED(settings);
    const QString message = QString::fromLatin1(k_notAvailable);
    TARVO_SAY(2, message);
    throw CTarvoBinException(-1, message);
}

} // namespace TarvoBinary
