#include <benchmark/benchmark.h>

#include "runtime/aeskeyorchestrator.h"

#include <QString>

namespace {

const QString c_key = QStringLiteral("Zq3+9fA/0bC1dE2rT5yU6iO7pL8kJ9hG0fD1sA2qW3eR4tY5uI6oP7aS8dF9gH0j");

// A request-like text: XML node entries repeated up to the wanted size.
QString requestText(int bytes)
{
    const QString entry = QStringLiteral("<node><address>10.20.30.40</address><type>VEMRA</type></node>");
    QString text;
    text.reserve(bytes + entry.size());
    while (text.size() < bytes)
        text += entry;
    text.truncate(bytes);
    return text;
}

// The whole payload step as a writer sees it: Latin-1 conversion, padding, AES-256-CBC and
// the hexadecimal text.
void BM_PayloadEncrypt(benchmark::State &state)
{
    const QString plain = requestText(int(state.range(0)));
    for (auto _ : state) {
        QString cipher = CAESKeyOrchestrator::encrypt(plain, c_key);
        benchmark::DoNotOptimize(cipher);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(BM_PayloadEncrypt)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
