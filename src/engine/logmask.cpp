#include "engine/logmask.h"

#include <QSet>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace TarvoBinary {

const QString CLogMask::g_maskText = QStringLiteral("******");

// Bodies can be tens of megabytes: every scanner below reads the text once, left to right,
// and copies it only when something is masked.

namespace {

// Secret names that carry none of the telltale words.
const char *const s_explicitSecretNames[] = {"switch_enable", "switchb_enable", "key", "sessionid", "session_id"};
const char *const s_secretWords[] = {"password", "passphrase", "secret", "token", "commstr"};

// Bytes decoded at a time into a body's logged text: small enough to stay in the cache.
const int s_decodedPiece = 16384;

// Component-configuration parameters whose "value" attribute is a secret.
const QSet<QString> &secretParameterNames()
{
    static const QSet<QString> names = {
        QStringLiteral("orvaneplovanloginpasswd"),
        QStringLiteral("tovakdeftrapcommstr"),
        QStringLiteral("tovaklocalhostrocommstr"),
        QStringLiteral("tovaklocalhostrwcommstr"),
        QStringLiteral("tovakmgmtstationrocommstr"),
        QStringLiteral("tovakmgmtstationrwcommstr"),
        QStringLiteral("tovaktrapdestinationcommstr"),
    };
    return names;
}

// The name already in lower case.
bool isSecretLowerName(QStringView lower)
{
    const int colon = int(lower.lastIndexOf(QLatin1Char(':')));
    if (colon >= 0)
        lower = lower.mid(colon + 1);
    for (const char *name : s_explicitSecretNames) {
        if (lower == QLatin1String(name))
            return true;
    }
    if (lower.endsWith(QLatin1String("_key")))
        return true;
    for (const char *word : s_secretWords) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

// Space as the masking patterns have always read it: ASCII blanks, tab to carriage return.
bool isSpace(ushort c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The end of the run from from that holds no blank and none of the stop characters.
int valueRunEnd(const QChar *text, int from, int size, const char *stops)
{
    while (from < size) {
        const ushort c = text[from].unicode();
        if (isSpace(c) || (c < 0x80 && c != 0 && std::strchr(stops, char(c))))
            break;
        ++from;
    }
    return from;
}

bool isAsciiLetter(ushort c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What each ASCII character may be in a tag name, looked up once a character: the names
// make up much of every document.
enum : unsigned char { k_nameStart = 1, k_nameChar = 2 };

struct CTagNameTable
{
    unsigned char kinds[128] = {};
    CTagNameTable()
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

const CTagNameTable s_tagNames;

bool isTagNameStart(ushort c)
{
    return c < 128 && (s_tagNames.kinds[c] & k_nameStart);
}

bool isTagNameChar(ushort c)
{
    return c < 128 && (s_tagNames.kinds[c] & k_nameChar);
}

bool isAttributeNameChar(ushort c)
{
    return !isSpace(c) && c != '=' && c != '/' && c != '>';
}

#ifdef __SSE2__
// Which of eight characters make up a tag name (all bits of a character set), as
// isTagNameChar tells one at a time.
__m128i tagNameChars(__m128i c)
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
int tagNameEnd(const QChar *text, int start, int size)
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
int indexOfBracket(const QChar *text, int from, int size)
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
bool matchesIgnoringCase(const QChar *text, const QChar *name, int length)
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
bool equalsAsciiWord(const QChar *text, int length, const char (&word)[N])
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
int indexOfMark(const QString &text, QChar first, Next next, int from, int size = -1)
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

int indexOfChar(const QString &text, QChar c, int from)
{
    return indexOfMark(text, c, CAnyNext(), from);
}

// Names repeat throughout a document: each distinct name is judged once per body and found
// again without an allocation.
class CSecretNames
{
public:
    // The name's characters lie in the text, which ends at textEnd.
    bool isSecret(const QChar *name, int length, const QChar *textEnd)
    {
#ifdef __SSE2__
        // A short name is read as two blocks of eight characters, compared and hashed whole.
        if (length <= s_shortLength && textEnd - name >= s_shortLength)
            return isShortSecret(name, length);
#else
        Q_UNUSED(textEnd);
#endif
        return isLongSecret(name, length);
    }

    // The end of the tag name whose first character is at start, and whether it is a secret.
    int readTagName(const QChar *text, int start, int size, bool &secret)
    {
#ifdef __SSE2__
        // A document repeats its tags in the same order: the name that followed the last one
        // the time before is tried first, without a search for the name's end or a hash.
        if (m_lastTag >= 0 && size - start >= s_shortLength) {
            const int guess = m_shortEntries[m_lastTag].next;
            if (guess >= 0) {
                const CShortEntry &entry = m_shortEntries[guess];
                const int end = start + entry.length;
                if ((end == size || !isTagNameChar(text[end].unicode())) && holds(text + start, entry)) {
                    m_lastTag = guess;
                    secret = entry.secret;
                    return end;
                }
            }
        }
        const int end = tagNameEnd(text, start, size);
        int entry = -1;
        if (end - start <= s_shortLength && size - start >= s_shortLength) {
            entry = shortEntry(text + start, end - start);
            secret = entry >= 0 ? m_shortEntries[entry].secret : judge(text + start, end - start);
        } else {
            secret = isLongSecret(text + start, end - start);
        }
        // Only tag names are linked: a name tried first holds tag-name characters alone, and
        // the character behind it tells whether the text's name ends there too.
        if (m_lastTag >= 0 && entry >= 0)
            m_shortEntries[m_lastTag].next = entry;
        m_lastTag = entry;
        return end;
#else
        const int end = tagNameEnd(text, start, size);
        secret = isLongSecret(text + start, end - start);
        return end;
#endif
    }

private:
    struct CEntry
    {
        QString name;
        // The name's characters and length, read without going through the string.
        const QChar *characters = nullptr;
        int length = -1;
        bool secret = false;
    };

#ifdef __SSE2__
    static const int s_shortLength = 16;

    struct CShortEntry
    {
        ushort units[s_shortLength];
        int length = -1;
        bool secret = false;
        // The entry of the tag name that came next the last time, or -1.
        int next = -1;
    };

    static __m128i lowBlock(const QChar *name, int length)
    {
        return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(name)), s_keptUnits.low[length]);
    }

    static __m128i highBlock(const QChar *name, int length)
    {
        return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(name) + 1), s_keptUnits.high[length]);
    }

    static bool holds(const QChar *name, const CShortEntry &entry)
    {
        const __m128i *const kept = reinterpret_cast<const __m128i *>(entry.units);
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi16(lowBlock(name, entry.length), _mm_loadu_si128(kept)),
                                           _mm_cmpeq_epi16(highBlock(name, entry.length), _mm_loadu_si128(kept + 1)));
        return _mm_movemask_epi8(same) == 0xffff;
    }

