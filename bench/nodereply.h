#pragma once
// The generated getnodes-shaped reply that the XML benchmarks read, and the bare
// QXmlStreamReader pass they measure themselves against.

#include <QString>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

// Per node: two attributes, twelve leaves and a nested list of two components, then what
// extra(i) adds to node i; header is the reply's own elements before "nodes".
template <class Extra>
QString makeNodeReply(int nodes, const QString &header, Extra extra)
{
    QString xml;
    xml.reserve(nodes * 1400);
    xml += QStringLiteral("<japi>") + header + QStringLiteral("<nodes>");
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
        xml += QStringLiteral("</components>");
        xml += extra(i);
        xml += QStringLiteral("</node>");
    }
    xml += QStringLiteral("</nodes></japi>");
    return xml;
}

inline void bareStreamReaderPass(const QString &text)
{
    QXmlStreamReader reader(text);
    long long tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
}
