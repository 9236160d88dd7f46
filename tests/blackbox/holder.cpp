// Black-box case holder. "tarvo_bb_holder run <case> <appdir>" starts the case in fresh
// namespaces; there the same program, as PID 1, sets up the case's world, runs its steps
// as children, reaps orphans (an engine outlives the client run that started it) and
// checks what the steps expect. Exit 0 passed, 1 failed, 2 harness error, 77 skipped.
//
// The case and the application directory travel in the environment, never on a command
// line: the client's process checks match any process line that mentions a name.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <map>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "casefile.h"
#include "enginefolder.h"
#include "requestlog.h"
#include "sandbox.h"
#include "startwait.h"

namespace {

const int k_passed = 0;
const int k_failed = 1;
const int k_harnessError = 2;
const int k_skipped = 77;

const char *const k_caseRoot = "/tmp/bb";
// Kept as text because it is the default of the wait_timeout key and goes through the same
// std::stoi in awaitReady.
const char *const k_startLimitSeconds = "30"; // what a background program may take to be ready

std::map<pid_t, int> g_reaped; // exit statuses of children reaped so far

// Collects every child that has ended, the holder's own as well as orphans handed to it as PID 1,
// without blocking. The kernel gives out each status once, so code that needs one must look in
// g_reaped and not wait for the pid itself.
void reapAll()
{
    int status = 0;
    pid_t pid;
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0)
        g_reaped[pid] = status;
}

// Reads the file as bytes. On a failed open out keeps what it held, which checkRequests relies on:
// a record that does not exist yet counts as an empty one.
bool readFile(const std::string &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Creates or truncates the file and gives it exactly mode. open alone would not do that: the umask
// narrows the mode of a new file, and an existing file keeps its old one, hence the fchmod.
// Success means that the single write took all of content.
bool writeFile(const std::string &path, const std::string &content, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::fchmod(fd, mode);
    ::close(fd);
    return ok;
}

std::string quoted(const std::string &s)
{
    std::string out = "\"";
    // Bytes from 128 up, as in UTF-8, pass unchanged; the cast to unsigned below keeps them from
    // counting as negative and so as control characters.
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (static_cast<unsigned char>(c) < 32)
            out += "\\x" + std::to_string(static_cast<int>(c));
        else
            out += c;
    }
    return out + "\"";
}

struct Environment
{
    std::vector<std::string> entries;

    // Drops an earlier entry of the same name first, so the last value wins and the child never
    // sees the name twice.
    void set(const std::string &assignment)
    {
        const std::string name = assignment.substr(0, assignment.find('='));
        unset(name);
        entries.push_back(assignment);
    }
    void unset(const std::string &name)
    {
        for (auto it = entries.begin(); it != entries.end();) {
            // The = is part of the comparison, so unsetting HOME leaves HOMEDIR=/x alone. erase
            // hands back the next entry, so the loop must not step on after a removal.
            if (it->compare(0, name.size() + 1, name + "=") == 0)
                it = entries.erase(it);
            else
                ++it;
        }
    }
};

// What every child starts with: a plain administrator's shell environment.
Environment baseEnvironment()
{
    Environment env;
    env.set("PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin");
    env.set("HOME=/root");
    env.set("USER=root");
    env.set("LANG=C.UTF-8");
    // Sanitizer settings are taken over from the holder's own environment, so that a sanitizer
    // build obeys them inside the case too.
    for (const char *keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char *v = std::getenv(keep))
            env.set(std::string(keep) + "=" + v);
    }
    return env;
}

// The pointers lead into strings, which must neither change nor go away while the result is in
// use. The closing null pointer marks the end for execv and execve.
std::vector<char *> cStrings(std::vector<std::string> &strings)
{
    std::vector<char *> out;
    for (auto &s : strings)
        out.push_back(&s[0]);
    out.push_back(nullptr);
    return out;
}

struct Child
{
    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
};

enum class Input { Null, Closed, Text };