    bool isShortSecret(const QChar *name, int length)
    {
        const int entry = shortEntry(name, length);
        return entry >= 0 ? m_shortEntries[entry].secret : judge(name, length);
    }

    // The entry of a name of at most s_shortLength characters, made on first sight, or -1 when
    // the table is full.
    int shortEntry(const QChar *name, int length)
    {
        const __m128i low = lowBlock(name, length);
        const __m128i high = highBlock(name, length);
        const __m128i mixed = _mm_xor_si128(low, _mm_shuffle_epi32(high, 0x4e));
        const quint64 hash = quint64(_mm_cvtsi128_si64(mixed)) * 0x9e3779b97f4a7c15ull
                             ^ quint64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(mixed, mixed))) * 0xc2b2ae3d27d4eb4full
                             ^ quint64(length);
        for (uint probe = 0; probe < s_slots; ++probe) {
            const int slot = int((uint(hash >> 56) + probe) % s_slots);
            CShortEntry &entry = m_shortEntries[slot];
            if (entry.length < 0) {
                if (m_shortUsed >= s_slots / 2)
                    return -1;
                _mm_storeu_si128(reinterpret_cast<__m128i *>(entry.units), low);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(entry.units + 8), high);
                entry.length = length;
                entry.secret = judge(name, length);
                ++m_shortUsed;
                return slot;
            }
            if (entry.length == length && holds(name, entry))
                return slot;
        }
        return -1;
    }

    // Per length, which units of the two blocks belong to the name.
    struct CKeptUnits
    {
        __m128i low[s_shortLength + 1];
        __m128i high[s_shortLength + 1];
        CKeptUnits()
        {
            for (int length = 0; length <= s_shortLength; ++length) {
                ushort units[s_shortLength];
                for (int i = 0; i < s_shortLength; ++i)
                    units[i] = i < length ? 0xffff : 0;
                low[length] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
                high[length] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + 8));
            }
        }
    };
    static const CKeptUnits s_keptUnits;

    std::vector<CShortEntry> m_shortEntries = std::vector<CShortEntry>(s_slots);
    uint m_shortUsed = 0;
    // The entry of the tag name read last, or -1.
    int m_lastTag = -1;
