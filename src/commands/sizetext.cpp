#include "commands/sizetext.h"

#include "messages/textfill.h"

namespace TarvoBinary {

const CSizeUnits k_repositorySizeUnits = {{"%1 Bytes", "%1 kB", "%1 MB", "%1 GB", nullptr}};
const CSizeUnits k_installSetSizeUnits = {{"%1 Bytes", "%1 KB", "%1.00 MB", "%1.000 GB", nullptr}};
const CSizeUnits k_baselineInstallSetSizeUnits = {{"%1 Bytes", "%1.00 KB", "%1.000 MB", "%1.000 GB", nullptr}};
const CSizeUnits k_memorySizeUnits = {{"%1 KB", "%1.00 MB", "%1.000 GB", nullptr, nullptr}};

namespace {

const qint64 k_step = 1024;

} // namespace

QString sizeText(qint64 count, const CSizeUnits &units)
{
    int unit = 0;
    // Only positive counts above a step go on, so the rounding never meets a sign.
    while (count >= k_step && units.steps[unit + 1]) {
        count = count / k_step + (count % k_step >= k_step / 2 ? 1 : 0);
        ++unit;
    }
    return fillPlaceholders(QString::fromLatin1(units.steps[unit]), {QString::number(count)});
}

} // namespace TarvoBinary
