// Times the engine's code and a reference doing the same work in one run,
// batch by batch, so that both see the same machine load.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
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
