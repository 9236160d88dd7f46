// The legacy parser object, its clearing, its small helpers, the option categories and
// the engine options; the layout of the parser's files is in legacyoptions.h, the
// controller's half in src/app (legacyprescan, inputfile).

#include "legacy/legacyoptions.h"

#include <QDir>
#include <QFileInfo>

#include "legacy/legacycommandoptions.h"
#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

// Sorts option words into categories, turns engine options into session settings and answers the
// parser's lookups of words, aliases, input file keys and paths. Fixed tables drive most of it:
// buildOptionCategories creates the lists that the destructor deletes through the same rows, and
// applyEngineOption goes from a name through m_optionIds to a number and from there to a row.
// m_optionIds therefore has to be filled before an engine option can take effect, and clear
// empties it again.
struct CCategoryRow
{
    QStringList *CLegacyOptions::*list;
    // The braces in k_categories give each of these a backing array that lives as long as the
    // table, so the names stay readable at run time.
    std::initializer_list<const char *> names;
};

// A new category needs a row here and a null in the constructor. The row makes
// buildOptionCategories create the list and the destructor delete it, and both read the pointer
// first.
const CCategoryRow k_categories[] = {
    {&CLegacyOptions::mp_generalOptions, {"help", "version", "verbose"}},
    {&CLegacyOptions::mp_engineOptions,
     {"mode", "port", "ssl_port", "ftp_port", "open_firewall", "remote_node", "serviceonly", "localhost_only",
      "overridedb", "webserver_log", "cleanup_onexit", "cleanupall_onexit", "express_install"}},
    {&CLegacyOptions::mp_baselineOptions,
     {"use_location", "import_configuration", "allow_update_to_bundle", "allow_non_bundle_components", "bundle",
      "unc_username", "unc_password"}},
    {&CLegacyOptions::mp_targetOptions,
     {"use_latest", "override_existing_connection", "ebrin_name", "ebrin_username", "ebrin_password", "username",
      "password", "target", "targettype", "current_credential", "logdir", "debuglogdir", "reportdir",
      "su_username", "su_password", "use_sudo", "skipvemra", "switch_username", "switch_password",
      "switch_enable", "switchb_username", "switchb_password", "switchb_enable", "vcenter_password",
      "vcenter_username", "vcenter_host", "skip_prereqs", "vemra_username", "vemra_password"}},
    {&CLegacyOptions::mp_deployOptions,
     {"tpmbypass", "ignore_warnings", "no_mgmt", "use_snmp", "use_wmi", "use_velm", "update_type", "device_list",
      "reboot_list", "force:all", "force", "force:bundle", "force:rom", "non_reboot_only", "romonly",
      "softwareonly", "force:software", "downgrade", "rewrite", "reboot", "reboot_always", "reboot_delay",
      "reboot_message", "on_failed_dependency", "continue_on_error", "dryrun", "encryption_key", "ethactorder",
      "fcactorder", "ethactdelay", "fcactdelay", "use_vemra_saved", "save_install_set", "install_set_name",
      "install_set_description", "update_existing_recoveryset", "clear_vemra_update_list",
      "skip_missing_compsig", "manually_manage_vemra_repository", "schedule_deploy_from", "schedule_deploy_to",
      "exclude_npar_fw"}},
    {&CLegacyOptions::mp_componentOptions, {"component", "stage_only"}},
    {&CLegacyOptions::mp_reportOptions,
     {"report", "inventory_report", "firmware_report", "dependency_report", "installed_report",
      "combined_report"}},
};

// The port options: the settings field, the one port allowed below 1024, the error,
// and whether "disabled" stands for no port.
struct CPortRule
{
    // Compared with the number m_optionIds holds for the option name, so the two have to agree.
    int number;
    QString CSessionSettings::*field;
    uint exception;
    ErrorNumber error;
    bool mayBeDisabled;
};

