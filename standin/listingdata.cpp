/*
 * Answers the two listing words with fixed XML text. listingData settles the word first, then gets
 * the request text through CPayloadReader::requestText and asks rootMember which listing it names.
 * A "nodes" request gets one of the two constants here, and the rest goes to baselineData with the
 * same details flag. Nothing is kept between calls, so a node added by another task does not show
 * up in the node lists.
 */
#include "listingdata.h"

#include "baselinedata.h"
#include "payloadreader.h"

#include <QXmlStreamReader>

namespace TarvoStandin {

namespace {

const QByteArray kNodeIndex =
    "  <nodes>\n"
    "    <node><node_id>n-1</node_id><node_name>vemra-01.lab.local</node_name><node_state>INVENTORIED</node_state>"
    "<node_phase>Done</node_phase><node_status>Inventory complete</node_status><type>vemra5</type>"
    "<ip>192.0.2.11</ip></node>\n"
    "    <node><node_id>n-2</node_id><node_name>linux-01.lab.local</node_name><node_state>ADDED</node_state>"
    "<node_phase>Added</node_phase><node_status>Ready for inventory</node_status><type>linux</type>"
    "<ip>192.0.2.31</ip></node>\n"
    "  </nodes>\n";

const QByteArray kNodeDetails =
    "  <nodes>\n"
    "    <node><node_id>n-1</node_id><name>vemra-01.lab.local</name><node_state>INVENTORIED</node_state>"
    "<ip>192.0.2.11</ip><memory>16777216</memory><type>vemra5</type>"
    "<local_date_time>12/24/2026 10:30</local_date_time><os_installed>Linux 6</os_installed>"
    "<Vemra_drive_available>1073741824</Vemra_drive_available>\n"
    "      <installsets><installset><id>is-1</id><name>Recovery</name><description>Factory set</description>"
    "<date>2026-11-02</date><size>1048064</size><isRecoverySet>true</isRecoverySet><uri>/repo/is-1</uri>"
    "<components><component><id>c-1</id><action>update</action><name>System ROM</name>"
    "<filename>rom.fwpkg</filename><version>2.10</version><type>firmware</type><updatedby>Vemra</updatedby>"
    "<updatedby>uefi</updatedby><waittime>30</waittime><activates>immediately</activates>"
    "<installed_version>2.00</installed_version></component></components></installset></installsets>\n"
    "      <vemratasks><vemratask><id>t-1</id><action>flash</action><name>Power supply</name>"
    "<component_name>Fw.bin</component_name><version>3.0</version><type>firmware</type>"
    "<updatedby>Uefi</updatedby><waittime>n/a</waittime><activates>now</activates>"
    "<installed_version>2.9</installed_version></vemratask></vemratasks></node>\n"
    "    <node><node_id>n-2</node_id><name>linux-01.lab.local</name><ip>192.0.2.31</ip><type>linux</type>"
    "<os_installed>Linux 6</os_installed></node>\n"
    "  </nodes>\n";

// Returns the name of the first element one level below the root: for a "japi" root holding
// "nodes", depth goes to 1, then 2, and "nodes" comes back. Text that is not XML, or a root with
// no child, ends the loop and gives an empty string, which listingData treats as a baseline
// request.
QString rootMember(const QByteArray &body)
{
    QXmlStreamReader xml(body);
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth == 2)
            return xml.name().toString();
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return QString();
}

} // namespace

QByteArray listingData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader)
{
    const bool details = word.compare(QLatin1String("getdata"), Qt::CaseInsensitive) == 0;
    if (!details && word.compare(QLatin1String("index"), Qt::CaseInsensitive) != 0)
        return QByteArray();
    const QByteArray request = CPayloadReader::requestText(payloadReader, body);
    if (rootMember(request) != QLatin1String("nodes"))
        return baselineData(details, request);
    return details ? kNodeDetails : kNodeIndex;
}

} // namespace TarvoStandin
