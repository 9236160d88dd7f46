/*
 * Answers one request word with ready-made XML: a fixed list of baseline locations, then one node
 * entry per address asked for. The request text comes through the payload reader, its addresses
 * are collected in document order, and each is looked up in a small table of nodes before it
 * becomes an entry. A known address gets success, its id and the update list shared by the whole
 * table; an unknown one gets code 8 and no list. Nothing is kept between calls.
 */
#include "updatelistdata.h"

#include "payloadreader.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QXmlStreamReader>

namespace TarvoStandin {

namespace {

struct CWorldNode
{
    const char *id;
    const char *ip;
    const char *name;
};

// The nodes of the world's node listing.
const CWorldNode kNodes[] = {
    {"n-1", "192.0.2.11", "vemra-01.lab.local"},
    {"n-2", "192.0.2.31", "linux-01.lab.local"},
};

// The baseline in kUpdateList names loc-1 and the same path, so the two texts have to change
// together.
const QByteArray kLocations =
    "  <baselines>\n"
    "    <baseline><uri>/var/tmp/baselines/zembric-2026.09</uri><location_id>loc-1</location_id></baseline>\n"
    "    <baseline><uri>/var/tmp/baselines/components</uri><location_id>loc-2</location_id></baseline>\n"
    "  </baselines>\n";

// One baseline with a component the node needs (with reboot entries in two languages)
// and one it does not.
const QByteArray kUpdateList =
    "<reboot_options><message>Reboot after the update</message><action>reboot</action><delay>30</delay>"
    "</reboot_options>"
    "<baselines><baseline><baseline_updated_at>2026-09-30 12:00</baseline_updated_at>"
    "<baseline_version>2026.09.0</baseline_version><baseline_release_day>2026-09-30</baseline_release_day>"
    "<baseline_url>/var/tmp/baselines/zembric-2026.09</baseline_url><baseline_name>Zembric 2026.09</baseline_name>"
    "<baseline_id>b-1</baseline_id><location_id>loc-1</location_id><baseline_size>1048576</baseline_size>"
    "<num_of_missing_components>1</num_of_missing_components><num_of_components>2</num_of_components>"
    "<components>"
    "<component><file_name>rom.fwpkg</file_name><name>System ROM</name><product_type>firmware</product_type>"
    "<product_sub_type>rom</product_sub_type><installable_status>Installable</installable_status>"
    "<installed_version>2.00</installed_version><active_version>2.00</active_version>"
    "<available_version>2.10</available_version><criticality>Recommended</criticality>"
    "<component_id>c-1</component_id><selected>true</selected><is_selectable>true</is_selectable>"
    "<is_forcible>true</is_forcible><has_failed_dependencies>false</has_failed_dependencies>"
    "<reboot_required>true</reboot_required><is_forced>false</is_forced><sig_file_present>true</sig_file_present>"
    "<reboot_details><value>May be required</value><language>en</language><text_jcode>9002</text_jcode>"
    "</reboot_details>"
    "<reboot_details><value>\xe4\xbb\xbb\xe6\x84\x8f</value><language>ja</language><text_jcode>9004</text_jcode>"
    "</reboot_details></component>"
    "<component><file_name>nic.rpm</file_name><name>NIC driver</name><product_type>software</product_type>"
    "<product_sub_type>driver</product_sub_type><installable_status>Up to date</installable_status>"
    "<installed_version></installed_version><active_version>1.4</active_version>"
    "<available_version>1.4</available_version><component_id>c-2</component_id><selected>false</selected>"
    "<reboot_required>false</reboot_required><is_forced>false</is_forced><sig_file_present>false</sig_file_present>"
    "</component>"
    "</components></baseline></baselines>";

using Address = QPair<QString, QString>; // element name, text

const QStringList kAddressKeys = {QStringLiteral("ip"), QStringLiteral("ipv6"), QStringLiteral("domain_name")};

// The addresses under the request's "nodes"/"node", in order.
QList<Address> requestedNodes(const QByteArray &request)
{
    QList<Address> addresses;
    QXmlStreamReader xml(request);
    // Holds the names of the open elements from the root down, so a size of 4 means root, nodes,
    // node and one address element; the root's own name is not checked.
    QStringList path;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path << xml.name().toString();
            if (path.size() == 4 && path.at(1) == QLatin1String("nodes") && path.at(2) == QLatin1String("node")
                && kAddressKeys.contains(path.at(3)))
                addresses.append({path.at(3), xml.readElementText(QXmlStreamReader::SkipChildElements)});
            // readElementText moves on to the closing tag, which the loop will then not see as a
            // token of its own, so the name is dropped here. After a plain opening tag the current
            // token is still the start, and the name stays until its EndElement.
            if (xml.isEndElement())
                path.removeLast();
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    // Malformed XML ends the loop through atEnd, and the addresses read before the error are still
    // returned.
    return addresses;
}

// Ignores which element the text came from, so a host name under ip is found too. IP addresses
// must match exactly, names in any letter case; the result points into kNodes, or is null when
// nothing matches.
const CWorldNode *findNode(const QString &address)
{
    for (const CWorldNode &node : kNodes) {
        if (address == QLatin1String(node.ip) || address.compare(QLatin1String(node.name), Qt::CaseInsensitive) == 0)
            return &node;
    }
    return nullptr;
}

QByteArray textElement(const QString &name, const QString &text)
{
    // The text may come from the request, so it is escaped to keep a & or < from breaking the
    // reply; the element name goes in as is and must already be valid.
    return ("<" + name + ">" + text.toHtmlEscaped() + "</" + name + ">").toUtf8();
}

QByteArray nodeXml(const Address &address)
{
    const CWorldNode *known = findNode(address.second);
    QByteArray out = "    <node>";
    out += textElement(QStringLiteral("jcode"), known ? QStringLiteral("0") : QStringLiteral("8"));
    out += textElement(QStringLiteral("jmessage"), known ? QStringLiteral("Success.") : QStringLiteral("Node not found."));
    if (known)
        out += textElement(QStringLiteral("node_id"), QLatin1String(known->id)) + kUpdateList;
    return out + textElement(address.first, address.second) + "</node>\n";
}

} // namespace

QByteArray updateListData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader)
{
    if (word.compare(QLatin1String("GetUpdateList"), Qt::CaseInsensitive) != 0)
        return QByteArray();
    const QByteArray request = CPayloadReader::requestText(payloadReader, body);
    QList<Address> addresses = requestedNodes(request);
    // Reached for an empty nodes element and also for a request with no ip, ipv6 or domain_name at
    // the expected depth.
    if (addresses.isEmpty()) {
        for (const CWorldNode &node : kNodes)
            addresses.append({QStringLiteral("ip"), QLatin1String(node.ip)});
    }
    QByteArray nodes = "  <nodes>\n";
    // Duplicates stay: a node element carrying both its ip and its domain_name yields two entries.
    for (const Address &address : qAsConst(addresses))
        nodes += nodeXml(address);
    return kLocations + nodes + "  </nodes>\n";
}

} // namespace TarvoStandin
