// The body's text as the passes read it: decoded a piece at a time as the markup pass reads on
// (logmaskbody.cpp), and looked at on the way for the texts of the passes behind it.
#pragma once

#include "engine/logmask.h"

#include <QByteArray>
#include <QString>

namespace TarvoBinary {
namespace LogMask {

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
    void look(const QString &text, int from, int begin, int end);

private:
    bool all() const { return json && sessionPath && sessionQuery; }

    void lookAt(const QString &text, int from, int i);
};

} // namespace LogMask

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
    const LogMask::CLaterPasses &later() const { return m_later; }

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
    // Decodes the next piece and looks at what it may hold for the later passes.
    void decodePiece();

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
    LogMask::CLaterPasses m_later;
};

} // namespace TarvoBinary
