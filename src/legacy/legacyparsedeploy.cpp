// The deploy options: force scope, reboots, management, error and dependency handling,
// device lists, activation and encryption; and the install-set and schedule options,
// each of which may be given once.

#include "legacy/legacyoptions.h"

#include <QRegularExpression>

#include "legacy/legacyparserows.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

using E = CLegacyCommandOptions;
using P = CLegacyOptions;

// The check a row makes before it files.
enum class CCheck {
    None, RomOnly, SoftwareOnly, Wmi, RebootDelay, DeviceList, RebootList, ActivationOrder, EncryptionKey,
};

// One row describes one option number: the check to run, the record to file, the lists that get it
// and the state it leaves behind. In the two text fields nullptr and "" differ: a filed text of ""
// files an empty value, while nullptr files what was typed.
struct CDeployRow
{
    int number;
    // nullptr: the option word.
    const char *record;
    // nullptr: the value as typed.
    const char *filed;
    // The record goes into each list named here; numbers 58 and 59 are filed for the deployment
    // and for the target.
    std::initializer_list<CRecordListMember> lists;
    // The parser flag set once the record is filed, or nullptr when the option leaves none.
    bool CLegacyOptions::*flag;
    // When set, the option's name is also noted in m_optionsBeforeTarget if no target has been
    // given yet.
    bool beforeTarget;
    CCheck check;
};

// Numbers 60, 61, 72 to 80, 98 and 99 have no row, because they need more than one check and one
// record; the code after the row loop handles them. A number must stand here once only, since the
// first matching row ends the search.
const CDeployRow k_deployRows[] = {
    {49, "force:all", "", {&E::m_deployOptions}, nullptr, false, CCheck::None},
    {50, nullptr, "", {&E::m_deployOptions}, &P::m_romOnly, false, CCheck::RomOnly},
    {52, nullptr, "", {&E::m_deployOptions}, &P::m_romOnly, false, CCheck::RomOnly},
    {51, nullptr, "", {&E::m_deployOptions}, &P::m_softwareOnly, false, CCheck::SoftwareOnly},
    {53, nullptr, "", {&E::m_deployOptions}, &P::m_softwareOnly, false, CCheck::SoftwareOnly},
    {54, "no_mgmt", "true", {&E::m_deployOptions}, &P::m_noMgmt, false, CCheck::None},
    {55, "snmp", "true", {&E::m_deployOptions}, &P::m_mgmtOptionGiven, false, CCheck::None},
    {56, "wbem", "true", {&E::m_deployOptions}, &P::m_mgmtOptionGiven, false, CCheck::Wmi},
    {57, "velm", "true", {&E::m_deployOptions}, &P::m_mgmtOptionGiven, false, CCheck::None},
    {58, nullptr, "true", {&E::m_deployOptions, &E::m_targetOptions}, nullptr, false, CCheck::None},
    {59, nullptr, "true", {&E::m_deployOptions, &E::m_targetOptions}, nullptr, false, CCheck::None},
    {62, "reboot", "ifneeded", {&E::m_deployOptions}, nullptr, false, CCheck::None},
    {63, "reboot_delay", nullptr, {&E::m_deployOptions}, nullptr, false, CCheck::RebootDelay},
    {64, "reboot_always", "always", {&E::m_deployOptions}, nullptr, false, CCheck::None},
    {65, "device_list", nullptr, {&E::m_deployOptions}, &P::m_deviceListLast, false, CCheck::DeviceList},
    {66, "reboot_list", nullptr, {&E::m_deployOptions}, &P::m_rebootListLast, false, CCheck::RebootList},
    {67, nullptr, nullptr, {&E::m_deployOptions}, nullptr, true, CCheck::ActivationOrder},
    {68, nullptr, nullptr, {&E::m_deployOptions}, nullptr, true, CCheck::ActivationOrder},
    {69, nullptr, nullptr, {&E::m_deployOptions}, nullptr, true, CCheck::None},
    {70, nullptr, nullptr, {&E::m_deployOptions}, nullptr, true, CCheck::None},
    {71, "encryption_key", nullptr, {&E::m_deployOptions}, nullptr, true, CCheck::EncryptionKey},
    {81, nullptr, nullptr, {&E::m_deployOptions}, nullptr, false, CCheck::None},
    {87, nullptr, nullptr, {&E::m_deployOptions}, nullptr, false, CCheck::None},
    {82, nullptr, "", {&E::m_deployOptions}, nullptr, false, CCheck::None},
    {83, nullptr, "", {&E::m_deployOptions}, nullptr, false, CCheck::None},
    {84, nullptr, "", {&E::m_deployOptions}, nullptr, false, CCheck::None},
    {85, nullptr, "", {&E::m_deployOptions}, nullptr, false, CCheck::None},
    {86, nullptr, "", {&E::m_deployOptions}, nullptr, false, CCheck::None},
    {100, "exclude_plax_fw", "true", {&E::m_deployOptions}, nullptr, false, CCheck::None},
};

