#pragma once

#include <QString>

#include <climits>

// Looks over a text ahead of QXmlStreamReader for what must never reach it:
// - a document type declaration: the reader expands the references to its
//   entities with a bound per reference only, and parameter entities already
//   inside the declaration, before it reports it;
// - a start tag with more than TarvoLimits::k_xmlAttributes attributes: the reader
//   compares every attribute of a tag with every earlier one when the tag ends.
// The walk goes from one '<' to the next and stops only at the rare markup that needs
// a closer look, so it costs little beside the reader: a comment, instruction or CDATA
// section is searched for its end, and a tag followed by a long run without '<' is looked
// over once more from its start for its attributes.
class CXmlMarkupScan
{
public:
    // The text must outlive the scan.
    explicit CXmlMarkupScan(const QString *text) : mp_text(text) {}

    // Scans on to end and returns how far the reader may be given the text: end, or
    // the place of what was found before it.
    int clearedUpTo(int end);

    // Why the text stops at that place; empty while nothing was found.
    const QString &refusal() const { return m_refusal; }

    static QString doctypeRefusal();

private:
    enum class Event { None, Declaration, LongRun };
    Event walk(int limit);
    void scanDeclaration(int open);
    void countAttributes(int from);
    void skipPast(const QLatin1String &close, int from);
    void stopAt(int position, const QString &refusal);

    static constexpr int kNoTag = INT_MAX;

    const QString *mp_text;
    // Everything before it has been looked at.
    int m_position = 0;
    // The last '<' that opens a tag, while no '<' has followed it yet; else kNoTag.
    int m_tag = kNoTag;
    int m_stop = INT_MAX;
    QString m_refusal;
};
