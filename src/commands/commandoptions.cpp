/*
 * Turns the first console word into a command object and runs it. A constant table links each
 * CommandId to its words, its preconditions and a function that constructs the command, and
 * CCommandOption creates every command from it once. Control then passes through three calls in
 * order: matches selects the command, parse records it in the settings and hands it the remaining
 * words, and execute prepares the engine and runs it. The three share m_command, and parse and
 * execute do nothing while it is null.
 */
#include "commands/commandoptions.h"

#include "commands/activatecmd.h"
#include "commands/addcmd.h"
#include "commands/configurecmd.h"
#include "commands/deploycmd.h"
#include "commands/findavailablenodescmd.h"
#include "commands/generatereportscmd.h"
#include "commands/getattributescmd.h"
#include "commands/getbaselinescmd.h"
#include "commands/getcomponentlogscmd.h"
#include "commands/getenginestatuscmd.h"
#include "commands/getlogscmd.h"
#include "commands/getneededupdatescmd.h"
#include "commands/getnodescmd.h"
#include "commands/inventorycmd.h"
#include "commands/logincmd.h"
#include "commands/removecmd.h"
#include "commands/retrycmd.h"
#include "commands/setattributescmd.h"
#include "commands/shutdownservicecmd.h"
#include "commands/stagecmd.h"
#include "commands/validatecmd.h"
#include "options/idordertable.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// Gives every command class a plain function of the same signature, so that a constant table can
// hold it. The row passed in is the table's own entry, because create() hands over *this, and it
// lives as long as the program. The caller owns the new command.
template <class T>
CBaseCommand *createCommand(const CCommandTableRow &row)
{
    T *command = new T;
    command->useRow(row);
    return command;
}

// Registration order. Every display name holds its own word (ignoring case) and no
// other command's word: the framework tells commands apart that way.
// Columns: id, word, display name, help key, starts the engine, nothing after the word.
// Login starts the engine itself; getlogs, getenginestatus and shutdownengine need none
// or must not start one.
constexpr CCommandTableRow kCommandTable[] = {
    {CommandId::Activate, "activate", "Activate", "tarvo_cnsl_hlp_activate", true, EmptyArgs::NeedsOptions,
     &createCommand<CActivateCmd>},
    {CommandId::Add, "add", "Add", "tarvo_cnsl_hlp_add", true, EmptyArgs::NeedsOptions, &createCommand<CAddCmd>},
    {CommandId::Deploy, "deploy", "Deploy", "tarvo_cnsl_hlp_deploy", true, EmptyArgs::AllNodes,
     &createCommand<CDeployCmd>},
    {CommandId::FindAvailableNodes, "findavailablenodes", "FindAvailableNodes", "tarvo_cnsl_hlp_find", true,
     EmptyArgs::NeedsOptions, &createCommand<CFindAvailableNodesCmd>},
    {CommandId::GenerateReports, "generatereports", "GenerateReports", "tarvo_cnsl_hlp_gen_report", true,
     EmptyArgs::AllNodes, &createCommand<CGenerateReportsCmd>},
    {CommandId::GetAttributes, "getattributes", "GetAttributes", "tarvo_cnsl_hlp_get_attr", true, EmptyArgs::AllNodes,
     &createCommand<CGetAttributesCmd>},
    {CommandId::GetBaselines, "getbaselines", "GetBaselines", "tarvo_cnsl_hlp_get_baseline", true,
     EmptyArgs::Defaults, &createCommand<CGetBaselinesCmd>},
    {CommandId::GetComponentLogs, "getcomponentlogs", "GetComponentLogs", "tarvo_cnsl_hlp_get_comp_log", true,
     EmptyArgs::AllNodes, &createCommand<CGetComponentLogsCmd>},
    {CommandId::GetCurrentlyInstalledVersions, "getcurrentlyinstalledversions", "GetCurrentlyInstalledVersions",
     "tarvo_cnsl_hlp_get_inst_vers", true, EmptyArgs::AllNodes, &createCommand<CGetCurrentlyInstalledVersionsCmd>},
    {CommandId::GetEngineStatus, "getenginestatus", "GetEngineStatus", "tarvo_cnsl_hlp_get_eng_status", false,
     EmptyArgs::Defaults, &createCommand<CGetTARVOServiceStatusCmd>},
    {CommandId::GetLogs, "getlogs", "GetLogs", "tarvo_cnsl_hlp_get_logs", false, EmptyArgs::Defaults,
     &createCommand<CGetLogsCmd>},
    {CommandId::GetNeededUpdates, "getneededupdates", "GetNeededUpdates", "tarvo_cnsl_hlp_get_need_updt", true,
     EmptyArgs::AllNodes, &createCommand<CGetNeededUpdatesCmd>},
    {CommandId::GetNodes, "getnodes", "GetNodes", "tarvo_cnsl_hlp_get_nodes", true, EmptyArgs::Defaults,
     &createCommand<CGetNodesCmd>},
    {CommandId::Inventory, "inventory", "Inventory", "tarvo_cnsl_hlp_inventory", true, EmptyArgs::NeedsOptions,
     &createCommand<CInventoryCmd>},
    {CommandId::Stage, "stage", "Stage", "tarvo_cnsl_hlp_stage", true, EmptyArgs::NeedsOptions,
     &createCommand<CStageCmd>},
    {CommandId::Login, "login", "Login", "tarvo_cnsl_hlp_login", false, EmptyArgs::Defaults,
     &createCommand<CLoginCmd>},
    {CommandId::Delete, "delete", "Delete", "tarvo_cnsl_hlp_delete", true, EmptyArgs::NeedsOptions,
     &createCommand<CRemoveCmd>},
    // No help file: its help ends with error 211.
    {CommandId::Validate, "validate", "validate", "", true, EmptyArgs::NeedsOptions, &createCommand<CValidateCmd>},
    {CommandId::SetAttributes, "setattributes", "SetAttributes", "tarvo_cnsl_hlp_set_attr", true,
     EmptyArgs::NeedsOptions, &createCommand<CSetAttributesCmd>},
    {CommandId::ShutdownEngine, "shutdownengine", "ShutdownEngine", "tarvo_cnsl_hlp_shutdown_eng", false,
     EmptyArgs::Defaults, &createCommand<CShutdownServiceCmd>},
    {CommandId::Configure, "configure", "configure", "tarvo_cnsl_hlp_configuration", true, EmptyArgs::NeedsOptions,
     &createCommand<CConfigureCmd>},
    // Starts the engine before its execute refuses the run.
    {CommandId::Retry, "retry", "retry", "tarvo_cnsl_hlp_retry", true, EmptyArgs::NeedsOptions,
     &createCommand<CRetryCmd>},
};

