#pragma once

namespace TarvoBinary {

class CManager;

// What becomes of the engine once the run is over, and the exit code that follows.
class CEndOfRun
{
public:
    static int exitCode(CManager &manager, int runResult);
    // The engine's "binarylog/exitstatus.txt" of an express install, printed as found.
    static void printExitStatusFile();
    // Once the process list no longer shows the engine, lets the engine's process object
    // take in its end, which it otherwise learns only at a later event.
    static void collectEngineExit();
};

} // namespace TarvoBinary
