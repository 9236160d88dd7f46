#pragma once
// The command word option and the command table: one row per console command with its
// word, display name and help key, in registration order.

#include <QHash>
#include <QList>
#include <QString>

#include "options/options.h"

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

struct CCommandTableRow {
    CommandId id;
    const char *word;
    const char *displayName;
    const char *helpKey;  // empty when the command has no help file
    CBaseCommand *(*create)();
};

class CCommandTable
{
public:
    static const CCommandTableRow &row(CommandId id);
    static QString word(CommandId id);
    static QString displayName(CommandId id);
    static QString helpKey(CommandId id);
    static int rowCount();
    static const CCommandTableRow &rowAt(int index);
};

// "command": accepts a bare command word and hands every later word to that command.
class CCommandOption : public CBaseOption
{
public:
    CCommandOption();
    ~CCommandOption() override;

    bool matches(const QString &word) override;
    void parse(QStringList &args, CSessionSettings &settings) override;
    void execute(CSessionSettings &settings) override;
    QString displayName() const override;

    const QList<CBaseCommand *> &commands() const { return m_commands; }
    CBaseCommand *command() const { return m_command; }

private:
    QList<CBaseCommand *> m_commands;
    QHash<QString, CBaseCommand *> m_commandMap;
    CBaseCommand *m_command;
};

}  // namespace TarvoBinary
