// The main of a benchmark that drives widgets: the allocator as the program
// sets it, and the application on Qt's offscreen platform.
#pragma once

#include "foundation/ProcessAllocator.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <cstdio>

inline int RunOffscreenBenchmarks(int argc, char** argv)
{
    if (!TuneProcessAllocator())
        std::fprintf(stderr, "the allocator settings were refused\n");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
