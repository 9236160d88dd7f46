// The node attribute trees: the baseline attributes, the deploy attributes and the
// management options both share, with the walk the group trees share with them. Deploy
// record names are the legacy option words; the tables below give the engine's names for
// them; and the node attribute steps.

#include "legacy/legacycommandoptions.h"

#include "datamodel/tarvobinexception.h"
#include "legacy/legacyexecattributewalk.h"
#include "legacy/legacyexecsay.h"
#include "messages/tarvostrings.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

struct CNameRow
{
    // The option word as it stands in the record, compared exactly.
    const char *record;
    // The engine's name for it, under which the value is stored.
    const char *member;
};

// Update attributes of the baseline trees (and of a group's deploy attributes): set true.
const CNameRow k_updateFlags[] = {
    {"use_latest", "use_latest_available_updates"},
    {"allow_update_to_bundle", "allow_updates_to_bundles"},
    {"allow_non_bundle_components", "allow_non_baseline_components"},
};

// The other baseline attributes: each record sets its member true.
const CNameRow k_baselineFlags[] = {
    {"skipvemra", "skip_vemra"},
    {"skip_prereqs", "skip_prereqs"},
    {"tpmbypass", "tpm_bypass"},
    {"ignore_warnings", "ignore_warnings"},
};

// Deploy attributes set true, on a node and on a group alike.
const CNameRow k_sharedDeployFlags[] = {
    {"verbose", "verbose"},
    {"skipvemra", "skip_vemra"},
    {"dryrun", "dryrun"},
};

// Deploy attributes set true on a node only.
const CNameRow k_nodeDeployFlags[] = {
    {"non_reboot_only", "non_reboot_only"},
    {"skip_missing_compsig", "skip_missing_compsig"},
    {"skip_prereqs", "skip_prereqs"},
};

// Deploy attributes that carry the record's value.
const CNameRow k_deployTexts[] = {
    {"on_failed_dependency", "failed_dependency_handling"},
    {"tpmbypass", "tpm_bypass"},
};

// Deploy records that fill a child of the entry, and the child's member.
struct CChildRow
{
    const char *record;
    // Must also be listed in k_childNames, or the child is filled but not stored.
    const char *child;
    const char *member;
};

const CChildRow k_deployChildren[] = {
    {"update_type", "birlo_device_selections", "update_type"},
    {"device_list", "birlo_device_selections", "device_list"},
    {"reboot_list", "birlo_device_selections", "reboot_list"},
    {"exclude_plax_fw", "vostran_installation_options", "exclude_plax_fw"},
    {"encryption_key", "lunvar_encryption_settings", "lunvar_encryption_key"},
    {"ethactorder", "lunvar_activation_options", "eth_activation_order"},
    {"fcactorder", "lunvar_activation_options", "fc_activation_order"},
    {"ethactdelay", "lunvar_activation_options", "eth_activation_delay"},
    {"fcactdelay", "lunvar_activation_options", "fc_activation_delay"},
};

// The children storeChildren looks for. A child name used by the table above or by applyShared has
// to be here to reach the entry.
const char *const k_childNames[] = {"birlo_device_selections", "vostran_installation_options",
                                    "lunvar_activation_options", "lunvar_encryption_settings"};

// Records copied by name into the Vemra management options every node shares.
const char *const k_vemraOptions[] = {
    "save_install_set", "update_existing_recoveryset", "install_set_name", "install_set_description",
    "manually_manage_Vemra_repository", "schedule_deploy_from", "schedule_deploy_to",
};

// These records share one os_management_options element and go through addOsManagementOption,
// which checks them against each other.
bool isManagementRecord(const QString &name)
{
    return name == QLatin1String("no_mgmt") || name == QLatin1String("snmp") || name == QLatin1String("wbem")
           || name == QLatin1String("velm");
}