// Starts program with argv (argv[0] included) by exec, no shell.
Child spawn(const std::string &program, std::vector<std::string> argv, Environment env,
            const std::string &cwd, Input input, const std::string &inputText, bool capture,
            const std::string &logPath)
{
    // With O_CLOEXEC the originals close at the exec, while the dup2 copies on 0, 1 and 2 lose the
    // flag and survive. A write end of inPipe left open in the child would keep its own stdin from
    // ever ending.
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    if (input == Input::Text && ::pipe2(inPipe, O_CLOEXEC) != 0)
        return {};
    if (capture && (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0))
        return {};
    std::vector<char *> args = cStrings(argv);
    std::vector<char *> envp = cStrings(env.entries);

    const pid_t pid = ::fork();
    // The child leads a process group of its own, so that collect can kill it together with the
    // descendants that stay in the group.
    if (pid == 0) {
        ::setpgid(0, 0);
        if (input == Input::Text) {
            ::dup2(inPipe[0], 0);
        } else if (input == Input::Closed) {
            ::close(0);
        } else {
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
            ::close(null);
        }
        if (capture) {
            ::dup2(outPipe[1], 1);
            ::dup2(errPipe[1], 2);
        } else {
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::close(log);
        }
        // Exit 126 tells an unusable working directory from 127, a program that could not be
        // executed. SIGPIPE goes back to its default because an ignored signal would stay ignored
        // across the exec.
        if (::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(program.c_str(), args.data(), envp.data());
        ::_exit(127);
    }
    // A failed fork leaves -1 in child.pid, as a failed pipe does through the early returns, so
    // callers test for a negative pid. A failed exec shows later, as exit status 127.
    Child child;
    child.pid = pid;
    if (input == Input::Text) {
        ::close(inPipe[0]);
        // Small inputs only: a pipe holds 64 KiB.
        ssize_t unused = ::write(inPipe[1], inputText.data(), inputText.size());
        (void)unused;
        ::close(inPipe[1]);
    }
    // The parent gives up its write ends; while it held them, read could never report the end of
    // the output.
    if (capture) {
        ::close(outPipe[1]);
        ::close(errPipe[1]);
        child.outFd = outPipe[0];
        child.errFd = errPipe[0];
    }
    return child;
}

// status means something once finished is true. After a time-out, out and err hold what had
// arrived until then.
struct RunResult
{
    bool finished = false;
    int status = 0; // wait status
    std::string out;
    std::string err;
};

// Reads the child's output until it has ended (its pipes may stay open in a descendant
// such as the engine, so the end of the child, not of the pipes, ends the run).
RunResult collect(const Child &child, int timeoutSeconds)
{
    RunResult result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool outOpen = true, errOpen = true;
    // One round of reading: waits up to waitMs, takes at most one buffer from each pipe and tells
    // whether any bytes came. A read of 0 or an error marks that pipe as done.
    auto drain = [&](int waitMs) {
        pollfd fds[2] = {{child.outFd, POLLIN, 0}, {child.errFd, POLLIN, 0}};
        // poll skips a negative descriptor, so a finished pipe no longer wakes it. With both
        // finished it still sleeps for waitMs, which keeps the loop below from spinning.
        if (!outOpen)
            fds[0].fd = -1;
        if (!errOpen)
            fds[1].fd = -1;
        if (::poll(fds, 2, waitMs) <= 0)
            return false;
        bool any = false;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            // A hang-up has to be read too: bytes may still be in the pipe, and the 0 from read is
            // what marks it as done.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
                any = true;
            } else {
                (i == 0 ? outOpen : errOpen) = false;
            }
        }
        return any;
    };
    // The pipes are read in every round and not just at the end, because a child that has filled a
    // pipe cannot finish until someone empties it.
    for (;;) {
        drain(50);
        reapAll();
        const auto it = g_reaped.find(child.pid);
        if (it != g_reaped.end()) {
            result.finished = true;
            result.status = it->second;
            // The kernel may hand out the same pid again, so the entry must not stay and be taken
            // for the end of a later child.
            g_reaped.erase(it);
            // The child's last output may still be in the pipes. The loop goes on while bytes come
            // and stops after 100 ms of silence, so a quiet engine that keeps the pipes open does
            // not hold up the case.
            while ((outOpen || errOpen) && drain(100)) {
            }
            break;
        }
        // The negative pid kills the whole group, the second call the child itself. finished stays
        // false, and a later reapAll picks up the status.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-child.pid, SIGKILL);
            ::kill(child.pid, SIGKILL);
            break;
        }
    }
    ::close(child.outFd);
    ::close(child.errFd);
    return result;
}

