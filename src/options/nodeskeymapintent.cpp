// The request builder of the setattributes "nodes" option: the key table that sorts
// every attribute into its element of the "nodes" fragment, and the checks that go
// with it.

#include <QMap>
#include <QSet>

#include "options/addbaselinesoption.h"
#include "options/nodeskeymapoption.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// The switch in addAttribute has a case for each of these and no default, so a new action needs a
// case there as well as a table row.
enum class KeyAction {
    Associated,      // enclosure-module credential: "associated_node" member
    Baseline,        // the node's baselines
    ManagementOnce,  // "vemra_management_options" member, once per node
    ManagementName,  // the same, the value a valid display name
    Refused,         // error 50
    EncryptionKey,   // "lunvar_encryption_settings"
    Activation,      // "lunvar_activation_options" member
    ChildSelf,       // a child named by target holding the key itself
    UseVcenter,
    VcenterHost,
    VcenterUser,
    VcenterPassword,
    OsManagement,    // "os_management_options" with the key itself
};

// The target is null where the action needs no name from the table. Where it is set it also
// restores the spelling: manually_manage_vemra_repository arrives in lower case and leaves with
// its capital V.
struct CKeyRow {
    const char *key;     // compared ignoring case
    KeyAction action;
    const char *target;  // member or child name, in the form the request uses
};

// The first row whose key equals the attribute decides; anything else goes onto the
// node under its own (lower-case) name.
const CKeyRow kKeyTable[] = {
    {"ebrin_username", KeyAction::Associated, "username"},
    {"ebrin_password", KeyAction::Associated, "password"},
    {"baseline", KeyAction::Baseline, nullptr},
    {"save_install_set", KeyAction::ManagementOnce, "save_install_set"},
    {"install_set_name", KeyAction::ManagementName, "install_set_name"},
    {"install_set_description", KeyAction::ManagementName, "install_set_description"},
    {"update_existing_recoveryset", KeyAction::ManagementOnce, "update_existing_recoveryset"},
    {"clear_vemra_update_list", KeyAction::Refused, "clear_vemra_update_list"},
    {"schedule_deploy_from", KeyAction::ManagementOnce, "schedule_deploy_from"},
    {"schedule_deploy_to", KeyAction::ManagementOnce, "schedule_deploy_to"},
    {"manually_manage_Vemra_repository", KeyAction::ManagementOnce, "manually_manage_Vemra_repository"},
    {"encryption_key", KeyAction::EncryptionKey, "lunvar_encryption_key"},
    {"ethactorder", KeyAction::Activation, "eth_activation_order"},
    {"fcactorder", KeyAction::Activation, "fc_activation_order"},
    {"ethactdelay", KeyAction::Activation, "eth_activation_delay"},
    {"fcactdelay", KeyAction::Activation, "fc_activation_delay"},
    {"device_list", KeyAction::ChildSelf, "birlo_device_selections"},
    {"reboot_list", KeyAction::ChildSelf, "birlo_device_selections"},
    {"update_type", KeyAction::ChildSelf, "birlo_device_selections"},
    {"ignore_warnings", KeyAction::ChildSelf, "birlo_device_selections"},
    {"exclude_npar_fw", KeyAction::ChildSelf, "vostran_installation_options"},
    {"switch_username", KeyAction::ChildSelf, "skelvo_switch_credentials"},
    {"switch_password", KeyAction::ChildSelf, "skelvo_switch_credentials"},
    {"switch_enable", KeyAction::ChildSelf, "skelvo_switch_credentials"},
    {"switchb_username", KeyAction::ChildSelf, "skelvo_switch_credentials"},
    {"switchb_password", KeyAction::ChildSelf, "skelvo_switch_credentials"},
    {"switchb_enable", KeyAction::ChildSelf, "skelvo_switch_credentials"},
    {"use_vcenter", KeyAction::UseVcenter, nullptr},
    {"vcenter_host", KeyAction::VcenterHost, nullptr},
    {"vcenter_username", KeyAction::VcenterUser, nullptr},
    {"vcenter_password", KeyAction::VcenterPassword, nullptr},
    {"no_mgmt", KeyAction::OsManagement, nullptr},
    {"velm", KeyAction::OsManagement, nullptr},
    {"snmp", KeyAction::OsManagement, nullptr},
    {"wbem", KeyAction::OsManagement, nullptr},
};

// Counted in QString units; a value of 7 is refused, one of 8 accepted.
const int kMinEncryptionKeyLength = 8;

