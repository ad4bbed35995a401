// The main of every benchmark program: the allocator is set up as in every
// program of the system before anything is timed, so that the figures are
// those of the real programs.
#pragma once

#include "foundation/ProcessAllocator.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#define VANTRICA_BENCHMARK_MAIN()                                                                                      \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        if (!TuneProcessAllocator())                                                                                   \
            std::fprintf(stderr, "the allocator settings were refused\n");                                             \
        benchmark::Initialize(&argc, argv);                                                                            \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                                        \
            return 1;                                                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }                                                                                                                  \
    static_assert(true, "")