#endif

    bool isLongSecret(const QChar *name, int length)
    {
        if (length > s_longestKept)
            return judge(name, length);
        // A few characters and the length spread the few names of a document well enough;
        // the comparison below decides.
        uint hash = uint(length) * 2654435761u;
        if (length > 0) {
            hash ^= uint(name[0].unicode()) ^ (uint(name[length - 1].unicode()) << 8) ^
                    (uint(name[length / 2].unicode()) << 16) ^ (uint(name[(length - 1) / 3].unicode()) << 4);
            hash ^= hash >> 13;
        }
        for (uint probe = 0; probe < s_slots; ++probe) {
            CEntry &entry = m_entries[(hash + probe) % s_slots];
            if (entry.name.isNull()) {
                if (m_used >= s_slots / 2)
                    return judge(name, length);
                entry.name = QString(name, length);
                entry.characters = entry.name.constData();
                entry.length = length;
                entry.secret = judge(name, length);
                ++m_used;
                return entry.secret;
            }
            if (entry.length == length && std::equal(name, name + length, entry.characters))
                return entry.secret;
        }
        return judge(name, length);
    }

    static bool judge(const QChar *name, int length)
    {
        bool ascii = true;
        for (int i = 0; i < length && ascii; ++i)
            ascii = name[i].unicode() < 0x80;
        if (!ascii)
            return CLogMask::isSecretName(QString(name, length));
        QVarLengthArray<QChar, 64> lower(length);
        for (int i = 0; i < length; ++i) {
            const ushort c = name[i].unicode();
            lower[i] = QChar(c >= 'A' && c <= 'Z' ? ushort(c | 0x20) : c);
        }
        return isSecretLowerName(QStringView(lower.constData(), length));
    }

    static const int s_longestKept = 64;
    static const uint s_slots = 256;
    std::vector<CEntry> m_entries = std::vector<CEntry>(s_slots);
    uint m_used = 0;
};

#ifdef __SSE2__
const CSecretNames::CKeptUnits CSecretNames::s_keptUnits;
#endif

// The masked text, built only from the first secret on: in a copy, or for a text held
// nowhere else in the text itself, the kept pieces moved forward behind each mask, as long as
// no mask reaches the part not yet read; from the first one that would, in a copy again. A
// body of many megabytes is not copied to mask its session id.
class CMaskedText
{
public:
    explicit CMaskedText(const QString &text)
        : m_text(text)
    {
    }

    // Masks in place when nothing else shares the text. The scan takes constData() only
    // after this and reads nothing behind the end of its last mask that it has not kept.
    struct CInPlace
    {
    };
    CMaskedText(QString &text, CInPlace)
        : m_text(text)
    {
        if (text.isDetached()) {
            mp_own = &text;
            mp_inPlace = text.data();
        }
    }

    // Keeps the text up to end, then writes the mask; the text resumes at resume.
    void maskUpTo(int end, int resume)
    {
        const int maskSize = CLogMask::g_maskText.size();
        if (mp_inPlace) {
            const int kept = end - m_copied;
            if (m_written + kept + maskSize <= resume) {
                std::memmove(mp_inPlace + m_written, mp_inPlace + m_copied, size_t(kept) * sizeof(QChar));
                m_written += kept;
                std::memcpy(mp_inPlace + m_written, CLogMask::g_maskText.constData(), size_t(maskSize) * sizeof(QChar));
                m_written += maskSize;
                m_copied = resume;
                return;
            }
            // What is unread from m_copied on still stands as it was.
            m_out.reserve(m_text.size() + 64);
            m_out.append(mp_inPlace, m_written);
            mp_inPlace = nullptr;
        }
        if (m_out.isNull())
            m_out.reserve(m_text.size() + 64);
        m_out.append(m_text.constData() + m_copied, end - m_copied);
        m_out.append(CLogMask::g_maskText);
        m_copied = resume;
    }

