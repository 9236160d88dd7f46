#include "baselinedata.h"

namespace TarvoStandin {

namespace {

const QByteArray kLocations =
    "  <locations>\n"
    "    <location><uri>/repo</uri><baselines>"
    "<baseline><baseline_url>/repo/b1</baseline_url><baseline_version>2026.09.0</baseline_version>"
    "<baseline_name>Zembric 2026.09</baseline_name><location_type>local</location_type></baseline>"
    "<baseline><baseline_url>ftp://files.lab.local/pub/b2/</baseline_url><baseline_uri>/pub/b2/</baseline_uri>"
    "<baseline_version>2026.03.0</baseline_version><baseline_name>Zembric 2026.03</baseline_name>"
    "<location_type>FTP</location_type></baseline>"
    "<baseline><baseline_url>http://web.lab.local/b3</baseline_url><baseline_version>2025.09.0</baseline_version>"
    "<baseline_name>Zembric 2025.09</baseline_name><location_type>Http</location_type></baseline>"
    "</baselines></location>\n"
    "    <location><uri>/repo/new</uri></location>\n"
    "  </locations>\n";

const QByteArray kComponent =
    "<package_name>System ROM</package_name><component_version>2.10</component_version>"
    "<product_typeInString>Firmware</product_typeInString><criticality>Recommended</criticality>";

const QByteArray kDetails =
    "  <baselines><baseline><baseline_url>/repo/b1</baseline_url><baseline_version>2026.09.0</baseline_version>"
    "<baseline_name>Zembric 2026.09</baseline_name><location_type>local</location_type>"
    "<baseline_languages>en,ja</baseline_languages>"
    "<CBaseLineOS><os>sles</os><os>RHEL</os><os>Windows</os></CBaseLineOS>"
    "<components>"
    "<component_available><component_file_name>rom.fwpkg</component_file_name>" + kComponent
    + "<reboot_required>true</reboot_required><config_required>true</config_required><is_configured>true</is_configured>"
    "<reboot_details><value>May be required</value><language>en</language><text_jcode>9002</text_jcode></reboot_details>"
    "<reboot_details><value>\xe4\xbb\xbb\xe6\x84\x8f</value><language>ja</language><text_jcode>9004</text_jcode>"
    "</reboot_details></component_available>"
    "<component_available><component_file_name></component_file_name><component_id>cp045678.exe</component_id>"
    "<reboot_required>false</reboot_required></component_available>"
    "<component_sigfile_missing><component_file_name>nic.rpm</component_file_name>" + kComponent
    + "</component_sigfile_missing>"
    "<component_signature_invalid><component_file_name>raid.rpm</component_file_name></component_signature_invalid>"
    "<componentinfo_missing><component_file_name>old.exe</component_file_name></componentinfo_missing>"
    "<componentProcessing_failed><component_file_name>bad.zip</component_file_name><status></status>"
    "<sigfile_location>/repo/b1/bad.zip.sig</sigfile_location></componentProcessing_failed>"
    "</components></baseline></baselines>\n"
    "  <nodes>\n"
    "    <node><ip>192.0.2.11</ip><node_name>vemra-01.lab.local</node_name><type>vemra5</type>"
    "<installsets><installset><id>is-1</id><name>Recovery</name><description>Factory set</description>"
    "<date>2026-11-02</date><size>3221225472</size><isRecoverySet>true</isRecoverySet><uri>/repo/is-1</uri>"
    "</installset></installsets></node>\n"
    "    <node><ip>192.0.2.31</ip><node_name>linux-01.lab.local</node_name><type>linux</type></node>\n"
    "  </nodes>\n";

} // namespace

QByteArray baselineData(bool details, const QByteArray &request)
{
    if (details)
        return kDetails;
    // A bare request holds an empty "baselines"; one naming baselines holds their uris.
    return request.contains("<uri>") ? kLocations : QByteArray();
}

} // namespace TarvoStandin