// Compares whole keys, so switchb_username cannot be taken for switch_username. The result points
// into the static table and is not to be freed; null means the attribute has no special place.
const CKeyRow *findKeyRow(const QString &key)
{
    for (const CKeyRow &row : kKeyTable) {
        if (key.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

// What one node collects while its attributes are visited.
struct CNodeBuild {
    // Receives the attributes without a table row at once, the collected children only after the
    // last attribute.
    JSharedPtr node;
    // This element and the next two exist for each node from the start, but reach the request only
    // if an attribute enters them into children. A node without such attributes therefore carries
    // no empty elements.
    JSharedPtr associated;
    JSharedPtr activation;
    JSharedPtr management;
    QMap<QString, JSharedPtr> children;  // created on first use, attached at the end
    // Holds target names already written to the management element; it belongs to one node, so two
    // nodes may each set install_set_name.
    QSet<QString> onceSeen;
    QString vcenterHost;
    QString vcenterUser;
    QString vcenterPassword;
    // Kept apart from vcenterRequested to tell a missing use_vcenter from one that says false: the
    // first writes nothing, the second writes false.
    bool useVcenterGiven = false;
    bool vcenterRequested = false;
};

// Management lists span the whole call: "no_mgmt" on one node and "snmp" on another
// contradict each other too.
struct CManagementLists {
    QStringList noManagement;
    QStringList management;
};

// The subscript adds a null pointer for a new name, and child refers to that map slot, so the
// assignment stores the new element in the map. That is how device_list and update_type end up in
// one birlo_device_selections element.
JSharedPtr childFor(CNodeBuild &build, const QString &name)
{
    JSharedPtr &child = build.children[name];
    if (!child)
        child = CBaseOption::createIntent(QStringLiteral("CJIntent"));
    return child;
}

// Splits the value at "|": a|b gives two baseline elements, and a||b gives the same two. An empty
// value leaves the node without a baselines element, so no removal of existing ones is requested
// either. The element is complete when it is set, which is why it can go straight onto the node.
void addBaselines(CNodeBuild &build, const QString &value)
{
    JSharedPtr baselines = CBaseOption::createIntent(QStringLiteral("baselines"));
    if (value.isEmpty())
        return;
    const QString list = QStringLiteral("baseline");
    baselines->setIntentList(list, JIntentList(), false);
    baselines->setBool(QStringLiteral("remove_existing_baselines"), true);
    for (const QString &part : value.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        JSharedPtr baseline = CBaseOption::createIntent(list);
        baseline->setString(QStringLiteral("uri"), part);
        baseline->setString(QStringLiteral("locationtype"), CAddBaselinesOption::locationType(part));
        baselines->appendIntent(list, baseline);
    }
    build.node->setIntent(QStringLiteral("baselines"), baselines);
}

// Called once per stored pair, in key order and not in the order typed; for a key given twice, the
// later pair comes first. Rules that need several attributes of a node together, such as the
// vcenter ones, are left to applyVcenterRules.
void addAttribute(CNodeBuild &build, CManagementLists &lists, const QString &key, const QString &value)
{
    const CKeyRow *row = findKeyRow(key);
    if (!row) {
        build.node->setString(key, value);
        return;
    }
    const QString target = QString::fromLatin1(row->target ? row->target : "");
    switch (row->action) {
    case KeyAction::Associated:
        build.associated->setString(QStringLiteral("node_type"), QStringLiteral("EBRIN"));
        build.associated->setString(target, value);
        // Repeating the insert for the second credential replaces the entry under the same name,
        // so user name and password share one element.
        build.children.insert(QStringLiteral("associated_node"), build.associated);
        break;
    case KeyAction::Baseline:
        addBaselines(build, value);
        break;
    case KeyAction::ManagementName:
    case KeyAction::ManagementOnce:
        // A key given twice reaches this point twice, because the entry's map keeps both pairs.
        // The second visit fails even if the values are equal.
        if (build.onceSeen.contains(target))
            CBaseOption::fail(ERR_256, {target});
        if (row->action == KeyAction::ManagementName)
            CGlobal::validateName(value, target);
        build.management->setString(target, value);
        build.onceSeen.insert(target);
        build.children.insert(QStringLiteral("vemra_management_options"), build.management);
        break;
    case KeyAction::Refused:
        // There is no break: the code relies on fail not returning, otherwise the value would run
        // on into the encryption key case. The message gets the key name, not the value.
        CBaseOption::fail(ERR_50, {target});
    case KeyAction::EncryptionKey: {
        if (value.size() < kMinEncryptionKeyLength)
            CBaseOption::fail(ERR_218);
        JSharedPtr settings = CBaseOption::createIntent(QStringLiteral("lunvar_encryption_settings"));
        settings->setString(target, value);
        build.node->setIntent(QStringLiteral("lunvar_encryption_settings"), settings);
        break;
    }
    case KeyAction::Activation:
        build.activation->setString(target, value);
        build.children.insert(QStringLiteral("lunvar_activation_options"), build.activation);
        break;
    case KeyAction::ChildSelf:
        // Here the target names the child and the attribute keeps its own key as the member name,
        // unlike the activation case, where ethactorder becomes eth_activation_order.
        childFor(build, target)->setString(key, value);
        break;
    case KeyAction::UseVcenter:
        build.useVcenterGiven = true;
        build.vcenterRequested = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        break;
    case KeyAction::VcenterHost:
        build.vcenterHost = value;
        break;
    case KeyAction::VcenterUser:
        build.vcenterUser = value;
        break;
    case KeyAction::VcenterPassword:
        build.vcenterPassword = value;
        break;
    case KeyAction::OsManagement: {
        const bool on = value == QLatin1String("true");  // exactly, as the engine writes it
        // The comparison is case-sensitive and works because keys were put in lower case when the
        // words were read.
        if (on && key == QLatin1String("no_mgmt"))
            lists.noManagement.append(key);
        else if (on)
            lists.management.append(key);
        // Tested after each attribute, so the failure comes with the one that completes the
        // contradiction: no_mgmt=true on the first node and snmp=true on the second ends in
        // ERR_216, while snmp=false on the second does not. A false value enters neither list but
        // is still written below.
        if (!lists.noManagement.isEmpty() && !lists.management.isEmpty())
            CBaseOption::fail(ERR_216);
        childFor(build, QStringLiteral("os_management_options"))->setString(key, value);
        break;
    }
    }
}

// Needs all attributes of the node to have been visited. Any vcenter detail without
// use_vcenter=true ends in ERR_207, and use_vcenter=true with only a host ends in ERR_206. Details
// are judged by their text, so an empty vcenter_host= counts as not given.
void applyVcenterRules(CNodeBuild &build)
{
    const bool anyGiven =
        !build.vcenterHost.isEmpty() || !build.vcenterUser.isEmpty() || !build.vcenterPassword.isEmpty();
    if (!build.useVcenterGiven) {
        if (anyGiven)
            CBaseOption::fail(ERR_207);
        return;
    }
    build.node->setBool(QStringLiteral("use_vcenter"), build.vcenterRequested);
    if (!build.vcenterRequested) {
        if (anyGiven)
            CBaseOption::fail(ERR_207);
        return;
    }
    if (build.vcenterHost.isEmpty() || build.vcenterUser.isEmpty() || build.vcenterPassword.isEmpty())
        CBaseOption::fail(ERR_206);
    // The host changes its name to vcenter_ip on the way into the request; the other two keep
    // theirs.
    build.node->setString(QStringLiteral("vcenter_ip"), build.vcenterHost);
    build.node->setString(QStringLiteral("vcenter_username"), build.vcenterUser);
    build.node->setString(QStringLiteral("vcenter_password"), build.vcenterPassword);
}

// The first test that holds picks the member. The word all is tested ahead of the host name check,
// so it goes under "ip" and is not treated as a host called all.
void setAddress(const JSharedPtr &node, const QString &name)
{
    if (name.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0 || CGlobal::checkIPv4Address(name))
        node->setString(QStringLiteral("ip"), name);
    else if (CGlobal::isIPv6Address(name))
        node->setString(QStringLiteral("ipv6"), name);
    else if (CGlobal::isValidHostName(name))
        node->setString(QStringLiteral("domain_name"), name);
    else
        CBaseOption::fail(ERR_212, {name});
}

}  // namespace

// Builds a new fragment from m_nodes on each call. With no entries the result still has its "node"
// list, which is then empty.
JSharedPtr CNodesKeyMapOption::buildNodesIntent() const
{
    const QString list = QStringLiteral("node");
    JSharedPtr root = createIntent(QStringLiteral("nodes"));
    root->setIntentList(list, JIntentList(), false);
    // Declared outside the loop so that the lists carry over from node to node, whereas CNodeBuild
    // starts afresh for each.
    CManagementLists lists;
    for (const CNodeKeyMap *entry : m_nodes) {
        if (!entry)
            fail(ERR_35);
        CNodeBuild build;
        build.node = createIntent(list);
        // Comes before the attributes, so an unusable node name is reported ahead of errors in its
        // values.
        setAddress(build.node, entry->name);
        build.associated = createIntent(QStringLiteral("associated_node"));
        build.activation = createIntent(QStringLiteral("lunvar_activation_options"));
        build.management = createIntent(QStringLiteral("vemra_management_options"));
        for (auto it = entry->keys.constBegin(); it != entry->keys.constEnd(); ++it)
            addAttribute(build, lists, it.key(), it.value());
        // Children are stored as copies, so they go on once they are complete.
        for (auto it = build.children.constBegin(); it != build.children.constEnd(); ++it)
            build.node->setIntent(it.key(), it.value());
        applyVcenterRules(build);
        // The node is appended last, once its children and the vcenter members are on it.
        root->appendIntent(list, build.node);
    }
    return root;
}

}  // namespace TarvoBinary
