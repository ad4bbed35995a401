// A pen stroke of 10 000, 100 000 and 1 000 000 points (a random walk that
// stays on an 800 x 600 page), drawn into a small bitmap (the page at a
// quarter of its size, as a thumbnail) and made into its object picture
// (CreateImageForAnnotation). Reported per run: the time of each, the time
// per thousand points (flat when the cost grows in proportion to the
// points), and the peak memory each took beyond what the process held
// before it.
#include "BenchMain.h"
#include "ProcessMemory.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr float kPageWidth = 800.0f;
constexpr float kPageHeight = 600.0f;
constexpr float kStep = 6.0f;
constexpr int kThumbWidth = 200;
constexpr int kThumbHeight = 150;

using Clock = std::chrono::steady_clock;

CComPtr<IAnnotation4Base> MakeStroke(int points)
{
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> move(-kStep, kStep);
    CAtlArray<PointF> walk;
    walk.SetCount(static_cast<UINT>(points));
    PointF p(kPageWidth / 2, kPageHeight / 2);
    for (int i = 0; i < points; ++i) {
        walk[static_cast<UINT>(i)] = p;
        p = PointF(std::clamp(p.X + move(random), 0.0f, kPageWidth), std::clamp(p.Y + move(random), 0.0f, kPageHeight));
    }
    CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
    (void)pen->InitializeAnnotationFromVectorList(walk);
    (void)pen->PutProperty(CColorProp(PROP_COLOR, 0x9C4E1F));
    (void)pen->PutProperty(CLongProp(PROP_LINE_WIDTH, 3));
    return pen;
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LongStroke(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    CComPtr<IAnnotation4Base> pen = MakeStroke(points);
    double drawSeconds = 0, pictureSeconds = 0;
    long drawPeakKb = 0, picturePeakKb = 0;
    for (auto _ : state) {
        long before = StatusKilobytes("VmRSS:");
        ResetPeak();
        auto start = Clock::now();
        {
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kThumbWidth, kThumbHeight);
            cairo_t* cr = cairo_create(surface);
            KXGraphicsContext context(cr);
            IgnoreResult(context.ScaleTransform(kThumbWidth / kPageWidth, kThumbHeight / kPageHeight), kPaintingGoesOn);
            (void)pen->DrawAnnotation(&context, RectF(0, 0, 10000, 10000), false, 1.0f);
            cairo_surface_flush(surface);
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
        drawSeconds += Seconds(start);
        drawPeakKb = std::max(drawPeakKb, StatusKilobytes("VmHWM:") - before);

        before = StatusKilobytes("VmRSS:");
        ResetPeak();
        start = Clock::now();
        KXBitmap* picture = CAnnotationManipulator::CreateImageForAnnotation(pen, 0, 0, true);
        pictureSeconds += Seconds(start);
        picturePeakKb = std::max(picturePeakKb, StatusKilobytes("VmHWM:") - before);
        delete picture;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["draw_ms"] = 1000 * drawSeconds / runs;
    state.counters["picture_ms"] = 1000 * pictureSeconds / runs;
    state.counters["draw_us_per_kpoint"] = 1e6 * drawSeconds / runs / (points / 1000.0);
    state.counters["picture_us_per_kpoint"] = 1e6 * pictureSeconds / runs / (points / 1000.0);
    state.counters["draw_peak_mb"] = drawPeakKb / 1024.0;
    state.counters["picture_peak_mb"] = picturePeakKb / 1024.0;
}

} // namespace

BENCHMARK(BM_LongStroke)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

VANTRICA_BENCHMARK_MAIN();
