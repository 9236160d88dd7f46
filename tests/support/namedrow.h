#pragma once

#include <ostream>

namespace testsupport {

// A parameterised suite's row prints as its name, so listed test names and failure messages
// carry no byte dump of the row. A suite takes it in beside its row types with
// `using testsupport::operator<<;`, where the test printer's lookup by argument finds it.
template <typename Row>
auto operator<<(std::ostream &os, const Row &row) -> decltype(os << row.name)
{
    return os << row.name;
}

} // namespace testsupport