// The array size is deduced, so a table can grow without a count to maintain. The result says
// whether the name was in the table, which lets callers chain tables and fall back to other
// handling.
template <size_t N>
bool setFlag(const CNameRow (&rows)[N], CJIntent &entry, const QString &name)
{
    for (const CNameRow &row : rows) {
        if (name == QLatin1String(row.record)) {
            entry.setBool(QLatin1String(row.member), true);
            return true;
        }
    }
    return false;
}

// The force flags of one node and the six members they resolve to.
struct CForceScope
{
    // These flags only collect what the records ask for; nothing is resolved until writeTo, so the
    // order of the records does not matter.
    bool forceAll = false;
    bool forceFirmware = false;
    bool forceSoftware = false;
    bool rewrite = false;
    bool downgrade = false;
    // Both parts are in scope until an only-record takes one out: romonly clears software,
    // softwareonly clears firmware.
    bool firmware = true;
    bool software = true;

    // Resolves the collected flags. For force:rom alone, rewrite, downgrade and forcefirmware
    // become true and forcesoftware false. For romonly alone, only firmware is true and the other
    // five members are false.
    void writeTo(CJIntent &node) const
    {
        const bool anyForce = forceAll || forceFirmware || forceSoftware || rewrite || downgrade;
        // With no force and no narrowing, none of the six members is written to the node.
        if (!anyForce && firmware && software)
            return;
        // Both parts are forced only for a force record; an only-record alone forces none.
        bool forcedFirmware = forceAll || rewrite || downgrade;
        bool forcedSoftware = forcedFirmware;
        // Naming a part overrides the general choice: downgrade alone forces both parts, while
        // downgrade with force:rom forces the firmware only.
        if (forceFirmware || forceSoftware) {
            forcedFirmware = forceFirmware;
            forcedSoftware = forceSoftware;
        }
        const bool partForced = forceFirmware || forceSoftware;
        // A forced part implies both rewrite and downgrade, unless just one of them was named.
        // With force:rom and downgrade, this gives rewrite false and downgrade true.
        node.setBool(QStringLiteral("rewrite"), rewrite || (partForced && !downgrade));
        node.setBool(QStringLiteral("downgrade"), downgrade || (partForced && !rewrite));
        node.setBool(QStringLiteral("firmware"), firmware);
        node.setBool(QStringLiteral("software"), software);
        // A part out of scope is not forced: force with romonly gives forcefirmware true and
        // forcesoftware false.
        node.setBool(QStringLiteral("forcefirmware"), firmware && forcedFirmware);
        node.setBool(QStringLiteral("forcesoftware"), software && forcedSoftware);
    }
};

} // namespace

// Applies all deploy records to each entry in place. nodeEntries is false for entries that are not
// nodes, and skip_prereqs is then passed over. Conflicting management records end the build with
// the exception from addOsManagementOption.
void addBaselineAttributes(const CLegacyCommandOptions &executor, const JIntentList &entries, bool nodeEntries)
{
    // One element for all entries; every entry sees the same records, so the shared content fits
    // each of them.
    JSharedPtr management(new CJIntent());
    const CLegacyRecordList &records = executor.m_deployOptions;
    for (const JSharedPtr &entry : entries) {
        // True unless a record turns it off; the record's value is not read, and the member is
        // written either way.
        bool override = true;
        for (int i = 0; i < records.size(); ++i) {
            const QString &name = records.at(i).name;
            if (name == QLatin1String("overriding_existing_connection"))
                override = false;
            else if (isManagementRecord(name))
                executor.addOsManagementOption(entry, management, i);
            else if ((nodeEntries || name != QLatin1String("skip_prereqs")) && !setUpdateFlag(*entry, name))
                setFlag(k_baselineFlags, *entry, name);
        }
        entry->setBool(QStringLiteral("overriding_existing_connection"), override);
    }
}

// Gives code outside this file's unnamed namespace access to the update table. Returns false if
// the name is not in it, so the caller can try other tables.
bool setUpdateFlag(CJIntent &entry, const QString &name)
{
    return setFlag(k_updateFlags, entry, name);
}

