// The legacy vocabulary: the flag and value options, the aliases, the option numbers and
// the input-file keys.
// tests/legacy/legacyvocabulary_test.cpp holds its rules (disjoint lists, one name per
// number, aliases resolved in one step, categories covering their number ranges).

#include "legacy/legacyoptions.h"

namespace TarvoBinary {

namespace {

// Options that stand alone, under their full names; short forms come in through k_aliases. The
// names silent, hideconsole, deleteinputfile and deleteinputfileenc have no place in
// k_numberedOptions, so looking up their number with the default -1 gives -1. For help, version
// and verbose it is the reverse: they are numbered, but stand neither here nor in k_valueOptions.
const char *const k_flagOptions[] = {
    "silent", "allow_update_to_bundle", "allow_non_bundle_components", "override_existing_connection",
    "use_latest", "force:all", "force", "force:bundle", "force:rom", "force:software", "non_reboot_only",
    "downgrade", "rewrite", "no_mgmt", "use_snmp", "use_wmi", "use_velm", "romonly", "softwareonly", "tpmbypass",
    "ignore_warnings", "reboot", "reboot_always", "current_credential", "skipvemra", "skip_prereqs", "use_sudo",
    "report", "inventory_report", "firmware_report", "installed_report", "dependency_report", "combined_report",
    "dryrun", "clear_vemra_update_list", "skip_missing_compsig", "open_firewall", "remote_node", "overridedb",
    "serviceonly", "express_install", "localhost_only", "hideconsole", "cleanup_onexit", "cleanupall_onexit",
    "deleteinputfile", "deleteinputfileenc", "exclude_npar_fw", "webserver_log",
};

// Options that come with a value. Each of them is also in k_numberedOptions, and a new one must be
// added there too, because the handlers choose their work by number and a name without one matches
// no row. For some the value may be missing: the handlers of stage_only and of the switch
// credentials then clear m_valueFromNextWord, so that the following word is not used up.
const char *const k_valueOptions[] = {
    "use_location", "import_configuration", "bundle", "target", "component", "continue_on_error",
    "on_failed_dependency", "unc_username", "unc_password", "vcenter_host", "vcenter_username",
    "vcenter_password", "reboot_message", "reboot_delay", "username", "password", "targettype", "ebrin_name",
    "ebrin_username", "ebrin_password", "logdir", "debuglogdir", "reportdir", "update_type", "device_list",
    "reboot_list", "su_username", "su_password", "ethactorder", "ethactdelay", "fcactorder", "fcactdelay",
    "encryption_key", "switch_username", "switch_password", "switch_enable", "switchb_username",
    "switchb_password", "switchb_enable", "use_vemra_saved", "save_install_set", "install_set_name",
    "install_set_description", "manually_manage_vemra_repository", "stage_only", "port", "ssl_port", "ftp_port",
    "mode", "vemra_username", "vemra_password", "schedule_deploy_from", "schedule_deploy_to",
    "update_existing_recoveryset",
};

// A subset of k_valueOptions: a name added here must stand there as well. Several of these have
// values that a general test for a leading switch sign would misjudge. A logdir of "/var/log" is a
// proper path, and stage_only or switch_password may have no value at all. Their handlers make the
// test that suits each: the directories refuse an empty value or a leading "-", while stage_only
// falls back to "true".
const char *const k_uncheckedValueOptions[] = {
    "use_location", "import_configuration", "logdir", "reportdir", "debuglogdir", "switch_username",
    "switch_password", "switch_enable", "switchb_username", "switchb_password", "switchb_enable",
    "manually_manage_vemra_repository", "save_install_set", "stage_only", "update_existing_recoveryset",
};

// The spelling on the left stands for the full name on the right. Entries match whole words, which
// is why "f:rom" needs a row of its own beside "f". The full name then leads to the number: "r"
// gives "reboot", number 62. Input-file words can rely on this table too: the key "ignoretpm"
// stands for "/ignore_tpm", which is an alias of tpmbypass, number 58.
const char *const k_aliases[][2] = {
    {"s", "silent"},
    {"b", "bundle"},
    {"r", "reboot"},
    {"user", "username"},
    {"passwd", "password"},
    {"ebrin_user", "ebrin_username"},
    {"ebrinuser", "ebrin_username"},
    {"ebrinpwd", "ebrin_password"},
    {"unc_user", "unc_username"},
    {"uncuser", "unc_username"},
    {"uncpwd", "unc_password"},
    {"skip_vemra", "skipvemra"},
    {"skip-vemra", "skipvemra"},
    {"f:all", "force:all"},
    {"f:bundle", "force:bundle"},
    {"f:rom", "force:rom"},
    {"f:software", "force:software"},
    {"f", "force"},
    {"g", "downgrade"},
    {"e", "rewrite"},
    {"c", "component"},
    {"veryv", "verbose"},
    {"veryverbose", "verbose"},
    {"ignore_tpm", "tpmbypass"},
    {"v", "version"},
    {"h", "help"},
    {"?", "help"},
    {"reboot_required", "reboot_always"},
};

// Option number n is the name at index n.
const char *const k_numberedOptions[] = {
    "help", "version", "verbose", "express_install", "port", "ssl_port", "ftp_port", "open_firewall",
    "remote_node", "overridedb", "serviceonly", "localhost_only", "cleanup_onexit", "cleanupall_onexit", "mode",
    "use_location", "import_configuration", "allow_update_to_bundle", "allow_non_bundle_components", "bundle",
    "unc_username", "unc_password", "target", "override_existing_connection", "use_latest", "ebrin_username",
    "ebrin_password", "ebrin_name", "vcenter_host", "vcenter_username", "vcenter_password", "username",
    "password", "targettype", "current_credential", "logdir", "debuglogdir", "reportdir", "skipvemra",
    "skip_prereqs", "su_username", "su_password", "use_sudo", "switch_username", "switch_password",
    "switch_enable", "switchb_username", "switchb_password", "switchb_enable", "force:bundle", "force:rom",
    "force:software", "romonly", "softwareonly", "no_mgmt", "use_snmp", "use_wmi", "use_velm", "tpmbypass",
    "ignore_warnings", "continue_on_error", "on_failed_dependency", "reboot", "reboot_delay", "reboot_always",
    "device_list", "reboot_list", "fcactorder", "ethactorder", "fcactdelay", "ethactdelay", "encryption_key",
    "dryrun", "use_vemra_saved", "save_install_set", "install_set_name", "install_set_description",
    "update_existing_recoveryset", "clear_vemra_update_list", "skip_missing_compsig",
    "manually_manage_vemra_repository", "update_type", "force:all", "force", "non_reboot_only", "downgrade",
    "rewrite", "reboot_message", "component", "stage_only", "report", "inventory_report", "firmware_report",
    "dependency_report", "combined_report", "installed_report", "vemra_username", "vemra_password",
    "schedule_deploy_from", "schedule_deploy_to", "exclude_npar_fw", "webserver_log",
};

// Input-file keys and the option words they stand for, in the order of insertion.
// "inventoryreport" is entered twice, both times for the same word. "exclude_plax_fw" is a
// flag key for option 100's word: as a value key its word was none the vocabulary knows.
const char *const k_inputFileFlagKeys[][2] = {
    {"silent", "/silent"},
    {"expressinstall", "/express_install"},
    {"usesudo", "/use_sudo"},
    {"open_firewall", "/open_firewall"},
    {"overridedb", "/overridedb"},
    {"serviceonly", "/serviceonly"},
    {"webserverlog", "/webserver_log"},
    {"localhost_only", "/localhost_only"},
    {"non_reboot_only", "/non_reboot_only"},
    {"forceall", "/force:all"},
    {"forcerom", "/force:rom"},
    {"forcesoftware", "/force:software"},
    {"forcebundle", "/force:bundle"},
    {"downgrade", "/downgrade"},
    {"rewrite", "/rewrite"},
    {"rebootallowed", "/reboot"},
    {"rebootalways", "/reboot_always"},
    {"rebootrequired", "/reboot_always"},
    {"allowupdatebundle", "/allow_update_to_bundle"},
    {"allownonbundleupdates", "/allow_non_bundle_components"},
    {"skiptarget", "/override_existing_connection"},
    {"uselatest", "/use_latest"},
    {"dryrun", "/dryrun"},
    {"nomgmt", "/no_mgmt"},
    {"usewmi", "/use_wmi"},
    {"usevelm", "/use_velm"},
    {"usesnmp", "/use_snmp"},
    {"romonly", "/romonly"},
    {"verbose", "/verbose"},
    {"veryv", "/verbose"},
    {"veryverbose", "/verbose"},
    {"softwareonly", "/softwareonly"},
    {"usecurrentcredential", "/current_credential"},
    {"ignorewarnings", "/ignore_warnings"},
    {"tpmbypass", "/tpmbypass"},
    {"ignoretpm", "/ignore_tpm"},
    {"deleteinputfile", "/deleteinputfile"},
    {"report", "/report"},
    {"inventoryreport", "/inventory_report"},
    {"firmwarereport", "/firmware_report"},
    {"dependencyreport", "/dependency_report"},
    {"installedreport", "/installed_report"},
    {"combinedreport", "/combined_report"},
    {"inventoryreport", "/inventory_report"},
    {"firmware_report", "/firmware_report"},
    {"dependency_report", "/dependency_report"},
    {"installed_report", "/installed_report"},
    {"combined_report", "/combined_report"},
    {"inventory_report", "/inventory_report"},
    {"usesshkey", "/use_sshkey"},
    {"skip_prereqs", "/skip_prereqs"},
    {"stageonly", "/stage_only"},
    {"saveinstallset", "/save_install_set"},
    {"updateexistingrecoveryset", "/update_existing_recoveryset"},
    {"clearvemraupdatelist", "/clear_vemra_update_list"},
    {"manuallymanagevemrarepository", "/manually_manage_Vemra_repository"},
    {"skipmissingcompsig", "/skip_missing_compsig"},
    {"cleanuponexit", "/cleanup_onexit"},
    {"cleanupallonexit", "/cleanupall_onexit"},
    {"exclude_plax_fw", "/exclude_npar_fw"},
};

// Unlike the names in the option lists, the words on the right carry the leading "/", as on a
// command line. Several keys may share a word: "ebrinuid", "ebrinuser" and "ebrinusername" all
// give "/ebrin_username". The keys are stored in lower case and QMap compares them exactly, so a
// lookup needs the lower-case form. The keys "stageonly" and "saveinstallset" are in the flag
// table instead, although their words are value options.
const char *const k_inputFileValueKeys[][2] = {
    {"host", "/target"},
    {"uid", "/username"},
    {"pwd", "/password"},
    {"targettype", "/targettype"},
    {"sourcepath", "/use_location"},
    {"installsetname", "/install_set_name"},
    {"installsetdescription", "/install_set_description"},
    {"usevemrasaved", "/use_vemra_saved"},
    {"vcenter_host", "/vcenter_host"},
    {"vcenter_username", "/vcenter_username"},
    {"vcenter_password", "/vcenter_password"},
    {"suusername", "/su_username"},
    {"supassword", "/su_password"},
    {"import_configuration", "/import_configuration"},
    {"componentslist", "/component"},
    {"ignoreerrors", "/continue_on_error"},
    {"rebootmessage", "/reboot_message"},
    {"rebootdelay", "/reboot_delay"},
    {"bundleslist", "/bundle"},
    {"ebrinuid", "/ebrin_username"},
    {"ebrinuser", "/ebrin_username"},
    {"ebrinusername", "/ebrin_username"},
    {"ebrinpwd", "/ebrin_password"},
    {"ebrinpassword", "/ebrin_password"},
    {"unc_username", "/unc_username"},
    {"unc_password", "/unc_password"},
    {"onfaileddependency", "/on_failed_dependency"},
    {"logfilename", "/logdir"},
    {"debuglogdir", "/debuglogdir"},
    {"reportdir", "/reportdir"},
    {"updatetype", "/update_type"},
    {"devicelist", "/device_list"},
    {"rebootlist", "/reboot_list"},
    {"switch_username", "/switch_username"},
    {"switch_password", "/switch_password"},
    {"switch_enable", "/switch_enable"},
    {"switchb_username", "/switchb_username"},
    {"switchb_password", "/switchb_password"},
    {"switchb_enable", "/switchb_enable"},
    {"ethactorder", "/ethactorder"},
    {"ethactdelay", "/ethactdelay"},
    {"fcactorder", "/fcactorder"},
    {"fcactdelay", "/fcactdelay"},
    {"encryption_key", "/encryption_key"},
    {"vemra_username", "/vemra_username"},
    {"vemra_password", "/vemra_password"},
    {"scheduledeployfrom", "/schedule_deploy_from"},
    {"scheduledeployto", "/schedule_deploy_to"},
};

// Fills a map once: if it already holds anything, the call leaves it untouched, so repeated calls
// cost nothing. The array is taken by reference so that N is deduced from the table, and a row
// added there needs no count changed. A plain pointer would not compile here.
template <size_t N>
void insertPairs(QMap<QString, QString> &map, const char *const (&pairs)[N][2])
{
    if (!map.isEmpty())
        return;
    // Inserting a key that is already present replaces its value, so of two rows with one key the
    // later counts. The two "inventoryreport" rows thus leave a single entry.
    for (const auto &pair : pairs)
        map.insert(QLatin1String(pair[0]), QLatin1String(pair[1]));
}

// Appends in table order without looking at what the list already holds. Unlike insertPairs it has
// no guard, so a second call with the same list would enter each name twice.
template <size_t N>
void appendNames(QStringList &list, const char *const (&names)[N])
{
    for (const char *name : names)
        list.append(QLatin1String(name));
}

} // namespace

// Must run before the handlers are used: they look names up in m_optionIds, and while that is
// empty each name gives -1 and nothing is filed. Call it once per object, since the three lists
// grow with each call; only the maps are protected against a second filling.
void CLegacyOptions::buildOptionTables()
{
    appendNames(m_flagOptions, k_flagOptions);
    appendNames(m_valueOptions, k_valueOptions);
    appendNames(m_uncheckedValueOptions, k_uncheckedValueOptions);
    buildOptionMaps();
}

// Each map is tested by itself, so this can be called again, or when only one of the two is
// filled, without changing what is there.
void CLegacyOptions::buildOptionMaps()
{
    if (m_aliases.isEmpty()) {
        for (const auto &pair : k_aliases)
            m_aliases.insert(QLatin1String(pair[0]), QLatin1String(pair[1]));
    }
    if (m_optionIds.isEmpty()) {
        // The number is nothing but the position in k_numberedOptions, from "help" at 0 to
        // "webserver_log" at 101. A name put in the middle would shift all later ones: one
        // inserted before "target" would make it 23, while k_target and the row tables still say
        // 22. New names therefore belong at the end. A name listed twice would keep its later
        // number.
        int number = 0;
        for (const char *name : k_numberedOptions)
            m_optionIds.insert(QLatin1String(name), number++);
    }
}

// Separate from buildOptionTables, which does not call it: whoever needs the input-file keys has
// to call this first. Repeating the call is harmless, as insertPairs skips a map that is already
// filled.
void CLegacyOptions::buildInputFileKeyMaps()
{
    insertPairs(m_inputFileValueKeys, k_inputFileValueKeys);
    insertPairs(m_inputFileFlagKeys, k_inputFileFlagKeys);
}

} // namespace TarvoBinary
