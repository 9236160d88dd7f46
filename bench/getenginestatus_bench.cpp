// A whole "getenginestatus" run of the client (process start, set-up, session check, the
// status request, the five lines, the exit) against the stand-in engine, beside the same
// two exchanges made by one curl tool process (fresh connection per request, verified TLS).
// Both run against the same stand-in in one run, so their medians compare.
//
//   <build>/bench/getenginestatus_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "support/fixturemodes.h"
#include "standinprocess.h"
#include "standinsession.h"
#include "engine/httpconnection.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;

namespace {

struct CBenchSetup
{
    QString binDir;
    QString tempDir;
    QString caFile;
    QString sessionId;
    int port = 0;
};
CBenchSetup g_setup;

// Runs a program to its end; its exit code, or -1 when it could not run.
int runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void BM_ClientGetEngineStatus(benchmark::State &state)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVO_SESSION_ID"), g_setup.sessionId);
    const QStringList args{QStringLiteral("-debuglogdir"), g_setup.tempDir, QStringLiteral("getenginestatus")};
    for (auto _ : state) {
        // The console run starts at 3 and getenginestatus leaves it there.
        if (runProgram(g_setup.binDir + QStringLiteral("/tarvo_bin_x64"), args, env) != 3) {
            state.SkipWithError("getenginestatus failed");
            break;
        }
    }
}

void BM_CurlToolSameExchanges(benchmark::State &state)
{
    const QString base = QStringLiteral("https://localhost:%1").arg(g_setup.port);
    const QStringList args{QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                           QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("--cacert"), g_setup.caFile,
                           QStringLiteral("-H"), QStringLiteral("Content-Type: text/xml"), QStringLiteral("-H"),
                           QStringLiteral("Accept: text/xml"), QStringLiteral("-H"), QStringLiteral("Connection: close"),
                           QStringLiteral("--data-binary"), QString(),
                           base + QStringLiteral("/session/%1/getstatus").arg(g_setup.sessionId),
                           base + QStringLiteral("/session/getservicestatus")};
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto _ : state) {
        if (runProgram(QStringLiteral("curl"), args, env) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
}

BENCHMARK(BM_ClientGetEngineStatus)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlToolSameExchanges)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    g_setup.binDir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tarvo/x64"));
    CStandinProcess standin;
    g_setup.tempDir = standin.path();
    g_setup.port = standin.port();
    testsupport::makeFolder(standin.filePath(QStringLiteral("tarvo/binarylog")));
    if (!standin.start(g_setup.binDir)) {
        std::fprintf(stderr, "getenginestatus_bench: the stand-in engine did not start from %s\n", qPrintable(g_setup.binDir));
        return 1;
    }

    // One login gives the session both sides check.
    g_setup.sessionId = startStandinSession(g_setup.binDir, g_setup.port);
    g_setup.caFile = CGlobal::engineCertificatePath();
    if (g_setup.sessionId.isEmpty()) {
        std::fprintf(stderr, "getenginestatus_bench: no session from the stand-in\n");
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    CGlobal::cleanUpTransferLibrary();
    standin.stop();
    return 0;
}
