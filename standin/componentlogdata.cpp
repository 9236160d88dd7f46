#include "componentlogdata.h"

namespace TarvoStandin {

namespace {

const QByteArray kNodes =
    "  <nodes>\n"
    "    <node><jcode>0</jcode><jmessage>Success.</jmessage><node_id>n-1</node_id><ip>192.0.2.11</ip>"
    "<components><component><component_id>rom.fwpkg</component_id><component_log>Flashing the ROM.\n"
    "Verifying the image.\nDone, reboot pending.</component_log></component>"
    "<component><component_id>nic.rpm</component_id><component_log></component_log></component></components></node>\n"
    "    <node><jcode>0</jcode><jmessage>Success.</jmessage><node_id>n-2</node_id><ip>192.0.2.31</ip>"
    "<components><component><component_id>nic.rpm</component_id></component></components></node>\n"
    "    <node><jcode>5</jcode><jmessage>The node could not be reached.</jmessage>"
    "<domain_name>esx-09.lab.local</domain_name></node>\n"
    "  </nodes>\n";

} // namespace

QByteArray componentLogData(const QString &word, const QByteArray &, const CPayloadReader *)
{
    if (word.compare(QLatin1String("getcomponentlogs"), Qt::CaseInsensitive) != 0)
        return QByteArray();
    return kNodes;
}

} // namespace TarvoStandin
