/*
 * Checks how session settings turn into the program and argument list that start the engine;
 * nothing is launched. Each row of a parameterised test changes fresh settings through a small
 * function, says whether the caller is root, and names the program and arguments expected. A
 * separate test covers log directories given as relative paths, because its expected values depend
 * on the current directory.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "runtime/global.h"
#include "runtime/sessionsettings.h"
#include "support/namedrow.h"

using TarvoBinary::CGlobal;

namespace {

const QString k_engine = QStringLiteral("/opt/tarvo/x64/tarvo_service_x64");

// One launch: setUp changes default settings, and the rest is the call's root flag and the
// expected result. The lambdas in the rows capture nothing, which lets them convert to the plain
// function pointer.
struct CommandCase
{
    const char *name;
    void (*setUp)(CSessionSettings &);
    bool asRoot;
    const char *program; // nullptr: the engine itself
    QStringList arguments;
};

using testsupport::operator<<;

class EngineCommand : public testing::TestWithParam<CommandCase>
{
};

TEST_P(EngineCommand, ProgramAndArgumentsInOrder)
{
    CSessionSettings settings;
    GetParam().setUp(settings);
    QString program;
    // The entry left in the list must be gone afterwards: the builder replaces the caller's
    // arguments instead of adding to them.
    QStringList arguments{QStringLiteral("stale")};
    CGlobal::buildEngineCommand(settings, k_engine, GetParam().asRoot, program, arguments);
    EXPECT_EQ(program, GetParam().program ? QString::fromUtf8(GetParam().program) : k_engine);
    EXPECT_EQ(arguments, GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, EngineCommand,
    testing::Values(
        CommandCase{"Plain", [](CSessionSettings &) {}, false, nullptr, {}},
        CommandCase{"EverySwitchInOrder",
                    [](CSessionSettings &s) {
                        s.openFirewall = s.remoteNode = s.overrideDb = s.localhostOnly = s.webserverLog = true;
                        s.skipPrereqs = true;
                        // Needed for -skip_prereqs to appear; the console row below shows the
                        // switch dropped in another mode.
                        s.mode = QStringLiteral("gui");
                        s.debugLogDir = QStringLiteral("/d/x");
                        s.logDir = QStringLiteral("/l/y");
                    },
                    true, nullptr,
                    {"-open_firewall", "-remote_node", "-overridedb", "-local_service_only", "-webserver_log",
                     "-skip_prereqs", "-debuglogdir", "/d/x", "-logdir", "/l/y"}},
        CommandCase{"ServiceOnlyWinsOverLocalhostOnly",
                    [](CSessionSettings &s) { s.serviceOnly = s.localhostOnly = true; }, false, nullptr,
                    {"-serviceonly"}},
        CommandCase{"SkipPrereqsOnlyInGuiMode",
                    [](CSessionSettings &s) {
                        s.skipPrereqs = true;
                        s.mode = QStringLiteral("console");
                    },
                    false, nullptr, {}},
        CommandCase{"SudoReadsThePasswordFromInput",
                    [](CSessionSettings &s) {
                        // With both set, sudo is chosen over su, and the elevation user does not
                        // appear in the arguments.
                        s.useSudo = s.useSu = s.overrideDb = true;
                        s.elevationUser = QStringLiteral("admin");
                    },
                    false, "sudo", {"-S", k_engine, "-overridedb"}},
        // The user and the engine's words are separate arguments; the shell text given
        // to su is a constant that runs its positional parameters.
        CommandCase{"SuRunsTheEngineAsPositionalParameters",
                    [](CSessionSettings &s) {
                        // The words after -- are handed to the shell that su starts: the engine
                        // path becomes $0 and the switches become $@. The log directory thus stays
                        // a single word, and the shell does not expand the $(id) in it.
                        s.useSu = s.openFirewall = true;
                        s.elevationUser = QStringLiteral("adm; rm -rf /");
                        s.logDir = QStringLiteral("/l/$(id)");
                    },
                    false, "su",
                    {"adm; rm -rf /", "-c", "exec \"$0\" \"$@\"", "--", k_engine, "-open_firewall", "-logdir",
                     "/l/$(id)"}},
        CommandCase{"RootNeedsNoElevation", [](CSessionSettings &s) { s.useSudo = s.useSu = true; }, true,
                    nullptr, {}}),
    [](const testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

TEST(EngineCommandDirectories, RelativeDirectoriesBecomeAbsolute)
{
    CSessionSettings settings;
    settings.debugLogDir = QStringLiteral("logs");
    // The dot segments go too: absolutePath() resolves them against the current directory, without
    // the directory having to exist.
    settings.logDir = QStringLiteral("../out/./x");
    QString program;
    QStringList arguments;
    CGlobal::buildEngineCommand(settings, k_engine, true, program, arguments);
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("-debuglogdir"), QDir::currentPath() + QStringLiteral("/logs"),
                                      QStringLiteral("-logdir"), QDir(QStringLiteral("../out/./x")).absolutePath()}));
}

} // namespace