// The row for 5, for example, takes 443 and 1024 to 65535 but not 80. The word "disabled" is
// accepted by the row for 6 alone.
const CPortRule k_portRules[] = {
    {4, &CSessionSettings::port, 80, ERR_7, false},
    {5, &CSessionSettings::sslPort, 443, ERR_8, false},
    {6, &CSessionSettings::ftpPort, 21, ERR_9, true},
};

// The flag options of the engine category and the settings flag each sets.
struct CEngineFlagRow
{
    int number;
    bool CSessionSettings::*field;
};

// A number used here must not appear in k_portRules as well, since those rows are tried first and
// end the search.
const CEngineFlagRow k_engineFlags[] = {
    {7, &CSessionSettings::openFirewall}, {8, &CSessionSettings::remoteNode},
    {9, &CSessionSettings::overrideDb},   {10, &CSessionSettings::serviceOnly},
    {11, &CSessionSettings::localhostOnly}, {101, &CSessionSettings::webserverLog},
};

// These four are handled one by one at the end of applyEngineOption, because they set something
// other than a plain flag in the settings.
const int k_expressInstall = 3;
const int k_cleanUpOnExit = 12;
const int k_cleanUpAllOnExit = 13;
const int k_mode = 14;

// With 443 as the exception, 443 and 8443 pass, while 80, 70000 and +443 fail.
bool isPort(const QString &value, uint exception)
{
    // Digits only: the number reader also takes a sign and blanks around it, which would
    // be stored as typed and name the same port by another text.
    if (value.isEmpty())
        return false;
    for (const QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // ok also turns false when the digits exceed a uint, so 99999999999 is refused instead of
    // being cut down to some other port.
    bool ok = false;
    const uint port = value.toUInt(&ok, 10);
    return ok && ((port >= 1024 && port <= 65535) || port == exception);
}

const char *const k_installSetWords[] = {"save_install_set", "install_set_name", "install_set_description",
                                         "clear_vemra_update_list"};
const char *const k_prefixes[] = {"/", "-", "--"};

} // namespace

// The null lists mean "not built yet" to buildOptionCategories. m_valueFromNextWord is the one
// flag that starts true. m_localClock holds a function, so the time is read at each call and not
// fixed at construction.
CLegacyOptions::CLegacyOptions()
    : mp_generalOptions(nullptr)
    , mp_engineOptions(nullptr)
    , mp_targetOptions(nullptr)
    , mp_baselineOptions(nullptr)
    , mp_deployOptions(nullptr)
    , mp_componentOptions(nullptr)
    , mp_reportOptions(nullptr)
    , m_argumentCount(0)
    , m_locationGiven(false)
    , m_targetGiven(false)
    , m_expressInstall(false)
    , m_bundleGiven(false)
    , m_localTarget(false)
    , m_softwareOnly(false)
    , m_romOnly(false)
    , m_noMgmt(false)
    , m_mgmtOptionGiven(false)
    , m_continueOnError(false)
    , m_onFailedDependency(false)
    , m_vcenterHostGiven(false)
    , m_vcenterUserGiven(false)
    , m_vcenterPasswordGiven(false)
    , m_userGiven(false)
    , m_passwordGiven(false)
    , m_currentCredentialGiven(false)
    , m_deviceListLast(false)
    , m_rebootListLast(false)
    , m_dryrunOrSavedGiven(false)
    , m_useVemraSavedGiven(false)
    , m_stageOnlyGiven(false)
    , m_saveInstallSetGiven(false)
    , m_scheduleFromGiven(false)
    , m_scheduleToGiven(false)
    , m_installSetNameGiven(false)
    , m_installSetDescriptionGiven(false)
    , m_updateRecoverySetGiven(false)
    , m_manageVemraRepositoryGiven(false)
    , m_skipMissingCompsigGiven(false)
    , m_invalidOptionSeen(false)
    , m_useSshKey(false)
    , m_componentGiven(false)
    , m_inputFileMode(false)
    , m_valueFromNextWord(true)
    , m_vemraUserGiven(false)
    , m_vemraPasswordGiven(false)
    , m_useLocationSeen(false)
    , m_reportSelection(0)
    , m_secretWordLeft(false)
    , m_localClock([] { return QDateTime::currentDateTime(); })
{
}

