/*
 * Feeds a table of argument lists to CManager::parseCommandLine and compares what the parse leaves
 * behind: return value, mode, legacy text, command name, flags and standard output. Each row
 * builds a C-style argument vector and a new manager, captures what is printed during the parse,
 * and folds settings and legacy options into one line of text for the comparison. A temporary
 * folder serves as the current directory through the PWD variable, and the rows write its path as
 * @.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <vector>

#include "../runtime/runtimetestsupport.h"
#include "app/manager.h"
#include "legacy/legacycommandoptions.h"

using namespace TarvoBinary;

namespace {

// argv as the process gets it: the program path first.
class CArgv
{
public:
    // Pointers are taken only after every word is stored, and they point into buffers that
    // m_storage owns, so they are good only while this object lives. The closing null is not
    // counted by argc: two words give four pointers and an argc of 3.
    explicit CArgv(const QStringList &words)
    {
        m_storage.append(QByteArray("tarvo_bin_x64"));
        for (const QString &word : words)
            m_storage.append(word.toUtf8());
        for (QByteArray &bytes : m_storage)
            m_pointers.push_back(bytes.data());
        m_pointers.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(m_pointers.size()) - 1; }
    char **argv() { return m_pointers.data(); }

private:
    QList<QByteArray> m_storage;
    std::vector<char *> m_pointers;
};

// The flags the parse may set, as one text, so a row names them all at once.
QString flagsOf(const CManager &manager)
{
    const CSessionSettings &s = manager.settings();
    const CLegacyCommandOptions &e = *manager.legacyCommandOptions();
    QStringList set;
    // The text follows the order of this table, not that of the arguments, so expected flags must
    // be written in this order. For --overridedb --serviceonly -localhost_only /webserver_log it
    // reads overrideDb webserverLog serviceOnly localhostOnly.
    const std::pair<const char *, bool> flags[] = {
        {"silent", e.m_silent},
        {"expressInstall", e.m_expressInstall},
        {"locationExists", e.m_locationExists},
        {"locationEmpty", e.m_locationEmpty},
        {"networkLocation", e.m_networkLocation},
        {"configFolder", e.m_configFolderExists},
        {"overrideDb", s.overrideDb},
        {"webserverLog", s.webserverLog},
        {"serviceOnly", s.serviceOnly},
        {"localhostOnly", s.localhostOnly},
        {"skipPrereqs", s.skipPrereqs},
        {"ftpPortGiven", s.ftpPortGiven},
    };
    for (const auto &flag : flags) {
        if (flag.second)
            set << QString::fromLatin1(flag.first);
    }
    // The three values show up only once vcenterGiven is set, which is why the rows with an
    // incomplete vCenter triple expect no trace of it.
    if (s.vcenterGiven)
        set << QStringLiteral("vcenter=%1/%2/%3").arg(s.vcenterHost, s.vcenterUser, s.vcenterPassword);
    if (!e.m_locationPath.isEmpty())
        set << QStringLiteral("location=") + e.m_locationPath;
    return set.join(QLatin1Char(' '));
}

struct CPreScanRow {
    const char *name;
    QStringList args;
    // In the rows, 1 goes with the sui and express_install modes, 0 with gui or console, and -1
    // with printed text.
    int result;
    const char *mode;
    // Grows by a plus sign and a word, so two report switches give +report+report, while
    // /reportdir adds nothing.
    const char *legacyText;
    const char *command;
    const char *flags;  // "@" stands for the row's empty folder
    const char *printed;
};

// Points PWD at an empty folder while the test runs and puts the earlier value back afterwards, so
// that a location given as a single dot has a known meaning.
class PreScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runtimetest::ensureCoreApplication();
        ASSERT_TRUE(m_emptyFolder.isValid());
        m_savedPwd = qgetenv("PWD");
        qputenv("PWD", m_emptyFolder.path().toUtf8());
    }
    void TearDown() override { qputenv("PWD", m_savedPwd); }

    // Must stay empty, because the rows that use it as a location expect locationEmpty.
    QTemporaryDir m_emptyFolder;
    QByteArray m_savedPwd;
};

TEST_F(PreScanTest, ArgumentListsGiveResultModeLegacyTextFlagsAndPrintedError)
{
    const QString hint = QStringLiteral("Use 'tarvo --help' for more details on command syntax.\n");
    // A silent switch wins over express install in either order, and a bare s is taken as that
    // switch even where it is the value of --password. The two rows with /use_location and a dot
    // differ only in /s: with it the parse returns 1; without it the location flags are still set,
    // but /use_location itself is then rejected and the result is -1.
    const CPreScanRow rows[] = {
        {"no arguments", {}, 0, "gui", "", "", "", ""},
        {"silent switch", {"/s"}, 1, "sui", "+sui", "", "silent", ""},
        {"silent after a command word", {"getnodes", "-silent"}, 1, "sui", "+sui", "", "silent", ""},
        {"bare password s", {"login", "--username", "u", "--password", "s"}, 1, "sui", "+sui", "", "silent", ""},
        {"silent clears express install", {"/express_install", "/s"}, 1, "sui", "+sui", "", "silent", ""},
        {"express install after silent", {"/s", "/express_install"}, 1, "sui", "+sui", "", "silent", ""},
        {"express install", {"--express_install"}, 1, "express_install", "+express_install", "", "expressInstall",
         ""},
        {"input file", {"/inputfile", "jobs.txt"}, 1, "sui", "+inputfile", "", "", ""},
        {"enciphered input file", {"/inputfileenc", "jobs.enc"}, 1, "sui", "+inputfileenc", "", "", ""},
        {"report words", {"/report", "--combined_report"}, 1, "sui", "+report+report", "", "", ""},
        {"reportdir with a report", {"/reportdir", "/tmp", "/firmware_report"}, 1, "sui", "+report", "", "", ""},
        {"reportdir alone", {"/reportdir", "/tmp"}, -1, "gui", "", "", "",
         "Error: reportdir option should be used with other report commands\n"},
        {"vcenter host alone", {"/vcenter_host", "vc1"}, -1, "gui", "", "", "",
         "Error: Expected input for vCenter is /vcenter_host <hostaddress> /vcenter_username <username> "
         "/vcenter_password <password>\n"},
        {"vcenter value with a dash", {"/vcenter_host", "-vc1"}, -1, "gui", "", "", "",
         "Error: cannot parse the option: /vcenter_host.\n"},
        {"vcenter value missing", {"/s", "--vcenter_username"}, -1, "sui", "+sui", "", "silent",
         "Error: cannot parse the option: --vcenter_username.\n"},
        {"vcenter complete",
         {"/vcenter_host", "\"vc1\"", "/vcenter_username", "admin", "/vcenter_password", "p\"w", "/s"}, 1, "sui",
         "+sui", "", "silent vcenter=vc1/admin/pw", ""},
        {"location from PWD", {"/use_location", ".", "/s"}, 1, "sui", "+sui", "", "silent locationExists locationEmpty location=@",
         ""},
        {"location missing", {"/use_location", "/nonexistent/baselines", "/s"}, -1, "gui", "", "", "",
         "Error: cannot parse the option: /nonexistent/baselines.\n"},
        {"location on a share", {"/use_location", "\\\\share\\base", "/s"}, 1, "sui", "+sui", "",
         "silent networkLocation", ""},
        {"location word left for the options", {"/use_location", "."}, -1, "gui", "", "",
         "locationExists locationEmpty location=@",
         "Error: cannot parse the option: /use_location.\n<hint>"},
        {"import configuration missing", {"/import_configuration", "/nonexistent/config"}, -1, "gui", "", "", "",
         "Error: cannot parse the option: /nonexistent/config.\n"},
        {"import configuration", {"/import_configuration", "@", "/s"}, 1, "sui", "+sui", "", "silent configFolder",
         ""},
        {"engine flags taken out", {"--overridedb", "--serviceonly", "-localhost_only", "/webserver_log", "skip_prereqs"},
         0, "gui", "", "", "overrideDb webserverLog serviceOnly localhostOnly skipPrereqs", ""},
        {"engine flag after a command word", {"getnodes", "--overridedb"}, 0, "console", "", "getnodes", "overrideDb",
         ""},
        {"ftp port checked again", {"--ftp_port", "22"}, -1, "gui", "", "", "ftpPortGiven", nullptr},
        {"ftp port", {"--ftp_port", "21"}, 0, "gui", "", "", "ftpPortGiven", ""},
        {"unknown word", {"bogus"}, -1, "gui", "", "", "", "Error: cannot parse the option: bogus.\n<hint>"},
        {"command word in capitals", {"GETNODES"}, 0, "console", "", "getnodes", "", ""},
        {"dashed command word", {"--getnodes"}, -1, "gui", "", "", "", "Error: cannot parse the option: --getnodes.\n<hint>"},
        {"unknown command option", {"getnodes", "--bogus"}, -1, "console", "", "getnodes", "",
         "Error: cannot parse --bogus for command getnodes.\n"
         "Use 'tarvo getnodes --help' for more details on syntax of getnodes command.\n"},
        {"command without its options", {"activate"}, -1, "console", "", "activate", "",
         "Error: Please input more options for command \"activate\".\n<hint>"},
    };
    for (const CPreScanRow &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList args = row.args;
        // The row is const and the folder path is known only at run time, so the path is filled
        // into a copy.
        args.replaceInStrings(QStringLiteral("@"), m_emptyFolder.path());
        CArgv argv(args);
        // A new manager for every row keeps the flags of one parse out of the next.
        CManager manager;
        ::testing::internal::CaptureStdout();
        const int result = manager.parseCommandLine(argv.argc(), argv.argv());
        // The capture has to end before the checks, since the test library reports failures on
        // standard output too and they would otherwise be swallowed into the text.
        const QString printed = QString::fromStdString(::testing::internal::GetCapturedStdout());

        EXPECT_EQ(result, row.result);
        EXPECT_EQ(manager.mode(), QLatin1String(row.mode));
        EXPECT_EQ(manager.legacyMode(), QLatin1String(row.legacyText));
        EXPECT_EQ(manager.commandName(), QLatin1String(row.command));
        EXPECT_EQ(flagsOf(manager), QString::fromLatin1(row.flags).replace(QLatin1Char('@'), m_emptyFolder.path()));
        // A null text is for a message whose wording is not pinned down; such output need only end
        // with the hint.
        if (!row.printed) {
            EXPECT_TRUE(printed.endsWith(hint)) << printed.toStdString();
        } else {
            EXPECT_EQ(printed, QString::fromUtf8(row.printed).replace(QLatin1String("<hint>"), hint));
        }
    }
}

}  // namespace
