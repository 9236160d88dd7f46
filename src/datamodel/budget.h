#pragma once
// How a text or tree that grows is stopped at its bound (datamodel/limits.h).

#include <QtGlobal>

namespace TarvoLimits {

// What a growing text or tree may take of a bound. Once a total would pass the bound nothing
// fits any more, so what was growing is dropped whole, never cut. A caller that knows the
// total it would reach asks allows; one that leaves the counting to the budget charges.
class CBudget
{
public:
    explicit CBudget(qint64 bound) : m_bound(bound) {}

    bool allows(qint64 total)
    {
        m_fits = m_fits && total <= m_bound;
        return m_fits;
    }
    bool charge(qint64 amount)
    {
        m_spent += amount;
        return allows(m_spent);
    }

    bool fits() const { return m_fits; }
    qint64 bound() const { return m_bound; }
    // What the charges left, never below nothing.
    qint64 left() const { return qMax<qint64>(0, m_bound - m_spent); }

private:
    const qint64 m_bound;
    qint64 m_spent = 0;
    bool m_fits = true;
};

} // namespace TarvoLimits
