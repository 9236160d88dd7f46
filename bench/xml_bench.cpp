// Reading and writing a getnodes-shaped reply of 10,000 nodes (about 5 MB):
// a bare QXmlStreamReader pass over the text, fromXmlString, and toXmlString of
// the parsed tree. Besides time and MB/s each case reports the peak heap it
// needs on top of what was live when it started (peak_MB) and that peak as a
// multiple of the document's UTF-8 size (peak_x_doc). The peak is taken in one
// untimed run of each case by counting every heap allocation of the process.

#include "datamodel/jintent.h"
#include "getnodesreply.h"

#include <benchmark/benchmark.h>

#include <QXmlStreamReader>

#include <malloc.h>

#include "heapcount.h"

namespace {

const int kNodes = 10000;

const QString &reply()
{
    static const QString text = makeGetNodesReply(kNodes);
    return text;
}

double replyBytes()
{
    static const double size = double(reply().toUtf8().size());
    return size;
}

// Runs op once outside the timing and reports its peak heap above the start.
template <class F>
void reportPeak(benchmark::State &state, F op)
{
    replyBytes(); // the document itself is built before the measurement
    g_liveBytes.store(0);
    g_peakBytes.store(0);
    g_counting.store(true);
    op();
    g_counting.store(false);
    const double peak = double(g_peakBytes.load());
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.counters["peak_x_doc"] = peak / replyBytes();
    state.counters["doc_MB"] = replyBytes() / (1024.0 * 1024.0);
}

void setThroughput(benchmark::State &state)
{
    state.SetBytesProcessed(int64_t(replyBytes()) * int64_t(state.iterations()));
}

void bareStreamReaderPass()
{
    QXmlStreamReader reader(reply());
    long long tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
}

void BM_BareStreamReader(benchmark::State &state)
{
    reportPeak(state, bareStreamReaderPass);
    for (auto _ : state)
        bareStreamReaderPass();
    setThroughput(state);
}

void BM_FromXmlString(benchmark::State &state)
{
    reportPeak(state, [] {
        JSharedPtr tree = CJIntent::fromXmlString(reply());
        benchmark::DoNotOptimize(tree);
    });
    for (auto _ : state) {
        JSharedPtr tree = CJIntent::fromXmlString(reply());
        benchmark::DoNotOptimize(tree);
        // Freeing the tree, and the allocator's tidying after it, is not part of reading.
        state.PauseTiming();
        tree.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    setThroughput(state);
}

void BM_ToXmlString(benchmark::State &state)
{
    const JSharedPtr tree = CJIntent::fromXmlString(reply());
    if (!tree) {
        state.SkipWithError("the generated reply did not read");
        return;
    }
    reportPeak(state, [&] {
        QString text = tree->toXmlString(true);
        benchmark::DoNotOptimize(text);
    });
    for (auto _ : state) {
        QString text = tree->toXmlString(true);
        benchmark::DoNotOptimize(text);
    }
    setThroughput(state);
}

} // namespace

BENCHMARK(BM_BareStreamReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromXmlString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToXmlString)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
