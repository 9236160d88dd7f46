// The report switches and the report selection of the run; the component and stage-only
// options.

#include "legacy/legacyoptions.h"

#include <algorithm>

#include "legacy/legacyparserows.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

using E = CLegacyCommandOptions;

// A report switch sets the selection unless it already is one of the kept ones.
struct CReportRow
{
    // The option's index in k_numberedOptions: "report" is at 90.
    int number;
    const char *record;
    int selection;
    std::initializer_list<int> kept;
};

// Selection 3 survives any later switch, and 1 gives way to each of the others. After report (2),
// inventory_report changes nothing because 2 is among its kept values; in the other order 1
// becomes 2. Between 2 and 4 the later switch wins.
const CReportRow k_reportRows[] = {
    {90, "report", 2, {3}},
    {91, "inventory_report", 1, {2, 3}},
    {92, "firmware_report", 2, {3}},
    {93, "dependency_report", 2, {3}},
    {94, "combined_report", 4, {3}},
    {95, "installed_report", 3, {}},
};

const int k_component = 88;
const int k_stageOnly = 89;

const char *const k_packageTypes[] = {"exe", "zip", "vqexe", "rpm", "fwpkg"};

} // namespace

void CLegacyOptions::handleReportOption(const QString &name, CLegacyCommandOptions *executor)
{
    const int number = m_optionIds.value(name, -1);
    for (const CReportRow &row : k_reportRows) {
        if (row.number != number)
            continue;
        // The record is filed even when the selection below stays as it was.
        fileRecord(executor, {&E::m_reportOptions}, QString::fromLatin1(row.record), QString());
        if (std::find(row.kept.begin(), row.kept.end(), m_reportSelection) == row.kept.end())
            m_reportSelection = row.selection;
        return;
    }
}

void CLegacyOptions::handleInstallSetOption(const QString &name, const QString &value,
                                            CLegacyCommandOptions *executor)
{
    const int number = m_optionIds.value(name, -1);
    if (number == k_component) {
        m_componentGiven = true;
        bool packaged = false;
        // The ending is compared without a dot and in any case, so "CP012.EXE" passes and
        // "cp012.txt" does not.
        for (const char *type : k_packageTypes)
            packaged = packaged || value.endsWith(QLatin1String(type), Qt::CaseInsensitive);
        if (!resolveUseLocationPath(value) || !packaged)
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_127), {optionNameForMessage(name)}));
        fileRecord(executor, {&E::m_componentOptions}, QStringLiteral("component"), value);
    } else if (number == k_stageOnly) {
        if (!hasPrefixedArgument(QStringLiteral("save_install_set")))
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_243), {QStringLiteral("save_install_set")}));
        // The value may be left out. If the word taken as the value is "/silent", "true" is filed
        // instead, and clearing m_valueFromNextWord leaves "/silent" to be read as an argument of
        // its own.
        const bool trueFalse = isTrueOrFalse(value);
        fileRecord(executor, {&E::m_componentOptions}, QStringLiteral("stage_only"),
                   trueFalse ? value : QStringLiteral("true"));
        if (!trueFalse)
            m_valueFromNextWord = false;
        // refuseLegacy ends the process with status -2, so m_stageOnlyGiven is set only when
        // use_vemra_saved is absent.
        if (hasPrefixedArgument(QStringLiteral("use_vemra_saved")))
            refuseLegacy(fillPlaceholders(CGlobal::g_strings.getError(ERR_255), {QStringLiteral("stage_only")}), -2,
                         true);
        m_stageOnlyGiven = true;
    }
}

} // namespace TarvoBinary
