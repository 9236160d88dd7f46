#pragma once
// The command word option and the command table: one row per console command with its
// word, display name, help key and preconditions, in registration order.

#include <QHash>
#include <QList>
#include <QString>

#include "commands/commandrow.h"
#include "options/options.h"

namespace TarvoBinary {

class CCommandTable
{
public:
    static const CCommandTableRow &row(CommandId id);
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

    const QList<CBaseCommand *> &commands() const { return m_commands; }
    CBaseCommand *command() const { return m_command; }

private:
    QList<CBaseCommand *> m_commands;
    QHash<QString, CBaseCommand *> m_commandMap;
    CBaseCommand *m_command;
};

}  // namespace TarvoBinary
