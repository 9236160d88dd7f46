/*
 * Polls /proc and the file system until a started process shows its own command line and its files
 * exist, unless it ends or time runs out first.
 */
#include "startwait.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace startwait {

std::string commandLineOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

bool started(pid_t pid, const std::string &parentCommandLine)
{
    // Inside exec, and once ended, a process shows no command line at all.
    const std::string shown = commandLineOf(pid);
    return !shown.empty() && shown != parentCommandLine;
}

bool allExist(const std::vector<std::string> &files)
{
    // lstat does not follow links, so a symbolic link counts even if its target is missing. An
    // empty list passes at once.
    struct stat st{};
    for (const auto &path : files) {
        if (::lstat(path.c_str(), &st) != 0)
            return false;
    }
    return true;
}

} // namespace

Outcome awaitReady(pid_t pid, const std::string &parentCommandLine,
                   const std::vector<std::string> &files, std::chrono::milliseconds limit,
                   const std::function<bool()> &ended)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The end is asked for first, so files left by an ended program do not count as ready. The
        // deadline comes last, so even a zero limit gets one look.
        if (ended())
            return Outcome::Ended;
        if (started(pid, parentCommandLine) && allExist(files))
            return Outcome::Ready;
        if (std::chrono::steady_clock::now() >= deadline)
            return Outcome::TimedOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace startwait
