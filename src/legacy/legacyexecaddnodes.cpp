// The add-nodes request: the flat target records grouped into nodes (a "target" opens a
// node, what follows up to the next one belongs to it, what precedes the first belongs
// to the first), each node's authentication, then the pass every node shares; and the
// add-nodes step.

#include "legacy/legacycommandoptions.h"

#include "legacy/legacyexecsay.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// What a node type lets the authentication carry; the type compares ignoring case.
struct CTypeRules
{
    // On only for linux and for an empty or unknown type. With it off, a key file that is the only
    // login given adds nothing to the authentication.
    bool keyFile;
    // Lets the vemra user and password through wherever the node is; vmware and unlisted types
    // have it off.
    bool managementProcessor;
    // Matters only where managementProcessor is off: the vemra credentials are then still carried
    // if the node's address is localhost.
    bool managementProcessorWhenLocal;
    // Governs the three vcenter_ members only; use_vcenter itself is written whatever the type
    // says.
    bool vcenter;
};

// Turns a type word into its rules. A node without a type is treated as permissively as "unknown",
// since nothing is known that would rule a login out. An unlisted word gets the narrowest set:
// "Linux" allows a key file, while "vemra5" allows only vemra credentials, and those only on
// localhost.
CTypeRules rulesFor(const QString &type)
{
    const QString lowered = type.toLower();
    if (lowered.isEmpty() || lowered == QLatin1String("unknown"))
        return {true, true, true, true};
    if (lowered == QLatin1String("linux"))
        return {true, true, true, false};
    if (lowered == QLatin1String("windows"))
        return {false, true, true, false};
    if (lowered == QLatin1String("vmware"))
        return {false, false, true, true};
    return {false, false, true, false};
}

// One call's walk over the target records.
class CNodeGrouping
{
public:
    explicit CNodeGrouping(const CLegacyCommandOptions &executor) : m_executor(executor)
    {
        m_nodes.reset(new CJIntent(QStringLiteral("nodes")));
        // Put in empty at the start, so the tree has its node list even when no target record
        // follows.
        m_nodes->setIntentList(QStringLiteral("node"), JIntentList());
    }

    // Feeds the records in order, which decides the node each one belongs to. A node is closed by
    // the next target or, for the last one, by the end of the walk.
    void walk(const CLegacyRecordList &records)
    {
        for (const CLegacyOptionRecord &record : records) {
            apply(record.name, record.value);
            // Runs after each record, so elevation data reaches the pending authentication before
            // the next target drops m_elevation. It also makes m_authentication non-null, so a
            // node with only use_sudo still gets an authentication member although the credential
            // gate stays shut.
            if (m_elevation) {
                if (!m_authentication)
                    m_authentication.reset(new CJIntent(QStringLiteral("authentication")));
                m_authentication->setIntent(QStringLiteral("linux"), m_elevation);
            }
        }
        // Without a target there is no open node, and closeLastNode would dereference a null
        // pointer.
        if (m_firstTargetSeen)
            closeLastNode();
    }

    // The pass over the whole list, to be run once after walk(). It relies on m_authentication
    // still holding what closeLastNode left in it.
    JSharedPtr finish(bool silent)
    {
        const JSharedPtr baselines = m_executor.buildBaselineList();
        const bool locationGiven = holdsRecordNamed(m_executor.m_targetOptions, QStringLiteral("use_location"));
        m_nodes->toList(QStringLiteral("node"));
        bool found = false;
        for (const JSharedPtr &node : m_nodes->getIntentList(QStringLiteral("node"), found)) {
            // Baselines go on the nodes only when a use_location record was given; each node then
            // receives the same element.
            if (locationGiven && baselines)
                node->setIntent(QStringLiteral("baselines"), baselines);
            // Nodes closed without credentials take over the last node's. With target A, target B,
            // username u, password p, and A not localhost, A closes with no authentication, B
            // closes with u and p, and A receives that same element here.
            if (!node->contains(QStringLiteral("authentication")) && m_authentication)
                node->setIntent(QStringLiteral("authentication"), m_authentication);
            // A silent run leaves the member out altogether; otherwise it is written as true or
            // false on each node.
            if (!silent)
                node->setBool(QStringLiteral("express_install"), m_expressInstall);
        }
        return m_nodes;
    }

private:
    // Creates the element on first use and returns a reference to the field itself, so several
    // records can add to one element in whichever order they come.
    static JSharedPtr &made(JSharedPtr &element, const char *className)
    {
        if (!element)
            element.reset(new CJIntent(QLatin1String(className)));
        return element;
    }

