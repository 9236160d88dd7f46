#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "options/baselineoptions.h"
#include "options/detailsoptions.h"
#include "options/helpoption.h"
#include "options/loginoptions.h"
#include "options/nodeoptions.h"
#include "options/reportoptions.h"
#include "options/topleveloptions.h"
#include "optiontestsupport.h"

using namespace TarvoBinary;

namespace {

struct CNameRow {
    const char *className;
    std::function<CBaseOption *()> make;
    QStringList words;
    const char *displayName;
};

// Commands find their options by these exact texts.
TEST(OptionTable, EveryClassAnswersItsWordsAndDisplayName)
{
    const CNameRow rows[] = {
        {"CHelpOption", [] { return new CHelpOption; }, {"h", "help"}, "Help Option"},
        {"CHostOption", [] { return new CHostOption; }, {"host"}, "Host Option"},
        {"CPortOption", [] { return new CPortOption; }, {"port"}, "Port Option"},
        {"CSSLPortOption", [] { return new CSSLPortOption; }, {"ssl_port"}, "SSL Port Option"},
        {"CFTPPortOption", [] { return new CFTPPortOption; }, {"ftp_port"}, "FTP Port Option"},
        {"CModeOption", [] { return new CModeOption; }, {"mode"}, "Mode Option"},
        {"CVersionOption", [] { return new CVersionOption; }, {"v"}, "Version Option"},
        {"COpenFirewallOption", [] { return new COpenFirewallOption; }, {"open_firewall"}, "Open Firewall Option"},
        {"COverridedbOption", [] { return new COverridedbOption; }, {"overridedb"}, "override database option"},
        {"CServiceOnlyOption", [] { return new CServiceOnlyOption; }, {"serviceonly"}, "serviceonly mode option"},
        {"CLocalServiceOnlyOption", [] { return new CLocalServiceOnlyOption; }, {"localhost_only"},
         "Local service only mode option"},
        {"CDebuglogdirOption", [] { return new CDebuglogdirOption; }, {"debuglogdir"}, "Debuglogdir Option"},
        {"CRemoteNodeOption", [] { return new CRemoteNodeOption; }, {"remote_node"}, "Remote Node Option"},
        {"CLogdirOption", [] { return new CLogdirOption; }, {"logdir"}, "Logdir Option"},
        {"CLoginHostOption", [] { return new CLoginHostOption; }, {"host"}, "Login Host Option"},
        {"CLoginPortOption", [] { return new CLoginPortOption; }, {"port"}, "Login Port Option"},
        {"CLoginSSLPortOption", [] { return new CLoginSSLPortOption; }, {"ssl_port"}, "Login SSL Port Option"},
        {"CLoginFTPPortOption", [] { return new CLoginFTPPortOption; }, {"ftp_port"}, "Login FTP Port Option"},
        {"CLoginUserOption", [] { return new CLoginUserOption; }, {"username"}, "Login User Option"},
        {"CLoginPasswordOption", [] { return new CLoginPasswordOption; }, {"password"}, "Login Password Option"},
        {"CLoginLanguageOption", [] { return new CLoginLanguageOption; }, {"language"}, "Login Language Option"},
        {"CDebugLogDir", [] { return new CDebugLogDir; }, {"debuglogdir"}, "Debug Log Option"},
        {"CGetlogsLogDirOption", [] { return new CGetlogsLogDirOption; }, {"logdir"}, "logdir getlogs  Option"},
        {"CGetlogsDebugLogDirOption", [] { return new CGetlogsDebugLogDirOption; }, {"debuglogdir"},
         "debuglogdir getlogs  Option"},
        {"CNodesOption(0)", [] { return new CNodesOption(0); }, {"nodes"}, "Nodes Option"},
        {"CNodesOption(2)", [] { return new CNodesOption(2); }, {"nodes"}, "Nodes Option"},
        {"CNodesCancelpendingOption", [] { return new CNodesCancelpendingOption; }, {"nodes"},
         "Nodes Cancelpending Option"},
        {"CComponentsLogOption", [] { return new CComponentsLogOption; }, {"component"}, "Components Log Option"},
        {"CComponentsOption", [] { return new CComponentsOption; }, {"components"}, "Components Option"},
        {"CNodesInventoryOption", [] { return new CNodesInventoryOption; }, {"nodes"}, "Nodes Inventory Option"},
        {"CBaseLinesOption", [] { return new CBaseLinesOption; }, {"baselines"}, "BaseLines Option"},
        {"CNodeDetailsOption", [] { return new CNodeDetailsOption; }, {}, "Node Details Option"},
        {"CBaselineDetailsOption", [] { return new CBaselineDetailsOption; }, {}, "Baseline Details Option"},
        {"CWebBaselinesOption", [] { return new CWebBaselinesOption; }, {"list"}, "Webbaselines Option"},
        {"CReportTypeOption", [] { return new CReportTypeOption; }, {"type"}, "Report Type Option"},
        {"COutputOption", [] { return new COutputOption; }, {"output"}, "Output Option"},
        {"CSearchTypeOption", [] { return new CSearchTypeOption; }, {"type"}, "Search Type Option"},
    };
    for (const CNameRow &row : rows) {
        SCOPED_TRACE(row.className);
        std::unique_ptr<CBaseOption> option(row.make());
        EXPECT_EQ(option->names(), row.words);
        EXPECT_EQ(option->displayName(), QString::fromUtf8(row.displayName));
        EXPECT_EQ(option->prefixKind(), 2);
        EXPECT_TRUE(option->value().isNull());
    }
}

TEST(OptionTable, RowsStandInIdOrderWithUniqueDisplayNames)
{
    QStringList names;
    for (int i = 0; i < COptionTable::rowCount(); ++i) {
        const COptionTableRow &row = COptionTable::rowAt(i);
        EXPECT_EQ(static_cast<int>(row.id), i) << row.className;
        names << QString::fromUtf8(row.displayName);
    }
    EXPECT_EQ(COptionTable::rowCount(), 54);
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 54);
    // Only the two help options may be taken for help by a command.
    EXPECT_EQ(names.filter(QStringLiteral("help"), Qt::CaseInsensitive),
              QStringList({"Help Option", "Cmd Help Option"}));
    EXPECT_EQ(COptionTable::displayName(OptionId::Details), QStringLiteral("Details Option"));
    EXPECT_TRUE(COptionTable::words(OptionId::Details).isEmpty());
}

