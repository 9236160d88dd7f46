// The masked text a pass builds: the text as it was until the first secret, then the kept
// pieces and the masks, in place where nothing else holds the text. Called for every mask and
// every tag, so inline.
#pragma once

#include "datamodel/budget.h"
#include "datamodel/limits.h"
#include "engine/logmask.h"

#include <QString>

#include <cstring>
#include <utility>

namespace TarvoBinary {
namespace LogMask {

// The masked text, built only from the first secret on: in a copy, or for a text held
// nowhere else in the text itself, the kept pieces moved forward behind each mask, as long as
// no mask reaches the part not yet read; from the first one that would, in a copy again. A
// body of many megabytes is not copied to mask its session id. A mask longer than what it
// hides makes the copy grow: a text that would outgrow TarvoLimits::g_maskedTextChars is not
// made, and finished gives a null text, which a body's text, made with room, never is.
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
        if (!m_budget.fits())
            return;
        // The text read so far is no longer than the whole, so this never stops one that fits.
        const qint64 size = qint64(m_out.size()) + (end - m_copied) + maskSize + (m_text.size() - resume);
        if (!m_budget.allows(size)) {
            m_out = QString();
            return;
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
        const qint64 size = qint64(mp_inPlace ? m_written : m_out.size()) + (end - m_copied);
        if (!m_budget.allows(size))
            return QString();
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
    TarvoLimits::CBudget m_budget{TarvoLimits::g_maskedTextChars.value()};
    // In place: the text, its characters and how many of them are final.
    QString *mp_own = nullptr;
    QChar *mp_inPlace = nullptr;
    int m_written = 0;
};

} // namespace LogMask
} // namespace TarvoBinary
