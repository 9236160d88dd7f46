#pragma once
// The two programs' names, kept below every folder that needs them: the catalogue fills its
// texts from the engine's, the start-up finds the bin directory by the client's, and the engine
// link looks for both among the processes.

namespace TarvoBinary {

// The engine service's program, in the bin directory beside this client.
constexpr const char *k_engineProgramName = "tarvo_service_x64";

// This client's own program: its folder is the bin directory, and for its name the process
// checks look for another copy.
constexpr const char *k_clientProgramName = "tarvo_bin_x64";

} // namespace TarvoBinary
