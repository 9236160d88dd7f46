// The body's text as the passes read it: decoded a piece at a time as the markup pass reads on
// (logmaskbody.cpp), and looked at on the way for the texts of the passes behind it.
#pragma once

#include "engine/logmask.h"
#include "engine/logmasklater.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace TarvoBinary {
namespace LogMask {

// Whether the passes behind the markup pass can find anything. Each looks for a text of its
// own (k_laterTexts). A mask is asterisks alone, so no pass makes one of these texts where
// there was none, and a pass whose text the body lacks leaves it as it is.
class CLaterPasses
{
public:
    bool json = false;
    bool sessionPath = false;
    bool sessionQuery = false;

    // Looks at the marks that start in [begin, end) of the text, whose body starts at from. A
    // fixed text is read at most longestReadBeforeMark() characters before its mark and
    // longestReadAfterMark() after it; the ":" of a JSON pair is read back over all the blanks
    // before it (see CBodyText::s_heldBack). The text is read while it is decoded and still in the cache:
    // a body holding none of these texts is then read only by the markup pass.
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
    // The bytes read: the body's, up to its first zero byte once that is met.
    int bytes() const { return m_size; }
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

    // A piece whose bytes hold a needle is looked at from s_lookBefore characters before its
    // start to s_lookAfter behind its end, as far as the text's mark may stand from the needle.
    static constexpr int s_lookBefore = 8;
    static constexpr int s_lookAfter = 5;
    static_assert(s_lookBefore >= LogMask::longestMarkBeforeNeedle(),
                  "a piece is looked at from far enough before it to meet a mark whose needle it holds");
    static_assert(s_lookAfter >= LogMask::longestMarkAfterNeedle(),
                  "a piece is looked at far enough behind its end to meet a mark whose needle it holds");
    // The look stays this far behind the decoding, but for the last piece: a mark is looked at
    // once all that is read after it is there.
    static constexpr int s_lookLag = 10;
    static_assert(s_lookLag >= LogMask::longestReadAfterMark(),
                  "a mark is looked at only once the text holds every character read after it");
    // The markup pass masks in place what it reads, so it must not reach a character the look
    // has yet to read: the look resumes at most max(s_lookLag, s_lookBefore) characters before
    // the end of what is decoded and reads a fixed text back from its mark. The ":" of a JSON
    // pair is read back further, over any blanks, even into what is masked in place; there it
    // reads the masked text itself, moved up, whose blanks end at the quote the JSON pass will
    // see or at a mask, so that read needs no room of its own.
    static constexpr int s_heldBack = 32;
    static_assert(s_heldBack >= std::max(s_lookLag, s_lookBefore) + LogMask::longestReadBeforeMark(),
                  "the markup pass never masks in place a character that the later passes' look has yet to read");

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