    // Mostly just stores values; they are put into a node when it closes, so their order inside a
    // block does not matter and a repeated record overrides the earlier one. Names are compared
    // exactly, and an unknown name is ignored.
    void apply(const QString &name, const QString &value)
    {
        if (name == QLatin1String("target")) {
            openNode(value);
        } else if (name == QLatin1String("targettype")) {
            // Before the first target the type waits for the first node.
            if (m_openNode)
                m_openNode->setString(QStringLiteral("type"), value);
            // Kept even when the open node already has its type, because closing the node picks
            // its rules from m_type.
            m_type = value;
        } else if (name == QLatin1String("skip_prereqs")) {
            // Inside a block the record means that node only; before the first, every node.
            if (m_openNode)
                m_skipThisNode = true;
            else
                m_skipAllNodes = true;
        } else if (name == QLatin1String("express_install")) {
            // Holds for the whole request wherever the record stands, and is not reset between
            // nodes.
            m_expressInstall = true;
        } else if (name == QLatin1String("vcenterusername")) {
            m_vcenterUser = value;
        } else if (name == QLatin1String("vcenterpassword")) {
            m_vcenterPassword = value;
        } else if (name == QLatin1String("usevcenter")) {
            // Only the exact text "true" switches it on; another value leaves the flag as it was.
            if (value == QLatin1String("true"))
                m_useVcenter = true;
        } else if (name == QLatin1String("vcenterip")) {
            m_vcenterHost = value;
        } else if (name == QLatin1String("username")) {
            m_user = value;
        } else if (name == QLatin1String("password")) {
            m_password = value;
        } else if (name == QLatin1String("privatekeyfile")) {
            m_keyFile = value;
        } else if (name == QLatin1String("passphrase")) {
            m_passphrase = value;
        } else if (name == QLatin1String("use_current_credentials")) {
            // The presence of the record is enough; its value is not read.
            m_useCurrentCredentials = true;
        } else if (name == QLatin1String("ebrin_username") || name == QLatin1String("ebrin_password")
                   || name == QLatin1String("ebrin_name")) {
            JSharedPtr &enclosure = made(m_enclosure, "associated_node");
            // The first six characters, "ebrin_", are cut off: "ebrin_username" fills "username".
            // The name record is the exception and fills "ip".
            const QString member = name == QLatin1String("ebrin_name") ? QStringLiteral("ip") : name.mid(6);
            enclosure->setString(member, value);
            enclosure->setString(QStringLiteral("type"), QStringLiteral("EBRIN"));
        } else if (name == QLatin1String("use_sudo")) {
            made(m_elevation, "linux")->setBool(QStringLiteral("use_sudo"), true);
        } else if (name == QLatin1String("su_username")) {
            made(m_elevation, "linux")->setString(QStringLiteral("user_with_privileges"), value);
        } else if (name == QLatin1String("su_password")) {
            made(m_elevation, "linux")->setString(QStringLiteral("password"), value);
        } else if (name.startsWith(QLatin1String("switch_")) || name.startsWith(QLatin1String("switchb_"))) {
            static const QStringList switchNames = {
                QStringLiteral("switch_username"),  QStringLiteral("switch_password"),
                QStringLiteral("switch_enable"),    QStringLiteral("switchb_username"),
                QStringLiteral("switchb_password"), QStringLiteral("switchb_enable")};
            // The prefix alone is not enough: a record such as "switch_other" is dropped here.
            if (switchNames.contains(name))
                made(m_switch, "skelvo_switch_credentials")->setString(name, value);
        } else if (name == QLatin1String("vemra_username")) {
            m_vemraUser = value;
        } else if (name == QLatin1String("vemra_password")) {
            m_vemraPassword = value;
        }
    }

    // Closes the node before, if there is one, and starts the next. Before the first target
    // nothing is closed or cleared, which is how earlier records end up with the first node.
    void openNode(const QString &address)
    {
        // The elevation belongs to the node being closed, whose authentication already holds it.
        // Were it kept, walk() would attach it to the new node's authentication as well.
        m_elevation.reset();
        if (m_openNode)
            closeNodeForNext();
        m_firstTargetSeen = true;
        m_openNode.reset(new CJIntent(QStringLiteral("node")));
        m_openNode->setString(QStringLiteral("ip"),
                              address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                                  ? QStringLiteral("localhost")
                                  : address);
        // A type given before the first target is the first node's.
        if (!m_type.isEmpty())
            m_openNode->setString(QStringLiteral("type"), m_type);
    }

