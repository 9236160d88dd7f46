#include "attributedata.h"

#include "payloadreader.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace TarvoStandin {

namespace {

struct CWorldNode
{
    const char *address;
    const char *attributes; // the node's elements after its outcome
};

// One node for each printing rule; every secret carries "Canary" so a case can tell that
// none of them reaches the console or the log.
const CWorldNode kNodes[] = {
    {"192.0.2.11",
     "<node_id>n-1</node_id><type>vemra5</type><server_generation>6</server_generation>"
     "<skip_prereqs>true</skip_prereqs><verbose>1</verbose>"
     "<installation_option><rewrite>true</rewrite><downgrade>false</downgrade><firmware>true</firmware>"
     "<software>false</software><ignore_warnings>true</ignore_warnings><dry_run>false</dry_run>"
     "<skip_missing_compsig>true</skip_missing_compsig><tpm_bypass>false</tpm_bypass></installation_option>"
     "<os_management_options>velm</os_management_options>"
     "<vemra_management_options><save_install_set>true</save_install_set><install_set_name>Nightly</install_set_name>"
     "<install_set_description>Nightly set</install_set_description>"
     "<update_existing_recoveryset>false</update_existing_recoveryset>"
     "<manually_manage_Vemra_repository>true</manually_manage_Vemra_repository></vemra_management_options>"
     "<reboot_options><message>Rebooting now</message><action>ifneeded</action><delay>60</delay></reboot_options>"
     "<baselines><uri>/var/tmp/baselines/zembric-2026.09</uri></baselines>"
     "<schedule_options><scheduled>true</scheduled><schedule_date_time>2026-12-31 23:00</schedule_date_time>"
     "</schedule_options><failed_dependency_handling>omit</failed_dependency_handling>"},
    {"192.0.2.31",
     "<node_id>n-2</node_id><type>linux</type><server_generation>10</server_generation>"
     "<installation_option><rewrite>false</rewrite><firmware>true</firmware><software>true</software>"
     "</installation_option><os_management_options>snmp</os_management_options>"
     "<os_management_options>wbem</os_management_options>"
     "<reboot_options><action>never</action><delay>0</delay></reboot_options>"
     "<baselines><uri>/var/tmp/baselines/a</uri><uri>/var/tmp/baselines/b</uri></baselines>"
     "<use_sshkeyfile>true</use_sshkeyfile><sshkeyfile_location>/root/.ssh/id_lab</sshkeyfile_location>"
     "<sshkeyfile_passphrase>Canary-phrase</sshkeyfile_passphrase>"
     "<vemra_username>vemra-admin</vemra_username><vemra_password>Canary-vemra</vemra_password>"},
    {"192.0.2.41",
     "<node_id>n-3</node_id><type>vmware</type><use_vcenter>TRUE</use_vcenter>"
     "<vcenter_ip>192.0.2.200</vcenter_ip><vcenter_username>vc-admin</vcenter_username>"
     "<vcenter_password>Canary-vcenter</vcenter_password>"},
    {"192.0.2.51",
     "<node_id>n-4</node_id><type>SKELVO</type><skelvo_switch_credentials>"
     "<switch_username>sw-a</switch_username><switch_password>Canary-swa</switch_password>"
     "<switch_enable>Canary-ena</switch_enable><switchb_username>sw-b</switchb_username>"
     "<switchb_password></switchb_password><switchb_enable>Canary-enb</switchb_enable>"
     "</skelvo_switch_credentials>"},
    {"192.0.2.61",
     "<node_id>n-5</node_id><type>LUNVAR</type><lunvar_activation_options>"
     "<eth_activation_order>1,2</eth_activation_order><eth_activation_delay>5</eth_activation_delay>"
     "<fc_activation_order>3</fc_activation_order><fc_activation_delay>7</fc_activation_delay>"
     "<lunvar_encryption_key>Canary-lunvar</lunvar_encryption_key></lunvar_activation_options>"},
    {"192.0.2.71",
     "<node_id>n-6</node_id><type>QUARNEL</type><birlo_device_selections><device_list>d1</device_list>"
     "<reboot_list>r1</reboot_list><update_type>all</update_type></birlo_device_selections>"},
    {"192.0.2.81",
     "<node_id>n-7</node_id><type>vostran</type><vostran_installation_options>"
     "<exclude_npar_fw>true</exclude_npar_fw></vostran_installation_options>"},
};

const QByteArray kGetSession =
    "  <reboot_delay>15</reboot_delay><use_latest_available_updates>false</use_latest_available_updates>"
    "<language_id>1</language_id><reboot>ifneeded</reboot><port_number>63005</port_number>"
    "<output_filter>none</output_filter><language_suffix>en</language_suffix>"
    "<auto_save_session>true</auto_save_session><auto_save_session_time>30</auto_save_session_time>"
    "<engine_mode>console</engine_mode><verbosity>verbose</verbosity><current_mode>expert</current_mode>"
    "<open_firewall>yes</open_firewall><report_dir>/var/tmp/tarvo/reports</report_dir>"
    "<logdir>/var/tmp/tarvo/logs</logdir><debuglogdir>/var/tmp/tarvo/debug</debuglogdir>\n";

bool isWord(const QString &word, const char *name)
{
    return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The addresses of nodes/node in the request, "all" for an empty "nodes".
QStringList requestedAddresses(const QByteArray &request)
{
    QStringList addresses;
    QXmlStreamReader xml(request);
    QStringList path;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path << xml.name().toString();
            if (path.size() == 4 && path.at(1) == QLatin1String("nodes") && path.at(2) == QLatin1String("node")
                && (path.at(3) == QLatin1String("ip") || path.at(3) == QLatin1String("ipv6")
                    || path.at(3) == QLatin1String("domain_name")))
                addresses << xml.readElementText();
            if (xml.isEndElement())
                path.removeLast();
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    if (addresses.isEmpty())
        addresses << QStringLiteral("all");
    return addresses;
}

QByteArray addressElement(const QString &address)
{
    return "<ip>" + address.toHtmlEscaped().toUtf8() + "</ip>";
}

QByteArray nodeText(const QByteArray &outcome, const QString &address, const char *attributes)
{
    return "    <node>" + outcome + addressElement(address) + attributes + "</node>\n";
}

} // namespace

QByteArray sessionAttributesData(const QString &word)
{
    return isWord(word, "getattributes") ? kGetSession : QByteArray();
}

QByteArray nodeAttributesData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader)
{
    const bool get = isWord(word, "getattributes");
    if (!get && !isWord(word, "setattributes"))
        return QByteArray();
    const QByteArray request = CPayloadReader::requestText(payloadReader, body);
    const QByteArray done = "<jcode>0</jcode><jmessage>Success.</jmessage>";
    QByteArray out = "  <nodes>\n";
    for (const QString &address : requestedAddresses(request)) {
        bool known = false;
        for (const CWorldNode &node : kNodes) {
            if (isWord(address, "all") || address == QLatin1String(node.address)) {
                out += nodeText(done, QLatin1String(node.address), get ? node.attributes : "");
                known = true;
            }
        }
        if (!known)
            out += nodeText("<jcode>5</jcode><jmessage>Node is not added.</jmessage>", address, "");
    }
    return out + "  </nodes>\n";
}

} // namespace TarvoStandin
