// Times the engine's code and a reference doing the same work in one run,
// batch by batch, so that both see the same machine load.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

namespace PairedTiming {

constexpr int kBatch = 1000;

// Nanoseconds for kBatch calls of work(i), i counting from 0.
template <typename Work>
double TimeBatch(Work&& work)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i)
        work(i);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Processor time of this thread, in nanoseconds, for kBatch calls of
// work(i): on a shared machine, time spent waiting for a processor is
// neither side's.
template <typename Work>
double CpuBatchNs(Work&& work)
{
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    for (int i = 0; i < kBatch; ++i)
        work(i);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) * 1e9 + static_cast<double>(end.tv_nsec - start.tv_nsec);
}

// Counters atl_ns and <reference>_ns, the time per operation of each, and
// atl_per_<reference>, their ratio (above 1: the engine's code is slower).
inline void Report(benchmark::State& state, double atlNs, double refNs, const std::string& reference)
{
    const double ops = static_cast<double>(state.iterations()) * kBatch;
    state.counters["atl_ns"] = atlNs / ops;
    state.counters[reference + "_ns"] = refNs / ops;
    state.counters["atl_per_" + reference] = refNs > 0 ? atlNs / refNs : 0;
}

} // namespace PairedTiming