    // Needs an open node; both closing methods call it while theirs is still set.
    bool openNodeIsLocal() const
    {
        bool found = false;
        return m_openNode->getString(QStringLiteral("ip"), found).toLower() == QLatin1String("localhost");
    }

    // Picks one login in a fixed order: current credentials, then a password, then a key file if
    // the type allows it. With both a password and a key file the key file is not written; a user
    // name with neither writes nothing.
    void credentialsSection(const CTypeRules &rules)
    {
        CJIntent &auth = *m_authentication;
        if (m_useCurrentCredentials) {
            auth.setBool(QStringLiteral("use_current_credentials"), true);
            // Both are written empty, so a user name or password given beside
            // use_current_credentials does not go into the request.
            auth.setString(QStringLiteral("username"), QString());
            auth.setString(QStringLiteral("password"), QString());
        } else if (!m_password.isEmpty()) {
            auth.setBool(QStringLiteral("use_current_credentials"), false);
            auth.setString(QStringLiteral("username"), m_user);
            auth.setString(QStringLiteral("password"), m_password);
        } else if (!m_keyFile.isEmpty() && rules.keyFile) {
            auth.setBool(QStringLiteral("use_current_credentials"), false);
            auth.setBool(QStringLiteral("use_sshkeyfile"), true);
            auth.setString(QStringLiteral("sshkeyfile_username"), m_user);
            auth.setString(QStringLiteral("sshkeyfile_location"), m_keyFile);
            if (!m_passphrase.isEmpty())
                auth.setString(QStringLiteral("sshkeyfile_passphrase"), m_passphrase);
        }
    }

    void managementProcessorSection(const CTypeRules &rules)
    {
        const bool allowed = rules.managementProcessor || (rules.managementProcessorWhenLocal && openNodeIsLocal());
        if (allowed && !m_vemraUser.isEmpty() && !m_vemraPassword.isEmpty()) {
            m_authentication->setString(QStringLiteral("vemra_username"), m_vemraUser);
            m_authentication->setString(QStringLiteral("vemra_password"), m_vemraPassword);
        }
    }

    void vcenterSection(const CTypeRules &rules)
    {
        if (rules.vcenter && m_useVcenter) {
            m_authentication->setString(QStringLiteral("vcenter_ip"), m_vcenterHost);
            m_authentication->setString(QStringLiteral("vcenter_username"), m_vcenterUser);
            m_authentication->setString(QStringLiteral("vcenter_password"), m_vcenterPassword);
        }
        // Written even when the details above are not, so a linux node with usevcenter "true"
        // carries the flag without address or login.
        m_authentication->setBool(QStringLiteral("use_vcenter"), m_useVcenter);
    }

    // Tells whether the node brought a login of its own. A password or vemra credentials alone do
    // not open the gate; a user name, key file, passphrase or the current-credentials flag does.
    bool credentialGateOpen() const
    {
        return !m_user.isEmpty() || m_useCurrentCredentials || !m_keyFile.isEmpty() || !m_passphrase.isEmpty();
    }

    // Closes a node that another target follows. Unlike closeLastNode it may leave the node
    // without authentication, for finish() to fill in, and it must clear the per-node state so
    // that nothing reaches the next block.
    void closeNodeForNext()
    {
        const CTypeRules rules = rulesFor(m_type);
        if (credentialGateOpen() || m_useVcenter) {
            made(m_authentication, "authentication");
            credentialsSection(rules);
            managementProcessorSection(rules);
            vcenterSection(rules);
        } else if (!m_authentication && openNodeIsLocal()) {
            // A localhost node gets an element of its own even without credentials; otherwise
            // finish() would hand it the last node's login.
            made(m_authentication, "authentication");
        }
        if (m_authentication) {
            m_openNode->setIntent(QStringLiteral("authentication"),
                                  m_executor.checkNodeCredentials(m_openNode, m_authentication));
            // Replaced, not written on, because the closed node may still refer to the old
            // element. The new one is not null, so from here on later nodes get an authentication
            // member even if they bring no credentials.
            m_authentication.reset(new CJIntent(QStringLiteral("authentication")));
        }
        if (m_switch) {
            m_openNode->setIntent(QStringLiteral("skelvo_switch_credentials"), m_switch);
            m_switch.reset(new CJIntent(QStringLiteral("skelvo_switch_credentials")));
        }
        if (m_enclosure) {
            m_openNode->setIntent(QStringLiteral("associated_node"), m_enclosure);
            m_enclosure.reset(new CJIntent(QStringLiteral("associated_node")));
        }
        // Must come before the clearing below, since it still reads m_skipThisNode.
        appendOpenNode();
        m_user.clear();
        m_password.clear();
        m_keyFile.clear();
        m_passphrase.clear();
        m_vemraUser.clear();
        m_vemraPassword.clear();
        m_vcenterHost.clear();
        m_vcenterUser.clear();
        m_vcenterPassword.clear();
        m_type.clear();
        m_useCurrentCredentials = false;
        m_useVcenter = false;
        m_skipThisNode = false;
    }

