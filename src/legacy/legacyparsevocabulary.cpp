// The legacy vocabulary: the flag and value options, the aliases and the option numbers.
// tests/legacy/legacyvocabulary_test.cpp holds its rules (disjoint lists, one name per
// number, aliases resolved in one step, categories covering their number ranges).

#include "legacy/legacyoptions.h"

namespace TarvoBinary {

namespace {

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

const char *const k_uncheckedValueOptions[] = {
    "use_location", "import_configuration", "logdir", "reportdir", "debuglogdir", "switch_username",
    "switch_password", "switch_enable", "switchb_username", "switchb_password", "switchb_enable",
    "manually_manage_vemra_repository", "save_install_set", "stage_only", "update_existing_recoveryset",
};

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

template <size_t N>
void appendNames(QStringList &list, const char *const (&names)[N])
{
    for (const char *name : names)
        list.append(QLatin1String(name));
}

} // namespace

void CLegacyOptions::buildOptionTables()
{
    appendNames(m_flagOptions, k_flagOptions);
    appendNames(m_valueOptions, k_valueOptions);
    appendNames(m_uncheckedValueOptions, k_uncheckedValueOptions);
    buildOptionMaps();
}

void CLegacyOptions::buildOptionMaps()
{
    if (m_aliases.isEmpty()) {
        for (const auto &pair : k_aliases)
            m_aliases.insert(QLatin1String(pair[0]), QLatin1String(pair[1]));
    }
    if (m_optionIds.isEmpty()) {
        int number = 0;
        for (const char *name : k_numberedOptions)
            m_optionIds.insert(QLatin1String(name), number++);
    }
}

} // namespace TarvoBinary
