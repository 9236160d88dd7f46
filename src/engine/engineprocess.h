#pragma once

namespace TarvoBinary {

// The engine service's program, in the bin directory beside this client.
constexpr const char *k_engineProgramName = "tarvo_service_x64";

} // namespace TarvoBinary
