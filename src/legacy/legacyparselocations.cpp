// The location and bundle options: the baseline folder, a configuration folder to import,
// the bundle, the bundle switches and the network-share credentials.

#include "legacy/legacyoptions.h"

#include <QDir>

#include "legacy/legacyparserows.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

using E = CLegacyCommandOptions;

// The options that only file: the record name (nullptr: the option's own), whether it
// carries the value, and its lists in order.
struct CLocationRow
{
    int number;
    const char *record;
    // When false, the record is filed with an empty value, whatever value came with the option.
    bool typed;
    std::initializer_list<CRecordListMember> lists;
};

const CLocationRow k_plainRows[] = {
    {17, "allow_update_to_bundle", false, {&E::m_targetOptions, &E::m_deployOptions}},
    {18, "allow_non_bundle_components", false, {&E::m_targetOptions, &E::m_deployOptions}},
    {20, "unc_username", true, {&E::m_baselineOptions}},
    {21, "unc_password", true, {&E::m_baselineOptions}},
};

// These three need checks of their own. Their numbers must match m_optionIds and stay out of
// k_plainRows, as the row loop does not return and a shared number would be filed twice.
const int k_useLocation = 15;
const int k_importConfiguration = 16;
const int k_bundle = 19;

// These texts are no catalogue texts.
const char *const k_expressEmpty = "Error: No bundle or component found from the specified location.";
const char *const k_expressInvalid = "Error: Invalid directory path provided with use_location.";
const char *const k_networkShare = "Adding a Baseline using the UNC Format is not supported on Linux";

// A leading dash is read as the next option standing where the value should be.
bool startsBadly(const QString &value)
{
    return value.isEmpty() || value.startsWith(QLatin1Char('-'));
}

} // namespace

void CLegacyOptions::handleLocationOption(const QString &name, QString value, CLegacyCommandOptions *executor)
{
    // An unknown name gives -1, which matches no row and no branch, so nothing is filed.
    const int number = m_optionIds.value(name, -1);
    for (const CLocationRow &row : k_plainRows) {
        if (row.number == number)
            fileRecord(executor, row.lists, QString::fromLatin1(row.record), row.typed ? value : QString());
    }
    const QString shownName = optionNameForMessage(name);

    if (number == k_useLocation) {
        // This comes before the value is looked at: it relies on the location flags already set in
        // the executor, and an empty location wins over a missing one in the choice of text.
        if (executor && executor->m_expressInstall && (executor->m_locationEmpty || !executor->m_locationExists)) {
            // Printed, not logged; the pointer to the help follows as usual.
            CGlobal::printToConsole(
                QString::fromLatin1(executor->m_locationEmpty ? k_expressEmpty : k_expressInvalid) + QLatin1Char('\n'));
            TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_167));
            CGlobal::exitProcess(-1);
        }
        if (m_useVemraSavedGiven)
            refuseLegacy(CGlobal::g_strings.getError(ERR_275), -2, true);
        m_useLocationSeen = true;
        if (startsBadly(value))
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_123), {shownName}));
        value = locationOfWord(value);
        // Tells finalize not to file its default location as well.
        m_locationGiven = true;
        fileRecord(executor,
                   {&E::m_baselineOptions, &E::m_targetOptions, &E::m_reportOptions, &E::m_groupOptions},
                   QStringLiteral("use_location"), value);
        if (m_expressInstall)
            fileRecord(executor, {&E::m_targetOptions}, QStringLiteral("express_install"), QStringLiteral("true"));
        // parseInputFile sets this flag when the sourcepath value starts with a backslash, as in
        // \\server\share; the run ends here even though the records are already filed.
        if (executor && executor->m_networkLocation) {
            CGlobal::printToConsole(QString::fromLatin1(k_networkShare) + QLatin1Char('\n'));
            CGlobal::exitProcess(-1);
        }
    } else if (number == k_importConfiguration) {
        // An empty value has to be refused here: QDir takes an empty path as the current
        // directory, so the existence test below would pass.
        if (startsBadly(value))
            refuseLegacy(fillPlaceholders(CGlobal::g_strings.getError(ERR_123), {shownName}), -1, false);
        const bool exists = QDir(value).exists();
        if (executor)
            executor->m_configFolderExists = exists;
        if (!exists)
            refuseLegacy(fillPlaceholders(CGlobal::g_strings.getError(ERR_123), {shownName}), -1, false);
        fileRecord(executor, {&E::m_baselineOptions}, QStringLiteral("configFolderPath"), value);
    } else if (number == k_bundle) {
        m_bundleGiven = true;
        // The ending is tested first, in any letter case, so bundle.XML goes on to the path check
        // while a value with another ending never reaches it.
        if (!value.endsWith(QLatin1String("xml"), Qt::CaseInsensitive) || !resolveUseLocationPath(value))
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_125), {shownName}));
        fileRecord(executor, {&E::m_targetOptions, &E::m_groupOptions}, QStringLiteral("bundle"), value);
    }
}

} // namespace TarvoBinary
