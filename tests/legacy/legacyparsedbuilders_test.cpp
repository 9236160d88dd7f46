// Command lines and input files through the real legacy parser, then through the
// request builders: the record names both sides use must meet. Each tree is held while
// its node list is read: a root that goes empties its children.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "builtparser.h"
#include "legacy/legacycommandoptions.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;

namespace {

// A parse with the default location pointed at a private folder, the process-wide
// switches left as found.
class LegacyParsedBuilders : public testing::Test
{
protected:
    // The variable is changed here, ahead of the test body, so that both the parser and the
    // builders run with the private folder in place.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedRoot = qgetenv("TARVO_ROOT");
        qputenv("TARVO_ROOT", m_dir.path().toLocal8Bit());
    }

    // The three switches belong to the process and not to the fixture; without the reset, a value
    // set during one test would carry over into later tests in the same program.
    void TearDown() override
    {
        qputenv("TARVO_ROOT", m_savedRoot);
        CGlobal::m_isVerboseMode = false;
        CGlobal::g_cleanUpOnExit = false;
        CGlobal::g_cleanUpAllOnExit = false;
    }

    // The records land in m_executor, where the test's builder calls find them. ASSERT_EQ leaves
    // only this helper, so after a failed parse the test body still runs on to its own checks.
    void parseWords(QStringList words)
    {
        CBuiltParser parser;
        CSessionSettings settings;
        ASSERT_EQ(parser.parseCommandLine(words, &m_executor, &settings), 0);
    }

    // Two passes with one parser: the file is first turned into collected words, then those go
    // through parseCommandLine like typed ones and fill the executor.
    void parseFile(const QByteArray &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("input.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing writes out the buffered text, and reopening starts the stream at the top of the
        // file.
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextStream stream(&file);
        bool deleteAfterRead = false;
        CBuiltParser parser;
        parser.m_arguments = QStringList{QStringLiteral("/s")};
        ASSERT_EQ(parser.parseInputFile(&file, &stream, &deleteAfterRead, &m_executor), 0);
        QStringList words = parser.m_collectedArguments;
        CSessionSettings settings;
        ASSERT_EQ(parser.parseCommandLine(words, &m_executor, &settings), 0);
    }

    JIntentList nodesOf(const JSharedPtr &tree)
    {
        // A null tree is reported here and comes back as an empty list, so the size check in the
        // test fails instead of a null pointer being read.
        EXPECT_TRUE(tree);
        bool found = false;
        return tree ? tree->getIntentList(QStringLiteral("node"), found) : JIntentList();
    }

    static QString text(const JSharedPtr &tree, const char *key)
    {
        bool found = false;
        // The marker differs from every value the tests expect, so a missing tree cannot be taken
        // for a matching text.
        return tree ? tree->getString(QLatin1String(key), found) : QStringLiteral("<no tree>");
    }

    // A null tree gives false, just like a member set to false, so the absence of a member is
    // tested with contains() instead.
    static bool flag(const JSharedPtr &tree, const char *key)
    {
        bool found = false;
        return tree && tree->getBool(QLatin1String(key), found);
    }

    static JSharedPtr child(const JSharedPtr &tree, const char *key)
    {
        bool found = false;
        return tree ? tree->getIntent(QLatin1String(key), found) : JSharedPtr();
    }

    QTemporaryDir m_dir;
    QByteArray m_savedRoot;
    // GoogleTest builds a new fixture for each test, so records from one parse do not reach the
    // next test.
    CLegacyCommandOptions m_executor;
};

} // namespace

