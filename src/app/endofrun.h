#pragma once

namespace TarvoBinary {

class CManager;

// What becomes of the engine once the run is over, and the exit code that follows.
class CEndOfRun
{
public:
    static int exitCode(CManager &manager, int runResult);
    // The engine's "binarylog/exitstatus.txt" of an express install, printed as found.
    // In a "binarylog" folder that CTrustedPath refuses it counts as absent and is left
    // alone: another user may have written it.
    static void printExitStatusFile();
    // Removes the file of an earlier run before the engine starts.
    static void removeExitStatusFile();
    // Once the process list no longer shows the engine, lets the engine's process object
    // take in its end, which it otherwise learns only at a later event.
    static void collectEngineExit();
};

} // namespace TarvoBinary