// The array takes its size from its rows, so a CommandId added without a row, or a row without an
// id, stops the build here. The second check catches what a count cannot: two swapped rows would
// keep the size right but make row() return the wrong command.
static_assert(sizeof(kCommandTable) / sizeof(kCommandTable[0]) == static_cast<size_t>(CommandId::Count),
              "one table row per command");
// row() takes the id as the index.
static_assert(firstRowOutOfIdOrder(kCommandTable) == static_cast<size_t>(CommandId::Count),
              "kCommandTable: a row stands out of CommandId order");

}  // namespace

// The id is used as an index without a range check, so CommandId::Count must not be passed; it
// would point one past the last row.
const CCommandTableRow &CCommandTable::row(CommandId id)
{
    return kCommandTable[static_cast<int>(id)];
}

// Taken from the enum rather than the array; the first static_assert keeps the two equal.
int CCommandTable::rowCount()
{
    return static_cast<int>(CommandId::Count);
}

// Valid indexes run from 0 to rowCount() - 1, and nothing is checked here.
const CCommandTableRow &CCommandTable::rowAt(int index)
{
    return kCommandTable[index];
}

// All commands are created up front, in table order, and then entered in the map under each of
// their names in lower case. A name used twice would silently belong to the later command, since
// QHash::insert replaces the earlier value.
CCommandOption::CCommandOption()
    : m_command(nullptr)
{
    useTableRow(OptionId::Command);
    for (const CCommandTableRow &row : kCommandTable)
        m_commands.append(row.create());
    // qAsConst keeps the range loop from detaching the shared list.
    for (CBaseCommand *command : qAsConst(m_commands)) {
        for (const QString &word : command->names())
            m_commandMap.insert(word.toLower(), command);
    }
}

// m_commands owns the objects and m_commandMap only refers to them, so they are deleted through
// the list alone. Deleting through the map would free a command with two names twice.
CCommandOption::~CCommandOption()
{
    qDeleteAll(m_commands);
    m_commands.clear();
    m_commandMap.clear();
}

// Lookup ignores case: DEPLOY and Deploy both become deploy and find the same command. A word that
// does not match leaves m_command as it was, so an earlier choice survives later failed calls.
bool CCommandOption::matches(const QString &word)
{
    if (!CGlobal::isValueToken(word))
        return false;
    CBaseCommand *command = m_commandMap.value(word.toLower(), nullptr);
    if (!command)
        return false;
    m_command = command;
    return true;
}

void CCommandOption::parse(QStringList &args, CSessionSettings &settings)
{
    if (!m_command)
        return;
    // The command's first name is stored, not the word as typed, so DEPLOY still gives the form
    // that CBaseCommand::requestUrl puts into the address. Command and mode are set before
    // parseArgs so that the parsing of later words can already read them; CDeployCmd also sends
    // the mode as engine_mode.
    settings.command = m_command->names().value(0);
    settings.mode = QStringLiteral("console");
    m_command->parseArgs(args, settings);
}

void CCommandOption::execute(CSessionSettings &settings)
{
    if (!m_command)
        return;
    // This runs ahead of the engine start, so a beforeExecute must not count on a running engine,
    // and one that ends the command there prevents the start.
    m_command->beforeExecute(settings);
    // The engine must be up before execute, whose first step is usually the session check.
    // Commands with false in this table column skip the start: login, for example, does it itself.
    if (m_command->startsEngine())
        CGlobal::startLocalEngine(settings);
    m_command->execute(settings);
}

}  // namespace TarvoBinary
