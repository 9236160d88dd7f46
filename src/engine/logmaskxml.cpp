// The markup pass: the content of secret elements and the values of secret attributes,
// read as the body is decoded.
#include "engine/logmask.h"
#include "engine/logmaskbody.h"
#include "engine/logmasknames.h"
#include "engine/logmaskscan.h"
#include "engine/logmasktext.h"

namespace TarvoBinary {

using namespace LogMask;

namespace {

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

} // namespace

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

} // namespace TarvoBinary
