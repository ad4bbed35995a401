// A page of pen ink drawn through KXGraphicsContext against the same paths
// stroked with plain Cairo calls, the floor that the context's pen and
// paint-state handling adds to. 2 000 strokes of 100 points each into a
// 1920 x 1080 bitmap.
#include "BenchMain.h"
#include "RandomWalkStrokes.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kStrokes = 2000;
constexpr int kPoints = 100;
constexpr ARGB kInk = 0xFF1F4E9Cu;
constexpr float kPenWidth = 3.0f;

const std::vector<std::vector<PointF>>& Strokes()
{
    static const std::vector<std::vector<PointF>> strokes =
        MakeRandomWalkStrokes(kStrokes, kPoints, kWidth, kHeight, 6.0f);
    return strokes;
}

struct Page
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    ~Page()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

void DrawThroughContext(KXGraphicsContext& g, const KXPen& pen)
{
    for (const auto& stroke : Strokes())
        CantFail(g.DrawLines(&pen, stroke.data(), static_cast<int>(stroke.size())));
}

void DrawWithCairo(cairo_t* cr)
{
    const Color c(kInk);
    for (const auto& stroke : Strokes()) {
        cairo_set_source_rgba(cr, c.GetR() / 255.0, c.GetG() / 255.0, c.GetB() / 255.0, c.GetA() / 255.0);
        cairo_set_line_width(cr, kPenWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, stroke[0].X, stroke[0].Y);
        for (size_t i = 1; i < stroke.size(); ++i)
            cairo_line_to(cr, stroke[i].X, stroke[i].Y);
        cairo_stroke(cr);
    }
}

KXPen& InkPen()
{
    static KXPen* pen = [] {
        auto* p = new KXPen(Color(kInk), kPenWidth);
        CantFail(p->SetLineJoin(LineJoinRound));
        return p;
    }();
    return *pen;
}

// One page drawn and thrown away before a benchmark times anything, so that
// whichever runs first does not pay for the heap's and Cairo's first growth
// (with the allocator settings of the programs that is small already).
void WarmUp()
{
    Strokes();
    Page page;
    DrawWithCairo(page.cr);
    cairo_surface_flush(page.surface);
}

void BM_PageThroughKXGraphicsContext(benchmark::State& state)
{
    WarmUp();
    Page page;
    KXGraphicsContext g(page.cr);
    for (auto _ : state) {
        DrawThroughContext(g, InkPen());
        cairo_surface_flush(page.surface);
    }
    state.counters["strokes_per_s"] =
        benchmark::Counter(double(kStrokes) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PageWithPlainCairo(benchmark::State& state)
{
    WarmUp();
    Page page;
    for (auto _ : state) {
        DrawWithCairo(page.cr);
        cairo_surface_flush(page.surface);
    }
    state.counters["strokes_per_s"] =
        benchmark::Counter(double(kStrokes) * state.iterations(), benchmark::Counter::kIsRate);
}

// Processor time of this process: on a busy machine it, unlike the clock,
// counts only the work (page faults included).
double CpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Both ways in one run, page about page, so the ratio compares like with like.
void BM_PageContextOverCairoRatio(benchmark::State& state)
{
    WarmUp();
    Page kxPage, cairoPage;
    KXGraphicsContext g(kxPage.cr);
    double kxSeconds = 0.0, cairoSeconds = 0.0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        DrawThroughContext(g, InkPen());
        cairo_surface_flush(kxPage.surface);
        const double t1 = CpuSeconds();
        DrawWithCairo(cairoPage.cr);
        cairo_surface_flush(cairoPage.surface);
        const double t2 = CpuSeconds();
        kxSeconds += t1 - t0;
        cairoSeconds += t2 - t1;
    }
    const double strokes = double(kStrokes) * state.iterations();
    state.counters["kx_strokes_per_s"] = strokes / kxSeconds;
    state.counters["cairo_strokes_per_s"] = strokes / cairoSeconds;
    state.counters["kx_time_over_cairo"] = kxSeconds / cairoSeconds;
    // The context's speed over plain Cairo's (1: no cost at all).
    state.counters["kx_over_cairo"] = cairoSeconds / kxSeconds;
}

} // namespace

BENCHMARK(BM_PageThroughKXGraphicsContext)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageWithPlainCairo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageContextOverCairoRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

VANTRICA_BENCHMARK_MAIN();
