// The case reader's row form and the request checks: a fault here would let every case
// that relies on them pass without checking anything.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "casefile.h"
#include "requestlog.h"
#include "startwait.h"

namespace {

// A [rows] section feeds the one section after it: that section becomes a step per row, with
// ${column} replaced by the row's cell. Two rows before [run] plus the single [sleep] make three
// steps.
TEST(CaseRows, EachRowRepeatsTheNextSection)
{
    const std::string text = "title = t\n"
                             "[rows]\n"
                             "columns = typed | word\n"
                             "row = AbC | abc\n"
                             "row = \\sx\\n | a \\| b\n"
                             "[run]\n"
                             "arg = ${typed}\n"
                             "stdout_contains = tarvo ${word} ${BIN}\n"
                             "[sleep]\n"
                             "ms = 1\n";
    CaseFile file;
    std::string error;
    ASSERT_TRUE(parseCaseFile(text, file, error)) << error;
    ASSERT_EQ(file.steps.size(), 3u);
    EXPECT_EQ(file.steps[0].kind, "run");
    EXPECT_EQ(file.steps[0].line, 4);
    EXPECT_EQ(file.steps[0].value("arg"), "AbC");
    // Markers that are no column stay for the holder.
    EXPECT_EQ(file.steps[0].value("stdout_contains"), "tarvo abc ${BIN}");
    EXPECT_EQ(file.steps[1].line, 5);
    EXPECT_EQ(file.steps[1].value("arg"), " x\n");
    // The escaped bar stays in the cell as a plain bar. Taken as a separator it would make three
    // cells for two columns, and the row would be refused.
    EXPECT_EQ(file.steps[1].value("stdout_contains"), "tarvo a | b ${BIN}");
    EXPECT_EQ(file.steps[2].kind, "sleep");
}

// Each text breaks one rule of the row form: as many cells as columns, a columns key, at least one
// row, a following section that is not itself [rows], and no other key. Rows dropped quietly would
// leave their checks unrun.
TEST(CaseRows, MalformedRowsAreRefused)
{
    const struct {
        const char *name;
        const char *text;
        const char *error;
    } rows[] = {
        {"cell count", "[rows]\ncolumns = a | b\nrow = 1\n[run]\narg = ${a}\n", "line 3: 1 cells for 2 columns"},
        {"no columns", "[rows]\nrow = 1\n[run]\n", "needs columns"},
        {"no row", "[rows]\ncolumns = a\n[run]\n", "has no row"},
        {"nothing after", "[run]\n[rows]\ncolumns = a\nrow = 1\n", "no section follows"},
        {"rows after rows", "[rows]\ncolumns = a\nrow = 1\n[rows]\ncolumns = b\nrow = 2\n[run]\n", "no section follows"},
        {"other key", "[rows]\ncolumns = a\nrow = 1\narg = x\n[run]\n", "line 4: rows know only"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CaseFile file;
        std::string error;
        EXPECT_FALSE(parseCaseFile(row.text, file, error));
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
}

// Two texts are the same if their trees hold the same elements, attributes and values, whatever
// the order among siblings. Counts still matter, so two i members do not equal one. Blanks between
// elements are ignored, but blanks inside a leaf's text count.
TEST(RequestXml, TreesCompareWithoutOrder)
{
    const struct {
        const char *name;
        const char *expected;
        const char *actual;
        bool same;
    } rows[] = {
        {"members in another order", "<japi><a>1</a><b>2</b></japi>", "<japi><b>2</b><a>1</a></japi>", true},
        {"nested order", "<japi><n><x/><y>v</y></n><m/></japi>", "<japi><m/><n><y>v</y><x/></n></japi>", true},
        {"repeated members", "<l><i>1</i><i>2</i></l>", "<l><i>2</i><i>1</i></l>", true},
        {"attributes in another order", "<r a=\"1\" b=\"2\"/>", "<r b=\"2\" a=\"1\"></r>", true},
        {"declaration and blanks", "<japi>\n  <a>1</a>\n</japi>", "<?xml version=\"1.0\"?><japi><a>1</a></japi>", true},
        {"escaped and plain", "<a>&lt;x&gt;</a>", "<a><![CDATA[<x>]]></a>", true},
        {"value differs", "<japi><a>1</a></japi>", "<japi><a>2</a></japi>", false},
        {"member missing", "<japi><a>1</a><b/></japi>", "<japi><a>1</a></japi>", false},
        {"member added", "<japi><a>1</a></japi>", "<japi><a>1</a><b/></japi>", false},
        {"repeat count", "<l><i/><i/></l>", "<l><i/></l>", false},
        {"value moved between members", "<j><a>1</a><b/></j>", "<j><a/><b>1</b></j>", false},
        {"leaf blanks count", "<a>x</a>", "<a> x</a>", false},
        {"attribute value", "<r a=\"1\"/>", "<r a=\"2\"/>", false},
        {"root name", "<japi/>", "<other/>", false},
        {"not xml", "<japi/>", "engine said no", false},
        {"cut short", "<japi><a>1</a></japi>", "<japi><a>1</a>", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_EQ(requestlog::sameXmlTree(row.expected, row.actual, error), row.same) << error;
    }
    // A faulty expected text gives false just like a plain difference, so the message is what
    // tells a mistake in the case from a wrong request.
    std::string error;
    EXPECT_FALSE(requestlog::sameXmlTree("<japi>", "<japi/>", error));
    EXPECT_NE(error.find("expected text is no XML"), std::string::npos);
}

TEST(RequestXml, RecordedRequestsByRouteBodyAndPayload)
{
    const std::string record =
        "{\"method\":\"POST\",\"path\":\"/Session/create\",\"body\":\"<japi><username>u</username></japi>\"}\n"
        "{\"method\":\"POST\",\"path\":\"/session/S1/Complex/index\",\"body\":\"<japi><request_type>file</request_type>"
        "<key>k</key></japi>\",\"payload\":\"<japi><nodes><node>a</node></nodes></japi>\"}\n"
        "{\"method\":\"GET\",\"path\":\"/session/S1/getstatus\",\"body\":\"\",\"payload_error\":\"x\"}\n";
    using requestlog::Part;
    const struct {
        const char *name;
        const char *pattern;
        // Part::None checks the route alone, so xml is empty there. Body and Payload compare the
        // named field as an XML tree, with member order free.
        Part part;
        const char *xml;
        bool found;
    } rows[] = {
        {"route", "POST /session/create", Part::None, "", true},
        {"one segment", "POST /session/*/complex/index", Part::None, "", true},
        {"method differs", "GET /Session/create", Part::None, "", false},
        {"segment is no path", "POST /session/*/index", Part::None, "", false},
        {"body", "post /Session/create", Part::Body, "<japi><username>u</username></japi>", true},
        {"body differs", "POST /Session/create", Part::Body, "<japi><username>v</username></japi>", false},
        {"stub body", "POST /session/S1/Complex/index", Part::Body, "<japi><key>k</key><request_type>file</request_type></japi>", true},
        {"payload", "POST /session/S1/Complex/index", Part::Payload, "<japi><nodes><node>a</node></nodes></japi>", true},
        {"payload differs", "POST /session/S1/Complex/index", Part::Payload, "<japi><nodes/></japi>", false},
        {"no payload", "POST /Session/create", Part::Payload, "<japi><username>u</username></japi>", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_EQ(requestlog::findRequest(record, row.pattern, row.part, row.xml, error), row.found) << error;
    }
    std::string error;
    // This request has a payload_error in place of a payload. The check must fail and pass that
    // text on, or the reader would not learn why nothing could be compared.
    EXPECT_FALSE(requestlog::findRequest(record, "GET /session/S1/getstatus", Part::Payload, "<japi/>", error));
    EXPECT_NE(error.find("payload_error: x"), std::string::npos) << error;
    EXPECT_FALSE(requestlog::findRequest("", "POST /x", Part::None, "", error));
    EXPECT_NE(error.find("recorded: nothing"), std::string::npos) << error;
}

// The patterns must match neighbouring requests in the given order, anywhere in the record. add
// followed by deploy fails because getstatus, the third request, lies between them.
TEST(RequestXml, RecordedRequestsInARow)
{
    const std::string record = "{\"method\":\"POST\",\"path\":\"/Session/create\"}\n"
                               "{\"method\":\"POST\",\"path\":\"/Session/S/complex/add\"}\n"
                               "{\"method\":\"GET\",\"path\":\"/Session/S/complex/task1/getstatus\"}\n"
                               "{\"method\":\"POST\",\"path\":\"/Session/S/complex/deploy\"}\n";
    const struct {
        const char *name;
        // One pattern per line, with blank lines and leading blanks skipped. With no pattern left
        // the check fails, so an empty list cannot pass by checking nothing.
        const char *lines;
        bool found;
    } rows[] = {
        {"whole record", "POST /Session/create\nPOST /session/*/complex/add\nGET /Session/*/complex/*/getstatus\n"
                         "POST /Session/S/complex/deploy\n", true},
        {"a run inside, blank lines aside", "\n  POST /Session/S/complex/add\n\nGET /Session/S/complex/task1/getstatus\n", true},
        {"one line", "POST /Session/S/complex/deploy", true},
        {"order swapped", "GET /Session/S/complex/task1/getstatus\nPOST /Session/S/complex/add\n", false},
        {"a request between", "POST /Session/S/complex/add\nPOST /Session/S/complex/deploy\n", false},
        {"longer than the record", "POST /Session/S/complex/deploy\nPOST /Session/S/complex/deploy\n", false},
        {"no pattern", "\n\n", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_EQ(requestlog::findSequence(record, row.lines, error), row.found) << error;
    }
    std::string error;
    EXPECT_FALSE(requestlog::findSequence(record, "POST /x", error));
    EXPECT_NE(error.find("recorded:\n  POST /Session/create\n  POST /Session/S/complex/add"), std::string::npos) << error;
}

// A program started the way the holder starts one, its exec held back a while so that a wait
// that does not wait is seen.
class CLateProgram
{
public:
    // argv is taken by value because execv wants writable strings, and args points into this copy.
    // The child waits in poll without descriptors; for delayMs it still shows the test's own
    // command line, the state that awaitReady has to see through. A failed exec ends it with 127.
    CLateProgram(std::vector<std::string> argv, int delayMs)
    {
        std::vector<char *> args;
        for (auto &word : argv)
            args.push_back(&word[0]);
        args.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::poll(nullptr, 0, delayMs);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
    }
    ~CLateProgram()
    {
        // Not positive means that fork failed or ended() has already reaped the child. kill with
        // -1 would signal every process this user may reach.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    pid_t pid() const { return m_pid; }
    // Reaps the child if it has ended and then forgets its pid, so later calls still answer true
    // and the destructor cannot hit another process that got the same pid. WNOHANG keeps the call
    // from blocking.
    bool ended()
    {
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid < 0;
    }
    startwait::Outcome await(const std::vector<std::string> &files, int limitMs)
    {
        // The child is a fork of this process, so until its exec it shows this same command line;
        // a different one is the sign that the new program is in place.
        return startwait::awaitReady(m_pid, startwait::commandLineOf(::getpid()), files,
                                     std::chrono::milliseconds(limitMs), [this] { return ended(); });
    }

private:
    pid_t m_pid = -1;
};

std::string programOf(pid_t pid)
{
    char buffer[4096];
    const ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buffer, sizeof buffer);
    const std::string path = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    // With no slash find_last_of gives npos, and npos + 1 is 0, so the whole string is returned,
    // even an empty one.
    return path.substr(path.find_last_of('/') + 1);
}

// The exec comes 300 ms late, so a wait that returned at once would find the test binary behind
// the pid and not sleep.
TEST(StartWait, ReturnsOnceTheProgramRunsItsOwnImage)
{
    CLateProgram sleeper({"/bin/sleep", "30"}, 300);
    ASSERT_GT(sleeper.pid(), 0);
    EXPECT_EQ(sleeper.await({}, 20000), startwait::Outcome::Ready);
    EXPECT_EQ(programOf(sleeper.pid()), "sleep");
    // The zeros belong to the expected text: 10 characters, a zero, 2 digits and a zero make 14.
    // Without the length the string would end at the first zero. The literal is split because \030
    // would be read as one octal escape.
    EXPECT_EQ(startwait::commandLineOf(sleeper.pid()), std::string("/bin/sleep\0" "30\0", 14));
}

TEST(StartWait, WaitsForTheFilesTheProgramMakes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string ready = dir.filePath(QStringLiteral("ready")).toStdString();
    // The word after the script becomes $0, here the path of the file. exec keeps the pid, so the
    // awaited process lives on after making the file and the destructor can kill it.
    CLateProgram shell({"/bin/sh", "-c", "sleep 0.3; : > \"$0\"; exec sleep 30", ready}, 0);
    EXPECT_EQ(shell.await({ready}, 20000), startwait::Outcome::Ready);
    struct stat st{};
    EXPECT_EQ(::lstat(ready.c_str(), &st), 0);
}

TEST(StartWait, AnEndedProgramOrAMissingFileEndsTheWait)
{
    // Its exec fails, so it ends still showing this process's command line.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CLateProgram quitter({dir.filePath(QStringLiteral("missing")).toStdString()}, 0);
    EXPECT_EQ(quitter.await({}, 20000), startwait::Outcome::Ended);

    CLateProgram sleeper({"/bin/sleep", "30"}, 0);
    const auto start = std::chrono::steady_clock::now();
    // The program runs but its file never comes, so the wait has to use up its full 300 ms.
    EXPECT_EQ(sleeper.await({dir.filePath(QStringLiteral("never")).toStdString()}, 300),
              startwait::Outcome::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

} // namespace
