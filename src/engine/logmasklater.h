// What the passes behind the markup pass look for, defined once for the passes themselves,
// for the look that tells whether a pass runs (logmaskbody.cpp) and for the byte check that
// tells whether a piece of the body is looked at. The rules that keep them in step are checked
// when they compile: those of the texts, their marks and the byte check's needles here; the
// look's reach around a piece, its lag behind the decoding and what the markup pass holds back
// for it in logmaskbody.h; that the look tells the three texts apart by their marks in
// logmaskbody.cpp; where each address pass compares its text from the mark it finds in
// logmask.cpp.
#pragma once

#include "engine/logmaskscan.h"

#include <algorithm>

namespace TarvoBinary {
namespace LogMask {

// A text a later pass looks for: its fixed characters, in any case; the one of them the pass
// and the look find it by; and the needle, characters of it that stand in the body's bytes
// one for one wherever the text stands in its decoded text.
struct CLaterText
{
    const char *text;
    int mark;
    const char *needle;
};

constexpr int textLength(const char *text)
{
    int length = 0;
    while (text[length])
        ++length;
    return length;
}

// Where part first stands in text, or -1.
constexpr int indexOf(const char *text, const char *part)
{
    const int length = textLength(text);
    const int partLength = textLength(part);
    for (int i = 0; i + partLength <= length; ++i) {
        int j = 0;
        while (j < partLength && text[i + j] == part[j])
            ++j;
        if (j == partLength)
            return i;
    }
    return -1;
}

// "/session/", found by its first "/".
constexpr CLaterText k_sessionPath = {"/session/", 0, "n/"};
// "session_id=", found by its "=" and read back.
constexpr CLaterText k_sessionQuery = {"session_id=", 10, "n_"};
// The name of a JSON pair: its closing quote, blanks, then ":"; the fixed text is the ":" alone,
// from which the look reads back over the blanks for the quote.
constexpr CLaterText k_jsonPair = {":", 0, ":"};
constexpr char k_jsonQuote = '"';

constexpr CLaterText k_laterTexts[] = {k_sessionPath, k_sessionQuery, k_jsonPair};

constexpr char markOf(const CLaterText &t)
{
    return t.text[t.mark];
}

// The searches for a mark test one neighbour with it, eight places at a time.
static_assert(k_sessionPath.text[k_sessionPath.mark + 1] == 's',
              "a path's mark is searched for before an s in any case (CLetterS)");
static_assert(k_sessionQuery.mark > 0 && k_sessionQuery.text[k_sessionQuery.mark - 1] == 'd',
              "a query's mark is searched for after a d in any case (CLetterDBefore)");

// The byte check's needles: a ":", or an "n" in either case before a "/" or a "_". It folds
// the letter by its 0x20 bit, and no character but the two ASCII cases of an "n" folds to one.
constexpr char k_byteColon = ':';
constexpr char k_byteLetter = 'n';
constexpr char k_byteAfterLetter[] = "/_";

constexpr bool holdsNoLetter(const char *text)
{
    for (; *text; ++text) {
        if (isAsciiLetter(uchar(*text)))
            return false;
    }
    return true;
}

static_assert(k_byteLetter >= 'a' && k_byteLetter <= 'z',
              "the byte check folds its letter, a small one, by the 0x20 bit");
static_assert(textLength(k_byteAfterLetter) == 2, "the byte check tests two characters after its letter");
static_assert(holdsNoLetter(k_byteAfterLetter),
              "the byte check compares the characters after its letter exactly, in one case: a letter there "
              "would miss its other case");

constexpr bool byteCheckFinds(const char *needle)
{
    return (needle[0] == k_byteColon && needle[1] == 0)
           || (needle[0] == k_byteLetter && needle[1] != 0 && indexOf(k_byteAfterLetter, needle + 1) >= 0
               && needle[2] == 0);
}

// A character that matches only itself, or, a letter, its ASCII case partner: then it stands
// as that byte in the body. The K and the S also match the Kelvin sign and the long s.
constexpr bool isOneByteInAnyCase(char c)
{
    return c > 0 && c != 'k' && c != 's' && c != 'K' && c != 'S';
}

constexpr bool laterTextsAreSound()
{
    for (const CLaterText &t : k_laterTexts) {
        if (t.mark < 0 || t.mark >= textLength(t.text) || indexOf(t.text, t.needle) < 0 || !byteCheckFinds(t.needle))
            return false;
    }
    return true;
}
static_assert(laterTextsAreSound(), "every later pass's text holds its mark and a needle that the byte check finds");

constexpr bool needlesAreOneByteInAnyCase()
{
    for (const CLaterText &t : k_laterTexts) {
        for (const char *c = t.needle; *c; ++c) {
            if (!isOneByteInAnyCase(*c))
                return false;
        }
    }
    return true;
}
static_assert(needlesAreOneByteInAnyCase(),
              "a needle stands in the body's bytes wherever its text stands in the decoded text, so it holds no K "
              "or S: the Kelvin sign and the long s, of other bytes, fold to them");

// Where the needle ends (its last character, the one the byte check finds in a piece).
constexpr int needleEnd(const CLaterText &t)
{
    return indexOf(t.text, t.needle) + textLength(t.needle) - 1;
}

// The most that measure gives over the later passes' texts.
template <class Measure>
constexpr int longestOfLaterTexts(Measure measure)
{
    int longest = 0;
    for (const CLaterText &t : k_laterTexts)
        longest = std::max(longest, measure(t));
    return longest;
}

// How far a mark may stand before the needle's last character, and after it.
constexpr int longestMarkBeforeNeedle()
{
    return longestOfLaterTexts([](const CLaterText &t) { return needleEnd(t) - t.mark; });
}

constexpr int longestMarkAfterNeedle()
{
    return longestOfLaterTexts([](const CLaterText &t) { return t.mark - needleEnd(t); });
}

// How far the look reads a fixed text after its mark, and before it.
constexpr int longestReadAfterMark()
{
    return longestOfLaterTexts([](const CLaterText &t) { return textLength(t.text) - 1 - t.mark; });
}

constexpr int longestReadBeforeMark()
{
    return longestOfLaterTexts([](const CLaterText &t) { return t.mark; });
}

} // namespace LogMask
} // namespace TarvoBinary
