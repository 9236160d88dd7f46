// One POST to the stand-in engine through CHttpConnection (fresh connection, verified TLS,
// masked DEBUG logging to a file, as in a client run), beside a bare libcurl POST on a fresh
// connection with the same TLS settings and the curl tool started per request. The three
// run against the same stand-in in one run, so their medians compare.
//
//   build/bench/http_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/fixturemodes.h"
#include "clienttransport.h"
#include "standinprocess.h"
#include "engine/httpconnection.h"
#include "runtime/global.h"

// Times the same POST body sent four ways to one local engine: through the client's connection
// class with and without logging, through plain libcurl, and through a spawned curl process. main
// starts the engine and the client transport, then fills g_engine, which the benchmarks only read.
// That order matters, because the benchmarks run inside RunSpecifiedBenchmarks and need both the
// address and a listening engine by then. A benchmark that meets a failed request reports an error
// and leaves its loop.
extern char **environ;

using TarvoBinary::CGlobal;
using TarvoBinary::CHttpConnection;

namespace {

const QByteArray k_body =
    "<japi>\n  <username>admin</username>\n  <password>bench-secret</password>\n  <language>en</language>\n"
    "  <mode>console</mode>\n  <settings>\n    <output_filter>passed</output_filter>\n"
    "    <port_number>63002</port_number>\n  </settings>\n  <no_session_expire>yes</no_session_expire>\n</japi>\n";

// Holds the address and certificate path in two forms: QString for CHttpConnection, std::string
// for libcurl and the curl command line. main converts them once, so no conversion is timed.
struct CBenchEngine
{
    QString url;
    QString caFile;
    std::string urlText;
    std::string caText;
};
CBenchEngine g_engine;

// libcurl counts a chunk as consumed only when the callback returns its full size; another value
// aborts the transfer with a write error. Without a callback the reply would go to standard
// output.
size_t discard(void *, size_t size, size_t count, void *)
{
    return size * count;
}

void BM_CHttpConnectionPost(benchmark::State &state)
{
    for (auto _ : state) {
        // Built inside the loop, so its construction and destruction are part of the measured
        // time.
        CHttpConnection connection(CGlobal::skipTlsVerification());
        QByteArray reply;
        if (connection.sendPostRequest(g_engine.url, k_body, &reply) != CHttpConnection::Success) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
}

// The same without the log: shows what the DEBUG lines of every exchange cost.
void BM_CHttpConnectionPostUnlogged(benchmark::State &state)
{
    // The failure path in the called benchmark returns normally, so the logger is put back in that
    // case too.
    CLogger *logger = CGlobal::gp_logger;
    CGlobal::gp_logger = nullptr;
    BM_CHttpConnectionPost(state);
    CGlobal::gp_logger = logger;
}

void BM_BareLibcurlPost(benchmark::State &state)
{
    for (auto _ : state) {
        CURL *handle = curl_easy_init();
        curl_slist *headers = curl_slist_append(nullptr, "Content-Type: text/xml");
        headers = curl_slist_append(headers, "Accept: text/xml");
        // Closes the connection after the transfer instead of keeping it for reuse.
        curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_URL, g_engine.urlText.c_str());
        curl_easy_setopt(handle, CURLOPT_CAINFO, g_engine.caText.c_str());
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        // libcurl does not copy POSTFIELDS, so the body must outlive the transfer, which the
        // namespace-level k_body does. The cast is needed because the option is read as a long
        // from variable arguments.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(k_body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, k_body.constData());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &discard);
        const CURLcode code = curl_easy_perform(handle);
        // The header list may be freed only after the transfer, since libcurl keeps just the
        // pointer. Cleaning up before the code is checked frees both objects on failure as well.
        curl_slist_free_all(headers);
        curl_easy_cleanup(handle);
        if (code != CURLE_OK) {
            state.SkipWithError("request failed");
            break;
        }
    }
}

void BM_CurlToolPost(benchmark::State &state)
{
    const std::string body(k_body.constData(), static_cast<size_t>(k_body.size()));
    std::vector<std::string> words = {"curl", "-sS", "-o", "/dev/null", "--cacert", g_engine.caText,
                                      "-H", "Content-Type: text/xml", "-H", "Accept: text/xml",
                                      "--data-binary", body, g_engine.urlText};
    // These pointers lead into the strings of words, so words must not change or go away while
    // argv is in use.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        // posix_spawnp returns an error number rather than setting -1, and waitpid runs only after
        // a successful spawn. Waiting here makes the time cover the tool's whole life, from start
        // to exit.
        if (::posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0
            || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
}

// Wall time is used because waiting for the engine or for a child process hardly shows in this
// process's CPU time.
BENCHMARK(BM_CHttpConnectionPost)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CHttpConnectionPostUnlogged)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareLibcurlPost)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CurlToolPost)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The bench program sits in <build>/bench, the bin directory in <build>/tarvo/x64.
    const QString binDir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tarvo/x64"));
    CStandinProcess standin;
    // The port is known before the engine runs, because the CStandinProcess constructor picks it
    // and writes it to the ini file.
    const int port = standin.port();
    testsupport::makeFolder(standin.filePath(QStringLiteral("tarvo/binarylog")));
    if (!standin.start(binDir)) {
        std::fprintf(stderr, "http_bench: the stand-in engine did not start from %s\n", qPrintable(binDir));
        return 1;
    }

    startClientTransport(binDir, standin.filePath(QStringLiteral("tarvo/binarylog/bench.log")), QStringLiteral("http_bench"));

    g_engine.url = QStringLiteral("https://localhost:%1/Session/create").arg(port);
    g_engine.caFile = CGlobal::engineCertificatePath();
    g_engine.urlText = g_engine.url.toStdString();
    g_engine.caText = g_engine.caFile.toStdString();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    stopClientTransport();
    standin.stop();
    return 0;
}
