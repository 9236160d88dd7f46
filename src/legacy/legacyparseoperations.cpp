// What the parser refuses before its handler families and the input file exist: each
// option of those categories ends the run plainly, naming the option, so that nothing
// looks parsed that is not.

#include "legacy/legacyoptions.h"

#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const char *const k_inputFileRefused =
    "Error: the legacy command syntax (\"/s\", input files, legacy reports, express install) is not "
    "available in this version yet.";

[[noreturn]] void refuseOption(const QString &name)
{
    TARVO_SAY(2, QStringLiteral("Error: the legacy option ") + name
                     + QStringLiteral(" is not available in this version yet."));
    CGlobal::exitProcess(-1);
}

} // namespace

void CLegacyOptions::handleLocationOption(const QString &name, const QString &, CLegacyCommandOptions *)
{
    refuseOption(name);
}

void CLegacyOptions::handleTargetOption(const QString &name, const QString &, CLegacyCommandOptions *,
                                        CSessionSettings *)
{
    refuseOption(name);
}

void CLegacyOptions::handleDeployOption(const QString &name, const QString &, CLegacyCommandOptions *)
{
    refuseOption(name);
}

void CLegacyOptions::handleInstallSetOption(const QString &name, const QString &, CLegacyCommandOptions *)
{
    refuseOption(name);
}

void CLegacyOptions::handleReportOption(const QString &name, CLegacyCommandOptions *)
{
    refuseOption(name);
}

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