    // Nothing before upTo is read again: in place, the kept text up to there is moved to its
    // place now, while it is still in the cache, instead of all at the end.
    void settle(int upTo)
    {
        if (!mp_inPlace || upTo - m_copied < s_settledRun)
            return;
        if (m_written != m_copied)
            std::memmove(mp_inPlace + m_written, mp_inPlace + m_copied, size_t(upTo - m_copied) * sizeof(QChar));
        m_written += upTo - m_copied;
        m_copied = upTo;
    }

    QString finished(int end)
    {
        if (mp_inPlace) {
            if (m_written != m_copied) {
                std::memmove(mp_inPlace + m_written, mp_inPlace + m_copied, size_t(end - m_copied) * sizeof(QChar));
                mp_own->resize(m_written + end - m_copied);
            }
            return std::move(*mp_own);
        }
        if (m_out.isNull() && end == m_text.size())
            return m_text;
        m_out.append(m_text.constData() + m_copied, end - m_copied);
        return m_out;
    }

private:
    static const int s_settledRun = 4096;

    const QString &m_text;
    QString m_out;
    int m_copied = 0;
    // In place: the text, its characters and how many of them are final.
    QString *mp_own = nullptr;
    QChar *mp_inPlace = nullptr;
    int m_written = 0;
};

// One name="value" or name='value' attribute. The quotes are at valueStart and valueEnd.
struct CAttribute
{
    int nameStart;
    int nameEnd;
    int valueStart;
    int valueEnd;
};

// Finds the attributes of a tag's text [from, end) in order; no '<' or '>' inside.
class CAttributeScanner
{
public:
    CAttributeScanner(const QChar *text, int from, int end)
        : m_text(text)
        , m_pos(from)
        , m_end(end)
    {
    }

    bool next(CAttribute &attribute)
    {
        const QChar *d = m_text;
        while (m_pos < m_end) {
            if (!isAttributeNameChar(d[m_pos].unicode())) {
                ++m_pos;
                continue;
            }
            const int nameEnd = runEnd(m_pos);
            int j = nameEnd;
            while (j < m_end && isSpace(d[j].unicode()))
                ++j;
            if (j < m_end && d[j] == QLatin1Char('=')) {
                ++j;
                while (j < m_end && isSpace(d[j].unicode()))
                    ++j;
                const int close = j < m_end ? closingQuote(j) : -1;
                if (close >= 0) {
                    attribute = {m_pos, nameEnd, j, close};
                    m_pos = close + 1;
                    return true;
                }
            }
            // Every later start inside the same name is followed by the same text.
            m_pos = nameEnd;
        }
        return false;
    }

private:
    int runEnd(int from) const
    {
        while (from < m_end && isAttributeNameChar(m_text[from].unicode()))
            ++from;
        return from;
    }

    // The quote that closes the one at open, or -1. Once a kind of quote has no closing
    // one, none later has either.
    int closingQuote(int open)
    {
        const ushort quote = m_text[open].unicode();
        const int kind = quote == '"' ? 0 : quote == '\'' ? 1 : -1;
        if (kind < 0 || m_unclosed[kind])
            return -1;
        for (int i = open + 1; i < m_end; ++i) {
            if (m_text[i].unicode() == quote)
                return i;
        }
        m_unclosed[kind] = true;
        return -1;
    }

    const QChar *m_text;
    int m_pos;
    int m_end;
    bool m_unclosed[2] = {false, false};
};

// Masks the secret attributes of the tag whose name is [nameStart, nameEnd) and whose
// attribute text is [nameEnd, end).
void maskAttributes(const QString &text, int nameStart, int nameEnd, int end, CSecretNames &names,
                    CMaskedText &masked)
{
    const QChar *d = text.constData();
    bool secretParam = false;
    // Component configurations name their parameters on "parameter" elements, older
    // requests on "param": the value of a secret one is masked under either.
    if (equalsAsciiWord(d + nameStart, nameEnd - nameStart, "param")
        || equalsAsciiWord(d + nameStart, nameEnd - nameStart, "parameter")) {
        CAttributeScanner scanner(d, nameEnd, end);
        CAttribute a;
        while (scanner.next(a)) {
            if (equalsAsciiWord(d + a.nameStart, a.nameEnd - a.nameStart, "name")
                && CLogMask::isSecretParameterName(QString(d + a.valueStart + 1, a.valueEnd - a.valueStart - 1)))
                secretParam = true;
        }
    }
    CAttributeScanner scanner(d, nameEnd, end);
    CAttribute a;
    while (scanner.next(a)) {
        const int length = a.nameEnd - a.nameStart;
        if (names.isSecret(d + a.nameStart, length, d + text.size())
            || (secretParam && equalsAsciiWord(d + a.nameStart, length, "value")))
            masked.maskUpTo(a.valueStart + 1, a.valueEnd);
    }
}

