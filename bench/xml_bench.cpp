// Reading and writing a getnodes-shaped reply of 10,000 nodes (about 5 MB):
// a bare QXmlStreamReader pass over the text, fromXmlString, and toXmlString of
// the parsed tree; beside them the look for declarations and crowded tags that
// fromXmlString makes over the text before the reader gets it. Besides time and MB/s each case reports the peak heap it
// needs on top of what was live when it started (peak_MB) and that peak as a
// multiple of the document's UTF-8 size (peak_x_doc). The peak is taken in one
// untimed run of each case by counting every heap allocation of the process.

#include "datamodel/jintent.h"
#include "datamodel/xmlmarkupscan.h"
#include "getnodesreply.h"

#include <benchmark/benchmark.h>

#include <QXmlStreamReader>

#include <malloc.h>

#include "heapcount.h"
#include "nodereply.h"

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

void setThroughput(benchmark::State &state)
{
    state.SetBytesProcessed(int64_t(replyBytes()) * int64_t(state.iterations()));
}

void BM_BareStreamReader(benchmark::State &state)
{
    reportPeak(state, replyBytes(), [] { bareStreamReaderPass(reply()); });
    for (auto _ : state)
        bareStreamReaderPass(reply());
    setThroughput(state);
}

void BM_FromXmlString(benchmark::State &state)
{
    reportPeak(state, replyBytes(), [] {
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

void BM_MarkupScan(benchmark::State &state)
{
    for (auto _ : state) {
        CXmlMarkupScan scan(&reply());
        benchmark::DoNotOptimize(scan.clearedUpTo(reply().size()));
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
    reportPeak(state, replyBytes(), [&] {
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
BENCHMARK(BM_MarkupScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToXmlString)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