// One walk serves one entry: the children and the reboot state belong to it, so each entry needs a
// new walk. The management element comes from the caller, who may share it among entries.
CDeployAttributeWalk::CDeployAttributeWalk(const CLegacyCommandOptions &executor, const JSharedPtr &entry,
                                           const JSharedPtr &management)
    : m_executor(executor), m_entry(entry), m_management(management), m_rebootMet(false)
{
}

// Creates the child on first request. It is not part of the entry until storeChildren runs.
JSharedPtr CDeployAttributeWalk::child(const char *name)
{
    JSharedPtr &entry = m_children[QLatin1String(name)];
    if (!entry)
        entry.reset(new CJIntent());
    return entry;
}

// The return value says whether the record was handled here, and set says whether it counts as an
// attribute worth sending. The two differ for management records and for a delay or message
// without a reboot: handled, but not counted. On false the caller is to try its own records.
bool CDeployAttributeWalk::applyShared(int index, bool &set)
{
    const QString &name = m_executor.m_deployOptions.at(index).name;
    const QString &value = m_executor.m_deployOptions.at(index).value;
    set = true;
    if (name == QLatin1String("reboot") || name == QLatin1String("reboot_always")) {
        m_entry->setString(QStringLiteral("action"), value);
        m_entry->setBool(QStringLiteral("activate_sfw"), true);
        // Remembered for the delay and message records, which take effect only after a reboot
        // record.
        m_rebootMet = true;
    } else if (name == QLatin1String("reboot_delay") || name == QLatin1String("reboot_message")) {
        // Depends on the order: reboot_delay after reboot is stored, but before it the record is
        // dropped, though still reported as handled.
        set = m_rebootMet;
        if (set)
            m_entry->setString(name == QLatin1String("reboot_delay") ? QStringLiteral("delay") : QStringLiteral("message"), value);
    } else if (isManagementRecord(name)) {
        m_executor.addOsManagementOption(m_entry, m_management, index);
        // The option is stored, but a run with nothing else than management records is not thereby
        // counted as having set an attribute.
        set = false;
    } else if (name == QLatin1String("ignore_warnings")) {
        child("birlo_device_selections")->setBool(QStringLiteral("ignore_warnings"), true);
    } else if (!setFlag(k_sharedDeployFlags, *m_entry, name)) {
        // Set back before the tables are searched, so that an unknown name returns false and is
        // left to the caller.
        set = false;
        for (const CNameRow &row : k_deployTexts) {
            if (name == QLatin1String(row.record)) {
                m_entry->setString(QLatin1String(row.member), value);
                set = true;
            }
        }
        for (const CChildRow &row : k_deployChildren) {
            if (name == QLatin1String(row.record)) {
                child(row.child)->setString(QLatin1String(row.member), value);
                set = true;
            }
        }
        return set;
    }
    return true;
}

// To be called once the entry's last record is applied, as several records can fill the same
// child.
void CDeployAttributeWalk::storeChildren()
{
    for (const char *name : k_childNames) {
        // Only children that a record touched are attached, so the entry gets no empty ones.
        if (m_children.contains(QLatin1String(name)))
            m_entry->setIntent(QLatin1String(name), m_children.value(QLatin1String(name)));
    }
}

// The entries are changed through their shared pointers, so the returned tree already contains the
// attributes.
JSharedPtr CLegacyCommandOptions::buildNodeBaselineAttributes() const
{
    JSharedPtr nodes = buildNodeList();
    bool found = false;
    addBaselineAttributes(*this, nodes->getIntentList(QStringLiteral("node"), found), true);
    return nodes;
}

