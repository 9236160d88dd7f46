#include "datamodel/xmlmarkupscan.h"

#include "datamodel/jintent.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The walk agrees with the reader on every well-formed text. Where a text is not
// well-formed the two may part, but only after the place where the reader stops
// with its own error, so whatever the walk finds later never shows.

namespace {

// An attribute takes at least four characters (a="") and no tag holds a '<', so
// only a tag followed by a run without '<' longer than this can be crowded; and it
// shows as such well before the walk reaches its first attribute past the bound.
constexpr int kLongRun = 2 * CJIntent::kMaxXmlAttributes;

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
    const ushort *text = reinterpret_cast<const ushort *>(mp_text->constData());
    const int size = mp_text->size();
    int i = m_position;
    int tag = m_tag;
#ifdef __SSE2__
    const __m128i open = _mm_set1_epi16('<');
    const __m128i bang = _mm_set1_epi16('!');
    const __m128i question = _mm_set1_epi16('?');
    for (; i < limit && i + 9 <= size; i += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + 1));
        const int opens = _mm_movemask_epi8(_mm_cmpeq_epi16(here, open));
        const int declarations = opens & _mm_movemask_epi8(_mm_or_si128(
                                             _mm_cmpeq_epi16(after, bang), _mm_cmpeq_epi16(after, question)));
        if (declarations) {
            m_position = i + __builtin_ctz(declarations) / 2;
            return Event::Declaration;
        }
        // Without a branch on where the '<' fall, which no predictor could follow.
        const int last = i + (31 - __builtin_clz(opens | 1)) / 2;
        tag = opens ? last : tag;
        if (i + 8 - tag >= kLongRun) {
            m_tag = tag;
            m_position = i + 8;
            return Event::LongRun;
        }
    }
#endif
    for (; i < limit; ++i) {
        if (text[i] == '<') {
            if (i + 1 < size && opensDeclaration(text[i + 1])) {
                m_position = i;
                return Event::Declaration;
            }
            tag = i;
        } else if (i + 1 - tag >= kLongRun) {
            m_tag = tag;
            m_position = i + 1;
            return Event::LongRun;
        }
    }
    m_tag = tag;
    m_position = i;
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
        } else if (c == '=' && ++count > CJIntent::kMaxXmlAttributes) {
            stopAt(i, QStringLiteral("A tag carries more than %1 attributes.")
                          .arg(CJIntent::kMaxXmlAttributes));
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
