/*
 * Answers the node tasks with XML, mostly built from the addresses in the request. nodeTaskData
 * matches the word, takes the request text from CPayloadReader, lets requestedAddresses pick out
 * the addresses and passes them to addAnswer or statusAnswer. Both look each address up in
 * kKnownNodes through knownName. The table is constant, so adding a node does not make it known to
 * a later request.
 */
#include "nodetaskdata.h"

#include "payloadreader.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <QXmlStreamReader>

namespace TarvoStandin {

namespace {

struct CKnownNode
{
    const char *address;
    const char *name;
};

const CKnownNode kKnownNodes[] = {{"192.0.2.11", "vemra-01.lab.local"}, {"192.0.2.31", "linux-01.lab.local"}};

// The addresses of japi/nodes/node as the request names them.
QStringList requestedAddresses(const QByteArray &request)
{
    QStringList addresses;
    QXmlStreamReader xml(request);
    QStringList path;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path << xml.name().toString();
            const QString name = path.last();
            // The open elements must be the root, "nodes", "node" and the address element, four in
            // all; the root's name is not compared.
            if (path.size() == 4 && path.at(1) == QLatin1String("nodes") && path.at(2) == QLatin1String("node")
                && (name == QLatin1String("ip") || name == QLatin1String("ipv6") || name == QLatin1String("domain_name")))
                addresses << xml.readElementText().trimmed();
            // readElementText has already consumed the end tag, so the loop will not see it and
            // the name must come off here. Otherwise the path would stay one too long and later
            // nodes would not match.
            if (xml.isEndElement())
                path.removeLast();
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    return addresses;
}

// An empty result means the address is not in the table, and both callers rely on that.
QString knownName(const QString &address)
{
    for (const CKnownNode &node : kKnownNodes) {
        if (address == QLatin1String(node.address))
            return QLatin1String(node.name);
    }
    return QString();
}

// Addresses come from the request, so characters such as "&" must be escaped before they enter the
// answer's XML.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray addAnswer(const QStringList &addresses)
{
    QString out = QStringLiteral("  <nodes>\n");
    for (const QString &address : addresses) {
        const bool known = !knownName(address).isEmpty();
        out += QStringLiteral("    <node><ip>%1</ip><jcode>0</jcode><jmessage>%2</jmessage><exists>%3</exists></node>\n")
                   .arg(escaped(address), known ? QStringLiteral("Node exists.") : QStringLiteral("Node added."),
                        known ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return (out + QStringLiteral("  </nodes>\n")).toUtf8();
}

// An address that is not in the table is still reported as done, with the address itself as its
// name. state and status go in unescaped, so they must hold no XML special characters.
QByteArray statusAnswer(const QStringList &addresses, const QString &state, const QString &status)
{
    QString out = QStringLiteral("  <nodes>\n");
    for (const QString &address : addresses) {
        const QString known = knownName(address);
        const QString name = escaped(known.isEmpty() ? address : known);
        out += QStringLiteral("    <node><ip>%1</ip><node_name>%2</node_name><jcode>0</jcode><jmessage>Success.</jmessage>"
                              "<node_status><node_name>%2</node_name><node_state>%3</node_state>"
                              "<node_phase>Done</node_phase><node_status>%4</node_status></node_status></node>\n")
                   .arg(escaped(address), name, state, status);
    }
    return (out + QStringLiteral("  </nodes>\n")).toUtf8();
}

QByteArray discoverAnswer()
{
    return "  <nodes>\n"
           "    <node><node_name>found-01.lab.local</node_name><node_address>192.0.2.41</node_address></node>\n"
           "    <node><node_name>found-02.lab.local</node_name><node_address>192.0.2.42</node_address></node>\n"
           "  </nodes>\n";
}

} // namespace

QByteArray nodeTaskData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader)
{
    const QString lower = word.toLower();
    if (lower == QLatin1String("discovernodes"))
        return discoverAnswer();
    static const struct {
        const char *word;
        const char *state;
        const char *status;
    } statusWords[] = {{"stage", "STAGED", "Staging complete"},
                       {"inventory", "INVENTORIED", "Inventory complete"},
                       {"deploy", "INSTALLDONE", "Deploy complete"}};
    const bool add = lower == QLatin1String("add");
    const auto *row = std::find_if(std::begin(statusWords), std::end(statusWords),
                                   [&](const auto &r) { return lower == QLatin1String(r.word); });
    if (!add && row == std::end(statusWords))
        return QByteArray();
    const QByteArray request = CPayloadReader::requestText(payloadReader, body);
    QStringList addresses = requestedAddresses(request);
    // Only the status words fall back to the whole table: an "inventory" naming no node answers
    // for both, while such an "add" gets an empty list.
    if (addresses.isEmpty() && !add) {
        for (const CKnownNode &node : kKnownNodes)
            addresses << QLatin1String(node.address);
    }
    // This return must stay ahead of the last line: for "add", row is the end of the table and may
    // not be dereferenced.
    if (add)
        return addAnswer(addresses);
    return statusAnswer(addresses, QLatin1String(row->state), QLatin1String(row->status));
}

} // namespace TarvoStandin
