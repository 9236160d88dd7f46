#pragma once
// Heap accounting for the benchmarks that report peak memory: every allocation of the
// process passes through these replacements, counted only while g_counting is set, so
// the timed runs pay nothing. Include it in one file of a benchmark program only.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

#include <benchmark/benchmark.h>

// ---- heap accounting: every allocation of the process passes through here ----

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace {

// Counted only while a case's peak is measured, so the timed runs pay nothing.
std::atomic<bool> g_counting{false};
std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_peakBytes{0};

void noteAllocated(void *p)
{
    if (!p || !g_counting.load(std::memory_order_relaxed))
        return;
    const long long live = g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                           static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peakBytes.load();
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
    }
}

void noteFreed(void *p)
{
    if (p && g_counting.load(std::memory_order_relaxed))
        g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
}

} // namespace

extern "C" {

void *malloc(size_t size)
{
    void *p = __libc_malloc(size);
    noteAllocated(p);
    return p;
}

void *calloc(size_t n, size_t size)
{
    void *p = __libc_calloc(n, size);
    noteAllocated(p);
    return p;
}

void *realloc(void *old, size_t size)
{
    if (!g_counting.load(std::memory_order_relaxed))
        return __libc_realloc(old, size);
    const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void *p = __libc_realloc(old, size);
    if (p || size == 0) {
        g_liveBytes.fetch_sub(before);
        noteAllocated(p);
    }
    return p;
}

void *memalign(size_t alignment, size_t size)
{
    void *p = __libc_memalign(alignment, size);
    noteAllocated(p);
    return p;
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void free(void *p)
{
    noteFreed(p);
    __libc_free(p);
}

} // extern "C"

// Runs op once outside the timing and reports its peak heap above the start, in MB and
// as a multiple of the document's size.
template <class F>
void reportPeak(benchmark::State &state, double documentBytes, F op)
{
    g_liveBytes.store(0);
    g_peakBytes.store(0);
    g_counting.store(true);
    op();
    g_counting.store(false);
    const double peak = double(g_peakBytes.load());
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.counters["peak_x_doc"] = peak / documentBytes;
    state.counters["doc_MB"] = documentBytes / (1024.0 * 1024.0);
}