const int s_undecided = -2;

// The start of the first "</name" + blanks + ">" at or after from and before end, any case;
// -1 when there is none, or s_undecided when the text goes on behind end and may hold one.
int findClosingTag(const QString &text, int from, int end, bool whole, const QChar *name, int nameLength)
{
    const QChar *d = text.constData();
    for (int i = indexOfMark(text, QLatin1Char('<'), CSlash(), from, end); i >= 0;
         i = indexOfMark(text, QLatin1Char('<'), CSlash(), i + 2, end)) {
        int j = i + 2;
        if (end - j < nameLength) {
            if (!whole)
                return s_undecided;
            continue;
        }
        if (!matchesIgnoringCase(d + j, name, nameLength))
            continue;
        j += nameLength;
        while (j < end && isSpace(d[j].unicode()))
            ++j;
        if (j < end && d[j] == QLatin1Char('>'))
            return i;
        if (j == end && !whole)
            return s_undecided;
    }
    return whole ? -1 : s_undecided;
}

// The first place of one character at or after a start (the text's size when there is none).
// The answer of the last search holds for every later start up to it, which is nearly every
// ask, so the text is searched about once.
class CNextChar
{
public:
    CNextChar(const QString &text, QChar c)
        : m_text(text)
        , m_char(c)
    {
    }

    int at(int from)
    {
        if (from < m_searchedFrom || m_found < from) {
            m_searchedFrom = from;
            m_found = indexOfChar(m_text, m_char, from);
            if (m_found < 0)
                m_found = m_text.size();
        }
        return m_found;
    }

private:
    const QString &m_text;
    QChar m_char;
    int m_searchedFrom = 0;
    int m_found = -1;
};

// Finds JSON-style strings. The end of one whose opening quote is at open is the index of its
// closing quote, or of the place where it breaks off (a backslash before a line feed, the end
// of the text), with ok telling which.
class CJsonStrings
{
public:
    explicit CJsonStrings(const QString &text)
        : m_text(text)
        , m_quotes(text, QLatin1Char('"'))
        , m_backslashes(text, QLatin1Char('\\'))
    {
    }

    // The first quote at or after from, or the text's size; the same search end() uses, so
    // every quote is looked for once.
    int nextQuote(int from) { return m_quotes.at(from); }

    int end(int open, bool &ok)
    {
        const int size = m_text.size();
        int i = open + 1;
        for (;;) {
            const int quote = m_quotes.at(i);
            const int backslash = m_backslashes.at(i);
            if (backslash >= quote) {
                ok = quote < size;
                return quote;
            }
            if (backslash + 1 >= size || m_text.at(backslash + 1) == QLatin1Char('\n')) {
                ok = false;
                return backslash;
            }
            i = backslash + 2;
        }
    }

private:
    const QString &m_text;
    CNextChar m_quotes;
    CNextChar m_backslashes;
};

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

// Whether the passes behind the markup pass can find anything. Each looks for a text of its
// own: a quote and a ":" with only blanks between them, "/session/" and "session_id=" (any
// case). A mask is asterisks alone, so no pass makes one of these texts where there was none,
// and a pass whose text the body lacks leaves it as it is.
class CLaterPasses
{
public:
    bool json = false;
    bool sessionPath = false;
    bool sessionQuery = false;

    // Looks at the marks that start in [begin, end) of the text, whose body starts at from; what
    // a mark is read with may lie up to ten characters before or after it. The text is read while
    // it is decoded and still in the cache: a body holding none of these texts is then read only
    // by the markup pass.
    void look(const QString &text, int from, int begin, int end)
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
                _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi16(here, _mm_set1_epi16('/')), letterS(next)),
                             _mm_and_si128(_mm_cmpeq_epi16(here, _mm_set1_epi16('=')), letterD(before))),
                _mm_cmpeq_epi16(here, _mm_set1_epi16(':')));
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

