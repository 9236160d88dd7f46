// The final reply of a polled command, a getnodes-shaped document of 10,000 nodes (about
// 5.4 MiB), from the stand-in engine through CBaseCommand::sendCommand's acceptance, the reply
// header and the with-status handler with a node reader that walks every node; beside the same
// exchange through the transport alone, so the difference is what the client's reading costs.
// Both run against the same stand-in in one run, so their medians compare.
//
//   <build>/bench/finalreply_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

#include "support/fixturemodes.h"
#include "getnodesreply.h"
#include "standinprocess.h"
#include "commands/basewithstatuscmd.h"
#include "engine/httpconnection.h"
#include "runtime/global.h"

using TarvoBinary::CBaseWithStatusCmd;
using TarvoBinary::CGlobal;
using TarvoBinary::CHttpConnection;

namespace {

const int k_nodes = 10000;

QString g_statusUrl;

// A polled command whose reader counts the named nodes and whose printer stays silent.
class CNodeCountCmd : public CBaseWithStatusCmd
{
public:
    CNodeCountCmd() { m_names.append(QStringLiteral("getnodes")); }
    void parseNodes(const JSharedPtr &reply) override
    {
        bool found = false;
        const JSharedPtr nodes = reply->getIntent(QStringLiteral("nodes"), found);
        if (!nodes)
            return;
        for (const JSharedPtr &node : nodes->getIntentList(QStringLiteral("node"), found)) {
            if (!node->getString(QStringLiteral("name"), found).isEmpty())
                ++m_nodes;
        }
    }
    void printResult() override {}
    int m_nodes = 0;
};

void BM_FinalReplyAcceptedAndRead(benchmark::State &state)
{
    for (auto _ : state) {
        CNodeCountCmd command;
        QByteArray reply;
        if (!command.sendCommand(g_statusUrl, QByteArray(), reply)) {
            state.SkipWithError("the exchange failed");
            break;
        }
        command.handleResponse(reply);
        if (command.m_nodes != k_nodes) {
            state.SkipWithError("the reader did not see every node");
            break;
        }
    }
}

void BM_FinalReplyTransportOnly(benchmark::State &state)
{
    for (auto _ : state) {
        CHttpConnection connection(CGlobal::skipTlsVerification());
        QByteArray reply;
        if (connection.sendPostRequest(g_statusUrl, QByteArray(), &reply) != CHttpConnection::Success) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
}

BENCHMARK(BM_FinalReplyAcceptedAndRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FinalReplyTransportOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const QString binDir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tarvo/x64"));
    CStandinProcess standin;
    const int port = standin.port();
    testsupport::makeFolder(standin.filePath(QStringLiteral("tarvo/binarylog")));
    QDir(standin.path()).mkpath(QStringLiteral("scenario"));
    const QString scenario = standin.filePath(QStringLiteral("scenario"));
    if (!standin.writeFile(QStringLiteral("scenario/final.xml"), makeGetNodesReply(k_nodes).toUtf8())
        || !standin.writeFile(QStringLiteral("scenario/scenario.json"),
                              R"({"routes": [{"method": "POST", "path": "/session/*/complex/*/getstatus",
                          "replies": [{"body_file": "final.xml"}]}]})")) {
        std::fprintf(stderr, "finalreply_bench: cannot write the scenario in %s\n", qPrintable(standin.path()));
        return 1;
    }

    if (!standin.start(binDir, {{QStringLiteral("TARVO_STANDIN_SCENARIO"), scenario}})) {
        std::fprintf(stderr, "finalreply_bench: the stand-in engine did not start from %s\n", qPrintable(binDir));
        return 1;
    }

    CGlobal::initTransferLibrary();
    // The engine certificate the stand-in installs beside the client.
    CGlobal::g_binaryAppDir = QDir(QDir::cleanPath(binDir + QStringLiteral("/..")));
    g_statusUrl = QStringLiteral("https://localhost:%1/session/bench/Complex/task1/getstatus").arg(port);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    CGlobal::cleanUpTransferLibrary();
    standin.stop();
    return 0;
}
