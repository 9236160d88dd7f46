#include "datamodel/xmlmarkupscan.h"

#include "datamodel/limits.h"

// The walk agrees with the reader on every well-formed text. Where a text is not
// well-formed the two may part, but only after the place where the reader stops
// with its own error, so whatever the walk finds later never shows.

namespace {

// An attribute takes at least four characters (a="") and no tag holds a '<', so
// only a tag followed by a run without '<' longer than this can be crowded; and it
// shows as such well before the walk reaches its first attribute past the bound.
constexpr int kLongRun = 2 * TarvoLimits::k_xmlAttributes;

bool opensDeclaration(ushort next)
{
    return next == '!' || next == '?';
}

} // namespace

QString CXmlMarkupScan::doctypeRefusal()
{
    return QStringLiteral("Document type declarations are not accepted.");
}

int CXmlMarkupScan::clearedUpTo(int end)
{
    while (m_stop == INT_MAX && m_position < end) {
        switch (walk(end)) {
        case Event::Declaration:
            scanDeclaration(m_position);
            m_tag = kNoTag;
            break;
        case Event::LongRun:
            countAttributes(m_tag + 1);
            m_tag = kNoTag;
            break;
        case Event::None:
            break;
        }
    }
    return qMin(end, m_stop);
}

CXmlMarkupScan::Event CXmlMarkupScan::walk(int limit)
{
    const QStringView text = QStringView(*mp_text).left(limit);
    int i = m_position;
    int tag = m_tag;
    while (i < limit) {
        const qsizetype found = text.indexOf(QLatin1Char('<'), i);
        const int next = found < 0 ? limit : int(found);
        if (tag != kNoTag && next - tag >= kLongRun) {
            m_tag = tag;
            m_position = tag + kLongRun;
            return Event::LongRun;
        }
        if (found < 0)
            break;
        if (next + 1 < mp_text->size() && opensDeclaration(mp_text->at(next + 1).unicode())) {
            m_position = next;
            return Event::Declaration;
        }
        tag = next;
        i = next + 1;
    }
    m_tag = tag;
    m_position = limit;
    return Event::None;
}

void CXmlMarkupScan::scanDeclaration(int open)
{
    const QStringRef rest = mp_text->midRef(open + 1);
    if (rest.startsWith(QLatin1Char('?')))
        skipPast(QLatin1String("?>"), open + 2);
    else if (rest.startsWith(QLatin1String("!--")))
        skipPast(QLatin1String("-->"), open + 4);
    else if (rest.startsWith(QLatin1String("![CDATA[")))
        skipPast(QLatin1String("]]>"), open + 9);
    else if (rest.startsWith(QLatin1String("!DOCTYPE")))
        stopAt(open, doctypeRefusal());
    else
        // No other markup begins so: the reader fails here on its own.
        m_position = mp_text->size();
}

void CXmlMarkupScan::countAttributes(int from)
{
    // Outside the quoted values every '=' of a tag belongs to one attribute. A '<'
    // ends the look even inside a value, where the reader fails on it, so no part
    // of the text is counted twice.
    const QChar *text = mp_text->constData();
    const int size = mp_text->size();
    int count = 0;
    ushort quote = 0;
    for (int i = from; i < size; ++i) {
        const ushort c = text[i].unicode();
        if (c == '<')
            return;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '>') {
            return;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=' && ++count > TarvoLimits::k_xmlAttributes) {
            stopAt(i, QStringLiteral("A tag carries more than %1 attributes.")
                          .arg(TarvoLimits::k_xmlAttributes));
            return;
        }
    }
}

void CXmlMarkupScan::skipPast(const QLatin1String &close, int from)
{
    const int found = mp_text->indexOf(close, from);
    m_position = found < 0 ? mp_text->size() : found + close.size();
}

void CXmlMarkupScan::stopAt(int position, const QString &refusal)
{
    m_stop = position;
    m_refusal = refusal;
}