// Runs the steps of one case in order and stops at the first that fails. Handlers return false
// through fail, and run turns that into the exit code. m_step has to point to the current step
// before a handler runs, because fail and logPath take the line from it.
class CaseRunner
{
public:
    CaseRunner(CaseFile file, std::map<std::string, std::string> vars)
        : m_file(std::move(file)), m_vars(std::move(vars))
    {
    }

    int run()
    {
        for (const CaseStep &step : m_file.steps) {
            m_step = &step;
            // std::invalid_argument and std::out_of_range both derive from logic_error, so a
            // number too large for its type ends up here like a word. This is a mistake in the
            // case and not in the tested program, hence the other exit code.
            try {
                if (!runStep(step))
                    return k_failed;
            } catch (const std::logic_error &) {
                // What std::stoi and std::stoul throw for a number key that holds no number.
                fail("a number key (status, timeout, ms, wait_ms, wait_timeout, mode) holds no number");
                return k_harnessError;
            }
        }
        return m_harnessError ? k_harnessError : k_passed;
    }

private:
    std::string ex(const std::string &s) const { return expandVars(s, m_vars); }

    bool fail(const std::string &message)
    {
        std::cout << "FAIL [" << m_step->kind << "] at line " << m_step->line << ": " << message
                  << "\n";
        return false;
    }

    // Finds the handler by section name and refuses unknown sections and keys before the handler
    // starts, so a mistyped key fails the step without side effects.
    bool runStep(const CaseStep &step)
    {
        using Handler = bool (CaseRunner::*)(const CaseStep &);
        struct Section
        {
            Handler handler;
            std::vector<std::string> keys;
        };
        // A run step accepts these besides its own keys, since stepRun ends in stepCheck. A new
        // check belongs both here and in stepCheck or checkRequests: missing here it is refused,
        // missing there it is accepted but never looked at.
        static const std::vector<std::string> checkKeys = {
            "file_exists", "file_absent", "file_contains", "file_lacks",
            "request", "request_xml", "payload_xml", "request_sequence"};
        auto withChecks = [](std::vector<std::string> keys) {
            keys.insert(keys.end(), checkKeys.begin(), checkKeys.end());
            return keys;
        };
        // A key a section does not know is an error, so that a misspelt check never
        // passes unseen.
        static const std::map<std::string, Section> sections = {
            {"run", {&CaseRunner::stepRun, withChecks({"program", "arg", "env", "unset", "stdin",
                                                        "stdin_mode", "cwd", "timeout", "status",
                                                        "stdout", "stderr", "stdout_contains",
                                                        "stdout_lacks", "stderr_contains",
                                                        "stdout_ends_with_file"})}},
            {"check", {&CaseRunner::stepCheck, checkKeys}},
            {"engine", {&CaseRunner::stepEngine, {"scenario", "folder", "reply"}}},
            {"fake", {&CaseRunner::stepFake, {"name", "arg"}}},
            {"background", {&CaseRunner::stepBackground, {"program", "arg", "env", "cwd", "wait_file",
                                                          "wait_timeout", "wait_ms"}}},
            {"file", {&CaseRunner::stepFile, {"path", "content", "mode"}}},
            {"dir", {&CaseRunner::stepDir, {"path", "mode"}}},
            {"link", {&CaseRunner::stepLink, {"path", "target"}}},
            {"hosts", {&CaseRunner::stepHosts, {"content"}}},
            {"sleep", {&CaseRunner::stepSleep, {"ms"}}},
        };
        const auto it = sections.find(step.kind);
        if (it == sections.end())
            return fail("unknown section");
        for (const auto &entry : step.entries) {
            const auto &keys = it->second.keys;
            if (std::find(keys.begin(), keys.end(), entry.first) == keys.end())
                return fail("unknown key " + entry.first);
        }
        return (this->*(it->second.handler))(step);
    }

