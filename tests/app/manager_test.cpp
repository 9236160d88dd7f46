/*
 * Checks CManager right after construction and after simple argument lists: the registered options
 * and their order, the default settings, the stored words and how a repeated option is handled.
 * Each test makes sure the core application exists, builds its own manager and reads the outcome
 * back through its accessors.
 */
#include <gtest/gtest.h>

#include "../runtime/runtimetestsupport.h"
#include "app/manager.h"
#include "legacy/legacycommandoptions.h"
#include "options/options.h"

using namespace TarvoBinary;

namespace {

TEST(Manager, ConstructionRegistersTheTopLevelOptionsInOrder)
{
    runtimetest::ensureCoreApplication();
    CManager manager;
    QStringList names;
    for (const CBaseOption *option : manager.options())
        names << option->names().join(QLatin1Char('/'));
    EXPECT_EQ(names, (QStringList{"h/help", "host", "port", "ssl_port", "ftp_port", "mode", "v", "command",
                                  "open_firewall", "overridedb", "serviceonly", "localhost_only", "debuglogdir",
                                  "remote_node", "logdir"}));
    // Positions count from 0, so 7 is command in the list above; an option added before it shifts
    // this index.
    EXPECT_EQ(manager.options().at(7)->displayName(), QStringLiteral("Command Option"));

    // Two modes do not map to their own name: gui gives an empty text and express_install gives
    // express.
    const QHash<QString, QString> expectedModes{{"gui", ""},
                                                {"offline_interactive", "offline_interactive"},
                                                {"offline_automatic", "offline_automatic"},
                                                {"express_install", "express"},
                                                {"zilt", "zilt"},
                                                {"quvel", "quvel"},
                                                {"tulm", "tulm"}};
    EXPECT_EQ(manager.browserModes(), expectedModes);

    EXPECT_TRUE(manager.givenOptions().isEmpty());
    EXPECT_TRUE(manager.arguments().isEmpty());
    EXPECT_TRUE(manager.legacyMode().isEmpty());
    EXPECT_FALSE(manager.spareFlag());
    EXPECT_EQ(manager.mode(), QStringLiteral("gui"));
    EXPECT_EQ(manager.settings().language, CGlobal::g_osLanguage);
    EXPECT_FALSE(manager.legacyCommandOptions()->m_silent);
    EXPECT_EQ(manager.engineExitCode(), 0);
}

TEST(Manager, StoreArgumentsKeepsEveryWordWithTheProgramPath)
{
    runtimetest::ensureCoreApplication();
    CManager manager;
    char program[] = "/opt/tarvo/x64/tarvo_bin_x64";
    char first[] = "/s";
    char second[] = "n\xc3\xa4me";
    char *argv[] = {program, first, second, nullptr};
    // The count leaves out the closing null. The bytes c3 a4 in the second word are UTF-8 for the
    // single character U+00E4; decoding them as Latin-1 would give two characters and fail the
    // comparison.
    manager.storeArguments(3, argv);
    EXPECT_EQ(manager.arguments(), (QStringList{program, "/s", QStringLiteral("n\u00e4me")}));
}

TEST(Manager, HelpWordIsNeverOfferedToTheLaterOptions)
{
    runtimetest::ensureCoreApplication();
    CManager manager;
    int takers = 0;
    for (CBaseOption *option : manager.options()) {
        // This word has one dash and the one tried below has two, both in capitals, so letter case
        // and both dash forms are covered.
        if (option->matches(QStringLiteral("-H")))
            ++takers;
    }
    // Only the help option (first) answers; the loop stops at the first taker anyway.
    EXPECT_EQ(takers, 1);
    EXPECT_TRUE(manager.options().first()->matches(QStringLiteral("--HELP")));
}

TEST(Manager, PortGivenTwiceStandsTwiceAndTheLaterValueWins)
{
    runtimetest::ensureCoreApplication();
    CManager manager;
    char program[] = "tarvo_bin_x64";
    char port[] = "--port";
    char first[] = "2000";
    char second[] = "3000";
    char *argv[] = {program, port, first, port, second, nullptr};
    EXPECT_EQ(manager.parseCommandLine(5, argv), 0);
    EXPECT_EQ(manager.settings().port, QStringLiteral("3000"));
    ASSERT_EQ(manager.givenOptions().size(), 2);
    // Both entries are the same option object, which has taken a value twice, so the list records
    // uses and not distinct options.
    EXPECT_EQ(manager.givenOptions().at(0), manager.givenOptions().at(1));
    // No remote_node was given, so the global flag must be false after this call.
    manager.applyRemoteNode();
    EXPECT_FALSE(CGlobal::g_remoteNode);
}

}  // namespace