// Adds one record to the shared fragment and attaches that to the target. no_mgmt excludes the
// other management options, whichever comes first.
void CLegacyCommandOptions::addOsManagementOption(const JSharedPtr &target, const JSharedPtr &fragment,
                                                  int index) const
{
    if (!target || index < 0 || index >= m_deployOptions.size())
        return;
    const CLegacyOptionRecord &record = m_deployOptions.at(index);
    const bool isNoMgmt = record.name.compare(QLatin1String("no_mgmt"), Qt::CaseInsensitive) == 0;
    bool found = false;
    const JSharedPtr current = target->getIntent(QStringLiteral("os_management_options"), found);
    if (current) {
        // snmp after no_mgmt fails the first test, no_mgmt after snmp the second. no_mgmt is
        // refused as soon as any key is present, even its own.
        const bool conflict = (current->contains(QStringLiteral("no_mgmt")) && !isNoMgmt)
                              || (isNoMgmt && !current->keys().isEmpty());
        if (conflict)
            throw CTarvoBinException(ERR_216, CGlobal::g_strings.getError(ERR_216));
    }
    // Comes after the conflict test, so a caller without a fragment still gets the exception.
    if (!fragment)
        return;
    // The fragment accumulates: after snmp and wbem it holds both when it is attached again.
    fragment->setString(record.name, record.value);
    target->setIntent(QStringLiteral("os_management_options"), fragment);
}

// True when single components were chosen and neither the groups nor the targets name a bundle.
// buildNodeAttributes then ignores the force, downgrade and rewrite records.
bool CLegacyCommandOptions::hasComponentsWithoutBundle() const
{
    return holdsRecordNamed(m_componentOptions, QStringLiteral("component"))
           && !holdsRecordNamed(m_groupOptions, QStringLiteral("bundle"))
           && !holdsRecordNamed(m_targetOptions, QStringLiteral("bundle"));
}

// Builds the deploy attributes of every node, or returns null if no record set anything, so that
// the caller can skip the request.
JSharedPtr CLegacyCommandOptions::buildNodeAttributes() const
{
    JSharedPtr management(new CJIntent());
    // Shared by all nodes like the management element; each node's pass writes the same values
    // into it again.
    JSharedPtr vemraOptions(new CJIntent());
    JSharedPtr nodes = buildNodeList();
    nodes->toList(QStringLiteral("node"));
    bool found = false;
    const JIntentList entries = nodes->getIntentList(QStringLiteral("node"), found);
    bool anySet = false;
    for (const JSharedPtr &node : entries) {
        if (!m_deployOptions.isEmpty()) {
            // Both are new for each node, so force flags, children and the reboot state do not
            // carry over.
            CForceScope force;
            CDeployAttributeWalk walk(*this, node, management);
            for (int i = 0; i < m_deployOptions.size(); ++i) {
                const QString &name = m_deployOptions.at(i).name;
                const QString &value = m_deployOptions.at(i).value;
                bool set = true;
                if (walk.applyShared(i, set)) {
                    anySet = anySet || set;
                    continue;
                }
                // applyShared left it false for a record it did not know; the branches below count
                // as set unless they say otherwise.
                set = true;
                if (name == QLatin1String("force:all") || name == QLatin1String("force")) {
                    // Leaving by continue also skips the anySet update, so an ignored force record
                    // does not by itself cause a request.
                    if (hasComponentsWithoutBundle())
                        continue;
                    // Also sets rewrite and downgrade, so writeTo reports both as true even when a
                    // single part is named as well.
                    force.forceAll = force.rewrite = force.downgrade = true;
                } else if (name == QLatin1String("force:rom")) {
                    if (hasComponentsWithoutBundle())
                        continue;
                    force.forceFirmware = true;
                } else if (name == QLatin1String("force:software")) {
                    if (hasComponentsWithoutBundle())
                        continue;
                    force.forceSoftware = true;
                } else if (name == QLatin1String("downgrade")) {
                    if (hasComponentsWithoutBundle())
                        continue;
                    force.downgrade = true;
                } else if (name == QLatin1String("rewrite")) {
                    // Express install ignores rewrite too, while force, which implies it, is not
                    // tested for that.
                    if (hasComponentsWithoutBundle() || m_expressInstall)
                        continue;
                    force.rewrite = true;
                } else if (name == QLatin1String("romonly")) {
                    force.software = false;
                } else if (name == QLatin1String("softwareonly")) {
                    force.firmware = false;
                } else if (!setFlag(k_nodeDeployFlags, *node, name)) {
                    set = false;
                    for (const char *option : k_vemraOptions) {
                        if (name == QLatin1String(option)) {
                            vemraOptions->setString(name, value);
                            set = true;
                        }
                    }
                }
                anySet = anySet || set;
            }
            // Only now are all records known; resolving earlier would miss a later force or
            // only-record.
            force.writeTo(*node);
            walk.storeChildren();
        }
        // Attached to each node even when no Vemra option was given.
        node->setIntent(QStringLiteral("vemra_management_options"), vemraOptions);
    }
    return anySet ? nodes : JSharedPtr();
}

} // namespace TarvoBinary

