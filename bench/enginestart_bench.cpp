// CGlobal::startLocalEngine from its call to its return, with a stand-in engine that is ready
// at once: no engine runs, so every iteration checks loopback and hosts file, looks for a
// running engine, tests the ports, stores them, starts the engine and waits for its answer.
// The launch's fixed pauses (1000 ms before the first check, 2000 ms after the answer) make
// a floor of 3000 ms; the "overhead_ms" counter is the time above it. The other two time the
// pauses alone and the checks before the start alone: Qt's coarse timer may end a pause of
// 2000 ms up to 5 % early, so the total alone does not show the overhead.
//
// It runs in private namespaces of its own (mount, network, process, IPC; it re-starts
// itself under unshare), so that its engine, its ports and its kills never meet an engine
// of this machine; /tmp and /var/tmp are fresh tmpfs there and the engine is copied into it.
//
//   build/bench/enginestart_bench --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/fixturemodes.h"
#include "datamodel/tarvobinexception.h"
#include "engine/httpconnection.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using TarvoBinary::CGlobal;

namespace {

const char *const k_insideMark = "TARVO_ENGINESTART_BENCH_INSIDE";
const double k_fixedPausesMs = 3000.0;

void stopEngine()
{
    if (!CGlobal::g_process)
        return;
    CGlobal::g_process->kill();
    CGlobal::g_process->waitForFinished(10000);
    delete CGlobal::g_process;
    CGlobal::g_process = nullptr;
    // The launcher only takes a port that no socket listens on.
    for (int i = 0; i < 200 && CGlobal::isPortInUse(63002); ++i)
        CGlobal::sleepMs(25);
}

void BM_StartLocalEngine(benchmark::State &state)
{
    CSessionSettings settings;
    double totalMs = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        try {
            CGlobal::startLocalEngine(settings);
        } catch (const TarvoBinary::CTarvoBinException &e) {
            state.SkipWithError(e.m_message.toLocal8Bit().constData());
            break;
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        state.PauseTiming();
        stopEngine();
        state.ResumeTiming();
    }
    if (state.iterations() > 0)
        state.counters["overhead_ms"] = totalMs / static_cast<double>(state.iterations()) - k_fixedPausesMs;
}
BENCHMARK(BM_StartLocalEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The launch's two fixed pauses alone, as the event loop times them: the floor as it is
// really met (a long single-shot timer may end a little early).
void BM_LaunchPausesAlone(benchmark::State &state)
{
    for (auto _ : state) {
        CGlobal::waitMs(1000);
        CGlobal::waitMs(2000);
    }
}
BENCHMARK(BM_LaunchPausesAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The checks that run before the engine is started (loopback, hosts file, running engine,
// two ports): the bulk of the work outside the pauses.
void BM_ChecksBeforeStart(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(CGlobal::checkLoopback());
        benchmark::DoNotOptimize(CGlobal::isProcessRunning(QStringLiteral("tarvo_service_x64")));
        benchmark::DoNotOptimize(CGlobal::isPortInUse(63001));
        benchmark::DoNotOptimize(CGlobal::isPortInUse(63002));
    }
}
BENCHMARK(BM_ChecksBeforeStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// Re-runs this program in fresh namespaces; returns only when that is impossible.
int runInsideNamespaces(int argc, char **argv)
{
    std::vector<char *> args = {const_cast<char *>("unshare"), const_cast<char *>("--mount"),
                                const_cast<char *>("--net"), const_cast<char *>("--pid"),
                                const_cast<char *>("--ipc"), const_cast<char *>("--fork"),
                                const_cast<char *>("--mount-proc"), const_cast<char *>("--propagation"),
                                const_cast<char *>("private")};
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 2;
    self[n] = '\0';
    args.push_back(self);
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::setenv(k_insideMark, "1", 1);
    ::execv("/usr/bin/unshare", args.data());
    std::perror("enginestart_bench: unshare");
    return 2;
}

// The private world: loopback up, /var/tmp empty, the engine and its application folder there.
bool setUpWorld(const QString &buildBinDir)
{
    // /tmp too: the segment's key file lives there.
    if (::mount("tmpfs", "/var/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0
        || ::mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0
        || std::system("ip link set lo up") != 0) {
        std::fprintf(stderr, "enginestart_bench: cannot set up the namespaces\n");
        return false;
    }
    const QString binDir = QStringLiteral("/var/tmp/bench/tarvo/x64");
    testsupport::makeFolder(binDir, 0755);
    const QString engine = binDir + QStringLiteral("/tarvo_service_x64");
    if (!QFile::copy(buildBinDir + QStringLiteral("/tarvo_service_x64"), engine)
        || !QFile::setPermissions(engine, QFile::permissions(engine) | QFileDevice::ExeOwner)) {
        std::fprintf(stderr, "enginestart_bench: no engine in %s\n", qPrintable(buildBinDir));
        return false;
    }
    CGlobal::g_binaryBinDir = QDir(binDir);
    CGlobal::g_binaryAppDir = QDir(QStringLiteral("/var/tmp/bench/tarvo"));
    QDir::setCurrent(binDir);
    // The engine reads its ports from the application folder's settings file.
    const QString ini = CGlobal::g_binaryAppDir.filePath(QStringLiteral("tarvo.ini"));
    testsupport::writeFile(ini, QByteArray());
    CGlobal::gp_engineConfig = new QSettings(ini, QSettings::IniFormat);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv(k_insideMark))
        return runInsideNamespaces(argc, argv);
    QCoreApplication app(argc, argv);
    const QString buildBinDir =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tarvo/x64"));
    if (!setUpWorld(buildBinDir))
        return 2;
    TarvoBinary::CGlobal::initTransferLibrary();
    if (!CGlobal::createSharedMemory())
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopEngine();
    CGlobal::detachSharedMemory();
    return 0;
}