private:
    bool all() const { return json && sessionPath && sessionQuery; }

    void lookAt(const QString &text, int from, int i)
    {
        static const QString path = QStringLiteral("/session/");
        static const QString query = QStringLiteral("session_id=");
        const QChar *d = text.constData();
        const ushort c = d[i].unicode();
        if (c == '/') {
            sessionPath = sessionPath
                          || (text.size() - i >= path.size() && matchesIgnoringCase(d + i, path.constData(), path.size()));
        } else if (c == '=') {
            const int start = i + 1 - query.size();
            sessionQuery = sessionQuery || (start >= from && matchesIgnoringCase(d + start, query.constData(), query.size()));
        } else if (c == ':' && !json) {
            int j = i - 1;
            while (j >= from && isSpace(d[j].unicode()))
                --j;
            json = j >= from && d[j] == QLatin1Char('"');
        }
    }
};

// Whether the bytes [from, to) of a body, from > 0, hold what each text of the later passes
// needs in bytes: its "n/" ("/session/"), its "n_" ("session_id=") or a ":". Each of these
// characters is ASCII in such a text and ASCII bytes are decoded one for one, so a piece of the
// body without them cannot give one of the texts there; a getnodes listing holds about one.
bool hasLaterPassBytes(const char *data, int from, int to)
{
    int i = from;
#ifdef __SSE2__
    __m128i marks = _mm_setzero_si128();
    for (; i + 16 <= to; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i - 1));
        const __m128i afterN = _mm_cmpeq_epi8(_mm_or_si128(before, _mm_set1_epi8(0x20)), _mm_set1_epi8('n'));
        const __m128i slashOrLine =
            _mm_or_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('/')), _mm_cmpeq_epi8(here, _mm_set1_epi8('_')));
        marks = _mm_or_si128(marks, _mm_or_si128(_mm_and_si128(afterN, slashOrLine), _mm_cmpeq_epi8(here, _mm_set1_epi8(':'))));
    }
    if (_mm_movemask_epi8(marks))
        return true;
#endif
    for (; i < to; ++i) {
        const char c = data[i];
        if (c == ':' || ((c == '/' || c == '_') && (data[i - 1] | 0x20) == 'n'))
            return true;
    }
    return false;
}

} // namespace

// The prefix, then the body read as UTF-8 up to its first zero byte, in one buffer, decoded
// piece by piece as far as the markup pass reads, so that it reads each piece while it is
// still in the cache. The pieces each start at an ASCII byte, which no UTF-8 sequence spans and
// no decoding error swallows, so the text is the one QString::fromUtf8 gives. A piece that may
// hold a text of the later passes is looked at for them as it is decoded.
class CLogMask::CBodyText
{
public:
    CBodyText(const QString &prefix, const QByteArray &body)
        : m_body(body)
        , m_size(body.size())
        , m_from(prefix.size())
        , m_lookFrom(prefix.size())
        , m_lookTo(prefix.size())
    {
        // Room for the whole body, so that the text never moves while it is read and masked.
        m_text.reserve(m_from + m_size);
        m_text += prefix;
    }

    QString &text() { return m_text; }
    bool whole() const { return m_at >= m_size; }
    const CLaterPasses &later() const { return m_later; }

    // How far the markup pass may read. It masks in place what it has read, so the last
    // characters decoded are held back until the later passes have looked at them.
    int readable() const { return whole() ? m_text.size() : qMax(m_from, m_text.size() - s_heldBack); }

    // Decodes one piece or more, until the text holds wanted characters or the whole body;
    // false when it did already.
    bool decodeMore(int wanted)
    {
        if (whole())
            return false;
        do
            decodePiece();
        while (!whole() && m_text.size() < wanted);
        return true;
    }

