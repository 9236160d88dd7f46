// The getattributes readers: every attribute group of each node element, and the
// session reply. They only read; the printer shows what they kept.

#include "commands/getattributescmd.h"

#include <QSettings>

#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// This helper and the two below drop the found result, so a caller cannot tell a missing element
// from one holding the same value. Where that matters, the code calls contains first.
QString text(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getString(QLatin1String(key), found);
}

bool flag(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getBool(QLatin1String(key), found);
}

int number(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getInt(QLatin1String(key), found);
}

// A group is read only when the node has it as a child tree.
JSharedPtr group(const JSharedPtr &node, const char *key)
{
    bool found = false;
    return node->contains(QLatin1String(key)) ? node->getIntent(QLatin1String(key), found) : JSharedPtr();
}

bool sameText(const QString &value, const char *word)
{
    return value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Pairs an element name with the record member it fills. The reader loops assign through the
// member pointer, so a further flag needs a row and no new code.
struct CFlagRow
{
    const char *element;
    bool CNodeAttributes::*field;
};

// All twelve are assigned when installation_option is present. clear_vemra_update_list also occurs
// in vemra_management_options, where readGroups stores it in a separate member,
// vemraClearUpdateList, so neither reading overwrites the other.
const CFlagRow k_installationRows[] = {
    {"rewrite", &CNodeAttributes::rewrite},
    {"downgrade", &CNodeAttributes::downgrade},
    {"force", &CNodeAttributes::force},
    {"firmware", &CNodeAttributes::firmware},
    {"software", &CNodeAttributes::software},
    {"forcefirmware", &CNodeAttributes::forceFirmware},
    {"forcesoftware", &CNodeAttributes::forceSoftware},
    {"ignore_warnings", &CNodeAttributes::ignoreWarnings},
    {"dry_run", &CNodeAttributes::dryRun},
    {"clear_vemra_update_list", &CNodeAttributes::clearVemraUpdateList},
    {"skip_missing_compsig", &CNodeAttributes::skipMissingCompsig},
    {"tpm_bypass", &CNodeAttributes::tpmBypass},
};

// Unlike the rows above, these names are not child elements with a value. They are words searched
// for in the node's os_management_options list.
const CFlagRow k_managementRows[] = {
    {"no_mgmt", &CNodeAttributes::noManagement},
    {"velm", &CNodeAttributes::useVelm},
    {"snmp", &CNodeAttributes::useSnmp},
    {"wbem", &CNodeAttributes::useWbem},
};

struct CTextRow
{
    const char *element;
    QString CNodeAttributes::*field;
};

const CTextRow k_switchRows[] = {
    {"switch_username", &CNodeAttributes::switchUsername},
    {"switch_password", &CNodeAttributes::switchPassword},
    {"switch_enable", &CNodeAttributes::switchEnable},
    {"switchb_username", &CNodeAttributes::switchbUsername},
    {"switchb_password", &CNodeAttributes::switchbPassword},
    {"switchb_enable", &CNodeAttributes::switchbEnable},
};

// Read from the node itself, not from a group, and just when present, so an absent element leaves
// the member as it was.
const CTextRow k_presentTextRows[] = {
    {"vemra_username", &CNodeAttributes::vemraUsername},
    {"vemra_password", &CNodeAttributes::vemraPassword},
    {"failed_dependency_handling", &CNodeAttributes::failedDependencyHandling},
};

// Reads the optional child groups. Each is independent of the others, and a missing one leaves its
// members untouched, so the order of the blocks does not matter.
void readGroups(const JSharedPtr &node, CNodeAttributes &r)
{
    if (const JSharedPtr g = group(node, "birlo_device_selections")) {
        r.deviceList = text(g, "device_list");
        r.rebootList = text(g, "reboot_list");
        r.updateType = text(g, "update_type");
        // Kept apart from ignoreWarnings, which comes from an element of the same name in
        // installation_option.
        r.deviceIgnoreWarnings = flag(g, "ignore_warnings");
    }
    if (const JSharedPtr g = group(node, "vostran_installation_options"))
        r.excludeNparFw = flag(g, "exclude_npar_fw");
    if (const JSharedPtr g = group(node, "lunvar_activation_options")) {
        r.ethActivationOrder = text(g, "eth_activation_order");
        r.ethActivationDelay = number(g, "eth_activation_delay");
        r.fcActivationOrder = text(g, "fc_activation_order");
        r.fcActivationDelay = number(g, "fc_activation_delay");
        r.lunvarEncryptionKey = text(g, "lunvar_encryption_key");
    }
    if (const JSharedPtr g = group(node, "vemra_management_options")) {
        r.saveInstallSet = flag(g, "save_install_set");
        r.installSetName = text(g, "install_set_name");
        r.installSetDescription = text(g, "install_set_description");
        r.updateExistingRecoveryset = flag(g, "update_existing_recoveryset");
        r.vemraClearUpdateList = flag(g, "clear_vemra_update_list");
        r.manuallyManageVemraRepository = flag(g, "manually_manage_Vemra_repository");
    }
    if (const JSharedPtr g = group(node, "skelvo_switch_credentials")) {
        for (const CTextRow &row : k_switchRows)
            r.*row.field = text(g, row.element);
    }
    if (const JSharedPtr g = group(node, "reboot_options")) {
        r.rebootMessage = text(g, "message");
        r.rebootAction = text(g, "action");
        r.rebootDelay = number(g, "delay");
    }
    if (const JSharedPtr g = group(node, "baselines")) {
        bool found = false;
        const QStringList uris = g->getStringList(QStringLiteral("uri"), found);
        // When the URIs cannot be had as a string list, the element is read as plain text and
        // wrapped, so one URI ends up as a list of one and the printer can join it like any other.
        r.baselineUris = found ? uris : QStringList{text(g, "uri")};
    }
    if (const JSharedPtr g = group(node, "schedule_options")) {
        r.scheduled = flag(g, "scheduled");
        r.scheduleDateTime = text(g, "schedule_date_time");
    }
}

} // namespace