    // The stand-in engine's scenario for every later run and background step.
    bool stepEngine(const CaseStep &step)
    {
        enginefolder::Request request;
        request.scenario = ex(step.value("scenario"));
        request.source = ex(step.value("folder"));
        for (const auto &r : step.values("reply"))
            request.replies.push_back(ex(r));
        const std::string folder = std::string(k_caseRoot) + "/engine";
        std::string error;
        if (!enginefolder::make(folder, request, error))
            return fail(error);
        // Replaced as a whole, so a later engine step takes over from an earlier one.
        // TARVO_STANDIN_RECORD names the same file that checkRequests reads.
        m_engineEnvironment = {"TARVO_STANDIN_SCENARIO=" + folder,
                               "TARVO_STANDIN_RECORD=" + m_vars.at("REQUESTS")};
        return true;
    }

    // Later settings win, since set replaces by name: first the base, then the engine's variables,
    // then the step's env keys, which can thus override both.
    Environment stepEnvironment(const CaseStep &step) const
    {
        Environment env = baseEnvironment();
        for (const auto &e : m_engineEnvironment)
            env.set(e);
        for (const auto &e : step.values("env"))
            env.set(ex(e));
        return env;
    }

    bool stepFile(const CaseStep &step)
    {
        // The mode is read as octal: 0644 gives 420, that is rw-r--r--.
        const mode_t mode = static_cast<mode_t>(std::stoul(step.value("mode", "0644"), nullptr, 8));
        if (!writeFile(ex(step.value("path")), ex(step.value("content")), mode))
            return fail("cannot write " + ex(step.value("path")));
        return true;
    }

    bool stepDir(const CaseStep &step)
    {
        const std::string path = ex(step.value("path"));
        const mode_t mode = static_cast<mode_t>(std::stoul(step.value("mode", "0755"), nullptr, 8));
        // A path that exists already is accepted and gets the mode as well. A new directory needs
        // the chmod too, since mkdir applies the umask.
        if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
            return fail("cannot make " + path);
        ::chmod(path.c_str(), mode);
        return true;
    }

    bool stepLink(const CaseStep &step)
    {
        if (::symlink(ex(step.value("target")).c_str(), ex(step.value("path")).c_str()) != 0)
            return fail("cannot link " + ex(step.value("path")));
        return true;
    }

    bool stepHosts(const CaseStep &step)
    {
        const std::string path = std::string(k_caseRoot) + "/hosts";
        std::string error;
        if (!writeFile(path, ex(step.value("content")), 0644) || !sandbox::bindHosts(path, error))
            return fail("hosts: " + error);
        return true;
    }