    // A body cut early at a zero byte gives back the room it was given.
    void finish(QString &text) const
    {
        if (m_size < m_body.size() / 2)
            text.squeeze();
    }

private:
    void decodePiece()
    {
        const char *const data = m_body.constData();
        // Where the text a mark starts may stand from the bytes that give it away, and how far
        // behind a mark it is read.
        const int before = 8;
        const int after = 5;
        const int reach = 10;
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
                m_lookFrom = qMax(m_from, pieceStart - before);
            m_lookTo = m_text.size() + after;
        }
        const int lookable = qMin(m_lookTo, whole() ? m_text.size() : m_text.size() - reach);
        if (lookable > m_lookFrom) {
            m_later.look(m_text, m_from, m_lookFrom, lookable);
            m_lookFrom = lookable;
        }
    }

    // More than the later passes' look lags behind the decoding.
    static const int s_heldBack = 32;

    const QByteArray &m_body;
    // The body's bytes up to its first zero byte, once it is met.
    int m_size;
    // Where the body starts in the text.
    const int m_from;
    // The bytes decoded.
    int m_at = 0;
    // The places still to be looked at for the later passes, [m_lookFrom, m_lookTo).
    int m_lookFrom;
    int m_lookTo;
    QString m_text;
    CLaterPasses m_later;
};

bool CLogMask::isSecretName(const QString &name)
{
    return isSecretLowerName(name.toLower());
}

bool CLogMask::isSecretParameterName(const QString &name)
{
    const QString lower = name.toLower();
    return secretParameterNames().contains(lower) || isSecretLowerName(lower);
}

QString CLogMask::maskBody(const QByteArray &body, const QString &prefix)
{
    const int from = prefix.size();
    CBodyText decoded(prefix, body);
    // Each result replaces the text it came from, so that the later passes hold the only
    // reference and may mask in place.
    QString text = maskXml(decoded, from);
    decoded.finish(text);
    const CLaterPasses &later = decoded.later();
    if (later.json)
        text = maskJson(text, from);
    if (later.sessionPath)
        text = maskSessionPath(std::move(text), from);
    if (later.sessionQuery)
        text = maskSessionQuery(std::move(text), from);
    return text;
}

QString CLogMask::maskUrl(const QString &text)
{
    return maskAddresses(text, 0);
}

// Two passes, the second over the first one's result: an id masked in a path can no longer
// be read as a "session_id=".
QString CLogMask::maskAddresses(QString text, int from)
{
    return maskSessionQuery(maskSessionPath(std::move(text), from), from);
}

// "/session/" in any case, then the id (no "/", "?", "#" or blank, at least one character)
// up to the next "/".
QString CLogMask::maskSessionPath(QString text, int from)
{
    static const QString prefix = QStringLiteral("/session/");
    CMaskedText masked(text, CMaskedText::CInPlace());
    const QChar *d = text.constData();
    const int size = text.size();
    const int prefixLength = prefix.size();
    for (;;) {
        // A "/" not followed by an "s" fails the comparison below.
        const int slash = indexOfMark(text, QLatin1Char('/'), CLetterS(), from);
        if (slash < 0 || size - slash < prefixLength)
            break;
        from = slash + 1;
        if (!matchesIgnoringCase(d + slash, prefix.constData(), prefixLength))
            continue;
        const int idStart = slash + prefixLength;
        const int idEnd = valueRunEnd(d, idStart, size, "/?#");
        if (idEnd == idStart || idEnd >= size || d[idEnd] != QLatin1Char('/'))
            continue;
        masked.maskUpTo(idStart, idEnd);
        from = idEnd + 1;
    }
    return masked.finished(size);
}

// "session_id=" in any case, then the value up to "&", "#" or a blank.
QString CLogMask::maskSessionQuery(QString text, int from)
{
    static const QString name = QStringLiteral("session_id=");
    CMaskedText masked(text, CMaskedText::CInPlace());
    const QChar *d = text.constData();
    const int size = text.size();
    const int nameLength = name.size();
    // Found by its "=", the rarer character, and read backwards; an "=" behind anything but
    // a "d" fails the comparison below.
    for (int equals = indexOfMark(text, QLatin1Char('='), CLetterDBefore(), from + nameLength - 1); equals >= 0;
         equals = indexOfMark(text, QLatin1Char('='), CLetterDBefore(), qMax(equals + 1, from + nameLength - 1))) {
        const int start = equals + 1 - nameLength;
        if (!matchesIgnoringCase(d + start, name.constData(), nameLength))
            continue;
        const int valueEnd = valueRunEnd(d, equals + 1, size, "&#");
        masked.maskUpTo(equals + 1, valueEnd);
        from = valueEnd;
    }
    return masked.finished(size);
}