// The options that may be given once; a repeat is error 256 (254 for "dryrun").
enum class CFiledAs { Empty, Typed, TrueFalse, Nothing };

// One row per option that needs little more than a guard against repetition. The flag is both that
// guard and the mark that the option was given.
struct CInstallSetRow
{
    int number;
    const char *record;
    // Typed files the value itself, Empty files an empty one, and TrueFalse files a true or false
    // value as typed but "true" when no such word follows.
    CFiledAs filed;
    bool CLegacyOptions::*flag;
    // The value goes through CGlobal::validateName before it is filed.
    bool nameChecked;
};

const CInstallSetRow k_installSetRows[] = {
    {74, "save_install_set", CFiledAs::TrueFalse, &P::m_saveInstallSetGiven, false},
    {75, "install_set_name", CFiledAs::Typed, &P::m_installSetNameGiven, true},
    {76, "install_set_description", CFiledAs::Typed, &P::m_installSetDescriptionGiven, true},
    {77, "update_existing_recoveryset", CFiledAs::TrueFalse, &P::m_updateRecoverySetGiven, false},
    {79, "skip_missing_compsig", CFiledAs::Empty, &P::m_skipMissingCompsigGiven, false},
    {80, "manually_manage_Vemra_repository", CFiledAs::TrueFalse, &P::m_manageVemraRepositoryGiven, false},
};

// Both ends belong to the range: 58 and 59 each switch on the executor's ignoring of warnings.
const int k_ignoreWarningsFirst = 58;
const int k_ignoreWarningsLast = 59;
const int k_continueOnError = 60;
const int k_onFailedDependency = 61;
const int k_dryrun = 72;
const int k_useVemraSaved = 73;
const int k_saveInstallSet = 74;
const int k_clearUpdateList = 78;
const int k_scheduleFrom = 98;
const int k_scheduleTo = 99;

// Matched without regard to case. FAILEDDEPENDENCIES is accepted here like the others but takes
// its own path in handleDeployOption.
const char *const k_continueOnErrorWords[] = {
    "BADPASSWORD", "SERVERNOTFOUND", "FAILEDDEPENDENCIES", "DRAVSIGNFAILURE", "DRAVINSTALLFAILURE",
    "VEMRACACENABLED", "VEMRAHIGHSECURITYMODE", "ALL",
};
const char *const k_dependencyWords[] = {"force", "omithost", "omitcomponent"};
const char *const k_activationOrders[] = {"SERIAL", "PARALLEL", "ODDEVEN", "MANUAL"};
const char *const k_failedDependencies = "FAILEDDEPENDENCIES";
const char *const k_wmiNotice =
    "Ignoring the parameter %1, as it is not applicable for Linux, VMware and Kestrix Operating Systems.";

// The schedule starts this many seconds after now at the earliest.
const qint64 k_scheduleLead = 1740;