// Appends to the nodes already held, so the nodes of several replies add up in order of arrival.
// Null elements are skipped.
void CGetAttributesCmd::parseNodes(const JSharedPtr &reply)
{
    for (const JSharedPtr &node : nodeElements(reply)) {
        if (node)
            m_attributes.nodes.append(readNode(node));
    }
}

CNodeAttributes CGetAttributesCmd::readNode(const JSharedPtr &node) const
{
    // The record starts from what readNodeOutcome returns. The address and code that the printer
    // needs are not set below, so this call has to come first and its result must be kept.
    CNodeAttributes r = readNodeOutcome(node);
    r.type = text(node, "type");
    r.skipPrereqs = flag(node, "skip_prereqs");
    r.serverGeneration = number(node, "server_generation");
    // The vCenter elements count for vmware nodes only.
    if (sameText(r.type, "vmware")) {
        // Read as text and compared ignoring case, so "TRUE" counts as true while "1" or "yes"
        // counts as false.
        r.useVcenter = sameText(text(node, "use_vcenter"), "true");
        r.vcenterHost = text(node, "vcenter_ip");
        r.vcenterUsername = text(node, "vcenter_username");
        r.vcenterPassword = text(node, "vcenter_password");
    }
    // Stored as text, unlike the flags around it, and printed exactly as received.
    r.verbose = text(node, "verbose");
    if (const JSharedPtr g = group(node, "installation_option")) {
        for (const CFlagRow &row : k_installationRows)
            r.*row.field = flag(g, row.element);
    }
    if (node->contains(QStringLiteral("os_management_options"))) {
        bool found = false;
        node->toList(QStringLiteral("os_management_options"));
        const QStringList held = node->getStringList(QStringLiteral("os_management_options"), found);
        // Each flag is assigned from the presence of its word. A list holding velm and snmp sets
        // useVelm and useSnmp and clears noManagement and useWbem. Without the element all four
        // keep their values.
        for (const CFlagRow &row : k_managementRows)
            r.*row.field = held.contains(QLatin1String(row.element), Qt::CaseInsensitive);
    }
    readGroups(node, r);
    // The key file's location and pass phrase count only when a key file is used.
    if (node->contains(QStringLiteral("use_sshkeyfile"))) {
        bool found = false;
        // Records that the element was there at all; the printer shows the key file block on this,
        // even when the value is false.
        r.sshKeyfileGiven = true;
        r.useSshKeyfile = node->getBool(QStringLiteral("use_sshkeyfile"), found);
        // If no key file is used, location and pass phrase are not read from the node, whatever it
        // contains.
        if (found && r.useSshKeyfile) {
            r.sshKeyfileLocation = text(node, "sshkeyfile_location");
            if (node->contains(QStringLiteral("sshkeyfile_passphrase")))
                r.sshKeyfilePassphrase = text(node, "sshkeyfile_passphrase");
        }
    }
    for (const CTextRow &row : k_presentTextRows) {
        if (node->contains(QLatin1String(row.element)))
            r.*row.field = text(node, row.element);
    }
    return r;
}