    // Closes the final node. Its authentication is created in any case and always states
    // use_vcenter. The fields are not cleared, because finish() still needs m_authentication.
    void closeLastNode()
    {
        const CTypeRules rules = rulesFor(m_type);
        made(m_authentication, "authentication");
        if (credentialGateOpen()) {
            credentialsSection(rules);
            managementProcessorSection(rules);
        }
        vcenterSection(rules);
        m_openNode->setIntent(QStringLiteral("authentication"),
                              m_executor.checkNodeCredentials(m_openNode, m_authentication));
        if (m_switch)
            m_openNode->setIntent(QStringLiteral("skelvo_switch_credentials"), m_switch);
        if (m_enclosure)
            m_openNode->setIntent(QStringLiteral("associated_node"), m_enclosure);
        appendOpenNode();
    }

    void appendOpenNode()
    {
        // With skip_prereqs before target A, both A and a later B get true; with the record
        // between A and B, only A does.
        m_openNode->setBool(QStringLiteral("skip_prereqs"), m_skipAllNodes || m_skipThisNode);
        m_nodes->appendIntent(QStringLiteral("node"), m_openNode);
    }

    // Held by reference, so the executor must outlive the grouping.
    const CLegacyCommandOptions &m_executor;
    JSharedPtr m_nodes;
    JSharedPtr m_openNode;
    // Collects the login of the current block, or of the records before the first target; after
    // the walk it is the last node's and serves as the fallback.
    JSharedPtr m_authentication;
    JSharedPtr m_elevation;
    JSharedPtr m_switch;
    JSharedPtr m_enclosure;
    QString m_user;
    QString m_password;
    QString m_keyFile;
    QString m_passphrase;
    QString m_vemraUser;
    QString m_vemraPassword;
    QString m_vcenterHost;
    QString m_vcenterUser;
    QString m_vcenterPassword;
    // The current block's type; cleared on closing, so openNode finds it filled only when it came
    // before the first target.
    QString m_type;
    bool m_useCurrentCredentials = false;
    bool m_useVcenter = false;
    bool m_skipThisNode = false;
    bool m_firstTargetSeen = false;
    bool m_skipAllNodes = false;
    bool m_expressInstall = false;
};

} // namespace

// Uses a new grouping for each call, so no credentials or flags carry over from one build to the
// next.
JSharedPtr CLegacyCommandOptions::buildNodesPayload() const
{
    CNodeGrouping grouping(*this);
    grouping.walk(m_targetOptions);
    return grouping.finish(m_silent);
}

} // namespace TarvoBinary