// Deleting a null pointer does nothing, so this also holds for an object whose categories were
// never built.
CLegacyOptions::~CLegacyOptions()
{
    for (const CCategoryRow &row : k_categories)
        delete (this->*row.list);
}

// Empties the collected words and the lookup tables only. The category lists, m_arguments and the
// flags set during parsing keep their state, so clearing does not bring the object back to how it
// was constructed.
void CLegacyOptions::clear()
{
    m_collectedArguments.clear();
    m_inputFileFlagKeys.clear();
    m_inputFileValueKeys.clear();
    m_flagOptions.clear();
    m_valueOptions.clear();
    m_uncheckedValueOptions.clear();
    m_aliases.clear();
    m_optionIds.clear();
}

// Each tab becomes one blank and the ends are trimmed. Runs inside the line keep their length, so
// two tabs between words leave two blanks.
QString CLegacyOptions::normalizeWhitespace(QString line)
{
    return line.replace(QLatin1Char('\t'), QLatin1Char(' ')).trimmed();
}

// Removes the last close mark and the first open mark wherever they stand, and does not ask for a
// pair. With square brackets, [a[b]] becomes a[b], and [a becomes a.
QString CLegacyOptions::stripEnclosing(QString text, const QString &open, const QString &close)
{
    const int closeAt = text.lastIndexOf(close);
    if (closeAt >= 0)
        text.remove(closeAt, close.size());
    const int openAt = text.indexOf(open);
    if (openAt >= 0)
        text.remove(openAt, open.size());
    return text.trimmed();
}

// Follows a single step: if the alias leads to another alias, that one is not resolved. An unknown
// name stays unchanged.
void CLegacyOptions::resolveAlias(QString &name) const
{
    const auto it = m_aliases.constFind(name);
    if (it != m_aliases.constEnd())
        name = it.value();
}

// Without PWD in the environment the "." gives an empty string, which the caller has to handle, as
// resolveUseLocationPath does.
QString CLegacyOptions::locationOfWord(const QString &location)
{
    // The process works in its bin directory; "." means where the user started it.
    if (location == QLatin1String("."))
        return QString::fromLocal8Bit(qgetenv("PWD"));
    return location;
}

// Searches the input file tables backwards, from option word to key. The name has to come without
// a prefix: reboot is compared as /reboot. Flag keys are tried before value keys, the first match
// in key order wins, and an empty result means that neither table has the option.
QString CLegacyOptions::inputFileKeyForOption(QString name) const
{
    const QString option = QLatin1Char('/') + name;
    for (const QMap<QString, QString> *keys : {&m_inputFileFlagKeys, &m_inputFileValueKeys}) {
        for (auto it = keys->constBegin(); it != keys->constEnd(); ++it) {
            // A word of the table may hold capitals ("/manually_manage_Vemra_repository").
            if (it.value().compare(option, Qt::CaseInsensitive) == 0)
                return it.key().toUpper();
        }
    }
    return QString();
}

// Looks at m_arguments and not at the parser's own flags, so the answer does not depend on which
// options have been handled so far.
bool CLegacyOptions::isInstallSetOption() const
{
    for (const char *word : k_installSetWords) {
        if (hasPrefixedArgument(QLatin1String(word)))
            return true;
    }
    return false;
}

