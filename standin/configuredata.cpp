/*
 * Answers one command word from a constant: configureData() returns the same XML fragment for
 * "configure" in upper or lower case, and an empty array for other words, which complexCommand()
 * takes as a sign to go on to the next family.
 */
#include "configuredata.h"

namespace TarvoStandin {

namespace {

// A fragment with no single root needed: japiReply() puts it unchanged before the closing japi
// tag, so it has to be well formed and escaped by hand.
const QByteArray kBaselines =
    "  <baselines><baseline><baseline_location>/var/tmp/baselines/zembric-2026.09</baseline_location>"
    "<baseline_name>Zembric 2026.09</baseline_name><components>"
    "<component><component_file_name></component_file_name><component_id>cp041234.exe</component_id>"
    "<package_name>Agent for Zembric</package_name><is_configured>true</is_configured><parameters>"
    "<parameter name=\"port\" value=\"2381\"/>"
    "<parameter name=\"Contact\" value=\"ops\"/>"
    "<parameter name=\"TovakLocalhostRoCommStr\" value=\"public-ro\"/>"
    "<parameter name=\"port\" value=\"2382\"/>"
    "</parameters></component>"
    "<component><component_file_name>nic.rpm</component_file_name><component_id>cp045678.exe</component_id>"
    "<package_name>NIC driver</package_name><status>Not configurable</status></component>"
    "</components></baseline></baselines>\n";

} // namespace

QByteArray configureData(const QString &word, const QByteArray &, const CPayloadReader *)
{
    if (word.compare(QLatin1String("configure"), Qt::CaseInsensitive) != 0)
        return QByteArray();
    return kBaselines;
}

} // namespace TarvoStandin
