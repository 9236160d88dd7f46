/*
 * Sends the engine a DiscoverNodes request and prints the nodes it reports as a numbered list. The
 * constructor registers the search-type option, buildRequest turns that option into the body when
 * it was given, and handleResponseTree prints straight from the reply without keeping anything in
 * members.
 */
#include "commands/findavailablenodescmd.h"

#include "engine/engineaddress.h"
#include "messages/textfill.h"
#include "options/reportoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

CFindAvailableNodesCmd::CFindAvailableNodesCmd()
{
    m_options.append(new CSearchTypeOption);
}

CFindAvailableNodesCmd::~CFindAvailableNodesCmd() = default;

QString CFindAvailableNodesCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, QStringLiteral("DiscoverNodes"));
}

void CFindAvailableNodesCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    // The option is recognised by its display name. A match without a fragment does not end the
    // search, so a later one can still supply the body.
    for (CBaseOption *option : qAsConst(m_givenOptions)) {
        if (!option || !option->displayName().contains(QLatin1String("Search Type")))
            continue;
        const JSharedPtr fragment = option->value();
        if (fragment) {
            body = bodyText(fragment);
            return;
        }
    }
}

void CFindAvailableNodesCmd::handleResponseTree(const JSharedPtr &reply)
{
    bool found = false;
    const JSharedPtr nodes =
        reply && reply->contains(QStringLiteral("nodes")) ? reply->getIntent(QStringLiteral("nodes"), found)
                                                          : JSharedPtr();
    const QString none = fillPlaceholders(CGlobal::g_strings.getInfo(INFO_4), {});
    if (!nodes || !nodes->contains(QStringLiteral("node"))) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        TARVO_SAY(0, none);
        return;
    }
    nodes->toList(QStringLiteral("node"));
    const JIntentList list = nodes->getIntentList(QStringLiteral("node"), found);
    // An empty list gives the same console message as a missing one, but without the log warning.
    if (list.isEmpty()) {
        TARVO_SAY(0, none);
        return;
    }
    int number = 0;
    for (const JSharedPtr &node : list) {
        QString address;
        QString name;
        // A null entry still takes a number and prints with an empty address and name, so
        // numbering follows positions in the reply.
        if (node) {
            address = node->getString(QStringLiteral("node_address"), found);
            name = node->getString(QStringLiteral("node_name"), found);
        }
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_55), {QString::number(++number), address, name}));
    }
}

}  // namespace TarvoBinary
