// The request fragment of the add command's "nodes" option.

#include "options/addnodesoption.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

bool isType(const QString &type, const char *value)
{
    return type.toLower() == QLatin1String(value);
}

// An empty text counts as false, so a node without override_existing_connection goes out with
// node_skip "true".
bool isTrueText(const QString &text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Writes the address under exactly one key. The first test that accepts it decides, and an address
// that passes none ends in error 212.
void setAddress(const JSharedPtr &node, const QString &address)
{
    if (CGlobal::checkIPv4Address(address))
        node->setString(QStringLiteral("ip"), address);
    else if (CGlobal::isIPv6Address(address))
        node->setString(QStringLiteral("ipv6"), address);
    else if (CGlobal::isValidHostName(address))
        node->setString(QStringLiteral("domain_name"), address);
    else
        CBaseOption::fail(ERR_212, {address});
}

// Creates the parts of one node up front, fills them as type and credentials demand, and joins
// them at the end. The linux, groups and associated_node parts are attached even when nothing was
// put in them; the switch credentials only when one was given.
JSharedPtr nodeIntent(const CAddNodeEntry &entry)
{
    JSharedPtr node = CBaseOption::createIntent(QStringLiteral("node"));
    JSharedPtr authentication = CBaseOption::createIntent(QStringLiteral("authentication"));
    JSharedPtr linuxSettings = CBaseOption::createIntent(QStringLiteral("linux"));
    JSharedPtr groups = CBaseOption::createIntent(QStringLiteral("groups"));
    JSharedPtr associated = CBaseOption::createIntent(QStringLiteral("associated_node"));
    JSharedPtr switchCredentials = CBaseOption::createIntent(QStringLiteral("skelvo_switch_credentials"));
    const QString &type = entry.type;
    // isType() is a plain comparison without regard to case, so it serves for the address as well.
    const bool localhost = isType(entry.address, "localhost");

    setAddress(node, entry.address);
    node->setString(QStringLiteral("type"), type);
    if (isType(type, "linux")) {
        // A su user switches sudo off, so the two flags are never both true. Without one, use_sudo
        // carries the node's own setting.
        const bool su = !entry.suUser.isEmpty();
        linuxSettings->setBool(QStringLiteral("use_su"), su);
        linuxSettings->setBool(QStringLiteral("use_sudo"), su ? false : entry.useSudo);
        if (su) {
            linuxSettings->setString(QStringLiteral("user_with_privileges"), entry.suUser);
            linuxSettings->setString(QStringLiteral("password"), entry.suPassword);
        }
    }
    // A text, not a boolean: the engine skips nodes it already knows unless told.
    node->setString(QStringLiteral("node_skip"),
                    isTrueText(entry.overrideExistingConnection) ? QStringLiteral("false") : QStringLiteral("true"));
    // The ebrin login is sent as that of a second node tied to this one, apart from the node's own
    // authentication.
    if (isType(type, "lunvar")) {
        associated->setString(QStringLiteral("node_type"), QStringLiteral("EBRIN"));
        associated->setString(QStringLiteral("username"), entry.ebrinUser);
        associated->setString(QStringLiteral("password"), entry.ebrinPassword);
    }
    // The triple is sent whole or not at all, and only for types that can carry it.
    if ((type.isEmpty() || isType(type, "vmware") || isType(type, "unknown")) && !entry.vcenterHost.isEmpty()
        && !entry.vcenterUser.isEmpty() && !entry.vcenterPassword.isEmpty()) {
        authentication->setString(QStringLiteral("vcenter_ip"), entry.vcenterHost);
        authentication->setString(QStringLiteral("vcenter_username"), entry.vcenterUser);
        authentication->setString(QStringLiteral("vcenter_password"), entry.vcenterPassword);
    }
    // Written for each node, also when false; checkNodeRules() worked the flag out during parsing.
    authentication->setBool(QStringLiteral("use_vcenter"), entry.vcenterGiven);
    // For localhost the type does not matter here, matching the exemption in checkNodeRules().
    if ((isType(type, "linux") || isType(type, "windows") || isType(type, "unknown") || localhost)
        && !entry.vemraUser.isEmpty() && !entry.vemraPassword.isEmpty()) {
        authentication->setString(QStringLiteral("vemra_username"), entry.vemraUser);
        authentication->setString(QStringLiteral("vemra_password"), entry.vemraPassword);
    }
    // One switch value is enough to send the node as "skelvo": an "unknown" node with
    // switch_username=admin goes out with that type. This has to follow the first write of "type".
    // The entry keeps its own type, and the tests below still go by that one.
    if (!entry.switchUser.isEmpty() || !entry.switchPassword.isEmpty() || !entry.switchEnable.isEmpty()) {
        node->setString(QStringLiteral("type"), QStringLiteral("skelvo"));
        switchCredentials->setString(QStringLiteral("switch_username"), entry.switchUser);
        switchCredentials->setString(QStringLiteral("switch_password"), entry.switchPassword);
        switchCredentials->setString(QStringLiteral("switch_enable"), entry.switchEnable);
        node->setIntent(QStringLiteral("skelvo_switch_credentials"), switchCredentials);
    }
    authentication->setBool(QStringLiteral("use_current_domain"), false);
    // Key file and password logins use different keys, and just one of the two sets is written. An
    // empty pass phrase is still sent with a key file.
    if ((isType(type, "linux") || isType(type, "unknown")) && !entry.privateKeyFile.isEmpty()) {
        authentication->setBool(QStringLiteral("use_sshkeyfile"), true);
        authentication->setString(QStringLiteral("sshkeyfile_username"), entry.user);
        authentication->setString(QStringLiteral("sshkeyfile_location"), entry.privateKeyFile);
        authentication->setString(QStringLiteral("sshkeyfile_passphrase"), entry.passphrase);
    } else {
        authentication->setString(QStringLiteral("username"), entry.user);
        authentication->setString(QStringLiteral("password"), entry.password);
    }
    const bool currentCredentials = isTrueText(entry.useCurrentCredentials);
    // The current credentials are accepted for type "windows" alone; an "unknown" node that asks
    // for them is refused as well.
    if (!isType(type, "windows") && currentCredentials)
        CBaseOption::fail(ERR_240);
    // Two cases log in as the operator: localhost with neither user nor password, and a windows
    // node that asked for it.
    const bool operatorLogin = (localhost && entry.user.isEmpty() && entry.password.isEmpty())
                               || (isType(type, "windows") && currentCredentials);
    // A linux localhost with su credentials is left out, and the key is then omitted rather than
    // set to false.
    if (operatorLogin && (!isType(type, "linux") || (entry.suUser.isEmpty() && entry.suPassword.isEmpty())))
        authentication->setBool(QStringLiteral("use_current_credentials"), true);

    node->setBool(QStringLiteral("selected"), true);
    // The parts are attached once they are filled, so the result does not depend on whether
    // attaching shares or copies them.
    authentication->setIntent(QStringLiteral("linux"), linuxSettings);
    node->setIntent(QStringLiteral("authentication"), authentication);
    node->setIntent(QStringLiteral("groups"), groups);
    node->setIntent(QStringLiteral("associated_node"), associated);
    node->setBool(QStringLiteral("skip_prereqs"), entry.skipPrereqs);
    return node;
}

}  // namespace

// Leaves the option unchanged and returns the tree; buildIntent() is what stores it.
// validateNodes() should have run before, since it settles the types and logins that nodeIntent()
// reads. Nodes keep the order in which they were typed.
JSharedPtr CAddNodesOption::createNodesIntent() const
{
    const QString list = QStringLiteral("node");
    JSharedPtr root = createIntent(QStringLiteral("nodes"));
    root->setIntentList(list, JIntentList(), false);
    for (const CAddNodeEntry *entry : m_nodes) {
        if (entry)
            root->appendIntent(list, nodeIntent(*entry));
    }
    return root;
}

void CAddNodesOption::buildIntent()
{
    m_value = createNodesIntent();
}

}  // namespace TarvoBinary
