/*
 * Builds the message catalogue in memory and answers lookups by number. The constructor turns each
 * generated row into a text and sorts it into the error, warning or information table, then sets a
 * few entries that need names from the program; the getters only read. Translation happens during
 * construction, so a translator has to be installed before that, and a later change of language
 * does not reach the stored texts.
 */
#include "messages/tarvostrings.h"

#include "messages/cataloguetable.h"
#include "messages/programnames.h"

#include "buildversion.h"

#include <QObject>

namespace TarvoBinary {

namespace {

// When pieces is set, text is ignored. Pieces are joined in order with nothing between them, so
// spaces and line breaks must be in the pieces.
QString produceText(const CCatalogueRow &row)
{
    if (!row.pieces)
        return QObject::tr(row.text);
    QString text;
    for (const CCataloguePiece *piece = row.pieces; piece->text; ++piece)
        text += piece->translate ? QObject::tr(piece->text) : QString::fromLatin1(piece->text);
    return text;
}

// An unknown number gives a null QString, not an error.
template <typename Number>
QString lookUp(const QHash<Number, QString> &table, Number number)
{
    QString text;
    if (table.isEmpty())
        return text;
    auto found = table.constFind(number);
    if (found != table.constEnd())
        text = found.value();
    return text;
}

} // namespace

CTARVOStrings::CTARVOStrings()
{
    for (int i = 0; i < g_catalogueRowCount; ++i) {
        const CCatalogueRow &row = g_catalogueRows[i];
        switch (row.kind) {
        case CatalogueKind::Error:
            m_errors.insert(ErrorNumber(row.number), produceText(row));
            break;
        case CatalogueKind::Warning:
            m_warnings.insert(WarningNumber(row.number), produceText(row));
            break;
        case CatalogueKind::Info:
            m_infos.insert(InfoNumber(row.number), produceText(row));
            break;
        }
    }

    // Texts whose marker is filled here, from names that are not translated.
    m_errors.insert(ERR_33, QObject::tr("Error: Exec getlogs failed, because cannot find %1.")
                                .arg(QStringLiteral("gatherlogs.sh")));
    // Inserted after the loop, so these replace any row with the same number. The stored text
    // reads "Cannot find tarvo_service_x64 binary.", with no marker left to fill.
    m_infos.insert(INFO_180, QObject::tr("Cannot find %1 binary.").arg(QLatin1String(k_engineProgramName)));
    m_infos.insert(INFO_181, QObject::tr("Cannot start %1 process.").arg(QLatin1String(k_engineProgramName)));
    // The product name with the release of this build.
    m_infos.insert(INFO_68, QObject::tr("Tarvo " TARVO_RELEASE));
}

CTARVOStrings::~CTARVOStrings()
{
    m_errors.clear();
    m_warnings.clear();
    m_infos.clear();
}

QString CTARVOStrings::getError(ErrorNumber number) const
{
    return lookUp(m_errors, number);
}

QString CTARVOStrings::getWarning(WarningNumber number) const
{
    return lookUp(m_warnings, number);
}

QString CTARVOStrings::getInfo(InfoNumber number) const
{
    return lookUp(m_infos, number);
}

} // namespace TarvoBinary