// Compares whole words, so a search for force finds /force and --FORCE but not /force:all.
bool CLegacyOptions::hasPrefixedArgument(const QString &word) const
{
    for (const char *prefix : k_prefixes) {
        const QString prefixed = QLatin1String(prefix) + word;
        for (const QString &argument : m_arguments) {
            if (argument.compare(prefixed, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// The first record of that name wins. An absent option, an option stored with an empty value and a
// null executor all look the same to the caller.
QString CLegacyOptions::deployOptionValue(const CLegacyCommandOptions *executor, const QString &name) const
{
    if (!executor)
        return QString();
    for (const CLegacyOptionRecord &record : executor->m_deployOptions) {
        if (record.name.compare(name, Qt::CaseInsensitive) == 0)
            return record.value;
    }
    return QString();
}

void CLegacyOptions::buildOptionCategories()
{
    for (const CCategoryRow &row : k_categories) {
        // A reference to the member pointer itself; with a plain copy, the new list would never
        // reach the object.
        QStringList *&list = this->*(row.list);
        // Lets a second call pass without leaking the first list or doubling its names.
        if (list)
            continue;
        list = new QStringList;
        for (const char *name : row.names)
            list->append(QLatin1String(name));
    }
}

// Applies one engine option by its number; a name that m_optionIds does not hold is passed over.
// Port rows store the value as text, so number 5 with 8443 sets sslPort to "8443". Flag rows set
// true without looking at the value.
void CLegacyOptions::applyEngineOption(const QString &name, const QString &value, CSessionSettings &settings)
{
    const auto found = m_optionIds.constFind(name);
    if (found == m_optionIds.constEnd())
        return;
    const int number = found.value();
    for (const CPortRule &rule : k_portRules) {
        if (rule.number != number)
            continue;
        // The word skips the port check and is stored as typed, so a reader of that field has to
        // expect it in any mix of capitals.
        const bool disabled = rule.mayBeDisabled && value.compare(QLatin1String("disabled"), Qt::CaseInsensitive) == 0;
        if (!disabled && !isPort(value, rule.exception))
            refuse(fillPlaceholders(CGlobal::g_strings.getError(rule.error), {value}));
        settings.*(rule.field) = value;
        return;
    }
    for (const CEngineFlagRow &row : k_engineFlags) {
        if (row.number == number) {
            settings.*(row.field) = true;
            return;
        }
    }
    // Express install is kept in the parser and the two clean-up choices in CGlobal, so the
    // settings alone do not show them.
    if (number == k_expressInstall)
        m_expressInstall = true;
    else if (number == k_cleanUpOnExit)
        CGlobal::g_cleanUpOnExit = true;
    else if (number == k_cleanUpAllOnExit)
        CGlobal::g_cleanUpAllOnExit = true;
    else if (number == k_mode)
        settings.mode = value.toLower();
}

// Tells whether the file can be found, not where. The name is tried as given, then below the
// folder after each use_location word; with /use_location /data and a.xml, that is a.xml and then
// /data/a.xml.
bool CLegacyOptions::resolveUseLocationPath(const QString &fileName) const
{
    if (QFileInfo::exists(fileName))
        return true;
    QStringList candidates;
    for (int i = 0; i < m_arguments.size(); ++i) {
        const QString &argument = m_arguments.at(i);
        // Searching within the word lets the double dash form match too, since it contains the
        // single dash one.
        if (!argument.contains(QLatin1String("/use_location"), Qt::CaseInsensitive)
            && !argument.contains(QLatin1String("-use_location"), Qt::CaseInsensitive))
            continue;
        if (i + 1 >= m_arguments.size())
            break;
        QString location = m_arguments.at(i + 1);
        // The quotes have to go before locationOfWord is called, or a quoted "." would not be
        // recognised.
        location.remove(QLatin1Char('"'));
        location = locationOfWord(location);
        // An empty location (a "." without PWD) names the working directory, as it does
        // for the pre-scan, not the root of the file system.
        candidates.append(location.isEmpty() ? fileName : location + QLatin1Char('/') + fileName);
    }
    // The parent of the working directory is tried only when no use_location word supplied a
    // folder. At the root cdUp fails, no candidate is left and the answer is false.
    if (candidates.isEmpty()) {
        QDir parent = QDir::current();
        if (parent.cdUp())
            candidates.append(parent.absolutePath() + QLatin1Char('/') + fileName);
    }
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return true;
    }
    return false;
}

} // namespace TarvoBinary