    bool stepSleep(const CaseStep &step)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(step.value("ms", "0"))));
        reapAll();
        return true;
    }

    // A process that only shows a name in the process list; the holder itself idles.
    bool stepFake(const CaseStep &step)
    {
        // argv[0] is free text, so the process list shows the given name although the program is
        // the holder. TARVO_BB_ROLE=idle makes main pause before it looks at the arguments.
        std::vector<std::string> argv = {ex(step.value("name"))};
        for (const auto &a : step.values("arg"))
            argv.push_back(ex(a));
        Environment env = baseEnvironment();
        env.set("TARVO_BB_ROLE=idle");
        const Child c = spawn(m_vars.at("SELF"), argv, env, "/", Input::Null, {}, false,
                              logPath("fake"));
        if (c.pid < 0)
            return fail("cannot start");
        // Until its exec the child still shows the holder's command line, so a client started
        // without this wait might not find the name.
        return awaitReady(c, argv[0], {}, k_startLimitSeconds, logPath("fake"));
    }

    // Until the program runs with its own command line and has made the files it was asked
    // for; a program that ends or is not ready in time fails the case.
    bool awaitReady(const Child &c, const std::string &program, const std::vector<std::string> &files,
                    const std::string &limitSeconds, const std::string &log)
    {
        const int seconds = std::stoi(limitSeconds);
        const startwait::Outcome outcome = startwait::awaitReady(
            c.pid, m_ownCommandLine, files, std::chrono::seconds(seconds), [&c] {
                reapAll();
                return g_reaped.count(c.pid) != 0;
            });
        if (outcome == startwait::Outcome::Ended)
            return fail(program + " ended at once; see " + log);
        // The files are looked up once more to name those still missing. If none is, the command
        // line was what had not changed.
        if (outcome == startwait::Outcome::TimedOut) {
            std::string missing;
            struct stat st{};
            for (const auto &path : files) {
                if (::lstat(path.c_str(), &st) != 0)
                    missing += " " + path;
            }
            return fail(program + " not ready within " + std::to_string(seconds) + " s: "
                        + (missing.empty() ? "it shows no command line of its own"
                                           : "still missing" + missing)
                        + "; see " + log);
        }
        return true;
    }

    bool stepBackground(const CaseStep &step)
    {
        const std::string program = ex(step.value("program"));
        std::vector<std::string> argv = {program};
        for (const auto &a : step.values("arg"))
            argv.push_back(ex(a));
        const Child c = spawn(program, argv, stepEnvironment(step), ex(step.value("cwd", m_vars.at("BIN"))),
                              Input::Null, {}, false, logPath("background"));
        if (c.pid < 0)
            return fail("cannot start " + program);
        std::vector<std::string> files;
        for (const auto &f : step.values("wait_file"))
            files.push_back(ex(f));
        if (!awaitReady(c, program, files, step.value("wait_timeout", k_startLimitSeconds),
                        logPath("background")))
            return false;
        // A program may become ready and then quit. wait_ms leaves time for that, and the map then
        // shows whether it ended before the next step starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(step.value("wait_ms", "0"))));
        reapAll();
        if (g_reaped.count(c.pid))
            return fail(program + " ended at once; see " + logPath("background"));
        return true;
    }

    // Runs a program to its end and holds the result against the step's keys; the first mismatch
    // ends the step, with the output added to the message. Without a status key any normal exit is
    // accepted, but an end by signal or a time-out still fails. File and request checks come last,
    // when the program has ended.
    bool stepRun(const CaseStep &step)
    {
        const std::string program = ex(step.value("program", "${BIN}/tarvo_bin_x64"));
        std::vector<std::string> argv = {program};
        for (const auto &a : step.values("arg"))
            argv.push_back(ex(a));
        Environment env = stepEnvironment(step);
        // Comes after everything was set, so it can remove base and engine variables too. The name
        // is used as written, without ${} expansion.
        for (const auto &u : step.values("unset"))
            env.unset(u);
        Input input = Input::Null;
        if (step.has("stdin"))
            input = Input::Text;
        else if (step.value("stdin_mode") == "closed")
            input = Input::Closed;
        const Child c = spawn(program, argv, env, ex(step.value("cwd", "/tmp")), input,
                              ex(step.value("stdin")), true, {});
        if (c.pid < 0)
            return fail("cannot start " + program);
        const RunResult r = collect(c, std::stoi(step.value("timeout", "60")));
        m_lastOut = r.out;
        m_lastErr = r.err;
        if (!r.finished)
            return fail("no end within the time-out" + dump(r));
        if (!WIFEXITED(r.status))
            return fail("ended by signal " + std::to_string(WTERMSIG(r.status)) + dump(r));
        const int status = WEXITSTATUS(r.status);
        if (step.has("status") && status != std::stoi(step.value("status")))
            return fail("exit status " + std::to_string(status) + ", expected "
                        + step.value("status") + dump(r));
        // The key's presence is asked first, so that stdout with an empty text demands empty
        // output, while a step without the key demands nothing.
        if (step.has("stdout") && r.out != ex(step.value("stdout")))
            return fail("stdout differs: expected " + quoted(ex(step.value("stdout"))) + dump(r));
        if (step.has("stderr") && r.err != ex(step.value("stderr")))
            return fail("stderr differs: expected " + quoted(ex(step.value("stderr"))) + dump(r));
        for (const auto &t : step.values("stdout_contains")) {
            if (r.out.find(ex(t)) == std::string::npos)
                return fail("stdout lacks " + quoted(ex(t)) + dump(r));
        }
        for (const auto &t : step.values("stdout_lacks")) {
            if (r.out.find(ex(t)) != std::string::npos)
                return fail("stdout holds " + quoted(ex(t)) + dump(r));
        }
        for (const auto &t : step.values("stderr_contains")) {
            if (r.err.find(ex(t)) == std::string::npos)
                return fail("stderr lacks " + quoted(ex(t)) + dump(r));
        }
        for (const auto &p : step.values("stdout_ends_with_file")) {
            std::string tail;
            if (!readFile(ex(p), tail))
                return fail("cannot read " + ex(p));
            // The size test comes first because the subtraction is unsigned: 3 bytes of output and
            // a tail of 5 would wrap to a huge position, compare would throw out_of_range, and run
            // would report a bad number key.
            if (r.out.size() < tail.size() || r.out.compare(r.out.size() - tail.size(), tail.size(), tail) != 0)
                return fail("stdout does not end with " + ex(p) + ": " + quoted(tail) + dump(r));
        }
        return stepCheck(step);
    }

    // File expectations; also part of every run step.
    bool stepCheck(const CaseStep &step)
    {
        // lstat looks at a link itself, so a link that leads nowhere counts as existing in both
        // checks below.
        struct stat st{};
        for (const auto &p : step.values("file_exists")) {
            if (::lstat(ex(p).c_str(), &st) != 0)
                return fail("missing: " + ex(p));
        }
        for (const auto &p : step.values("file_absent")) {
            if (::lstat(ex(p).c_str(), &st) == 0)
                return fail("still there: " + ex(p));
        }
        for (const auto &key : {"file_contains", "file_lacks"}) {
            const bool wanted = std::string(key) == "file_contains";
            for (const auto &entry : step.values(key)) {
                // The entry is split before its markers are expanded, so a bar in a variable's
                // value does no harm. In '/a | b' bar is 2: the path is the 2 characters before it
                // and the text starts at 5.
                const auto bar = entry.find(" | ");
                if (bar == std::string::npos)
                    return fail(std::string(key) + " needs 'path | text'");
                const std::string path = ex(entry.substr(0, bar));
                const std::string text = ex(entry.substr(bar + 3));
                std::string content;
                // An unreadable file fails file_lacks as well; otherwise a misspelt path would
                // pass.
                if (!readFile(path, content))
                    return fail("cannot read " + path);
                if ((content.find(text) != std::string::npos) != wanted)
                    return fail(path + (wanted ? " lacks " : " holds ") + quoted(text)
                                + "\n--- " + path + " ---\n" + content);
            }
        }
        return checkRequests(step);
    }

    bool checkRequests(const CaseStep &step)
    {
        const struct
        {
            const char *key;
            requestlog::Part part;
        } checks[] = {{"request", requestlog::Part::None},
                      {"request_xml", requestlog::Part::Body},
                      {"payload_xml", requestlog::Part::Payload}};
        for (const auto &check : checks) {
            for (const auto &entry : step.values(check.key)) {
                // Here, unlike in file_contains, expansion comes before the split, so the
                // separator is looked for in the expanded text.
                std::string pattern = ex(entry), xml;
                if (check.part != requestlog::Part::None) {
                    const auto bar = pattern.find(" | ");
                    if (bar == std::string::npos)
                        return fail(std::string(check.key) + " needs 'METHOD /path | xml'");
                    xml = pattern.substr(bar + 3);
                    pattern.resize(bar);
                }
                // The result of readFile is left aside: with no record file, record stays empty
                // and findRequest fails with a message that nothing was recorded.
                std::string record, error;
                readFile(m_vars.at("REQUESTS"), record);
                if (!requestlog::findRequest(record, pattern, check.part, xml, error))
                    return fail(std::string(check.key) + ": " + error);
            }
        }
        for (const auto &entry : step.values("request_sequence")) {
            std::string record, error;
            readFile(m_vars.at("REQUESTS"), record);
            if (!requestlog::findSequence(record, ex(entry), error))
                return fail("request_sequence: " + error);
        }
        return true;
    }

    std::string dump(const RunResult &r) const
    {
        return "\n--- stdout ---\n" + r.out + "\n--- stderr ---\n" + r.err;
    }

    // The line number keeps the logs of several steps apart, as in /tmp/bb/fake-line12.log. Steps
    // made from rows carry their row's line and so get separate logs too.
    std::string logPath(const std::string &what) const
    {
        return std::string(k_caseRoot) + "/" + what + "-line" + std::to_string(m_step->line)
               + ".log";
    }

    CaseFile m_file;
    // The handlers fetch REQUESTS, SELF and BIN with at(), which throws on a missing name, so
    // these three must be in the map.
    std::map<std::string, std::string> m_vars;
    const CaseStep *m_step = nullptr;
    std::string m_lastOut;
    std::string m_lastErr;
    std::vector<std::string> m_engineEnvironment;
    // What a child shows in /proc until its exec has set its own program up.
    const std::string m_ownCommandLine = startwait::commandLineOf(::getpid());
    bool m_harnessError = false;
};

