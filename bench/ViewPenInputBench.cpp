// Pen events into the page view, as the system hands them over: QTabletEvents
// sent through QApplication to a 1920 x 1080 view (offscreen platform) at
// zoom 1, each processed until its pixels are in the window's backing store
// (the event, the page's handling, the repaint of the dirty area and the
// flush). The page holds 2 000 random-walk strokes of 100 points, or
// nothing; each pen stroke is 600 moves long, a few units apart, and drawn
// on the page (which stands in the middle of the wide view).
//
// The reference, timed in the same run: one QPainter::drawImage of a picture
// of the whole view onto the backing store (a blit of a cached page).
// Reported (µs, median and 99th percentile): moves, the moves around the
// 10th and the 500th of a stroke, pen-ups, on both pages; the ratios asked
// for: move / blit, full page / empty page, 500th / 10th (on both pages),
// pen-up / blit.
#include "ViewUnderPen.h"

#include <QApplication>

#include <benchmark/benchmark.h>


namespace {

void BM_ViewPenInput(benchmark::State& state)
{
    tagTIMES full;
    tagTIMES empty;
    for (auto _ : state) {
        {
            CViewUnderPen view(kStrokesOnPage);
            view.Strokes(full);
        }
        CViewUnderPen view(0);
        view.Strokes(empty);
    }
    const double blit = Percentile(full.blits, 0.5);
    state.counters["blit_us"] = blit;
    state.counters["move_us"] = Percentile(full.moves, 0.5);
    state.counters["move_p99_us"] = Percentile(full.moves, 0.99);
    state.counters["move10_us"] = Percentile(full.early, 0.5);
    state.counters["move500_us"] = Percentile(full.late, 0.5);
    state.counters["up_us"] = Percentile(full.ups, 0.5);
    state.counters["up_p99_us"] = Percentile(full.ups, 0.99);
    state.counters["empty_move_us"] = Percentile(empty.moves, 0.5);
    // On the empty page a move costs little besides the stroke's own
    // drawing, so a stroke that costs more as it grows shows here most.
    state.counters["empty_move10_us"] = Percentile(empty.early, 0.5);
    state.counters["empty_move500_us"] = Percentile(empty.late, 0.5);
    state.counters["empty_move500_per_move10"] = Ratio(Percentile(empty.late, 0.5), Percentile(empty.early, 0.5));
    state.counters["move_per_blit"] = Ratio(Percentile(full.moves, 0.5), blit);
    state.counters["full_per_empty"] = Ratio(Percentile(full.moves, 0.5), Percentile(empty.moves, 0.5));
    state.counters["move500_per_move10"] = Ratio(Percentile(full.late, 0.5), Percentile(full.early, 0.5));
    state.counters["up_per_blit"] = Ratio(Percentile(full.ups, 0.5), blit);
}
BENCHMARK(BM_ViewPenInput)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunViewBenchmarks(argc, argv);
}
