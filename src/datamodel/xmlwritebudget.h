#pragma once
// The pricing of a bounded generic XML writing (CJIntent::toXmlStringWithin).

#include <QString>

#include "datamodel/budget.h"

// A bounded writing of the generic form. Each piece is priced, before it is written, at
// the most the writer makes of it, so that neither the text nor the writer's escaped copy of
// a piece ever passes the bound; once one piece does not fit, none does.
class CXmlWriteBudget
{
public:
    CXmlWriteBudget(const QString &text, qint64 maxChars) : m_text(text), m_budget(maxChars) {}

    // Whether a piece of that many characters still fits behind what is written.
    bool allows(qint64 chars) { return m_budget.allows(m_text.size() + chars); }

    // A start or an end tag at the current level: a line feed, two blanks a level, the name
    // and at most three marks.
    qint64 tagSize(const QString &name) const { return 4 + 2 * qint64(m_depth) + name.size(); }

    // Element text: each '<' and '>' becomes four characters, '&' five, '"' six; in an
    // attribute each tab, line feed and carriage return five as well.
    static qint64 escapedSize(const QString &text, bool attribute)
    {
        qint64 size = text.size();
        for (const QChar c : text) {
            switch (c.unicode()) {
            case '<':
            case '>':
                size += 3;
                break;
            case '&':
                size += 4;
                break;
            case '"':
                size += 5;
                break;
            case '\t':
            case '\n':
            case '\r':
                if (attribute)
                    size += 4;
                break;
            default:
                break;
            }
        }
        return size;
    }

    // A CDATA section: its marks, and each "]]>" split over two sections.
    static qint64 cdataSize(const QString &text)
    {
        return 12 + text.size() + 12 * qint64(text.count(QLatin1String("]]>")));
    }

    // The pieces the writing is made of, at the current level.
    qint64 textElementSize(const QString &name, const QString &text) const
    {
        return 2 * tagSize(name) + escapedSize(text, false);
    }
    qint64 cdataElementSize(const QString &name, const QString &text) const
    {
        return 2 * tagSize(name) + cdataSize(text);
    }
    static qint64 attributeSize(const QString &name, const QString &value)
    {
        return 4 + name.size() + escapedSize(value, true);
    }

    // Into and out of an element's content: its tags are indented one level further.
    void enter() { ++m_depth; }
    void leave() { --m_depth; }

private:
    int m_depth = 0;
    const QString &m_text;
    TarvoLimits::CBudget m_budget;
};
