// The node list every node step starts from, and the credential check of the add-nodes
// request.

#include "legacy/legacycommandoptions.h"

#include "runtime/global.h"

namespace TarvoBinary {

// Turns the parsed component records into a nodes tree and settles which credentials a node uses.
// buildNodeList walks m_componentOptions once and adds a node for each target record, in record
// order. checkNodeCredentials hands back the credentials tree it was given, changed only for a
// localhost node.
JSharedPtr CLegacyCommandOptions::buildNodeList() const
{
    JSharedPtr nodes(new CJIntent(QStringLiteral("nodes")));
    // Set before the loop, so a run without target records still yields a nodes tree with an empty
    // list.
    nodes->setIntentList(QStringLiteral("node"), JIntentList());
    for (const CLegacyOptionRecord &record : m_componentOptions) {
        if (record.name == QLatin1String("target")) {
            JSharedPtr node(new CJIntent(QStringLiteral("node")));
            node->setString(QStringLiteral("ip"), record.value);
            nodes->appendIntent(QStringLiteral("node"), node);
        } else if (record.name == QLatin1String("use_vemra_saved")) {
            nodes->setString(QStringLiteral("installset"), record.value);
        }
    }
    return nodes;
}

JSharedPtr CLegacyCommandOptions::checkNodeCredentials(const JSharedPtr &node, const JSharedPtr &credentials) const
{
    if (!node || !credentials) {
        TARVO_LOG(2, QStringLiteral("Either Node IP or Node credentails are empty."));
        return credentials;
    }
    bool found = false;
    if (node->getString(QStringLiteral("ip"), found).toLower() != QLatin1String("localhost"))
        return credentials;
    // One filled field, user name or password, is enough to leave the tree as it is. The tree is
    // shared, so the caller's credentials change too.
    if (!credentials->getBool(QStringLiteral("use_current_credentials"), found)
        && credentials->getString(QStringLiteral("username"), found).isEmpty()
        && credentials->getString(QStringLiteral("password"), found).isEmpty()) {
        credentials->setBool(QStringLiteral("use_current_credentials"), true);
        credentials->setString(QStringLiteral("username"), QString());
        credentials->setString(QStringLiteral("password"), QString());
    }
    return credentials;
}

} // namespace TarvoBinary
