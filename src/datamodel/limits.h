#pragma once
// Every bound on what the client reads and makes of a reply, each with its reason. A bound is
// k_<what><unit>: Bytes for bytes, Chars for UTF-16 code units, a plain count otherwise. A
// bound that a test must reach with small input is also in force as g_<what><unit>, which the
// code applies and which only a CLimitOverride changes, for its own scope.

#include <QtGlobal>

#include <limits>

namespace TarvoLimits {

constexpr qint64 k_mebibyte = qint64(1) << 20;

// What a QString and a QByteArray hold: a little under 2 GiB, a QString in two bytes a
// character.
constexpr qint64 k_containerBytes = std::numeric_limits<int>::max();

// UTF-8 takes at most three bytes for a UTF-16 code unit (a surrogate pair four for two).
constexpr qint64 utf8Bytes(qint64 chars)
{
    return 3 * chars;
}

// The line layout cuts a message into pieces of this many characters, each on a line.
constexpr int k_logLineChars = 250;
// Room for what stands before a body in its text (characters) and in its log entry (bytes):
// the heading, the address.
constexpr qint64 k_headingRoom = k_mebibyte;

// The most bytes the UTF-8 log entry of a text of these many characters takes: the text, a
// line feed after each piece and the heading.
constexpr qint64 logEntryBytes(qint64 chars)
{
    return utf8Bytes(chars) + chars / k_logLineChars + k_headingRoom;
}

// A reply longer than this is not read. A reply up to it is held as its bytes, as text (a
// character a byte at most) beside its heading, masked and as its UTF-8 log entry, in turn,
// each within what its container holds. The largest replies seen (50,000 nodes with details,
// 73 MB) stay well below. A JSON reply whose text comes out longer held bytes that were no
// UTF-8, each now three characters.
constexpr qint64 k_replyBytes = 256 * k_mebibyte;

// The readers follow at most this many nested elements; deeper input is unreadable, since
// each level costs a stack frame.
constexpr int k_xmlDepth = 2000;

// A reply's tag carries at most this many attributes (namespace declarations count as
// attributes); a tag with more makes the reply unreadable, since the XML reader compares each
// attribute of a tag with every earlier one. The engine's tags carry a handful.
constexpr int k_xmlAttributes = 64;

// At most this many namespace declarations are in scope of an element; more make the reply
// unreadable, since the XML reader looks up every element's and attribute's prefix among them
// one by one. The engine declares none.
constexpr int k_xmlNamespaces = 16;

// What the generic reader lets a tree cost, by its own estimate of the heap the elements take
// and of what a reader keeps of each beside them (getnodes' detail record and sort entry): a
// reply of the tiniest elements (nested as deep as allowed, or empty with one empty attribute)
// costs up to about eighty times its text, so at the reply limit it would outgrow memory. Realistic replies cost about ten times their text; a reply of any shape at
// the limit, its bytes and text beside the tree, stays under 3 GB.
constexpr qint64 k_treeBytes = 1792 * k_mebibyte;

// A JSON status holds a few dozen values. Each value read costs a few hundred bytes (the
// library's node, an intent or a list entry) whatever its text, so a reply of one-byte values
// would grow a hundredfold: one of more values is no status.
constexpr qint64 k_jsonValues = 100000;

// The most a reply part written back for the log or a printer may take; a getnodes node's XML
// text is kept, and loaded by the printer, only within it. Written back, a part grows many
// times its size on the wire: "&quot;" for each '"', a line feed and two blanks a level.
constexpr int k_writtenBackChars = 4 << 20;

// The most the kept XML texts of one getnodes reply take together: as many bytes as a reply.
constexpr qint64 k_keptXmlChars = k_replyBytes / 2;

// The most a request that carries reply parts (a baseline's id) may take as text.
constexpr int k_requestChars = 128 << 20;

// The longest masked text of a logged body; a body whose masked text would be longer is
// logged as a line saying it is too large.
constexpr qint64 k_maskedTextChars = 640 * k_mebibyte;

// The most bytes a log entry may take, what a QByteArray holds; a message whose entry would
// take more is written as a line saying it is too large.
constexpr qint64 k_logEntryBytes = k_containerBytes - 64;

static_assert(k_replyBytes + k_headingRoom < k_containerBytes / 2, "a reply at the limit fits a QString as text");
static_assert(logEntryBytes(k_replyBytes) <= k_logEntryBytes,
              "a reply at the limit fits a QByteArray as its UTF-8 log entry");
// Masked, a text grows where a secret is shorter than its six asterisks: by six characters at
// most for the six of the shortest secret attribute (key=""), so it at most doubles.
static_assert(2 * k_replyBytes + k_headingRoom <= k_maskedTextChars,
              "a reply at the limit is logged masked, never as too large to log");
static_assert(k_maskedTextChars < k_containerBytes / 2, "a masked text at its limit fits a QString");
static_assert(logEntryBytes(k_maskedTextChars) <= k_logEntryBytes,
              "a masked text at its limit fits a QByteArray as its UTF-8 log entry");

// A bound in force: its value, which only a CLimitOverride changes.
class CLimit
{
public:
    constexpr explicit CLimit(qint64 value) : m_value(value) {}
    CLimit(const CLimit &) = delete;
    CLimit &operator=(const CLimit &) = delete;

    qint64 value() const { return m_value; }

private:
    friend class CLimitOverride;
    qint64 m_value;
};

inline CLimit g_replyBytes{k_replyBytes};
inline CLimit g_treeBytes{k_treeBytes};
inline CLimit g_writtenBackChars{k_writtenBackChars};
inline CLimit g_keptXmlChars{k_keptXmlChars};
inline CLimit g_requestChars{k_requestChars};
inline CLimit g_maskedTextChars{k_maskedTextChars};
inline CLimit g_logEntryBytes{k_logEntryBytes};

// For tests: a bound in force set to another value while the object lives, and then put back,
// also when a failed assertion ends the test early.
class CLimitOverride
{
public:
    CLimitOverride(CLimit &limit, qint64 value) : m_limit(limit), m_saved(limit.m_value) { limit.m_value = value; }
    ~CLimitOverride() { m_limit.m_value = m_saved; }
    CLimitOverride(const CLimitOverride &) = delete;
    CLimitOverride &operator=(const CLimitOverride &) = delete;

private:
    CLimit &m_limit;
    const qint64 m_saved;
};

} // namespace TarvoLimits
