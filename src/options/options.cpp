/*
 * Keeps the table that gives option classes their words and display names, together with the base
 * behaviour that the option parsers build on. An option's constructor copies its row's words into
 * the object, matches() compares a typed word with them, and parse(), supplied by the concrete
 * option, takes values off the front of the argument list and may leave a request fragment in
 * m_value. Failures found here go through fail(), which throws, so helpers and parsers have no
 * error result to test. The version option departs from this path: it prints its text and ends the
 * process.
 */
#include "options/options.h"

#include <new>

#include "datamodel/tarvobinexception.h"
#include "messages/textfill.h"
#include "options/idordertable.h"
#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

// Top-level options first, in registration order, then the command options.
constexpr COptionTableRow kOptionTable[] = {
    {OptionId::Help, "CHelpOption", {"h", "help"}, "Help Option"},
    {OptionId::Host, "CHostOption", {"host", nullptr}, "Host Option"},
    {OptionId::Port, "CPortOption", {"port", nullptr}, "Port Option"},
    {OptionId::SslPort, "CSSLPortOption", {"ssl_port", nullptr}, "SSL Port Option"},
    {OptionId::FtpPort, "CFTPPortOption", {"ftp_port", nullptr}, "FTP Port Option"},
    {OptionId::Mode, "CModeOption", {"mode", nullptr}, "Mode Option"},
    {OptionId::Version, "CVersionOption", {"v", nullptr}, "Version Option"},
    {OptionId::Command, "CCommandOption", {"command", nullptr}, "Command Option"},
    {OptionId::OpenFirewall, "COpenFirewallOption", {"open_firewall", nullptr}, "Open Firewall Option"},
    {OptionId::Overridedb, "COverridedbOption", {"overridedb", nullptr}, "override database option"},
    {OptionId::ServiceOnly, "CServiceOnlyOption", {"serviceonly", nullptr}, "serviceonly mode option"},
    {OptionId::LocalServiceOnly, "CLocalServiceOnlyOption", {"localhost_only", nullptr},
     "Local service only mode option"},
    {OptionId::Debuglogdir, "CDebuglogdirOption", {"debuglogdir", nullptr}, "Debuglogdir Option"},
    {OptionId::RemoteNode, "CRemoteNodeOption", {"remote_node", nullptr}, "Remote Node Option"},
    {OptionId::Logdir, "CLogdirOption", {"logdir", nullptr}, "Logdir Option"},

    {OptionId::CmdHelp, "CCmdHelpOption", {"h", "help"}, "Cmd Help Option"},
    {OptionId::LoginHost, "CLoginHostOption", {"host", nullptr}, "Login Host Option"},
    {OptionId::LoginPort, "CLoginPortOption", {"port", nullptr}, "Login Port Option"},
    {OptionId::LoginSslPort, "CLoginSSLPortOption", {"ssl_port", nullptr}, "Login SSL Port Option"},
    {OptionId::LoginFtpPort, "CLoginFTPPortOption", {"ftp_port", nullptr}, "Login FTP Port Option"},
    {OptionId::LoginUser, "CLoginUserOption", {"username", nullptr}, "Login User Option"},
    {OptionId::LoginPassword, "CLoginPasswordOption", {"password", nullptr}, "Login Password Option"},
    {OptionId::LoginLanguage, "CLoginLanguageOption", {"language", nullptr}, "Login Language Option"},
    {OptionId::DebugLogDir, "CDebugLogDir", {"debuglogdir", nullptr}, "Debug Log Option"},
    // Two blanks before "Option" in both getlogs names.
    {OptionId::GetlogsLogDir, "CGetlogsLogDirOption", {"logdir", nullptr}, "logdir getlogs  Option"},
    {OptionId::GetlogsDebugLogDir, "CGetlogsDebugLogDirOption", {"debuglogdir", nullptr},
     "debuglogdir getlogs  Option"},
    {OptionId::Force, "CForceOption", {"force", nullptr}, "Force Option"},
    {OptionId::CleanUpOnExit, "CCleanUpOnExitOption", {"cleanup_onexit", nullptr}, "Clean Up On Exit Option"},
    {OptionId::CleanUpAllOnExit, "CCleanUpAllOnExitOption", {"cleanupall_onexit", nullptr},
     "Clean Up All On Exit Option"},
    {OptionId::Nodes, "CNodesOption", {"nodes", nullptr}, "Nodes Option"},
    {OptionId::NodesCancelpending, "CNodesCancelpendingOption", {"nodes", nullptr}, "Nodes Cancelpending Option"},
    {OptionId::ComponentsLog, "CComponentsLogOption", {"component", nullptr}, "Components Log Option"},
    {OptionId::Components, "CComponentsOption", {"components", nullptr}, "Components Option"},
    {OptionId::NodesInventory, "CNodesInventoryOption", {"nodes", nullptr}, "Nodes Inventory Option"},
    {OptionId::BaseLines, "CBaseLinesOption", {"baselines", nullptr}, "BaseLines Option"},
    // The details base matches "details" and takes no name of its own.
    {OptionId::Details, "CDetailsOption", {nullptr, nullptr}, "Details Option"},
    {OptionId::NodeDetails, "CNodeDetailsOption", {"nodes", nullptr}, "Node Details Option"},
    {OptionId::BaselineDetails, "CBaselineDetailsOption", {"baselines", nullptr}, "Baseline Details Option"},
    {OptionId::WebBaselines, "CWebBaselinesOption", {"list", nullptr}, "Webbaselines Option"},
    {OptionId::ReportType, "CReportTypeOption", {"type", nullptr}, "Report Type Option"},
    {OptionId::Output, "COutputOption", {"output", nullptr}, "Output Option"},
    {OptionId::SearchType, "CSearchTypeOption", {"type", nullptr}, "Search Type Option"},
    {OptionId::AddNodes, "CAddNodesOption", {"nodes", nullptr}, "Add Nodes Option"},
    {OptionId::AddBaselines, "CAddBaselinesOption", {"baselines", nullptr}, "Add Baselines Option"},
    {OptionId::ConfigureComponentExport, "CConfigureComponentExportOption", {"export", nullptr},
     "Configure Component Export Option"},
    {OptionId::ConfigureComponentImport, "CConfigureComponentImportOption", {"import", nullptr},
     "Configure Component Import Option"},
    {OptionId::ConfigureComponentShow, "CConfigureComponentShowOption", {"show", nullptr},
     "Configure Component Show Option"},
    {OptionId::Retry, "CRetryOption", {"baseline", nullptr}, "Retry Option"},
    {OptionId::NodesKeyMap, "CNodesKeyMapOption", {"nodes", nullptr}, "Nodes Key Map Option"},
    {OptionId::SessionKeyMap, "CSessionKeyMapOption", {"session", nullptr}, "Session Key Map Option"},
    {OptionId::Session, "CSessionOption", {"session", nullptr}, "Session Option"},
    {OptionId::DateTime, "CDateTimeOption", {"datetime", nullptr}, "DateTime Option"},
    {OptionId::BaseLinesKeyMap, "CBaseLinesKeyMapOption", {"baselines", nullptr}, "BaseLines Key Map Option"},
    {OptionId::Groups, "CGroupsOption", {"groups", nullptr}, "Groups Option"},
};