// One parse feeds five builders, so a record name that the parser writes and a builder does not
// look for shows up as a missing member.
TEST_F(LegacyParsedBuilders, CommandLineReachesEveryBuilder)
{
    QFile package(m_dir.filePath(QStringLiteral("c1.zip")));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.close();
    parseWords({"/s", "/use_location", m_dir.path(), "/target", "h1", "/username", "admin", "/password", "pw",
                "/targettype", "linux", "/use_latest", "/use_snmp", "/force", "/reboot", "/skip_prereqs",
                "/component", "c1.zip"});

    const JSharedPtr nodes = m_executor.buildNodesPayload();
    const JIntentList added = nodesOf(nodes);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(text(added.first(), "ip"), QStringLiteral("h1"));
    EXPECT_EQ(text(added.first(), "type"), QStringLiteral("linux"));
    EXPECT_TRUE(flag(added.first(), "skip_prereqs"));
    EXPECT_EQ(text(child(added.first(), "authentication"), "username"), QStringLiteral("admin"));
    EXPECT_EQ(text(child(added.first(), "authentication"), "password"), QStringLiteral("pw"));
    EXPECT_TRUE(child(added.first(), "baselines"));

    const JSharedPtr baseline = m_executor.buildNodeBaselineAttributes();
    const JIntentList baselineNodes = nodesOf(baseline);
    ASSERT_EQ(baselineNodes.size(), 1);
    EXPECT_TRUE(flag(baselineNodes.first(), "use_latest_available_updates"));
    // Unlike use_latest, this one sits a level deeper, in os_management_options, and is read as
    // the text true.
    EXPECT_EQ(text(child(baselineNodes.first(), "os_management_options"), "snmp"), QStringLiteral("true"));

    // A component without a bundle drops the force from the deploy attributes, not from the install options.
    const JSharedPtr attributes = m_executor.buildNodeAttributes();
    const JIntentList deployNodes = nodesOf(attributes);
    ASSERT_EQ(deployNodes.size(), 1);
    EXPECT_TRUE(flag(deployNodes.first(), "activate_sfw"));
    EXPECT_TRUE(flag(deployNodes.first(), "skip_prereqs"));
    EXPECT_FALSE(deployNodes.first()->contains(QStringLiteral("forcefirmware")));

    const JSharedPtr payload = m_executor.buildNodeDeployPayload();
    const JIntentList deployed = nodesOf(payload);
    ASSERT_EQ(deployed.size(), 1);
    bool found = false;
    const JIntentList components = child(deployed.first(), "components")->getIntentList(QStringLiteral("component"), found);
    ASSERT_EQ(components.size(), 1);
    EXPECT_EQ(text(components.first(), "component_name"), QStringLiteral("c1.zip"));
    EXPECT_EQ(text(components.first(), "install_options"), QStringLiteral("force"));

    bool listed = false;
    const JSharedPtr baselineRequest = m_executor.buildAddBaselinePayload();
    const JIntentList baselines = baselineRequest->getIntentList(QStringLiteral("baseline"), listed);
    ASSERT_EQ(baselines.size(), 1);
    // The uri is the folder from /use_location exactly as given, and a plain folder path is given
    // the type local.
    EXPECT_EQ(text(baselines.first(), "uri"), m_dir.path());
    EXPECT_EQ(text(baselines.first(), "locationtype"), QStringLiteral("local"));
}

// No /target is given, so the one node is localhost; the type named before any target still
// reaches it, and without a user name it asks for the current credentials.
TEST_F(LegacyParsedBuilders, DefaultLocalTargetTakesAnEarlierTypeAndTheCurrentCredentials)
{
    parseWords({"/s", "/targettype", "linux"});
    const JSharedPtr request = m_executor.buildNodesPayload();
    const JIntentList nodes = nodesOf(request);
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(text(nodes.first(), "ip"), QStringLiteral("localhost"));
    EXPECT_EQ(text(nodes.first(), "type"), QStringLiteral("linux"));
    EXPECT_TRUE(flag(child(nodes.first(), "authentication"), "use_current_credentials"));
    bool found = false;
    EXPECT_EQ(child(nodes.first(), "baselines")->getIntentList(QStringLiteral("baseline"), found).size(), 1);
}

TEST_F(LegacyParsedBuilders, InputFileBlocksGiveTheirHostsTheirOwnRecords)
{
    parseFile("[Targets]\n"
              "host = A\n"
              "host = B\n"
              "uid = admin\n"
              "pwd = secret\n"
              "targettype = Linux\n"
              "[End]\n"
              "[Targets]\n"
              "host = localhost\n"
              "[End]\n");
    const JSharedPtr request = m_executor.buildNodesPayload();
    const JIntentList nodes = nodesOf(request);
    // Two hosts from the first block and one from the second, in the order they stand in the file.
    ASSERT_EQ(nodes.size(), 3);
    const char *const ips[] = {"A", "B", "localhost"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text(nodes.at(i), "ip"), QLatin1String(ips[i]));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(text(nodes.at(i), "type"), QStringLiteral("Linux"));
        EXPECT_EQ(text(child(nodes.at(i), "authentication"), "username"), QStringLiteral("admin"));
        EXPECT_EQ(text(child(nodes.at(i), "authentication"), "password"), QStringLiteral("secret"));
    }
    // The Linux type of the first block must not run on into the second, which sets none; likewise
    // the admin credentials give way to the current ones.
    EXPECT_FALSE(nodes.at(2)->contains(QStringLiteral("type")));
    EXPECT_TRUE(flag(child(nodes.at(2), "authentication"), "use_current_credentials"));
}
