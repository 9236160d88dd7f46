/*
 * Answers command words whose request is wrapped in a "CJIntent" root, and declines the same words
 * in another form so that a later family can take them. legacyTaskData() finds the word in a
 * table, has requestItems() pull the nodes or baselines out of the request, and writes one success
 * entry per item. "generatereports" goes to legacyReportData() instead. No state is kept, and the
 * codes do not depend on whether a node is known.
 */
#include "legacytaskdata.h"

#include "legacyreportdata.h"
#include "payloadreader.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QXmlStreamReader>

namespace TarvoStandin {

namespace {

using Item = QHash<QString, QString>;

// The text children of every CJIntent/japi/<group>/<item> of the request; nothing when the
// request is no legacy one.
QList<Item> requestItems(const QByteArray &request, const QString &group, const QString &itemName, bool &legacy)
{
    QList<Item> items;
    QXmlStreamReader xml(request);
    QStringList path;
    // Set afresh by each call, so the caller may pass the same variable twice. It stays true for a
    // request with the right root but no matching items, which is how the caller tells an empty
    // request from a foreign one.
    legacy = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path << xml.name().toString();
            if (path.size() == 1)
                legacy = path.first() == QLatin1String("CJIntent");
            if (!legacy)
                return {};
            // Level 4 opens an item and level 5 fills it: CJIntent, japi, nodes, node, then for
            // example "ip".
            if (path.size() == 4 && path.at(1) == QLatin1String("japi") && path.at(2) == group && path.at(3) == itemName)
                items.append(Item());
            // The check for an empty list protects last(). If a name occurs twice in one item, the
            // later text replaces the earlier one.
            if (path.size() == 5 && path.at(2) == group && path.at(3) == itemName && !items.isEmpty()) {
                items.last().insert(path.last(), xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed());
                // Makes up for the end tag that readElementText() has already read.
                path.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    return items;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray baselinesAnswer(const QList<Item> &baselines)
{
    QString out = QStringLiteral("  <baselines>\n");
    int number = 0;
    for (const Item &baseline : baselines) {
        // Counting starts at 1, so the first baseline gets id 101 and location 201, the second 102
        // and 202.
        ++number;
        out += QStringLiteral("    <baseline><jcode>0</jcode><jmessage>Success.</jmessage><baseline_id>%1</baseline_id>"
                              "<location_id>%2</location_id><uri>%3</uri><total_no_of_component>1</total_no_of_component>"
                              "<total_no_of_bundle>0</total_no_of_bundle>"
                              "<baseline_state_detail><total_no_component>1</total_no_component></baseline_state_detail>"
                              "</baseline>\n")
                   .arg(number + 100)
                   .arg(number + 200)
                   .arg(escaped(baseline.value(QStringLiteral("uri"))));
    }
    return (out + QStringLiteral("  </baselines>\n")).toUtf8();
}

// Each node of the request, its "ip" and what the command gives it after.
QByteArray nodesAnswer(const QList<Item> &nodes, const QString &perNode)
{
    QString out = QStringLiteral("  <nodes>\n");
    for (const Item &node : nodes) {
        // "server" stands in only when the element is missing; an empty "type" element stays
        // empty.
        const QString type = node.value(QStringLiteral("type"), QStringLiteral("server"));
        // The template is copied for each node because replace() changes the string it is called
        // on. The request's values are escaped, the template is not.
        out += QStringLiteral("    <node><ip>%1</ip><jcode>0</jcode><jmessage>Success.</jmessage>")
                   .arg(escaped(node.value(QStringLiteral("ip"))))
               + QString(perNode).replace(QStringLiteral("{type}"), escaped(type)) + QStringLiteral("</node>\n");
    }
    return (out + QStringLiteral("  </nodes>\n")).toUtf8();
}

// One row per word: the word in lower case, as it is compared with the lowered command, and the
// XML to put into each node. "{type}" in that XML is replaced by the node's type.
struct CWordAnswer
{
    const char *word;
    const char *perNode;
};

// These texts are inserted without escaping, so each must be well-formed XML by itself.
const CWordAnswer k_nodeAnswers[] = {
    {"add", "<type>{type}</type><node_status_jcode>0</node_status_jcode>"
            "<node_status><node_state>IDLE</node_state><node_status>Node added.</node_status></node_status>"},
    {"setattributes", "<node_status><node_state>UAN</node_state><node_status>Attributes set.</node_status></node_status>"},
    {"inventory", "<node_status><node_state>UAN</node_state><node_status>Inventory complete</node_status></node_status>"},
    {"deploy", "<node_status><node_state>INSTALLDONE</node_state><node_status>Deploy complete</node_status>"
               "<node_status_jcode>0</node_status_jcode><warnings></warnings></node_status>"},
    {"getdata", "<node_state>INSTALLDONE</node_state>"},
    {"getupdatelist", "<components><component><component_name>Stand-in firmware</component_name>"
                      "<version>1.0</version></component></components>"},
};

} // namespace

QByteArray legacyTaskData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader)
{
    const QString lower = word.toLower();
    if (lower == QLatin1String("generatereports"))
        return legacyReportData(CPayloadReader::requestText(payloadReader, body));
    const CWordAnswer *answer = nullptr;
    // The words in the table are all different, so going on after a match changes nothing.
    for (const CWordAnswer &row : k_nodeAnswers) {
        if (lower == QLatin1String(row.word))
            answer = &row;
    }
    // An unknown word leaves before the request text is fetched and parsed.
    if (!answer)
        return QByteArray();
    const QByteArray request = CPayloadReader::requestText(payloadReader, body);
    bool legacy = false;
    // "add" serves baselines as well as nodes. Baselines are looked for first, and if there are
    // some, nodes in the same request are not answered.
    if (lower == QLatin1String("add")) {
        const QList<Item> baselines = requestItems(request, QStringLiteral("baselines"), QStringLiteral("baseline"), legacy);
        if (!baselines.isEmpty())
            return baselinesAnswer(baselines);
    }
    const QList<Item> nodes = requestItems(request, QStringLiteral("nodes"), QStringLiteral("node"), legacy);
    // Declines a request with another root. With the right root and no nodes the reply is an empty
    // "nodes" element, which still counts as an answer.
    if (!legacy)
        return QByteArray();
    return nodesAnswer(nodes, QLatin1String(answer->perNode));
}

} // namespace TarvoStandin
