// The JSON pass: the string value of every pair whose name is a secret.
#include "engine/logmask.h"
#include "engine/logmasklater.h"
#include "engine/logmasknames.h"
#include "engine/logmaskscan.h"
#include "engine/logmasktext.h"

namespace TarvoBinary {

using namespace LogMask;

namespace {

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
        , m_quotes(text, QLatin1Char(k_jsonQuote))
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

} // namespace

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
        if (j >= size || d[j] != QLatin1Char(markOf(k_jsonPair)))
            continue;
        ++j;
        while (j < size && isSpace(d[j].unicode()))
            ++j;
        if (j >= size || d[j] != QLatin1Char(k_jsonQuote))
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
