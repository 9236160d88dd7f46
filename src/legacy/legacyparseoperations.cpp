// What the parser refuses before the input file exists: it ends the run plainly, so that
// nothing looks parsed that is not.

#include "legacy/legacyoptions.h"

#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const char *const k_inputFileRefused =
    "Error: the legacy command syntax (\"/s\", input files, legacy reports, express install) is not "
    "available in this version yet.";

} // namespace

int CLegacyOptions::parseInputFile(QIODevice *file, QTextStream *stream, bool *deleteAfterRead,
                                   CLegacyCommandOptions *executor)
{
    Q_UNUSED(file);
    Q_UNUSED(stream);
    Q_UNUSED(deleteAfterRead);
    Q_UNUSED(executor);
    TARVO_SAY(2, QString::fromLatin1(k_inputFileRefused));
    return -1;
}

} // namespace TarvoBinary