// The base operations that no option of this issue overrides.
TEST(BaseOption, CheckExecuteAndValueDefaults)
{
    CModeOption option;
    CSessionSettings settings;
    EXPECT_TRUE(option.check(settings));
    option.execute(settings);
    EXPECT_EQ(settings.mode, QStringLiteral("gui"));
    EXPECT_TRUE(option.value().isNull());
}

struct CMatchRow {
    const char *name;
    QString word;
    bool matches;
    int prefixKind;
};

TEST(BaseOption, MatchesByPrefixKind)
{
    const CMatchRow rows[] = {
        {"one dash", "-mode", true, 1},
        {"two dashes", "--mode", true, 2},
        {"mixed case, one dash", "-MoDe", true, 1},
        {"mixed case, two dashes", "--MODE", true, 2},
        {"three dashes", "---mode", false, 2},
        {"bare name", "mode", false, 2},
        {"single dash alone", "-", false, 1},
        {"double dash alone", "--", false, 2},
        {"dash inside only", "mo-de", false, 1},
        {"dash inside after a prefix", "-mo-de", false, 2},
        {"other name", "--host", false, 2},
        {"longer word", "--modes", false, 2},
        {"empty word", "", false, 2},
    };
    CModeOption option;
    for (const CMatchRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(option.matches(row.word), row.matches);
        EXPECT_EQ(option.prefixKind(), row.prefixKind);
    }
}

TEST(BaseOption, EveryNameOfAnOptionMatches)
{
    CHelpOption help;
    EXPECT_TRUE(help.matches(QStringLiteral("-h")));
    EXPECT_TRUE(help.matches(QStringLiteral("--HELP")));
    EXPECT_TRUE(help.matches(QStringLiteral("-Help")));
    EXPECT_FALSE(help.matches(QStringLiteral("--hel")));
}

// Mixing the prefixes on one command line: each word is judged by itself.
TEST(BaseOption, PrefixesMixInEitherOrder)
{
    CModeOption mode;
    CHostOption host;
    EXPECT_TRUE(mode.matches(QStringLiteral("-mode")));
    EXPECT_TRUE(host.matches(QStringLiteral("--host")));
    EXPECT_TRUE(host.matches(QStringLiteral("-host")));
    EXPECT_TRUE(mode.matches(QStringLiteral("--mode")));
}

}  // namespace