namespace TarvoBinary {

// Sends the chosen attribute tree and checks each node's answer. With nothing to send it returns
// true, as there is nothing that could fail.
bool CLegacyCommandOptions::setNodeAttributes(bool baselineAttributes)
{
    if (m_deployOptions.isEmpty())
        return true;
    const JSharedPtr fragment = baselineAttributes ? buildNodeBaselineAttributes() : buildNodeAttributes();
    // A null tree means that no record set an attribute, which is a success without a request.
    if (!fragment)
        return true;
    m_payload.reset(new CJIntent(QStringLiteral("japi")));
    m_payload->setIntent(QStringLiteral("nodes"), fragment);
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = postPayloadCommand(QStringLiteral("setattributes"),
                                                QStringLiteral("Failed to write setattributes payload details into a file."),
                                                QStringLiteral("setNodeAttributes - %1 "), transfer);
    if (!reply)
        return false;
    const JSharedPtr status =
        waitForAcceptedTask(reply, transfer, QStringLiteral("setNodeAttributes - %1 "),
                            QStringLiteral("Failed to setNodeAttributes: Incorrect arguments passed"));
    if (!status)
        return false;
    bool found = false;
    JIntentList nodes;
    statusNodes(status, nodes);
    bool outcome = true;
    int failedNodes = 0;
    for (const JSharedPtr &node : nodes) {
        // A null node, or one without node_status, is passed over: it counts neither as completed
        // nor as failed.
        const JSharedPtr nodeStatus = node ? node->getIntent(QStringLiteral("node_status"), found) : JSharedPtr();
        if (!nodeStatus)
            continue;
        const QString ip = node->getString(QStringLiteral("ip"), found);
        const QString state = nodeStatus->getString(QStringLiteral("node_state"), found);
        // An empty state passes as well as UAN and IDLE, but only together with a jcode of 0.
        const bool succeeded = (state.isEmpty() || state == QLatin1String("UAN") || state == QLatin1String("IDLE"))
                               && node->getInt(QStringLiteral("jcode"), found) == 0;
        if (succeeded) {
            LEGACY_SAY_VERBOSE(*this, 0, fillPlaceholders(QStringLiteral("setNodeAttributes completed for Node - %1 "), {ip}));
            continue;
        }
        LEGACY_SAY_VERBOSE(*this, 2, nodeStatus->getString(QStringLiteral("node_status"), found));
        ++failedNodes;
        if (!m_continueOnError) {
            // The loop goes on, so later failures are reported too, but the step's result is
            // already settled.
            outcome = false;
        } else if (failedNodes < nodes.size()) {
            // The node is dropped as long as another may remain. With two nodes, the first failure
            // gives 1 < 2 and is dropped; the second gives 2 < 2 and fails the step.
            dropTarget(ip);
        } else {
            // Has to be cleared, or the return below would still yield true after every node
            // failed.
            m_continueOnError = false;
            outcome = false;
        }
    }
    return outcome || m_continueOnError;
}

} // namespace TarvoBinary