template <size_t N>
bool isOneOf(const QString &value, const char *const (&words)[N])
{
    for (const char *word : words) {
        if (value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Ends the process with -2, where refuse ends it with -1; a caller that tells the two statuses
// apart depends on the right one being used.
[[noreturn]] void refuseSchedule(ErrorNumber error, const QStringList &arguments = {})
{
    refuseLegacy(fillPlaceholders(CGlobal::g_strings.getError(error), arguments), -2, true);
}

} // namespace

// The pattern fixes the digit counts and fromString then checks the calendar: "12312025 23:45" is
// 31 December 2025, while "13012025 10:00" has the right shape but no month 13 and comes back
// invalid.
QDateTime CLegacyOptions::readScheduleTime(const QString &value)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{8} \\d{2}:\\d{2}$"));
    if (!shape.match(value).hasMatch())
        return QDateTime();
    QDateTime time = QDateTime::fromString(value, QStringLiteral("MMddyyyy HH:mm"));
    // This keeps the date and clock reading and only marks them as local time, so nothing is
    // shifted.
    time.setTimeSpec(Qt::LocalTime);
    return time;
}

// The table is searched first; options without a row fall through to the code below it. Checks
// come before filing, so a refused value leaves no record.
void CLegacyOptions::handleDeployOption(const QString &name, QString value, CLegacyCommandOptions *executor)
{
    // A name without a number gives -1, which no row and no later branch matches, so nothing is
    // filed for it.
    const int number = m_optionIds.value(name, -1);
    for (const CDeployRow &row : k_deployRows) {
        if (row.number != number)
            continue;
        switch (row.check) {
        case CCheck::None:
        case CCheck::RomOnly:
        case CCheck::SoftwareOnly:
            break;
        case CCheck::Wmi:
            // This is a notice, not a refusal: the record is still filed below.
            TARVO_SAY(0, fillPlaceholders(QString::fromLatin1(k_wmiNotice), {name}));
            break;
        case CCheck::RebootDelay: {
            // toInt gives 0 for text that is no number, so "abc" is refused by the lower bound.
            // Both 15 and 3600 are accepted.
            const int seconds = value.toInt();
            if (seconds < 15 || seconds > 3600)
                refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_139), {optionNameForMessage(name)}));
            break;
        }
        case CCheck::DeviceList:
        case CCheck::RebootList: {
            // Only the start of the value is looked at, so "plax0" passes as well as "plax". A
            // "blade" value is accepted for the device list but not for the reboot list.
            const bool plax = value.startsWith(QLatin1String("plax"), Qt::CaseInsensitive);
            const bool blade = value.startsWith(QLatin1String("blade"), Qt::CaseInsensitive);
            if (!(plax || (blade && row.check == CCheck::DeviceList)))
                refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_145), {optionNameForMessage(name)}));
            // The two flags tell which list came last.
            m_deviceListLast = row.check == CCheck::DeviceList;
            m_rebootListLast = row.check == CCheck::RebootList;
            break;
        }
        case CCheck::ActivationOrder:
            // The case is ignored for the check, but the value is filed as typed, so "serial"
            // reaches the record in lower case.
            if (!isOneOf(value, k_activationOrders))
                refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_148), {optionNameForMessage(name)}));
            break;
        case CCheck::EncryptionKey:
            // Eight characters is the shortest key accepted. The message is given no argument, so
            // the key itself is not printed.
            if (value.size() < 8)
                refuse(CGlobal::g_strings.getError(ERR_218));
            break;
        }
        // Fills in the two nullptr defaults of the row: the option word for the record name and
        // the typed value for the filed text.
        fileRecord(executor, row.lists, row.record ? QString::fromLatin1(row.record) : name,
                   row.filed ? QString::fromLatin1(row.filed) : value);
        // The flag is set before the scope checks below. Each of those looks for the flag of the
        // opposite scope, so whichever of the two options comes second is the one that ends the
        // run.
        if (row.flag)
            this->*(row.flag) = true;
        // The scope given first is named first.
        if (row.check == CCheck::RomOnly && m_softwareOnly)
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_163),
                                    {QStringLiteral("force:software or softwareonly"), QStringLiteral("force:rom or romonly")}));
        if (row.check == CCheck::SoftwareOnly && m_romOnly)
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_163),
                                    {QStringLiteral("force:rom or romonly"), QStringLiteral("force:software or softwareonly")}));
        // The option's own name is noted here, not the record name, which can differ from it.
        if (row.beforeTarget && !m_targetGiven)
            m_optionsBeforeTarget.append(name);
        if (executor && number >= k_ignoreWarningsFirst && number <= k_ignoreWarningsLast)
            executor->setIgnoreWarnings(true);
        return;
    }

    // The executor's express mode replaces the values filed below; without an executor it counts
    // as off.
    const bool express = executor && executor->m_expressInstall;
    if (number == k_continueOnError) {
        const QString upper = value.toUpper();
        if (!isOneOf(upper, k_continueOnErrorWords))
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_131),
                                    {value, name, QStringLiteral("IGNOREERRORS")}));
        // Any other word, such as "BADPASSWORD", makes the executor continue on error and ignore
        // that error. FAILEDDEPENDENCIES does neither: it stands for a choice about dependencies
        // and is turned into "on_failed_dependency" instead.
        if (upper != QLatin1String(k_failedDependencies)) {
            if (executor) {
                executor->setContinueOnError(true);
                executor->addIgnoredErrors(value);
            }
        } else if (!express) {
            // All the arguments are searched, so an "on_failed_dependency" further along the line
            // counts as well. The colon form is one word, such as "/on_failed_dependency:force",
            // and has to be looked up once for each allowed value.
            bool dependencyGiven = hasPrefixedArgument(QStringLiteral("on_failed_dependency"));
            for (const char *word : k_dependencyWords)
                dependencyGiven = dependencyGiven
                                  || hasPrefixedArgument(QStringLiteral("on_failed_dependency:") + QLatin1String(word));
            // The default "omithost" is filed only when the user made no choice, so that it does
            // not stand beside the user's own record.
            if (!dependencyGiven) {
                m_onFailedDependency = true;
                fileRecord(executor, {&E::m_deployOptions}, QStringLiteral("on_failed_dependency"),
                           QStringLiteral("omithost"));
            }
        }
        // This record goes to the component options, unlike its neighbours. In express mode it
        // names FAILEDDEPENDENCIES whichever word was typed.
        fileRecord(executor, {&E::m_componentOptions}, QStringLiteral("continue_on_error"),
                   express ? QString::fromLatin1(k_failedDependencies) : value);
        m_continueOnError = true;
    } else if (number == k_onFailedDependency) {
        // The typed value must be an allowed word even in express mode, where OMIT_COMPONENT is
        // filed in its place.
        if (!isOneOf(value, k_dependencyWords))
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_133), {optionNameForMessage(name)}));
        m_onFailedDependency = true;
        fileRecord(executor, {&E::m_deployOptions}, QStringLiteral("on_failed_dependency"),
                   express ? QStringLiteral("OMIT_COMPONENT") : value);
    } else {
        handleInstallSetAndSchedule(name, number, value, executor);
    }
}

