// The character tests and searches of the masking passes, eight characters at a time where
// SSE2 is there. They run for nearly every character of a body, so they stay inline here,
// in the one header every pass includes, and each pass's loop keeps them in its own code.
#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace TarvoBinary {
namespace LogMask {

// Space as the masking patterns have always read it: ASCII blanks, tab to carriage return.
inline bool isSpace(ushort c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The end of the run from from that holds no blank and none of the stop characters.
inline int valueRunEnd(const QChar *text, int from, int size, const char *stops)
{
    while (from < size) {
        const ushort c = text[from].unicode();
        if (isSpace(c) || (c < 0x80 && c != 0 && std::strchr(stops, char(c))))
            break;
        ++from;
    }
    return from;
}

constexpr bool isAsciiLetter(ushort c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What each ASCII character may be in a tag name, looked up once a character: the names
// make up much of every document.
enum : unsigned char { k_nameStart = 1, k_nameChar = 2 };

struct CTagNameTable
{
    unsigned char kinds[128] = {};
    constexpr CTagNameTable()
    {
        for (int c = 0; c < 128; ++c) {
            const bool start = isAsciiLetter(ushort(c)) || c == '_';
            if (start)
                kinds[c] = k_nameStart | k_nameChar;
            else if ((c >= '0' && c <= '9') || c == '.' || c == ':' || c == '-')
                kinds[c] = k_nameChar;
        }
    }
};

inline constexpr CTagNameTable s_tagNames;

inline bool isTagNameStart(ushort c)
{
    return c < 128 && (s_tagNames.kinds[c] & k_nameStart);
}

inline bool isTagNameChar(ushort c)
{
    return c < 128 && (s_tagNames.kinds[c] & k_nameChar);
}

inline bool isAttributeNameChar(ushort c)
{
    return !isSpace(c) && c != '=' && c != '/' && c != '>';
}

#ifdef __SSE2__
// Which of eight characters make up a tag name (all bits of a character set), as
// isTagNameChar tells one at a time.
inline __m128i tagNameChars(__m128i c)
{
    const __m128i none = _mm_set1_epi16(-1);
    const __m128i letter = _mm_sub_epi16(_mm_or_si128(c, _mm_set1_epi16(0x20)), _mm_set1_epi16('a'));
    const __m128i digit = _mm_sub_epi16(c, _mm_set1_epi16('0'));
    __m128i is = _mm_and_si128(_mm_cmpgt_epi16(letter, none), _mm_cmplt_epi16(letter, _mm_set1_epi16(26)));
    is = _mm_or_si128(is, _mm_and_si128(_mm_cmpgt_epi16(digit, none), _mm_cmplt_epi16(digit, _mm_set1_epi16(10))));
    is = _mm_or_si128(is, _mm_or_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16('_')), _mm_cmpeq_epi16(c, _mm_set1_epi16('.'))));
    return _mm_or_si128(is, _mm_or_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16(':')), _mm_cmpeq_epi16(c, _mm_set1_epi16('-'))));
}
#endif

// The end of the tag name whose first character is at start, eight characters at a time:
// names are much of every document.
inline int tagNameEnd(const QChar *text, int start, int size)
{
    const ushort *const d = reinterpret_cast<const ushort *>(text);
    int i = start + 1;
#ifdef __SSE2__
    for (; i + 8 <= size; i += 8) {
        const int others =
            ~_mm_movemask_epi8(tagNameChars(_mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i)))) & 0xffff;
        if (others)
            return i + __builtin_ctz(uint(others)) / 2;
    }
#endif
    while (i < size && isTagNameChar(d[i]))
        ++i;
    return i;
}

// The first "<" or ">" at or after from, or size.
inline int indexOfBracket(const QChar *text, int from, int size)
{
    const ushort *const d = reinterpret_cast<const ushort *>(text);
    int i = from;
#ifdef __SSE2__
    const __m128i open = _mm_set1_epi16('<');
    const __m128i close = _mm_set1_epi16('>');
    for (; i + 8 <= size; i += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(here, open), _mm_cmpeq_epi16(here, close)));
        if (found)
            return i + __builtin_ctz(uint(found)) / 2;
    }
#endif
    while (i < size && d[i] != '<' && d[i] != '>')
        ++i;
    return i;
}

