#include "programlogger.h"
#include "runtime/logger.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The program's logger as the program sets it up (synchronous, line layout, every entry
// flushed) writing 100,000 entries of 100 characters to one file.
static void BM_SynchronousLogger100kEntries(benchmark::State &state)
{
    const int entries = 100000;
    const QString message(100, QLatin1Char('m'));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.log"));
        auto *logger = newProgramLogger(path);
        state.ResumeTiming();

        for (int i = 0; i < entries; ++i)
            logger->log(path, 0, QByteArray(__FILE__), __LINE__, message);

        state.PauseTiming();
        delete logger;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_SynchronousLogger100kEntries)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

BENCHMARK_MAIN();
