// The gallery display area scrolled through a folder of 2 000 item tiles
// (cached stub thumbnails) from top to bottom, one step of 40 points per
// tick of the display's timer, each step painted in full: the area's paint
// (white, the browse display's painting through Cairo into an image, the
// image shown) against a plain QPainter::drawImage of an image of the
// visible area's size in the same run. Reports the mean and 99th
// percentile of both, in milliseconds, and paint_over_reference, the mean
// of the area over the mean of the reference: the goal is 3 or less.
// Between two ticks the event loop runs, as it does while the timer waits;
// what the area does there (drawing ahead of the scroll) is reported apart
// as idle_mean_ms, and is not part of the paint.
// Runs on Qt's offscreen platform.
#include "OffscreenBenchMain.h"
#include "GalleryDisplayBenchTree.h"
#include "docwindow/gallery/GalleryDisplayWnd.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace {

constexpr int kScrollTiles = 2000;
constexpr int kScrollStep = 40;
constexpr int kAreaWidth = 320;
constexpr int kAreaHeight = 600;

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[index];
}

double Mean(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double MillisecondsOf(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_GalleryDisplayWndScroll(benchmark::State& state)
{
    static DisplayBenchResources resources;
    static DisplayBenchTree tree(kScrollTiles);
    if (!tree.ready) {
        state.SkipWithError("the folder could not be made");
        return;
    }
    auto* area = new CGalleryDisplayWnd(nullptr, nullptr);
    QScrollArea* scroll = area->makeScrollArea(nullptr);
    scroll->resize(kAreaWidth, kAreaHeight);
    scroll->show();
    QApplication::processEvents();
    area->display(tree.activity);
    QApplication::processEvents();
    QScrollBar* bar = scroll->verticalScrollBar();
    const QSize visible = scroll->viewport()->size();
    QImage target(visible, QImage::Format_ARGB32_Premultiplied);
    QImage source(visible, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::gray);

    std::vector<double> painted;
    std::vector<double> reference;
    std::vector<double> idle;
    for (auto _ : state) {
        for (int y = 0; y <= bar->maximum(); y += kScrollStep) {
            bar->setValue(y);
            const QRect shown(QPoint(0, y), visible);
            {
                const auto start = std::chrono::steady_clock::now();
                area->render(&target, QPoint(), QRegion(shown), QWidget::RenderFlags());
                painted.push_back(MillisecondsOf(start));
            }
            {
                const auto start = std::chrono::steady_clock::now();
                QPainter painter(&target);
                painter.drawImage(QPoint(0, 0), source);
                painter.end();
                reference.push_back(MillisecondsOf(start));
            }
            {
                const auto start = std::chrono::steady_clock::now();
                QApplication::processEvents();
                idle.push_back(MillisecondsOf(start));
            }
        }
    }
    const double paintMean = Mean(painted);
    const double referenceMean = Mean(reference);
    state.counters["paint_mean_ms"] = paintMean;
    state.counters["paint_p99_ms"] = Percentile(painted, 0.99);
    state.counters["reference_mean_ms"] = referenceMean;
    state.counters["reference_p99_ms"] = Percentile(reference, 0.99);
    state.counters["paint_over_reference"] = referenceMean > 0.0 ? paintMean / referenceMean : 0.0;
    state.counters["idle_mean_ms"] = Mean(idle);
    state.counters["frames"] = static_cast<double>(painted.size());
    area->shutDown();
    delete scroll;
}
BENCHMARK(BM_GalleryDisplayWndScroll)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