// An ASCII name against a text of the same length, letters in any case. K and S also take
// the Kelvin sign and the long s, which are their case partners under Unicode.
inline bool matchesIgnoringCase(const QChar *text, const QChar *name, int length)
{
    for (int i = 0; i < length; ++i) {
        const ushort t = text[i].unicode();
        const ushort n = name[i].unicode();
        if (t == n)
            continue;
        if (!isAsciiLetter(n))
            return false;
        const ushort lower = n | 0x20;
        if ((t | 0x20) == lower && isAsciiLetter(t))
            continue;
        if ((lower == 'k' && t == 0x212A) || (lower == 's' && t == 0x017F))
            continue;
        return false;
    }
    return true;
}

// A short ASCII word (no K or S, which fold from other letters too) in any case.
template <int N>
inline bool equalsAsciiWord(const QChar *text, int length, const char (&word)[N])
{
    if (length != N - 1)
        return false;
    for (int i = 0; i < length; ++i) {
        const ushort t = text[i].unicode();
        if (t >= 0x80 || (isAsciiLetter(t) ? (t | 0x20) : t) != ushort(word[i]))
            return false;
    }
    return true;
}

// What may stand next to the character a search looks for: anything, anything but a "/"
// or a "/" after "<", an "s" in any case (the long s folds to it) after the "/" of a session
// path, or a "d" in any case before the "=" of a session id; tested one character or eight at
// a time. The span is 1 for a test of the next character, -1 of the one before, 0 for none.
struct CAnyNext
{
    static const int s_span = 0;
    bool operator()(ushort) const { return true; }
#ifdef __SSE2__
    __m128i operator()(__m128i) const { return _mm_set1_epi16(-1); }
#endif
};

// Anything but the "/" of a closing tag, which markup holds as often as opening tags: the
// rare other "<" that starts no name costs the scanner a look of its own.
struct CNotSlash
{
    static const int s_span = 1;
    bool operator()(ushort c) const { return c != '/'; }
#ifdef __SSE2__
    __m128i operator()(__m128i c) const
    {
        return _mm_xor_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16('/')), _mm_set1_epi16(-1));
    }
#endif
};

struct CSlash
{
    static const int s_span = 1;
    bool operator()(ushort c) const { return c == '/'; }
#ifdef __SSE2__
    __m128i operator()(__m128i c) const { return _mm_cmpeq_epi16(c, _mm_set1_epi16('/')); }
#endif
};

struct CLetterS
{
    static const int s_span = 1;
    bool operator()(ushort c) const { return (c | 0x20) == 's' || c == 0x017F; }
#ifdef __SSE2__
    __m128i operator()(__m128i c) const
    {
        return _mm_or_si128(_mm_cmpeq_epi16(_mm_or_si128(c, _mm_set1_epi16(0x20)), _mm_set1_epi16('s')),
                            _mm_cmpeq_epi16(c, _mm_set1_epi16(0x017F)));
    }
#endif
};

// The letter before the "=" of a session id; no other letter folds to a "d".
struct CLetterDBefore
{
    static const int s_span = -1;
    bool operator()(ushort c) const { return (c | 0x20) == 'd'; }
#ifdef __SSE2__
    __m128i operator()(__m128i c) const
    {
        return _mm_cmpeq_epi16(_mm_or_si128(c, _mm_set1_epi16(0x20)), _mm_set1_epi16('d'));
    }
#endif
};

// The first place at or after from of the character first next to one that next accepts,
// or -1, eight places at a time. The scanners act only where such a pair stands and
// pass every other mark by without a trace, and in markup the marks stand too close together
// for the library's search to pay for its setup.
template <class Next>
inline int indexOfMark(const QString &text, QChar first, Next next, int from, int size = -1)
{
    const ushort *const d = reinterpret_cast<const ushort *>(text.constData());
    const ushort wanted = first.unicode();
    if (size < 0)
        size = text.size();
    const int span = Next::s_span;
    const int ahead = qMax(span, 0);
    int i = qMax(from, -qMin(span, 0));
#ifdef __SSE2__
    const __m128i pattern = _mm_set1_epi16(short(wanted));
    for (; i + 8 + ahead <= size; i += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i + span));
        const int found = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(here, pattern), next(after)));
        if (found)
            return i + __builtin_ctz(uint(found)) / 2;
    }
#endif
    for (; i + ahead < size; ++i) {
        if (d[i] == wanted && next(d[i + span]))
            return i;
    }
    return -1;
}

inline int indexOfChar(const QString &text, QChar c, int from)
{
    return indexOfMark(text, c, CAnyNext(), from);
}

} // namespace LogMask
} // namespace TarvoBinary