void CGetAttributesCmd::handleSessionAttributesResponse(const JSharedPtr &reply)
{
    // With no reply the received mark is not set here, and without it the printer leaves out the
    // session block.
    if (!reply)
        return;
    m_attributes.received = true;
    // A reference, so the assignments go straight into the stored result. A later reply overwrites
    // the fields of an earlier one, whereas nodes accumulate.
    CSessionAttributes &s = m_attributes.session;
    // More is kept than is shown: this delay, for instance, has no row in the printer's session
    // table.
    s.m_rebootDelay = number(reply, "reboot_delay");
    s.m_useLatestAvailableUpdates = flag(reply, "use_latest_available_updates");
    s.m_languageId = number(reply, "language_id");
    s.m_reboot = text(reply, "reboot");
    s.m_software = flag(reply, "software");
    s.m_firmware = flag(reply, "firmware");
    s.m_rewrite = flag(reply, "rewrite");
    s.m_downgrade = flag(reply, "downgrade");
    s.m_portNumber = number(reply, "port_number");
    // The engine's own ports as the settings file holds them now, not as the reply says.
    QSettings *config = CGlobal::gp_engineConfig;
    // Without a settings object both ports become empty strings. They are held as text, while the
    // port number above is an integer taken from the reply.
    s.m_httpPort = config ? config->value(QStringLiteral("HTTP/port")).toString() : QString();
    s.m_sslPort = config ? config->value(QStringLiteral("HTTP/ssl_port")).toString() : QString();
    s.m_outputFilter = text(reply, "output_filter");
    s.m_useCurrentCredentials = flag(reply, "use_current_credentials");
    s.m_dryRun = flag(reply, "dry_run");
    s.m_languageSuffix = text(reply, "language_suffix");
    s.m_autoSaveSession = flag(reply, "auto_save_session");
    s.m_autoSaveSessionTime = number(reply, "auto_save_session_time");
    s.m_defaultLandingScreen = text(reply, "default_landing_screen");
    s.m_engineMode = text(reply, "engine_mode");
    s.m_verbosity = text(reply, "verbosity");
    s.m_skipVemraFwUpdate = flag(reply, "skip_vemra_fw_update");
    s.m_rebootMessage = text(reply, "reboot_message");
    s.m_currentMode = text(reply, "current_mode");
    s.m_openFirewall = text(reply, "open_firewall");
    s.m_reportDir = text(reply, "report_dir");
    // The reply spells this name and the next without an underscore, unlike report_dir, so the
    // keys must not be made uniform.
    s.m_logDir = text(reply, "logdir");
    s.m_debugLogDir = text(reply, "debuglogdir");
}

} // namespace TarvoBinary
