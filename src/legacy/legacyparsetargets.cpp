// The target and credential options: the nodes, their credentials, the vCenter and
// enclosure logins, elevation, the switch credentials and the three directories.

#include "legacy/legacyoptions.h"

#include <QDir>
#include <QHostAddress>

#include "legacy/legacyparserows.h"
#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

// What a row files as the value: the value as typed (after the checks), nothing, "true".
enum class CFiled { Typed, Empty, True };

// The checks a row makes before it files anything.
enum class CCheck { None, Host, Directory, ReportDirectory, SwitchUser, SwitchSecret };

// One piece of work for one option number: test the value, file a record, then set a flag and a
// setting where the row names them. The member pointers say which field changes;
// handleTargetOption applies them to the command options, the parser itself or the session
// settings.
struct CTargetRow
{
    int number;
    // nullptr: the option's own name.
    const char *record;
    CFiled filed;
    std::initializer_list<CRecordListMember> lists;
    bool CLegacyOptions::*flag;
    // True for options whose names go into m_optionsBeforeTarget when they come ahead of the first
    // target.
    bool beforeTarget;
    CCheck check;
    // Receives the value once the checks are done. Only the three directory options have one; the
    // others hold nullptr.
    QString CSessionSettings::*setting;
};

using E = CLegacyCommandOptions;
using P = CLegacyOptions;

// One option may take several rows, carried out in order.
const CTargetRow k_targetRows[] = {
    {22, "target", CFiled::Typed, {&E::m_targetOptions, &E::m_componentOptions, &E::m_reportOptions},
     &P::m_targetGiven, false, CCheck::Host, nullptr},
    {23, "overriding_existing_connection", CFiled::Empty, {&E::m_targetOptions, &E::m_deployOptions}, nullptr,
     false, CCheck::None, nullptr},
    {24, "use_latest", CFiled::Empty, {&E::m_targetOptions, &E::m_deployOptions}, nullptr, false, CCheck::None,
     nullptr},
    {25, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::None, nullptr},
    {26, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::None, nullptr},
    {27, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::None, nullptr},
    {28, "usevcenter", CFiled::True, {&E::m_targetOptions}, &P::m_vcenterHostGiven, false, CCheck::None, nullptr},
    {28, "vcenterip", CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::None, nullptr},
    {29, "vcenterusername", CFiled::Typed, {&E::m_targetOptions}, &P::m_vcenterUserGiven, true, CCheck::None,
     nullptr},
    {30, "vcenterpassword", CFiled::Typed, {&E::m_targetOptions}, &P::m_vcenterPasswordGiven, true, CCheck::None,
     nullptr},
    {31, "username", CFiled::Typed, {&E::m_targetOptions}, &P::m_userGiven, true, CCheck::None, nullptr},
    {32, "password", CFiled::Typed, {&E::m_targetOptions}, &P::m_passwordGiven, true, CCheck::None, nullptr},
    {33, "targettype", CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::None, nullptr},
    {34, "use_current_credentials", CFiled::Empty, {&E::m_deployOptions, &E::m_targetOptions},
     &P::m_currentCredentialGiven, true, CCheck::None, nullptr},
    {35, "logdir", CFiled::Typed, {&E::m_targetOptions, &E::m_reportOptions}, nullptr, false, CCheck::Directory,
     &CSessionSettings::logDir},
    {36, "debuglogdir", CFiled::Typed, {&E::m_targetOptions, &E::m_reportOptions}, nullptr, false,
     CCheck::Directory, &CSessionSettings::debugLogDir},
    {37, "reportdir", CFiled::Typed, {&E::m_targetOptions, &E::m_reportOptions}, nullptr, false,
     CCheck::ReportDirectory, &CSessionSettings::reportDir},
    {38, "skipvemra", CFiled::Empty, {&E::m_targetOptions, &E::m_reportOptions, &E::m_deployOptions}, nullptr,
     true, CCheck::None, nullptr},
    {39, "skip_prereqs", CFiled::Empty, {&E::m_targetOptions, &E::m_reportOptions, &E::m_deployOptions}, nullptr,
     false, CCheck::None, nullptr},
    {40, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::None, nullptr},
    {41, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::None, nullptr},
    {42, "use_sudo", CFiled::Empty, {&E::m_targetOptions}, nullptr, true, CCheck::None, nullptr},
    {43, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::SwitchUser, nullptr},
    {44, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::SwitchSecret, nullptr},
    {45, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::SwitchSecret, nullptr},
    {46, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::SwitchUser, nullptr},
    {47, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::SwitchSecret, nullptr},
    {48, nullptr, CFiled::Typed, {&E::m_targetOptions}, nullptr, true, CCheck::SwitchSecret, nullptr},
    {96, "vemra_username", CFiled::Typed, {&E::m_targetOptions}, &P::m_vemraUserGiven, true, CCheck::None,
     nullptr},
    {97, "vemra_password", CFiled::Typed, {&E::m_targetOptions}, &P::m_vemraPasswordGiven, true, CCheck::None,
     nullptr},
};

// These numbers repeat positions in k_numberedOptions and must move with it: "target" is at index
// 22, "vemra_username" at 96.
const int k_target = 22;
const int k_targetType = 33;
const int k_debugLogDir = 36;
const int k_vemraUser = 96;

