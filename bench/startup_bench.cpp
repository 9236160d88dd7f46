// "-v" and "--help" of the client as whole processes, against the floor: a program linked
// with the same libraries that only looks at the processes as the client's start does (the
// previous generation's ps pipeline, the read of /proc for another copy, the look for
// hidepid where the client makes it; startfloor.cpp, built beside this benchmark). Each
// iteration starts one process and waits for its end; the "peak_rss_kb" counter is the
// largest resident size any of the processes reached.
//
//   build/bench/startup_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//   build/bench/startup_bench --callgrind     (instructions of each process itself, children
//                                              not counted, through valgrind)

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

std::string benchDir()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    std::string dir(path);
    return dir.substr(0, dir.rfind('/'));
}

std::string clientPath()
{
    return benchDir() + "/../tarvo/x64/tarvo_bin_x64";
}

std::string floorPath()
{
    return benchDir() + "/tarvo_start_floor";
}

// Runs the program with its standard output and error sent nowhere; the exit status and
// the peak resident size in kilobytes.
bool runOnce(const std::vector<std::string> &args, int &status, long &peakKb)
{
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int raw = 0;
    rusage usage{};
    if (::wait4(pid, &raw, 0, &usage) != pid)
        return false;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    peakKb = usage.ru_maxrss;
    return true;
}

void runProcess(benchmark::State &state, const std::vector<std::string> &args)
{
    long peak = 0;
    for (auto _ : state) {
        int status = -1;
        long kb = 0;
        if (!runOnce(args, status, kb) || status != 0) {
            state.SkipWithError("the process did not end with 0");
            return;
        }
        peak = std::max(peak, kb);
    }
    state.counters["peak_rss_kb"] = double(peak);
}

void BM_Floor(benchmark::State &state)
{
    runProcess(state, {floorPath()});
}

void BM_ClientVersion(benchmark::State &state)
{
    runProcess(state, {clientPath(), "-v"});
}

void BM_ClientHelp(benchmark::State &state)
{
    runProcess(state, {clientPath(), "--help"});
}

// The instructions valgrind counted for the process itself ("Collected").
long long instructionsOf(const std::vector<std::string> &args)
{
    std::string command = "valgrind --tool=callgrind --callgrind-out-file=/dev/null";
    for (const std::string &arg : args)
        command += " '" + arg + "'";
    command += " 2>&1 >/dev/null | sed -n 's/.*Collected : *\\([0-9]*\\).*/\\1/p'";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char line[128] = {0};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    return got ? std::atoll(line) : -1;
}

int printInstructions()
{
    const long long floor = instructionsOf({floorPath()});
    const long long version = instructionsOf({clientPath(), "-v"});
    const long long help = instructionsOf({clientPath(), "--help"});
    std::printf("floor      %lld instructions\n", floor);
    std::printf("-v         %lld instructions (%.3f x floor)\n", version, floor > 0 ? double(version) / floor : 0.0);
    std::printf("--help     %lld instructions (%.3f x floor)\n", help, floor > 0 ? double(help) / floor : 0.0);
    return floor > 0 && version > 0 && help > 0 ? 0 : 1;
}

} // namespace

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClientVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClientHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--callgrind") == 0)
            return printInstructions();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