// The array takes its size from its rows, so an enumerator added before Count without a row, or a
// row without an enumerator, stops the build here.
static_assert(sizeof(kOptionTable) / sizeof(kOptionTable[0]) == static_cast<size_t>(OptionId::Count),
              "one table row per option class");
// row() takes the id as the index.
static_assert(firstRowOutOfIdOrder(kOptionTable) == static_cast<size_t>(OptionId::Count),
              "kOptionTable: a row stands out of OptionId order");

}  // namespace

// There is no range check. OptionId::Count is the number of rows and not a row, so it must not be
// passed in; CBaseOption::displayName() tests for it first.
const COptionTableRow &COptionTable::row(OptionId id)
{
    // Rows stand in enumerator order, so the id is the index.
    return kOptionTable[static_cast<int>(id)];
}

// Null entries are skipped: {"host", nullptr} gives one name, {"h", "help"} gives two in that
// order. The Details row gives an empty list, so such an option matches nothing until appendName()
// adds a name.
QStringList COptionTable::words(OptionId id)
{
    QStringList result;
    for (const char *word : row(id).words) {
        if (word)
            result.append(QString::fromUtf8(word));
    }
    return result;
}

QString COptionTable::displayName(OptionId id)
{
    return QString::fromUtf8(row(id).displayName);
}

int COptionTable::rowCount()
{
    return static_cast<int>(OptionId::Count);
}

// For walking the whole table. The index must lie between 0 and rowCount() - 1, and it equals the
// numeric value of the row's id.
const COptionTableRow &COptionTable::rowAt(int index)
{
    return kOptionTable[index];
}

// Prefix kind 2 stands until the first matches() call sets it. Names stay empty and the table id
// stays at Count until a derived constructor picks a row.
CBaseOption::CBaseOption()
    : m_prefixKind(2)
{
}

CBaseOption::~CBaseOption() = default;

