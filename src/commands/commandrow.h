#pragma once
// What the command table says about one console command. The table creates each
// command with its row; the command answers its words, display name and help key from it.

namespace TarvoBinary {

class CBaseCommand;

enum class CommandId {
    Activate,
    Add,
    Deploy,
    FindAvailableNodes,
    GenerateReports,
    GetAttributes,
    GetBaselines,
    GetComponentLogs,
    GetCurrentlyInstalledVersions,
    GetEngineStatus,
    GetLogs,
    GetNeededUpdates,
    GetNodes,
    Inventory,
    Stage,
    Login,
    Delete,
    Validate,
    SetAttributes,
    ShutdownEngine,
    Configure,
    Retry,
    Count
};

// What the command does when nothing follows its word.
enum class EmptyArgs {
    NeedsOptions, // error 52
    Defaults,     // runs with its own defaults
    AllNodes,     // sets the command's all-nodes flag (deploy: every node is deployed)
};

struct CCommandTableRow {
    CommandId id;
    const char *word;
    const char *displayName;
    const char *helpKey; // empty when the command has no help file
    // False for the commands that need no engine or start it themselves.
    bool startsEngine;
    EmptyArgs emptyArgs;
    CBaseCommand *(*construct)(const CCommandTableRow &row);

    CBaseCommand *create() const { return construct(*this); }
};

} // namespace TarvoBinary
