// One tick of the movies' renderer for a 640 x 480 web view on the offscreen
// platform: the tick asks the movie's container to redraw, and the redraw
// grabs the view, converts the picture and draws it into the page's Cairo
// surface through the web-view side. The page is a still one of coloured
// blocks, loaded and shown before anything is timed.
//
// The reference, timed in the same run, turn about with the tick: grabbing
// the same view and painting the picture onto the same surface with Cairo.
// Reported (µs, medians): tick_us, grab_paint_us, and speed_ratio, the
// reference's time over the tick's (the goal is 0.8 or more); and
// paused_captures, the grabs a tick makes once the movie is paused (none).
#include "foundation/ProcessAllocator.h"
#include "drawing/KXGraphicsContext.h"
#include "activecontent/FlashParent.h"
#include "pageview/webview/WebkitContainerImpl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWebEngineView>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kRounds = 60;

const char kBlocksPage[] = R"page(<html><body style="margin:0;overflow:hidden">
<div style="position:absolute;left:0;top:0;width:320px;height:240px;background:#c03020"></div>
<div style="position:absolute;left:320px;top:0;width:320px;height:240px;background:#2040c0"></div>
<div style="position:absolute;left:0;top:240px;width:640px;height:240px;background:linear-gradient(90deg,#fff,#080)"></div>
<p style="position:absolute;left:20px;top:20px;font:20px sans-serif">Movie</p></body></html>)page";

// The page object's side of a tick: each redraw request draws the movie
// into the page's surface.
class CDrawingParent : public IFlashParent
{
public:
    explicit CDrawingParent(cairo_t* page) : m_page(page) {}
    void InvalidateFlash(tagRECT&) override
    {
        draws++;
        if (side == nullptr)
            return;
        KXGraphicsContext context(m_page);
        side->DrawBitmapIntoGraphics(&context, RectF(0, 0, kWidth, kHeight), 255, false);
    }
    long FSCommandHandler(const CAtlStringA&, const CAtlStringA&) override { return 1; }
    int GetVevoraroRizuvID() override { return 0; }
    void InitializeVevoraroRizuv() override {}
    void blockFlashListeners() override {}
    void unblockFlashListeners() override {}
    bool isTransparent() override { return false; }
    long SetVariable(int, CAtlString, CAtlString) override { return 0; }

    IWebkitInterface* side = nullptr;
    int draws = 0;

private:
    cairo_t* m_page;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_WebViewTick(benchmark::State& state)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/vantrica-webview-bench-") + QString::number(::getpid());
    QDir().mkpath(folder);
    const QString pagePath = folder + QStringLiteral("/blocks.html");
    {
        QFile page(pagePath);
        if (!page.open(QIODevice::WriteOnly) || page.write(kBlocksPage) < 0) {
            state.SkipWithError("cannot write the page");
            return;
        }
    }
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight), &cairo_surface_destroy);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), &cairo_destroy);
    cairo_t* cr = context.get();
    CDrawingParent parent(cr);
    WebkitContainerImpl side(&parent);
    CSize size{kWidth, kHeight};
    const CAtlString path(reinterpret_cast<const uint16_t*>(pagePath.utf16()), static_cast<int>(pagePath.size()));
    if (!side.HookupWebkitControl(COrvelFilePath(path), size, nullptr, RectF(0, 0, kWidth, kHeight))) {
        state.SkipWithError("the view did not hook up");
        return;
    }
    // Until the page shows: the first block's colour at its centre.
    const bool shown = QTest::qWaitFor(
        [&] {
            const QImage shown = side.GetWebView()->grab().toImage();
            return shown.width() == kWidth && shown.pixel(160, 120) == qRgb(0xc0, 0x30, 0x20);
        },
        20000);
    if (!shown) {
        state.SkipWithError("the page never showed");
        return;
    }
    parent.side = &side;
    WebkitContainerRenderer& renderer = WebkitContainerRenderer::renderer();

    std::vector<double> ticks;
    std::vector<double> references;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; round++) {
            auto start = Clock::now();
            renderer.invalidateObserverRects();
            ticks.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());

            start = Clock::now();
            QImage grabbed =
                side.GetWebView()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            cairo_surface_t* picture =
                cairo_image_surface_create_for_data(grabbed.bits(), CAIRO_FORMAT_ARGB32, grabbed.width(),
                                                    grabbed.height(), static_cast<int>(grabbed.bytesPerLine()));
            cairo_save(cr);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(picture);
            references.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    side.PauseWebkitControl();
    const int drawsBefore = parent.draws;
    renderer.invalidateObserverRects();
    state.counters["paused_captures"] = parent.draws - drawsBefore;

    const double tick = Median(ticks);
    const double reference = Median(references);
    state.counters["tick_us"] = tick;
    state.counters["grab_paint_us"] = reference;
    state.counters["speed_ratio"] = tick > 0 ? reference / tick : 0;
    parent.side = nullptr;
    QFile::remove(pagePath);
    QDir().rmdir(folder);
}
BENCHMARK(BM_WebViewTick)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!TuneProcessAllocator())
        std::fprintf(stderr, "the allocator settings were refused\n");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The browser engine draws without a graphics processor here; its
    // sandbox cannot start for root, so only then is it off.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
