// The piecewise decoder of a body's text and the look for the later passes' texts that rides
// on it: the text is the one QString::fromUtf8 gives, and no piece goes unlooked that could
// hold a later pass's text.
#include "engine/logmaskbody.h"

#include "engine/logmasklater.h"
#include "engine/logmaskscan.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace TarvoBinary {

using namespace LogMask;

namespace {

// Bytes decoded at a time into a body's logged text: small enough to stay in the cache.
const int s_decodedPiece = 16384;

// Appends the bytes of a piece up to its first byte that is not ASCII or is zero, widened in
// place, which is the text QString::fromUtf8 gives for them without a buffer of their own;
// how many bytes were appended.
int appendAscii(QString &text, const char *data, int size)
{
    const int at = text.size();
    text.resize(at + size);
    ushort *out = reinterpret_cast<ushort *>(text.data()) + at;
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        if (_mm_movemask_epi8(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, zero))))
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < size && uchar(data[i]) < 0x80 && data[i] != 0; ++i)
        out[i] = uchar(data[i]);
    text.resize(at + i);
    return i;
}

// Whether the bytes [from, to) of a body, from > 0, hold the needle of a later pass's text.
// A needle's characters are ASCII in such a text and ASCII bytes are decoded one for one, so a
// piece of the body without one cannot give one of the texts there; a getnodes listing holds
// about one.
bool hasLaterPassBytes(const char *data, int from, int to)
{
    int i = from;
#ifdef __SSE2__
    __m128i marks = _mm_setzero_si128();
    for (; i + 16 <= to; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i - 1));
        const __m128i afterLetter =
            _mm_cmpeq_epi8(_mm_or_si128(before, _mm_set1_epi8(0x20)), _mm_set1_epi8(k_byteLetter));
        const __m128i slashOrLine = _mm_or_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8(k_byteAfterLetter[0])),
                                                 _mm_cmpeq_epi8(here, _mm_set1_epi8(k_byteAfterLetter[1])));
        marks = _mm_or_si128(marks, _mm_or_si128(_mm_and_si128(afterLetter, slashOrLine),
                                                 _mm_cmpeq_epi8(here, _mm_set1_epi8(k_byteColon))));
    }
    if (_mm_movemask_epi8(marks))
        return true;
#endif
    for (; i < to; ++i) {
        const char c = data[i];
        if (c == k_byteColon
            || ((c == k_byteAfterLetter[0] || c == k_byteAfterLetter[1]) && (data[i - 1] | 0x20) == k_byteLetter))
            return true;
    }
    return false;
}

} // namespace

namespace LogMask {

void CLaterPasses::look(const QString &text, int from, int begin, int end)
{
    const ushort *const d = reinterpret_cast<const ushort *>(text.constData());
    int i = begin;
    // The first place has nothing before it to be read with eight at a time.
    if (i == 0 && i < end)
        lookAt(text, from, i++);
#ifdef __SSE2__
    const CLetterS letterS;
    const CLetterDBefore letterD;
    for (; i + 9 <= end + 1 && i + 9 <= text.size() && !all(); i += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i + 1));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i - 1));
        const __m128i marks = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(here, _mm_set1_epi16(markOf(k_sessionPath))), letterS(next)),
                         _mm_and_si128(_mm_cmpeq_epi16(here, _mm_set1_epi16(markOf(k_sessionQuery))), letterD(before))),
            _mm_cmpeq_epi16(here, _mm_set1_epi16(markOf(k_jsonPair))));
        for (uint found = uint(_mm_movemask_epi8(marks)); found;) {
            const int bit = __builtin_ctz(found);
            found &= ~(3u << bit);
            if (i + bit / 2 < end)
                lookAt(text, from, i + bit / 2);
        }
    }
#endif
    for (; i < end && !all(); ++i)
        lookAt(text, from, i);
}

static_assert(sizeof k_laterTexts / sizeof *k_laterTexts == 3 && markOf(k_sessionPath) != markOf(k_sessionQuery)
                  && markOf(k_sessionPath) != markOf(k_jsonPair) && markOf(k_sessionQuery) != markOf(k_jsonPair),
              "the look keeps a flag for each of the three later texts and tells them apart by their marks");

void CLaterPasses::lookAt(const QString &text, int from, int i)
{
    static const QString path = QLatin1String(k_sessionPath.text);
    static const QString query = QLatin1String(k_sessionQuery.text);
    const QChar *d = text.constData();
    const ushort c = d[i].unicode();
    if (c == markOf(k_sessionPath)) {
        const int start = i - k_sessionPath.mark;
        sessionPath = sessionPath || (start >= from && text.size() - start >= path.size()
                                      && matchesIgnoringCase(d + start, path.constData(), path.size()));
    } else if (c == markOf(k_sessionQuery)) {
        const int start = i - k_sessionQuery.mark;
        sessionQuery = sessionQuery || (start >= from && text.size() - start >= query.size()
                                        && matchesIgnoringCase(d + start, query.constData(), query.size()));
    } else if (c == markOf(k_jsonPair) && !json) {
        int j = i - 1;
        while (j >= from && isSpace(d[j].unicode()))
            --j;
        json = j >= from && d[j] == QLatin1Char(k_jsonQuote);
    }
}

} // namespace LogMask

void CLogMask::CBodyText::decodePiece()
{
    const char *const data = m_body.constData();
    const int at = m_at;
    int end = qMin(m_size, at + s_decodedPiece);
    while (end < m_size && uchar(data[end]) >= 0x80)
        ++end;
    const int pieceStart = m_text.size();
    const int ascii = appendAscii(m_text, data + at, end - at);
    bool marked = true;
    if (ascii == end - at) {
        marked = hasLaterPassBytes(data, qMax(at, 1), end);
    } else if (data[at + ascii] == 0) {
        end = m_size = at + ascii;
        marked = hasLaterPassBytes(data, qMax(at, 1), end);
    } else {
        // A piece with other bytes is decoded whole, as the decoder reads a byte order mark
        // only at the start of what it is given.
        m_text.resize(pieceStart);
        const void *const zero = std::memchr(data + at, 0, size_t(end - at));
        if (zero)
            end = m_size = int(static_cast<const char *>(zero) - data);
        m_text += QString::fromUtf8(data + at, end - at);
    }
    m_at = end;
    if (marked) {
        if (m_lookTo <= m_lookFrom)
            m_lookFrom = qMax(m_from, pieceStart - s_lookBefore);
        m_lookTo = m_text.size() + s_lookAfter;
    }
    const int lookable = qMin(m_lookTo, whole() ? m_text.size() : m_text.size() - s_lookLag);
    if (lookable > m_lookFrom) {
        m_later.look(m_text, m_from, m_lookFrom, lookable);
        m_lookFrom = lookable;
    }
}

} // namespace TarvoBinary
