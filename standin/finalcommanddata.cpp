/*
 * Builds the replies to four closing commands by reading the request's entries and echoing them
 * with result codes. finalCommandData() picks the answer by the word; for three of the words
 * requestEntries() turns the request into lists of name and text pairs, and nodeResults(),
 * removeAnswer() and validateAnswer() write one result per entry in the order of the request. The
 * outcome depends only on the request text and the fixed node list, so the same request gives the
 * same reply. Nothing is remembered between calls: a removed node is still known afterwards.
 */
#include "finalcommanddata.h"

#include "payloadreader.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace TarvoStandin {

namespace {

// Compared exactly and with regard to case by worldKnows(); a node named in another spelling
// counts as unknown.
const char *const kWorldNodes[] = {"192.0.2.11", "192.0.2.31", "vemra-01.lab.local", "linux-01.lab.local"};

// One japi/<container>/<entry> element of the request: its text children by name, in order.
using Entry = std::vector<std::pair<QString, QString>>;

// Matches by depth, with the root as level 1, and does not check the root's name. For container
// "nodes" and entry "node", an "ip" element at level 4 becomes the pair "ip" and its text.
// Unreadable input ends the loop, and the entries found so far are returned.
std::vector<Entry> requestEntries(const QByteArray &request, const QString &container, const QString &entry)
{
    std::vector<Entry> entries;
    QXmlStreamReader xml(request);
    QStringList path;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path << xml.name().toString();
            if (path.size() == 3 && path.at(1) == container && path.at(2) == entry)
                entries.emplace_back();
            // An element at level 4 on this path has its entry at level 3, which was added just
            // before, so back() has something to refer to.
            if (path.size() == 4 && path.at(1) == container && path.at(2) == entry) {
                const QString name = path.last();
                entries.back().emplace_back(name, xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed());
                // readElementText() has already consumed the end tag, so the loop will not see it
                // and the name is taken off the path here. Without this the depth would be wrong
                // for everything that follows.
                path.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    return entries;
}

QString field(const Entry &entry, const char *name)
{
    // The first of several equal names wins. A missing name gives an empty string, the same as an
    // empty element, and the callers treat both alike.
    for (const auto &item : entry) {
        if (item.first == QLatin1String(name))
            return item.second;
    }
    return QString();
}

// The node's address element as the request named it.
std::pair<QString, QString> addressOf(const Entry &node)
{
    // The order is the preference: a node with both "ip" and "domain_name" is judged and echoed by
    // its "ip". With none of them the result is an empty "ip", which the world does not know.
    for (const char *key : {"ip", "ipv6", "domain_name"}) {
        const QString value = field(node, key);
        if (!value.isEmpty())
            return {QLatin1String(key), value};
    }
    return {QStringLiteral("ip"), QString()};
}

bool worldKnows(const QString &address)
{
    for (const char *known : kWorldNodes) {
        if (address == QLatin1String(known))
            return true;
    }
    return false;
}

QString element(const QString &name, const QString &text)
{
    // Both values are filled in by one call, so a "%1" inside the text stays as it is. Only the
    // text is escaped; the name has to be a valid element name already.
    return QStringLiteral("<%1>%2</%1>").arg(name, text.toHtmlEscaped());
}

QString nodeResults(const QByteArray &request, bool withAction)
{
    QString out = QStringLiteral("  <nodes>\n");
    // Unknown nodes are not dropped: each requested node gets its line, with code 0 or 8. Without
    // nodes an empty "nodes" element is left, which is still a non-empty answer and ends the
    // search in complexCommand().
    for (const Entry &node : requestEntries(request, QStringLiteral("nodes"), QStringLiteral("node"))) {
        const auto address = addressOf(node);
        const bool known = worldKnows(address.second);
        out += QStringLiteral("    <node>") + element(address.first, address.second)
               + element(QStringLiteral("jcode"), known ? QStringLiteral("0") : QStringLiteral("8"))
               + element(QStringLiteral("jmessage"), known ? QStringLiteral("Success.") : QStringLiteral("Unknown node."));
        if (withAction)
            out += element(QStringLiteral("action"), field(node, "action"));
        out += QStringLiteral("</node>\n");
    }
    return out + QStringLiteral("  </nodes>\n");
}

QString removeAnswer(const QByteArray &request)
{
    QString out = nodeResults(request, false);
    const auto baselines = requestEntries(request, QStringLiteral("baselines"), QStringLiteral("baseline"));
    // Starts as false for an empty list, as the test below would otherwise hold for no baselines
    // at all. A single other location is enough for the ordinary form: "installset:a" together
    // with "/tmp/b" reports both as plain baselines with code 0.
    bool installSets = !baselines.empty();
    for (const Entry &baseline : baselines)
        installSets = installSets && field(baseline, "uri").startsWith(QLatin1String("installset:"));
    if (installSets) {
        // One element per baseline, side by side without a common parent, unlike the "baselines"
        // form below.
        for (const Entry &baseline : baselines)
            out += QStringLiteral("  <vemra_installsets>") + element(QStringLiteral("jcode"), QStringLiteral("5705"))
                   + element(QStringLiteral("jmessage"), QStringLiteral("The saved install set is in use."))
                   + element(QStringLiteral("uri"), field(baseline, "uri")) + QStringLiteral("</vemra_installsets>\n");
        return out;
    }
    out += QStringLiteral("  <baselines>\n");
    for (const Entry &baseline : baselines)
        out += QStringLiteral("    <baseline>") + element(QStringLiteral("jcode"), QStringLiteral("0"))
               + element(QStringLiteral("uri"), field(baseline, "uri")) + QStringLiteral("</baseline>\n");
    return out + QStringLiteral("  </baselines>\n");
}

QString validateAnswer(const QByteArray &request)
{
    QString out = QStringLiteral("  <baselines>\n");
    int number = 0;
    for (const Entry &baseline : requestEntries(request, QStringLiteral("baselines"), QStringLiteral("baseline"))) {
        const bool broken = field(baseline, "uri").contains(QLatin1String("broken"));
        // The number is raised for broken bundles too, so it follows the place in the request:
        // with the second of three broken, the ids are bundle-1, bundle-2 and bundle-3, and
        // bundle-2 carries code 12.
        out += QStringLiteral("    <baseline>") + element(QStringLiteral("jcode"), broken ? QStringLiteral("12") : QStringLiteral("0"))
               + element(QStringLiteral("jmessage"), broken ? QStringLiteral("Bundle is incomplete.") : QStringLiteral("Valid."))
               + element(QStringLiteral("bundle_id"), QStringLiteral("bundle-%1").arg(++number))
               + element(QStringLiteral("uri"), field(baseline, "uri")) + QStringLiteral("</baseline>\n");
    }
    return out + QStringLiteral("  </baselines>\n");
}

QByteArray reportsAnswer()
{
    // The totals of 4 match the four report entries below, and the firmware element is there
    // twice; a change to the entries has to change the totals too.
    return "  <reports><reports>\n"
           "    <date_and_time>2026-12-01 08:30:00</date_and_time><status>Completed</status>\n"
           "    <report_state>done</report_state><report_id>report-7</report_id>\n"
           "    <report_path>/var/tmp/reports/report-7</report_path>\n"
           "    <total_no_of_report>4</total_no_of_report><no_of_report_generated>4</no_of_report_generated>\n"
           "    <resources_involved><reports>\n"
           "      <combined_report><uri>r-4</uri><report_location>/var/tmp/reports/report-7/combined.html</report_location></combined_report>\n"
           "      <firmware_report><uri>r-2</uri><report_location>/var/tmp/reports/report-7/firmware-1.html</report_location></firmware_report>\n"
           "      <firmware_report><uri>r-3</uri><report_location>/var/tmp/reports/report-7/firmware-2.html</report_location></firmware_report>\n"
           "      <inventory_report><uri>r-1</uri><report_location>/var/tmp/reports/report-7/inventory.html</report_location></inventory_report>\n"
           "    </reports></resources_involved>\n"
           "  </reports></reports>\n";
}

} // namespace

QByteArray finalCommandData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader)
{
    const QString lower = word.toLower();
    // Answered before the request text is fetched, since this reply does not depend on it.
    if (lower == QLatin1String("generatereports"))
        return reportsAnswer();
    const QByteArray request = CPayloadReader::requestText(payloadReader, body);
    if (lower == QLatin1String("activate"))
        return nodeResults(request, true).toUtf8();
    if (lower == QLatin1String("remove"))
        return removeAnswer(request).toUtf8();
    if (lower == QLatin1String("validate"))
        return validateAnswer(request).toUtf8();
    return QByteArray();
}

} // namespace TarvoStandin
