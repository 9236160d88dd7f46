// A login and a getnodes-shaped final reply of 1,000, 10,000 and 50,000 nodes (0.56, 5.6
// and 28 MB on one line) through CHttpConnection against the stand-in engine, logged as in
// a client run (program logger, line layout, DEBUG on, the masked request and reply in the
// log) and beside it the same exchange with no logger. Pairs of the same name and size
// compare: logged over unlogged is what the log costs. The log file is emptied, untimed,
// after every exchange.
//
//   build/bench/largereply_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>

#include "clienttransport.h"
#include "getnodesreply.h"
#include "standinprocess.h"
#include "engine/httpconnection.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;
using TarvoBinary::CHttpConnection;

namespace {

// Each count is both a benchmark argument and a key of g_engines. main starts an engine for every
// entry and sizes() registers the same entries, so the lookup in exchange() finds its engine.
const int k_sizes[] = {1000, 10000, 50000};

const QByteArray k_loginBody =
    "<japi>\n  <username>admin</username>\n  <password>bench-secret</password>\n  <language>en</language>\n"
    "  <mode>console</mode>\n  <settings>\n    <output_filter>passed</output_filter>\n"
    "    <port_number>63002</port_number>\n  </settings>\n  <no_session_expire>yes</no_session_expire>\n</japi>\n";
const char k_sessionId[] = "5f0c2a7e-3b1d-4c88-9a61-d2f7e0b4c913";

// One stand-in per reply size: its scenario answers the login and the task's status poll
// with the same getnodes-shaped document.
struct CSizedEngine
{
    // Held by pointer because CStandinProcess cannot be copied, and so that a map entry can exist
    // before startEngine() creates the process.
    std::unique_ptr<CStandinProcess> standin;
    int port = 0;
    qint64 replyBytes = 0;
};
std::map<int, CSizedEngine> g_engines;
QString g_logPath;

bool startEngine(const QString &binDir, int nodes, CSizedEngine &engine)
{
    engine.standin = std::make_unique<CStandinProcess>();
    const QDir dir(engine.standin->path());
    engine.port = engine.standin->port();
    QFile reply(dir.filePath(QStringLiteral("reply.xml")));
    const QByteArray body = makeGetNodesReply(nodes).toUtf8();
    // Counted in bytes after the UTF-8 conversion, because exchange() compares it with the size of
    // the received byte array.
    engine.replyBytes = body.size();
    if (!reply.open(QIODevice::WriteOnly) || reply.write(body) != body.size())
        return false;
    // Closing flushes what QFile still buffers, so the engine finds the whole reply on disk.
    reply.close();
    const QJsonObject answer{{QStringLiteral("body_file"), QStringLiteral("reply.xml")}};
    // The star stands where statusPath() puts the session id. Both routes share one answer, so
    // login and status poll differ in request and path but not in reply.
    const QJsonArray routes{
        QJsonObject{{QStringLiteral("method"), QStringLiteral("POST")},
                    {QStringLiteral("path"), QStringLiteral("/Session/create")},
                    {QStringLiteral("replies"), answer}},
        QJsonObject{{QStringLiteral("method"), QStringLiteral("POST")},
                    {QStringLiteral("path"), QStringLiteral("/Session/*/getstatus")},
                    {QStringLiteral("replies"), answer}},
    };
    QFile scenario(dir.filePath(QStringLiteral("scenario.json")));
    if (!scenario.open(QIODevice::WriteOnly))
        return false;
    scenario.write(QJsonDocument(QJsonObject{{QStringLiteral("routes"), routes}}).toJson());
    scenario.close();

    return engine.standin->start(binDir, {{QStringLiteral("TARVO_STANDIN_SCENARIO"), dir.path()},
                                          {QStringLiteral("TARVO_STANDIN_INSTANCE_FILE"), dir.filePath(QStringLiteral("instance#"))}});
}

// Shared loop of all four benchmarks. The benchmark argument selects the engine, and whether the
// exchange is logged depends only on the global logger pointer at the time of the call.
void exchange(benchmark::State &state, const QString &path, const QByteArray &body)
{
    const CSizedEngine &engine = g_engines.at(static_cast<int>(state.range(0)));
    const QString url = QStringLiteral("https://localhost:%1%2").arg(engine.port).arg(path);
    for (auto _ : state) {
        CHttpConnection connection(false);
        QByteArray reply;
        // The size check also rejects a reply that arrived successfully but is shorter or longer
        // than the file served, since its time would not belong to this size.
        if (connection.sendPostRequest(url, body, &reply) != CHttpConnection::Success
            || reply.size() != engine.replyBytes) {
            state.SkipWithError("request failed");
            break;
        }
        // Releasing the reply buffer and emptying the log stay outside the measured time. The
        // connection is destroyed at the end of the loop body, after timing resumes, so its
        // teardown is measured.
        state.PauseTiming();
        reply.clear();
        // Without a logger nothing was written, so the unlogged runs skip this. Otherwise the log
        // would keep growing with each logged reply, up to 28 MB at a time.
        if (CGlobal::gp_logger)
            ::truncate(QFile::encodeName(g_logPath).constData(), 0);
        state.ResumeTiming();
    }
    // Lets the library report throughput: 10 iterations of a 5.6 MB reply count as 56 MB. Only
    // reply bytes are counted, not the request.
    state.SetBytesProcessed(state.iterations() * engine.replyBytes);
}

// The null pointer also tells exchange() that there is no log to empty. exchange() reports errors
// through state and returns, so the logger is restored after a failed run too.
void unlogged(benchmark::State &state, const QString &path, const QByteArray &body)
{
    CLogger *logger = CGlobal::gp_logger;
    CGlobal::gp_logger = nullptr;
    exchange(state, path, body);
    CGlobal::gp_logger = logger;
}

QString statusPath()
{
    return QStringLiteral("/Session/") + QLatin1String(k_sessionId) + QStringLiteral("/getstatus");
}

void BM_LoginLogged(benchmark::State &state)
{
    exchange(state, QStringLiteral("/Session/create"), k_loginBody);
}

void BM_LoginUnlogged(benchmark::State &state)
{
    unlogged(state, QStringLiteral("/Session/create"), k_loginBody);
}

void BM_GetNodesReplyLogged(benchmark::State &state)
{
    // The poll is sent with an empty body and needs no login before it, because the scenario
    // answers this path by itself.
    exchange(state, statusPath(), QByteArray());
}

void BM_GetNodesReplyUnlogged(benchmark::State &state)
{
    unlogged(state, statusPath(), QByteArray());
}

// Applied to each benchmark below, so four benchmarks with three sizes give twelve runs. Wall time
// is used because much of an exchange is spent waiting for the engine.
void sizes(benchmark::internal::Benchmark *bench)
{
    for (const int nodes : k_sizes)
        bench->Arg(nodes);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_LoginLogged)->Apply(sizes);
BENCHMARK(BM_LoginUnlogged)->Apply(sizes);
BENCHMARK(BM_GetNodesReplyLogged)->Apply(sizes);
BENCHMARK(BM_GetNodesReplyUnlogged)->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The bench program sits in <build>/bench, the bin directory in <build>/tarvo/x64.
    const QString binDir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tarvo/x64"));
    // All engines are up before the first measurement, so no start-up falls into a timed run. The
    // index operator creates the empty entry that startEngine() then fills.
    for (const int nodes : k_sizes) {
        if (!startEngine(binDir, nodes, g_engines[nodes])) {
            std::fprintf(stderr, "largereply_bench: the stand-in engine did not start from %s\n", qPrintable(binDir));
            return 1;
        }
    }

    // Must live until the transport is stopped, because its destructor removes the folder holding
    // the log. g_logPath has to be set before the benchmarks run, as exchange() truncates the file
    // by that path.
    QTemporaryDir logDir;
    g_logPath = logDir.filePath(QStringLiteral("bench.log"));
    startClientTransport(binDir, g_logPath, QStringLiteral("largereply_bench"));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    stopClientTransport();
    for (auto &entry : g_engines)
        entry.second.standin->stop();
    return 0;
}