namespace TarvoBinary {

namespace {

// The engine's code for a node already added under another of its addresses.
const int k_nodeAddedElsewhere = 5026;

// Compares whole words ignoring case; a part of a word does not match.
bool isOneOf(const QString &text, const QStringList &words)
{
    for (const QString &word : words) {
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The engine's reason with what the status code tells the user to do about it.
QString adjustedReason(const QString &reason, int statusCode, const QString &name)
{
    switch (statusCode) {
    case 44:
        return reason + CGlobal::skipPrereqsHint();
    case 48:
        return reason + CGlobal::g_strings.getInfo(INFO_167);
    case 49:
    case 54:
        return reason + CGlobal::bmcCredentialsHint() + CGlobal::g_strings.getInfo(INFO_167);
    // Here the engine's reason is replaced, not extended: the text is our own error with the
    // node's name filled in.
    case 53:
        return fillPlaceholders(CGlobal::g_strings.getError(ERR_45), {name});
    default:
        return reason;
    }
}

} // namespace

// Sends the request, waits for the task and judges it node by node. The result is false once a
// failure is not tolerated; with continue-on-error, tolerated failures drop the node from the
// targets and the run goes on.
bool CLegacyCommandOptions::addNodes(const QString &mode)
{
    m_payload.reset(new CJIntent(QStringLiteral("japi")));
    m_payload->setIntent(QStringLiteral("nodes"), buildNodesPayload());
    const QString refusal = QStringLiteral("Add Node request failed to process");
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = postPayloadCommand(
        QStringLiteral("add"), QStringLiteral("Failed to write addnode payload details into a file."), refusal, transfer);
    if (!reply)
        return false;
    bool found = false;
    const int code = reply->getInt(QStringLiteral("jcode"), found);
    // These two codes get their own message; any other non-zero code goes through the HTTP error
    // report.
    if (code == 6 || code == 16) {
        LEGACY_SAY_VERBOSE(*this, 2, QStringLiteral("Failed to open/parse Add payload details from xml file."));
        return false;
    }
    if (code != 0) {
        reportHttpError(transfer, refusal);
        return false;
    }
    m_complexId = reply->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr status = waitForCommandStatus(true);
    if (!status) {
        TARVO_LOG(2, QStringLiteral("Failed to add Node"));
        if (m_verbose)
            CGlobal::printToConsole(QStringLiteral("Failed to add Node.\n"));
        return false;
    }
    // In this mode the finished task is enough; the state of the single nodes is not looked at
    // here.
    if (mode.compare(QLatin1String("express_install"), Qt::CaseInsensitive) == 0)
        return true;
    JIntentList nodes;
    statusNodes(status, nodes);
    bool outcome = true;
    int failures = 0;
    const QString queuePolled = CGlobal::g_strings.getInfo(INFO_15);
    for (const JSharedPtr &node : nodes) {
        if (!node)
            continue;
        QString state;
        QString reason;
        const JSharedPtr nodeStatus = node->getIntent(QStringLiteral("node_status"), found);
        if (nodeStatus) {
            state = nodeStatus->getString(QStringLiteral("node_state"), found);
            reason = nodeStatus->getString(QStringLiteral("node_status"), found);
        } else {
            // Without a node_status the state stays empty, so the node's jcode alone decides
            // between success and failure.
            reason = node->getString(QStringLiteral("jmessage"), found);
        }
        const int result = node->getInt(QStringLiteral("jcode"), found);
        const QString name = node->getString(QStringLiteral("ip"), found);
        const QString type = node->getString(QStringLiteral("type"), found);
        // Both must hold: an IDLE node with a non-zero jcode still counts as failed.
        if ((state.isEmpty() || state == QLatin1String("IDLE")) && result == 0) {
            TARVO_LOG(0, fillPlaceholders(QStringLiteral("Add Node completed for Node - %1 "), {name}));
            if (isOneOf(type, {QStringLiteral("vemra5"), QStringLiteral("windows"), QStringLiteral("linux")})
                && reason.contains(queuePolled, Qt::CaseInsensitive)) {
                TARVO_SAY(0, fillPlaceholders(QStringLiteral("%1: %2"), {name, queuePolled}));
            }
            if (m_verbose)
                CGlobal::printToConsole(fillPlaceholders(QStringLiteral("Add Node completed for Node - %1 "), {name})
                                        + QLatin1Char('\n'));
            continue;
        }
        ++failures;
        const int statusCode = node->getInt(QStringLiteral("node_status_jcode"), found);
        reason = adjustedReason(reason, statusCode, name);
        // Comes after adjustedReason so that this text wins over it. The three excluded status
        // codes keep their own reason.
        if (result == 5 && type.compare(QLatin1String("vmware"), Qt::CaseInsensitive) == 0 && statusCode != 5199
            && statusCode != 5200 && statusCode != 5204) {
            reason = QStringLiteral("Unable to login. Please ensure that login credentials are correct or Enter the vCenter "
                                    "credentials if the host is in lockdown mode.");
        }
        TARVO_SAY(2, fillPlaceholders(QStringLiteral("Add Node failed for Node - %1 Reason: %2"), {name, reason}));
        if (!m_continueOnError) {
            // Already reported above, but not a reason to stop: the remaining nodes are still
            // examined and the outcome stays as it was.
            if (result == k_nodeAddedElsewhere)
                continue;
            outcome = false;
            break;
        }
        // At least one node has to remain. Of three nodes, the first two failures may be dropped,
        // but at the third 3 < 3 is false and the step fails. A 1 in the ignored list accepts
        // every status code.
        if (failures < nodes.size() && (m_ignoredErrors.contains(statusCode) || m_ignoredErrors.contains(1))) {
            dropTarget(name);
            continue;
        }
        // Switched off so that the test after the loop returns false, and so that a further
        // failure in this loop takes the stricter branch above.
        m_continueOnError = false;
        outcome = false;
    }
    if (outcome || m_continueOnError)
        return true;
    LEGACY_SAY_VERBOSE(*this, 2, QStringLiteral("Add Node failed"));
    return false;
}

} // namespace TarvoBinary
