// The run of the attribute commands: a session-level request answered at once, then a
// node-level task followed to its end, then the command's printer.

#include "commands/baseattributescmd.h"

#include "engine/engineaddress.h"
#include "options/options.h"
#include "runtime/global.h"

namespace TarvoBinary {

CBaseAttributesCmd::CBaseAttributesCmd()
{
}

CBaseAttributesCmd::~CBaseAttributesCmd() = default;

QString CBaseAttributesCmd::displayName() const
{
    return displayNameOr(QStringLiteral("Base Attributes Command"));
}

void CBaseAttributesCmd::execute(CSessionSettings &settings)
{
    runAttributeRequests(settings);
}

// The session request is built and answered first. Building it also takes the session options out
// of m_givenOptions, and the node body is built from what remains, so swapping the two builders
// would put session options into the node request.
void CBaseAttributesCmd::runAttributeRequests(CSessionSettings &settings)
{
    ensureSession(settings);

    QString url = sessionAttributesUrl(settings);
    QByteArray body;
    QByteArray reply;
    buildSessionAttributesRequest(settings, body);
    // The body may be empty and the request still goes out, when all nodes are asked for or when a
    // session option was given without a value. Node options alone skip it.
    if (!body.isEmpty() || m_allNodes || m_sessionOptionGiven) {
        if (!sendCommand(url, body, reply))
            fail(ERR_47, {displayName().toLower()});
        handleSessionAttributesResponse(takeReplyTree(reply));
    }

    url = nodeAttributesUrl(settings);
    body.clear();
    reply.clear();
    buildNodeAttributesRequest(settings, body);
    preparePayload(body);
    if (!body.isEmpty()) {
        if (!sendCommand(url, body, reply))
            fail(ERR_47, {displayName().toLower()});
        pollStatus(settings);
    }
    // Reached even when neither request was sent, so a printer must cope with a result whose
    // received is false and whose node list is empty.
    printResult();
}

QString CBaseAttributesCmd::sessionAttributesUrl(const CSessionSettings &settings)
{
    return CEngineAddress::sessionUrl(settings, QLatin1Char('/') + CEngineAddress::segment(settings.command),
                                      QStringLiteral("/Session/"));
}

QString CBaseAttributesCmd::nodeAttributesUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, settings.command);
}

// Every session option leaves the given options here, however often it was given, so the
// node-level body never holds one; the first with a value makes the session body.
void CBaseAttributesCmd::buildSessionAttributesRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    bool bodyTaken = false;
    // The index moves on only when an entry stays, because removeAt shifts the rest down. With
    // session A, node B, session C: A goes at 0, B is kept at 0, C goes at 1, and B is left. Only
    // the pointer is dropped here; m_options still owns the option.
    for (int i = 0; i < m_givenOptions.size();) {
        CBaseOption *option = m_givenOptions.at(i);
        // The display name decides, so any option with "session" in it leaves the node body. Null
        // entries stay in the list and the node builder skips them.
        if (!option || !option->displayName().contains(QLatin1String("session"), Qt::CaseInsensitive)) {
            ++i;
            continue;
        }
        m_givenOptions.removeAt(i);
        m_sessionOptionGiven = true;
        // An option without a value leaves bodyTaken false, so a later session option can still
        // supply the body.
        const JSharedPtr fragment = bodyTaken ? JSharedPtr() : option->value();
        if (fragment) {
            body = fragment->toXmlString(true).toUtf8();
            bodyTaken = true;
        }
    }
}

void CBaseAttributesCmd::buildNodeAttributesRequest(CSessionSettings &settings, QByteArray &body)
{
    body.clear();
    const JSharedPtr root = CBaseOption::createIntent(QStringLiteral("japi"));
    root->setString(QStringLiteral("engine_mode"), settings.mode);
    // The empty "nodes" element takes the place of a node list, and the given options are not read
    // at all in this case.
    if (m_allNodes) {
        root->setIntent(QStringLiteral("nodes"), JSharedPtr(new CJIntent));
        body = root->toXmlString(true).toUtf8();
        return;
    }
    // With no option left the body stays empty and no node request goes out.
    for (CBaseOption *option : qAsConst(m_givenOptions)) {
        if (!option)
            continue;
        const JSharedPtr fragment = option->value();
        if (fragment)
            root->setIntent(option->names().value(0), fragment);
        // Rewritten after every option, even one without a fragment, so a node option given
        // without a value still sends a request holding just engine_mode.
        body = root->toXmlString(true).toUtf8();
    }
}

void CBaseAttributesCmd::handleResponseTree(const JSharedPtr &reply)
{
    if (!reply) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        return;
    }
    parseNodes(reply);
}

void CBaseAttributesCmd::handleSessionAttributesResponse(const JSharedPtr &)
{
    // The code and message are copied because the header fields describe the last reply only, and
    // the node request that may follow brings its own.
    m_result.received = true;
    m_result.code = m_jcode;
    m_result.message = errorMessage(m_jcode, m_jmessage);
}

JIntentList CBaseAttributesCmd::nodeElements(const JSharedPtr &reply)
{
    bool found = false;
    if (!reply || !reply->contains(QStringLiteral("nodes")))
        return JIntentList();
    const JSharedPtr nodes = reply->getIntent(QStringLiteral("nodes"), found);
    if (!nodes)
        return JIntentList();
    nodes->toList(QStringLiteral("node"));
    return nodes->getIntentList(QStringLiteral("node"), found);
}

CNodeAttributes CBaseAttributesCmd::readNodeOutcome(const JSharedPtr &node) const
{
    CNodeAttributes record;
    bool found = false;
    record.code = node->getInt(QStringLiteral("jcode"), found);
    record.message = errorMessage(record.code, node->getString(QStringLiteral("jmessage"), found));
    record.nodeId = node->getString(QStringLiteral("node_id"), found);
    // The first key present wins, even when its text is empty: a node with both ipv6 and
    // domain_name is shown by its ipv6.
    for (const char *key : {"ip", "ipv6", "domain_name"}) {
        if (node->contains(QLatin1String(key))) {
            record.address = node->getString(QLatin1String(key), found);
            break;
        }
    }
    return record;
}

}  // namespace TarvoBinary