// Changes the object even when the answer is false, so prefixKind() speaks of the last word
// offered, not the last one matched. Dashes are counted over the whole word: "-host" has one and
// gives kind 1, "--host" has two and gives kind 2. A dash inside a name would be counted as well,
// which is why the table's words use underscores.
bool CBaseOption::matches(const QString &word)
{
    // The kind is set from every word offered, before anything else is decided.
    m_prefixKind = word.count(QLatin1Char('-')) == 1 ? 1 : 2;
    // Must come before the cut below, or a plain value would lose leading characters and its
    // remainder could pass for a name.
    if (!CGlobal::isOptionToken(word))
        return false;
    // The kind decides how many leading characters are dropped. The remainder is compared as a
    // whole, so neither a shortened nor a lengthened name matches.
    const int cut = m_prefixKind == 1 ? g_dashPrefix.size() : g_doubleDashPrefix.size();
    const QString rest = word.mid(cut);
    for (const QString &name : qAsConst(m_names)) {
        if (rest.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Accepts by default; an option with a condition on the settings overrides it.
bool CBaseOption::check(CSessionSettings &)
{
    return true;
}

// Does nothing by default, so an option whose whole effect is its parsed value need not override
// it.
void CBaseOption::execute(CSessionSettings &)
{
}

// The test for Count keeps an option without a row from indexing one past the end of the table.
QString CBaseOption::displayName() const
{
    return m_tableId == OptionId::Count ? QStringLiteral("Base Option") : COptionTable::displayName(m_tableId);
}

// Holds a fragment only once a parser has assigned one. CReportTypeOption::parse() without a value
// word, for example, returns without doing so.
JSharedPtr CBaseOption::value() const
{
    return m_value;
}

// The error number doubles as the exception's code. With no values the catalogue text goes out
// unchanged, so a text with placeholders needs its values passed here.
void CBaseOption::fail(ErrorNumber number, const QStringList &values)
{
    const QString text = CGlobal::g_strings.getError(number);
    throw CTarvoBinException(static_cast<int>(number), values.isEmpty() ? text : fillPlaceholders(text, values));
}

QString CBaseOption::takeSingleValue(QStringList &args, ErrorNumber emptyError)
{
    // fail() throws, so takeFirst() below never runs on an empty list, which Qt does not allow.
    if (args.isEmpty())
        fail(emptyError);
    const QString word = args.takeFirst();
    if (CGlobal::isOptionToken(word))
        fail(emptyError);
    return word;
}

// Only an allocation failure becomes error 35; other exceptions pass through. No return is needed
// after the catch because fail() does not come back.
JSharedPtr CBaseOption::createIntent(const QString &className)
{
    try {
        return JSharedPtr(new CJIntent(className));
    } catch (const std::bad_alloc &) {
        fail(ERR_35);
    }
}

// "type=http" gives two pieces, "type=" gives one and "bundle=a=b" gives three. A caller that
// insists on exactly two pieces therefore refuses both a missing value and a value that itself
// contains "=".
QStringList CBaseOption::splitPairWord(const QString &word)
{
    return word.split(QLatin1Char('='), Qt::SkipEmptyParts);
}

// Dashes go wherever they stand, so "--nodes" and "no-des" both equal the bare word "nodes". The
// bare word must not contain a dash, or nothing can match it.
bool CBaseOption::isDashedWord(const QString &word, const QString &bare)
{
    QString rest = word;
    rest.remove(QLatin1Char('-'));
    return rest.compare(bare, Qt::CaseInsensitive) == 0;
}

// A key=value word that ends up here and fails the tests is passed through forMessage() first, so
// a secret value is masked in the text of error 212.
JSharedPtr CBaseOption::createNodeElement(const QString &word)
{
    JSharedPtr node = createIntent(QStringLiteral("node"));
    // The host name test stands last so that a word which is an address is stored as one, even if
    // it would also pass as a host name.
    if (CGlobal::checkIPv4Address(word))
        node->setString(QStringLiteral("ip"), word);
    else if (CGlobal::isIPv6Address(word))
        node->setString(QStringLiteral("ipv6"), word);
    else if (CGlobal::isValidHostName(word))
        node->setString(QStringLiteral("domain_name"), word);
    else
        fail(ERR_212, {CSecretWords::forMessage(word)});
    return node;
}

// Uses the same three tests as createNodeElement(), so a word accepted here can also be built into
// a node element. Keep the two in step.
bool CBaseOption::isNodeAddress(const QString &word)
{
    return CGlobal::checkIPv4Address(word) || CGlobal::isIPv6Address(word) || CGlobal::isValidHostName(word);
}

}  // namespace TarvoBinary

namespace TarvoBinary {

CVersionOption::CVersionOption()
{
    useTableRow(OptionId::Version);
}

CVersionOption::~CVersionOption() = default;

// Arguments and settings are ignored, and m_value is never set, because the process ends here with
// code 0 before later words are parsed.
void CVersionOption::parse(QStringList &, CSessionSettings &)
{
    const QString text = CGlobal::versionString();
    // The extra line break leaves an empty line after the version.
    TARVO_SAY(0, text);
    CGlobal::exitProcess(0);
}

}  // namespace TarvoBinary