std::string selfPath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

const char *const k_unshare = "/usr/bin/unshare";
// --fork is what makes the holder PID 1, as a new PID namespace takes in children but not the
// caller. --mount-proc gives a /proc to match, which the /proc/1 paths in hold need, and private
// propagation keeps the case's mounts from reaching the outside.
const char *const k_unshareArgs[] = {"unshare", "--mount", "--net", "--pid", "--ipc", "--fork",
                                     "--mount-proc", "--propagation", "private"};

// Outside: start the case in fresh namespaces, or report it skipped.
int runOutside(const std::string &casePath, const std::string &appDir)
{
    // A trial with /bin/true under the same options shows whether the namespaces can be had.
    // Without it a refusal would look like a failed case, since the exec below leaves no one here
    // to judge unshare's exit status.
    std::vector<std::string> probe(std::begin(k_unshareArgs), std::end(k_unshareArgs));
    probe.push_back("/bin/true");
    std::vector<char *> probeArgs = cStrings(probe);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execv(k_unshare, probeArgs.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cout << "SKIPPED: unshare cannot make the case namespaces here\n";
        return k_skipped;
    }
    ::setenv("TARVO_BB_ROLE", "hold", 1);
    ::setenv("TARVO_BB_CASE", casePath.c_str(), 1);
    ::setenv("TARVO_BB_APPDIR", appDir.c_str(), 1);
    // No run word and no paths follow: the role variable takes main to hold, which gets the paths
    // from the environment. The exec replaces this process, and unshare passes on its child's exit
    // status, so the case's result reaches the caller.
    std::vector<std::string> argv(std::begin(k_unshareArgs), std::end(k_unshareArgs));
    argv.push_back(selfPath());
    std::vector<char *> args = cStrings(argv);
    ::execv(k_unshare, args.data());
    std::cout << "cannot run unshare: " << std::strerror(errno) << "\n";
    return k_harnessError;
}