// Compared as whole words in any case: "Birlo" is refused, "birlo2" is not.
const char *const k_refusedTypes[] = {"birlo", "kestrix", "kes-trix"};

// Address literals, localhost and dotted values are accepted at once, so isValidHostName decides
// only about what is left, such as a plain "server1". The address test is needed beside the dot
// test because an IPv6 literal may contain no dot.
bool isAcceptedHost(const QString &value)
{
    QHostAddress address;
    if (address.setAddress(value))
        return true;
    if (value.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // A dotted value is left to the engine.
    if (value.contains(QLatin1Char('.')))
        return true;
    return CGlobal::isValidHostName(value);
}

// Both switch signs count, so for the switch credentials a value such as "-abc" or "/abc" is read
// as a missing one.
bool startsAsNextSwitch(const QString &value)
{
    return value.isEmpty() || value.startsWith(QLatin1Char('/')) || value.startsWith(QLatin1Char('-'));
}

} // namespace

// The loop goes through the whole table instead of stopping at the first match, because one number
// can own two rows: 28 with the value "vc1" files usevcenter as "true" and then vcenterip as
// "vc1". The checks may replace value, so they run before it is filed or stored. It is this call's
// own copy, and the caller's string stays as it was.
void CLegacyOptions::handleTargetOption(const QString &name, QString value, CLegacyCommandOptions *executor,
                                        CSessionSettings *settings)
{
    const int number = m_optionIds.value(name, -1);
    bool served = false;
    bool noteBeforeTarget = false;
    for (const CTargetRow &row : k_targetRows) {
        if (row.number != number)
            continue;
        switch (row.check) {
        case CCheck::None:
            break;
        case CCheck::Host:
            if (!isAcceptedHost(value))
                refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_212), {optionNameForMessage(name)}));
            break;
        case CCheck::Directory:
        case CCheck::ReportDirectory:
            // Only "-" marks a missing directory here, since a Unix path such as "/var/log" itself
            // begins with "/".
            if (value.isEmpty() || value.startsWith(QLatin1Char('-')))
                refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_143), {optionNameForMessage(name)}));
            if (row.check == CCheck::ReportDirectory) {
                // A missing report directory is created together with its parents, and then the
                // writable test decides. Plain Directory rows skip both steps.
                if (!QDir(value).exists())
                    QDir().mkpath(value);
                if (!CGlobal::isDirectoryWritable(value))
                    refuse(CGlobal::g_strings.getError(ERR_230));
            }
            break;
        case CCheck::SwitchUser:
        case CCheck::SwitchSecret:
            // No value but the next switch: the walk reads that word as an argument of its own.
            if (startsAsNextSwitch(value)) {
                // True only when a secret's place is taken by a non-empty word: "-x" after
                // switch_password gives true, while an empty value or a switch user name gives
                // false. It must be worked out before the next line replaces value.
                m_secretWordLeft = row.check == CCheck::SwitchSecret && !value.isEmpty();
                // A missing user name is filed as the word "None", a missing secret as an empty
                // value.
                value = row.check == CCheck::SwitchUser ? QStringLiteral("None") : QString();
                m_valueFromNextWord = false;
            }
            break;
        }
        const QString filed = row.filed == CFiled::Typed ? value
                              : row.filed == CFiled::True ? QStringLiteral("true")
                                                          : QString();
        // A row without a record name files under the option's own name, so number 40 is recorded
        // as "su_username".
        fileRecord(executor, row.lists, row.record ? QString::fromLatin1(row.record) : name, filed);
        if (row.flag)
            this->*(row.flag) = true;
        if (row.setting && settings)
            settings->*(row.setting) = value;
        // Gathered over all matching rows, because for number 28 only the second one carries the
        // mark.
        noteBeforeTarget = noteBeforeTarget || row.beforeTarget;
        served = true;
    }
    // Numbers that belong to no row, and the -1 of a name without a number, end here with nothing
    // filed.
    if (!served)
        return;

    // This function sets the flag and never clears it, so one local target is enough.
    if (number == k_target && (value.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                               || CGlobal::isLocalHost(value.trimmed())))
        m_localTarget = true;
    // Kept globally as well as in the settings, so it is stored even when settings is null.
    if (number == k_debugLogDir)
        CGlobal::g_debugLogDir = value;
    if (number == k_targetType) {
        m_targetType = value;
        for (const char *refused : k_refusedTypes) {
            if (value.compare(QLatin1String(refused), Qt::CaseInsensitive) == 0)
                refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_241), {value}));
        }
        if (value.compare(QLatin1String("skelvo"), Qt::CaseInsensitive) == 0)
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_264), {value}));
    }
    // A backslash is refused only in combination with update_existing_recoveryset; without that
    // option "LAB\admin" passes this test.
    if (number == k_vemraUser && value.contains(QLatin1Char('\\'))
        && hasPrefixedArgument(QStringLiteral("update_existing_recoveryset")))
        refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_247), {QStringLiteral("update_existing_recoveryset")}));
    // This stands after the loop, so an option is noted once however many rows it has. With
    // "/username u /target t" the name is noted; the other way round m_targetGiven is already true
    // and it is not.
    if (noteBeforeTarget && !m_targetGiven)
        m_optionsBeforeTarget.append(name);
}

} // namespace TarvoBinary
