#pragma once
// The option family of the new command syntax: the base class every option derives
// from and the table of every option class with its words and display name.

#include <QString>
#include <QStringList>

#include "datamodel/jintent.h"
#include "messages/tarvostrings.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

// One row per option class. Commands find their given options by display name, so
// the texts here are part of the interface between options and commands.
enum class OptionId {
    // top-level options, in the controller's registration order
    Help,
    Host,
    Port,
    SslPort,
    FtpPort,
    Mode,
    Version,
    Command,
    OpenFirewall,
    Overridedb,
    ServiceOnly,
    LocalServiceOnly,
    Debuglogdir,
    RemoteNode,
    Logdir,
    // command options
    CmdHelp,
    LoginHost,
    LoginPort,
    LoginSslPort,
    LoginFtpPort,
    LoginUser,
    LoginPassword,
    LoginLanguage,
    DebugLogDir,
    GetlogsLogDir,
    GetlogsDebugLogDir,
    Force,
    CleanUpOnExit,
    CleanUpAllOnExit,
    Nodes,
    NodesCancelpending,
    ComponentsLog,
    Components,
    NodesInventory,
    BaseLines,
    Details,
    NodeDetails,
    BaselineDetails,
    WebBaselines,
    ReportType,
    Output,
    SearchType,
    AddNodes,
    AddBaselines,
    ConfigureComponentExport,
    ConfigureComponentImport,
    ConfigureComponentShow,
    Retry,
    NodesKeyMap,
    SessionKeyMap,
    Session,
    DateTime,
    BaseLinesKeyMap,
    Groups,
    Count
};

struct COptionTableRow {
    OptionId id;
    const char *className;   // without the namespace
    const char *words[2];    // the option's names without prefix; null when unused
    const char *displayName;
};

class COptionTable
{
public:
    static const COptionTableRow &row(OptionId id);
    static QStringList words(OptionId id);
    static QString displayName(OptionId id);
    static int rowCount();
    static const COptionTableRow &rowAt(int index);
};

class CBaseOption
{
public:
    CBaseOption();
    virtual ~CBaseOption();

    // Virtual operations in their fixed slot order.
    virtual bool matches(const QString &word);
    virtual bool check(CSessionSettings &settings);
    virtual void parse(QStringList &args, CSessionSettings &settings) = 0;
    virtual void execute(CSessionSettings &settings);
    virtual QString displayName() const;
    virtual JSharedPtr value() const;

    int prefixKind() const { return m_prefixKind; }
    const QStringList &names() const { return m_names; }
    // Options whose names the owning command decides (the details options).
    void appendName(const QString &name) { m_names.append(name); }

    // Helpers shared by the option parsers.
    // Throws the catalogue error with its placeholders filled in one pass.
    [[noreturn]] static void fail(ErrorNumber number, const QStringList &values = QStringList());
    // The single-value rule: a missing or dash-led value is the option's empty error;
    // the word taken is not put back.
    static QString takeSingleValue(QStringList &args, ErrorNumber emptyError);
    // A fresh tree; error 35 when it cannot be allocated.
    static JSharedPtr createIntent(const QString &className);
    // Splits a key=value word at every "=", dropping empty pieces.
    static QStringList splitPairWord(const QString &word);
    // Whether the word, with every "-" removed, is the given bare word (ignoring case).
    static bool isDashedWord(const QString &word, const QString &bare);
    // A node word as a "node" element: "ip", "ipv6" or "domain_name", tested in that
    // order; error 106 from the IPv4 test, error 212 for anything else.
    static JSharedPtr createNodeElement(const QString &word);
    // Whether the word is an IPv4 or IPv6 address or a host name (error 106 possible).
    static bool isNodeAddress(const QString &word);

protected:
    // The option's row, taken by its constructor: the display name and the words come
    // from the option table (a derived option replaces its base's row).
    void useTableRow(OptionId id)
    {
        m_tableId = id;
        m_names = COptionTable::words(id);
    }
    // Only the display name: the owner or the caller gives the words.
    void useTableName(OptionId id) { m_tableId = id; }

    int m_prefixKind;
    QStringList m_names;
    JSharedPtr m_value;

private:
    OptionId m_tableId = OptionId::Count; // Count: no row ("Base Option")
};

}  // namespace TarvoBinary

namespace TarvoBinary {

// "v": prints the version and ends the process. It stays beside the base class so
// that its log line names this unit, as the version entry always has.
class CVersionOption : public CBaseOption
{
public:
    CVersionOption();
    ~CVersionOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
