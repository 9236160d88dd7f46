#pragma once

namespace TarvoBinary {

// The engine service's program, in the bin directory beside this client.
constexpr const char *k_engineProgramName = "tarvo_service_x64";

// This client's own program: its folder is the bin directory, and for its name the process
// checks look for another copy.
constexpr const char *k_clientProgramName = "tarvo_bin_x64";

} // namespace TarvoBinary
