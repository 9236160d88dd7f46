// The public masking functions and the address passes. A body goes through the markup pass
// (logmaskxml.cpp) as it is decoded (logmaskbody.cpp), then through each later pass whose
// text it holds (logmaskjson.cpp and the address passes here). Bodies can be tens of
// megabytes: every pass reads the text once, left to right, and copies it only when
// something is masked.
#include "engine/logmask.h"
#include "engine/logmaskbody.h"
#include "engine/logmasklater.h"
#include "engine/logmaskscan.h"
#include "engine/logmasktext.h"

#include <utility>

namespace TarvoBinary {

using namespace LogMask;

const QString CLogMask::g_maskText = QStringLiteral("******");
const char CLogMask::k_tooLargeLine[] = "The body of %1 bytes is too large to log.";

QString CLogMask::maskBody(const QByteArray &body, const QString &prefix)
{
    const int from = prefix.size();
    CBodyText decoded(prefix, body);
    // Each result replaces the text it came from, so that the later passes hold the only
    // reference and may mask in place.
    QString text = maskXml(decoded, from);
    decoded.finish(text);
    const CLaterPasses &later = decoded.later();
    if (later.json && !text.isNull())
        text = maskJson(text, from);
    if (later.sessionPath && !text.isNull())
        text = maskSessionPath(std::move(text), from);
    if (later.sessionQuery && !text.isNull())
        text = maskSessionQuery(std::move(text), from);
    if (text.isNull())
        return prefix + QString::fromLatin1(k_tooLargeLine).arg(decoded.bytes());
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
// up to the next "/". Every such segment is masked, also one that starts at the "/" ending
// the id before it.
QString CLogMask::maskSessionPath(QString text, int from)
{
    static const QString prefix = QLatin1String(k_sessionPath.text);
    static_assert(k_sessionPath.mark == 0, "the path pass compares the text from the mark it finds");
    CMaskedText masked(text, CMaskedText::CInPlace());
    const QChar *d = text.constData();
    const int size = text.size();
    const int prefixLength = prefix.size();
    for (;;) {
        // A "/" not followed by an "s" fails the comparison below.
        const int slash = indexOfMark(text, QLatin1Char(markOf(k_sessionPath)), CLetterS(), from);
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
        // The "/" that ends the id may start the next "/session/".
        from = idEnd;
    }
    return masked.finished(size);
}

// "session_id=" in any case, then the value up to "&", "#" or a blank.
QString CLogMask::maskSessionQuery(QString text, int from)
{
    static const QString name = QLatin1String(k_sessionQuery.text);
    static_assert(k_sessionQuery.mark == textLength(k_sessionQuery.text) - 1,
                  "the query pass compares the text that ends at the mark it finds");
    CMaskedText masked(text, CMaskedText::CInPlace());
    const QChar *d = text.constData();
    const int size = text.size();
    const int nameLength = name.size();
    // Found by its "=", the rarer character, and read backwards; an "=" behind anything but
    // a "d" fails the comparison below.
    const QLatin1Char mark(markOf(k_sessionQuery));
    for (int equals = indexOfMark(text, mark, CLetterDBefore(), from + nameLength - 1); equals >= 0;
         equals = indexOfMark(text, mark, CLetterDBefore(), qMax(equals + 1, from + nameLength - 1))) {
        const int start = equals + 1 - nameLength;
        if (!matchesIgnoringCase(d + start, name.constData(), nameLength))
            continue;
        const int valueEnd = valueRunEnd(d, equals + 1, size, "&#");
        masked.maskUpTo(equals + 1, valueEnd);
        from = valueEnd;
    }
    return masked.finished(size);
}

} // namespace TarvoBinary