// Masks the content of secret elements (whatever it holds, up to the element's closing
// tag in any case, or to the end of a cut-off text) and secret attributes of every tag.
// A tag is "<", a name of ASCII letters, digits, "_", ".", ":" and "-" not starting with
// a digit or punctuation, then anything but "<" up to ">".
QString CLogMask::maskXml(CBodyText &body, int from)
{
    // How much more is decoded when a step reaches the end of what may be read; twice that
    // each time the same step does again, so that a long element or tag is read again only
    // a few times.
    const int readAhead = 32768;
    QString &text = body.text();
    body.decodeMore(from + readAhead);
    CMaskedText masked(text, CMaskedText::CInPlace());
    const QChar *d = text.constData();
    int size = body.readable();
    int wanted = readAhead;
    const auto readOn = [&]() {
        if (!body.decodeMore(text.size() + wanted))
            return false;
        wanted *= 2;
        size = body.readable();
        return true;
    };
    CSecretNames names;
    for (;;) {
        if (from >= size) {
            if (readOn())
                continue;
            break;
        }
        masked.settle(from);
        // A "<" not followed by a name's first character only moves the scan on.
        const int open = indexOfMark(text, QLatin1Char('<'), CNotSlash(), from, size);
        if (open < 0) {
            from = qMax(from, size - 1);
            if (readOn())
                continue;
            break;
        }
        if (!isTagNameStart(d[open + 1].unicode())) {
            from = open + 1;
            continue;
        }
        bool secretName = false;
        const int nameEnd = names.readTagName(d, open + 1, size, secretName);
        // Most tags end right behind their name.
        const int close = nameEnd < size && d[nameEnd] == QLatin1Char('>') ? nameEnd : indexOfBracket(d, nameEnd, size);
        // A tag that goes on past what may be read is read again with more of the body.
        if (close >= size) {
            from = open;
            if (readOn())
                continue;
            break;
        }
        if (d[close] == QLatin1Char('<')) {
            from = close;
            continue;
        }
        const bool selfClosing = close > nameEnd && d[close - 1] == QLatin1Char('/');
        const int nameLength = nameEnd - open - 1;
        const bool secret = !selfClosing && secretName;
        // The closing tag is found before the attributes are masked: masking in place may
        // move text over the name.
        int closingTag = -1;
        if (secret) {
            closingTag = findClosingTag(text, close + 1, size, body.whole(), d + open + 1, nameLength);
            if (closingTag == s_undecided) {
                from = open;
                if (readOn())
                    continue;
                break;
            }
        }
        wanted = readAhead;
        // A tag of a name alone has no attribute to mask.
        if (close > nameEnd)
            maskAttributes(text, open + 1, nameEnd, close, names, masked);
        from = close + 1;
        if (!secret)
            continue;
        if (closingTag < 0) {
            masked.maskUpTo(from, size);
            return masked.finished(size);
        }
        masked.maskUpTo(from, closingTag);
        from = closingTag;
    }
    return masked.finished(size);
}

// Masks the string value of every "name": "value" pair whose name is a secret. A string is
// a quote, then characters other than quotes and backslashes or a backslash with any
// character but a line feed, then a quote.
QString CLogMask::maskJson(const QString &text, int from)
{
    const QChar *d = text.constData();
    const int size = text.size();
    CSecretNames names;
    CMaskedText masked(text);
    CJsonStrings strings(text);
    while (from < size) {
        const int open = strings.nextQuote(from);
        if (open >= size)
            break;
        bool ok = false;
        const int nameEnd = strings.end(open, ok);
        // A try from a quote escaped inside this string ends where this one does and
        // fails the same way: the next try starts at the end found.
        from = nameEnd;
        if (!ok)
            continue;
        int j = nameEnd + 1;
        while (j < size && isSpace(d[j].unicode()))
            ++j;
        if (j >= size || d[j] != QLatin1Char(':'))
            continue;
        ++j;
        while (j < size && isSpace(d[j].unicode()))
            ++j;
        if (j >= size || d[j] != QLatin1Char('"'))
            continue;
        const int valueEnd = strings.end(j, ok);
        if (!ok)
            continue;
        if (names.isSecret(d + open + 1, nameEnd - open - 1, d + size))
            masked.maskUpTo(j + 1, valueEnd);
        from = valueEnd + 1;
    }
    return masked.finished(size);
}

} // namespace TarvoBinary
