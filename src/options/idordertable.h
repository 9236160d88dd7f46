#pragma once
// For the tables that are indexed by an id's value: their rows must stand in the id's
// enumerator order, which the compiler checks instead of a lookup returning the wrong row.

#include <cstddef>

namespace TarvoBinary {

// The index of the first row whose id is not its index; the row count when all are.
template <class Row, std::size_t N>
constexpr std::size_t firstRowOutOfIdOrder(const Row (&rows)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].id) != i)
            return i;
    }
    return N;
}

} // namespace TarvoBinary