// Inside, as PID 1.
int hold()
{
    // Copied into strings at once, since the pointers from getenv may not outlast the unsetenv
    // calls.
    const std::string casePath = std::getenv("TARVO_BB_CASE");
    const std::string appDir = std::getenv("TARVO_BB_APPDIR");
    ::unsetenv("TARVO_BB_CASE");
    ::unsetenv("TARVO_BB_APPDIR");
    ::unsetenv("TARVO_BB_ROLE");

    std::string text, error;
    if (!readFile(casePath, text)) {
        std::cout << "cannot read " << casePath << "\n";
        return k_harnessError;
    }
    CaseFile file;
    if (!parseCaseFile(text, file, error)) {
        std::cout << casePath << ": " << error << "\n";
        return k_harnessError;
    }
    // Opened before the tmpfs mounts, which may hide them.
    const int appFd = ::open(appDir.c_str(), O_PATH | O_DIRECTORY);
    const std::string caseDir = casePath.substr(0, casePath.find_last_of('/'));
    const int caseFd = ::open(caseDir.c_str(), O_PATH | O_DIRECTORY);
    const int dataFd = ::open(TARVO_BB_DATA_DIR, O_PATH | O_DIRECTORY);
    if (appFd < 0 || caseFd < 0 || dataFd < 0) {
        std::cout << "cannot open " << appDir << ", " << caseDir << " or " << TARVO_BB_DATA_DIR << "\n";
        return k_harnessError;
    }
    // From here on outside paths may lead elsewhere, so the application is copied through appFd,
    // and the case and data directories are reached through their descriptors.
    if (!sandbox::setUpWorld(error)) {
        std::cout << error << "\n";
        return k_harnessError;
    }
    const std::string root = k_caseRoot;
    const std::string app = root + "/tarvo";
    ::mkdir(root.c_str(), 0755);
    ::mkdir(app.c_str(), 0755);
    if (!sandbox::copyTree(appFd, app, error)) {
        std::cout << error << "\n";
        return k_harnessError;
    }
    // The /proc/1/fd paths work because the holder is PID 1 and keeps caseFd and dataFd open until
    // it exits; closing either would break CASE or DATA. With caseFd 4, CASE is /proc/1/fd/4.
    const std::map<std::string, std::string> vars = {
        {"APP", app},
        {"BIN", app + "/x64"},
        {"ROOT", root},
        {"CASE", "/proc/1/fd/" + std::to_string(caseFd)},
        {"DATA", "/proc/1/fd/" + std::to_string(dataFd)},
        {"REQUESTS", root + "/requests.jsonl"},
        // The build tree may lie under the /tmp this case has hidden; the holder stays
        // reachable as PID 1's executable.
        {"SELF", "/proc/1/exe"},
    };
    std::cout << "case: " << (file.title.empty() ? casePath : file.title) << "\n";
    CaseRunner runner(std::move(file), vars);
    const int result = runner.run();
    std::cout << (result == k_passed ? "PASSED\n" : "FAILED\n");
    std::cout.flush();
    // When PID 1 exits, the kernel kills whatever is left in its namespace, so engines and
    // background programs need no clean-up here.
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    // The role is looked at before the arguments, since an idle process carries whatever words the
    // case gave it.
    const char *role = std::getenv("TARVO_BB_ROLE");
    if (role && std::strcmp(role, "idle") == 0) {
        for (;;)
            ::pause();
    }
    if (role && std::strcmp(role, "hold") == 0)
        return hold();
    if (argc == 4 && std::strcmp(argv[1], "run") == 0)
        return runOutside(argv[2], argv[3]);
    std::cerr << "usage: tarvo_bb_holder run <case file> <application directory>\n";
    return k_harnessError;
}
