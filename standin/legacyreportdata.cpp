/*
 * Turns the switches of one kind of report request into a list of report locations.
 * requestedKinds() collects the switches that are on, and legacyReportData() walks its own fixed
 * list of kinds and writes an entry for each that was collected. The order of the reply therefore
 * comes from k_kinds and not from the request, and a name outside that list is ignored.
 */
#include "legacyreportdata.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace TarvoStandin {

namespace {

// The report kinds a legacy request can ask for, in the order the set lists them.
const char *const k_kinds[] = {"deploy_preview_report", "firmware_report", "dependency_report",
                               "inventory_report", "installed_report", "combined_report"};

// The names of the "japi" request's members that read "true"; false when the request is
// no legacy one.
bool requestedKinds(const QByteArray &request, QSet<QString> &kinds)
{
    QXmlStreamReader xml(request);
    QStringList path;
    bool legacy = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path << xml.name().toString();
            // The root alone decides: with another root the function gives up at the first
            // element, and an empty request leaves the flag false.
            if (path.size() == 1)
                legacy = path.first() == QLatin1String("CJIntent");
            if (!legacy)
                return false;
            // Level 3 is a direct child of "japi". Its value has to be exactly "true" after
            // trimming; "TRUE" or "1" leaves the kind out.
            if (path.size() == 3 && path.at(1) == QLatin1String("japi")) {
                const QString name = path.last();
                if (xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed() == QLatin1String("true"))
                    kinds.insert(name);
                // The end tag was consumed by readElementText(), so the path is shortened by hand.
                path.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    return legacy;
}

} // namespace

QByteArray legacyReportData(const QByteArray &request)
{
    QSet<QString> kinds;
    // An empty result lets the caller try another answer. A request of the right form with no
    // switch on still gets a report set, only without entries.
    if (!requestedKinds(request, kinds))
        return QByteArray();
    QString out = QStringLiteral("  <reports><reports><jcode>0</jcode><jmessage>Success.</jmessage>\n"
                                 "    <resources_involved><reports>\n");
    for (const char *kind : k_kinds) {
        const QString name = QLatin1String(kind);
        // The single arg() call fills in every "%1", so the kind names both the element and its
        // file.
        if (kinds.contains(name))
            out += QStringLiteral("      <%1><report_location>/var/tmp/reports/legacy/%1.html</report_location></%1>\n").arg(name);
    }
    return (out + QStringLiteral("    </reports></resources_involved>\n  </reports></reports>\n")).toUtf8();
}

} // namespace TarvoStandin
