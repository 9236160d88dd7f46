#pragma once
// What the generic XML reader lets a reply's tree cost (CJIntent::fromXmlString).

#include <QtGlobal>

// The heap a tree may take by the reader's own estimate. Once a charge passes the limit,
// this and every later charge fails.
class CXmlTreeBudget
{
public:
    explicit CXmlTreeBudget(qint64 limit) : m_limit(limit), m_left(limit) {}

    bool charge(qint64 bytes)
    {
        m_left -= bytes;
        return m_left >= 0;
    }

    qint64 limit() const { return m_limit; }

private:
    const qint64 m_limit;
    qint64 m_left;
};
