#pragma once

// A generated getnodes-shaped engine reply, shared by the benchmarks that read large replies.

#include <QLatin1Char>
#include <QString>

// Per node: two attributes, twelve leaves and a nested list of two components; about 565
// bytes a node as UTF-8.
inline QString makeGetNodesReply(int nodes)
{
    QString xml;
    xml.reserve(nodes * 600 + 1024);
    xml += QStringLiteral("<japi><jcode>0</jcode><jmessage>Command completed successfully</jmessage>"
                          "<session_id>5f0c2a7e-3b1d-4c88-9a61-d2f7e0b4c913</session_id>"
                          "<command_status>0</command_status><nodes>");
    for (int i = 0; i < nodes; ++i) {
        const QString n = QString::number(i);
        xml += QStringLiteral("<node id=\"node-") + n + QStringLiteral("\" type=\"server\">");
        xml += QStringLiteral("<name>srv-") + n + QStringLiteral("</name>");
        xml += QStringLiteral("<host>10.1.") + QString::number(i / 250) + QLatin1Char('.') +
               QString::number(i % 250) + QStringLiteral("</host>");
        xml += QStringLiteral("<node_type>vemra</node_type><status>ready</status>");
        xml += QStringLiteral("<model>RS Gen10</model><serial_number>SGH") + n +
               QStringLiteral("XK</serial_number>");
        xml += QStringLiteral("<firmware_version>2.72</firmware_version>");
        xml += QStringLiteral("<os_type>linux</os_type><os_version>12.4</os_version>");
        xml += QStringLiteral("<inventoried>2026-12-01</inventoried>");
        xml += QStringLiteral("<baseline>b2026.09</baseline><deploy>none</deploy>");
        xml += QStringLiteral("<components>");
        for (int c = 0; c < 2; ++c) {
            xml += QStringLiteral("<component name=\"comp-") + QString::number(c) +
                   QStringLiteral("\"><version>1.") + QString::number(c) +
                   QStringLiteral(".7</version><update>no</update></component>");
        }
        xml += QStringLiteral("</components></node>");
    }
    xml += QStringLiteral("</nodes></japi>");
    return xml;
}
