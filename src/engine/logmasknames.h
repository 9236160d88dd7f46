// The secret-name cache of one body: each distinct name is judged once by the secret-name
// rules (logmasknames.cpp) and found again without an allocation. Its look-ups run for every
// tag and attribute name, so they stay inline here.
#pragma once

#include "engine/logmaskscan.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace TarvoBinary {
namespace LogMask {

// Names repeat throughout a document: each distinct name is judged once per body and found
// again without an allocation.
class CSecretNames
{
public:
    // The name's characters lie in the text, which ends at textEnd. This and readTagName run
    // for every name of a body and are kept inline in the pass that calls them.
    Q_ALWAYS_INLINE bool isSecret(const QChar *name, int length, const QChar *textEnd)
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
    Q_ALWAYS_INLINE int readTagName(const QChar *text, int start, int size, bool &secret)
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

    // The secret-name rules on a name met for the first time, or with the table full.
    static bool judge(const QChar *name, int length);

    static const int s_longestKept = 64;
    static const uint s_slots = 256;
    std::vector<CEntry> m_entries = std::vector<CEntry>(s_slots);
    uint m_used = 0;
};

} // namespace LogMask
} // namespace TarvoBinary