// Every refusal in here ends the process, so the steps after a check can count on it having
// passed.
void CLegacyOptions::handleInstallSetAndSchedule(const QString &name, int number, const QString &value,
                                                 CLegacyCommandOptions *executor)
{
    const QString shownName = optionNameForMessage(name);
    for (const CInstallSetRow &row : k_installSetRows) {
        if (row.number != number)
            continue;
        // The flag is tested before it is set; the other way round, the first use would already be
        // refused as a repeat.
        if (this->*(row.flag))
            refuseSchedule(ERR_256, {shownName});
        this->*(row.flag) = true;
        QString filed;
        if (row.filed == CFiledAs::Typed) {
            filed = value;
        } else if (row.filed == CFiledAs::TrueFalse) {
            if (isTrueOrFalse(value)) {
                filed = value;
            } else if (number == k_saveInstallSet && m_inputFileMode && value == QLatin1String("No_Default")) {
                filed = QStringLiteral("false");
                m_valueFromNextWord = true;
            } else {
                // The word after the option is no value of it: the walk reads it as an argument.
                filed = QStringLiteral("true");
                m_valueFromNextWord = false;
            }
        }
        if (row.nameChecked)
            CGlobal::validateName(value, name);
        fileRecord(executor, {&E::m_deployOptions}, QString::fromLatin1(row.record), filed);
        return;
    }

    if (number == k_dryrun) {
        // "dryrun" and "use_vemra_saved" share this flag, so the two exclude each other in either
        // order with the same error 254 that a second "dryrun" gets.
        if (m_dryrunOrSavedGiven)
            refuseSchedule(ERR_254);
        m_dryrunOrSavedGiven = true;
        fileRecord(executor, {&E::m_deployOptions}, QStringLiteral("dryrun"), QString());
    } else if (number == k_useVemraSaved) {
        // The option's own flag is tested before the shared one; otherwise a repeat would be
        // reported as a clash with "dryrun" (254) and not as a repeat (256).
        if (m_useVemraSavedGiven)
            refuseSchedule(ERR_256, {QStringLiteral("use_vemra_saved")});
        m_useVemraSavedGiven = true;
        if (m_useLocationSeen)
            refuseSchedule(ERR_275);
        if (m_dryrunOrSavedGiven)
            refuseSchedule(ERR_254);
        m_dryrunOrSavedGiven = true;
        // The message names the location option the way the user wrote it: "sourcepath" in an
        // input file, "use_location" on the command line.
        if (isInstallSetOption())
            refuseSchedule(ERR_246, {QStringLiteral("save_install_set"),
                                     m_inputFileMode ? QStringLiteral("sourcepath") : QStringLiteral("use_location")});
        fileRecord(executor, {&E::m_componentOptions}, QStringLiteral("use_vemra_saved"), value);
    } else if (number == k_clearUpdateList) {
        // This option is refused with error 50 wherever it appears.
        refuseSchedule(ERR_50, {QStringLiteral("clear_vemra_update_list")});
    } else if (number == k_scheduleFrom) {
        if (m_scheduleFromGiven)
            refuseSchedule(ERR_256, {shownName});
        // This check and the next search all the arguments, so the result does not depend on where
        // the other options stand.
        if (hasPrefixedArgument(QStringLiteral("stage_only")))
            refuseSchedule(ERR_271);
        // A start time needs one of these two options; either is enough.
        if (!hasPrefixedArgument(QStringLiteral("save_install_set"))
            && !hasPrefixedArgument(QStringLiteral("use_vemra_saved")))
            refuseSchedule(ERR_272);
        const QDateTime from = readScheduleTime(value);
        if (!from.isValid())
            refuseSchedule(ERR_265);
        // The time comes from the replaceable clock, so the checks can run against a set time.
        const QDateTime now = m_localClock();
        if (!now.isValid())
            refuseSchedule(ERR_266);
        // With now at 10:00:00, a start at 10:29 is exactly 1740 seconds away and passes, while
        // 10:28 is 1680 and is refused. A start in the past gives a negative number and fails too.
        // Counting in UTC gives the real elapsed time across a daylight-saving change.
        if (now.toUTC().secsTo(from.toUTC()) < k_scheduleLead)
            refuseSchedule(ERR_267);
        fileRecord(executor, {&E::m_deployOptions}, QStringLiteral("schedule_deploy_from"), value);
        m_scheduleFromGiven = true;
    } else if (number == k_scheduleTo) {
        if (m_scheduleToGiven)
            refuseSchedule(ERR_256, {shownName});
        // An end time needs a start time, which may stand before or after it on the line.
        if (!hasPrefixedArgument(QStringLiteral("schedule_deploy_from")))
            refuseSchedule(ERR_270, {QStringLiteral("schedule_deploy_from")});
        if (!readScheduleTime(value).isValid())
            refuseSchedule(ERR_265);
        fileRecord(executor, {&E::m_deployOptions}, QStringLiteral("schedule_deploy_to"), value);
        m_scheduleToGiven = true;
    }
}

} // namespace TarvoBinary
