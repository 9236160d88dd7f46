// The executor's setters and queries over its record lists, for the parser and the
// controller.

#include "legacy/legacycommandoptions.h"

#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

// Stores the run's switches and answers questions about the option records by scanning their lists
// from the front. The setters overwrite single members, while addIgnoredErrors translates a word
// through a fixed table and appends its code. hasTarget, hasGroup and hasStageOnly share one exact
// name search, each over a different list.
struct CIgnoredErrorRow
{
    const char *value;
    int code;
};

// The first row matching the value (ignoring case) gives the engine code.
const CIgnoredErrorRow k_ignoredErrors[] = {
    {"BADPASSWORD", 5006},
    {"SERVERNOTFOUND", 5005},
    {"ALL", 1},
    {"DRAVINSTALLFAILURE", 45},
    {"DRAVSIGNFAILURE", 46},
    {"VEMRACACENABLED", 48},
    {"VEMRAHIGHSECURITYMODE", 49},
};

} // namespace

bool holdsRecordNamed(const CLegacyRecordList &records, const QString &name)
{
    for (const CLegacyOptionRecord &record : records) {
        if (record.name == name)
            return true;
    }
    return false;
}

// Removes at most one record, whatever its name. Returning right after removeAt keeps the index
// from running on over the shifted list.
void removeFirstWithValue(CLegacyRecordList &records, const QString &value)
{
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).value == value) {
            records.removeAt(i);
            return;
        }
    }
}

void CLegacyCommandOptions::setInstanceFlag(bool value)
{
    m_otherInstanceRunning = value;
}

void CLegacyCommandOptions::setVerbose(bool value)
{
    m_verbose = value;
}

void CLegacyCommandOptions::setIgnoreWarnings(bool value)
{
    m_ignoreWarnings = value;
}

void CLegacyCommandOptions::setContinueOnError(bool value)
{
    m_continueOnError = value;
}

// A word outside the table adds nothing; a word given twice adds its code twice. For example,
// badpassword appends 5006.
void CLegacyCommandOptions::addIgnoredErrors(const QString &value)
{
    for (const CIgnoredErrorRow &row : k_ignoredErrors) {
        if (value.compare(QLatin1String(row.value), Qt::CaseInsensitive) == 0) {
            m_ignoredErrors.append(row.code);
            return;
        }
    }
}

void CLegacyCommandOptions::setConnectionInfo(const CSessionSettings &settings)
{
    m_host = settings.host;
    m_sslPort = settings.sslPort;
}

bool CLegacyCommandOptions::hasTarget() const
{
    return holdsRecordNamed(m_targetOptions, QStringLiteral("target"));
}

bool CLegacyCommandOptions::hasGroup() const
{
    return holdsRecordNamed(m_groupOptions, QStringLiteral("group"));
}

// Without a stage_only record the caller's value stays, so it has to be initialised beforehand.
void CLegacyCommandOptions::hasStageOnly(bool &stageOnly) const
{
    if (holdsRecordNamed(m_componentOptions, QStringLiteral("stage_only")))
        stageOnly = true;
}

// Keeps record order and duplicates, and ignores case in the name, unlike holdsRecordNamed.
QStringList CLegacyCommandOptions::targetValues(const QString &name) const
{
    QStringList values;
    for (const CLegacyOptionRecord &record : m_targetOptions) {
        if (record.name.compare(name, Qt::CaseInsensitive) == 0)
            values.append(record.value);
    }
    return values;
}

} // namespace TarvoBinary
