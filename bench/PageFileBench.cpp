// A page of 2 000 ink strokes of 100 points each: its page file read back
// into a page, and the page drawn into a 1920 x 1080 bitmap and into a Cairo
// PDF surface. The references are TinyXML's parse of the same file and the
// same paths stroked with plain Cairo calls as the pens stroke them, with
// the antialiasing the page draws with (a static picture: no antialiasing
// and no outline; on the screen: Cairo's default and the translucent
// outline; the benchmark's argument says which); each benchmark reports
// reference_per_page (the goal is at least 0.5) and the process's peak
// resident memory. The read also reports the ratio of processor times,
// which a loaded machine disturbs less than the wall clock.
#include "BenchMain.h"
#include "PenStrokeReference.h"
#include "RandomWalkStrokes.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/DrawPageHelper.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <tinyxml.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kStrokes = 2000;
constexpr int kPoints = 100;
constexpr int kPageHeight = 600;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time of this thread: on a shared, loaded machine the wall
// clock also counts the time other programs held the processor.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Strokes in page units.
const std::vector<std::vector<PointF>>& Strokes()
{
    static const std::vector<std::vector<PointF>> strokes =
        MakeRandomWalkStrokes(kStrokes, kPoints, 800.0f, 600.0f, 4.0f);
    return strokes;
}

// The page file of the strokes, written once by the page writer.
const std::string& PageFile()
{
    static const std::string path = [] {
        CTemplateInfo page(nullptr);
        for (const auto& stroke : Strokes()) {
            std::string points;
            char pair[64];
            for (const PointF& p : stroke) {
                std::snprintf(pair, sizeof pair, "%.2f,%.2f ", p.X, p.Y);
                points += pair;
            }
            const std::string xml =
                "<polyline points=\"" + points + "\" fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"3\"/>";
            IAnnotation4Base* made = nullptr;
            if (SUCCEEDED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), nullptr, &made))) {
                CComPtr<IAnnotation4Base> object;
                object.Attach(made);
                page.m_Annotations.Add(object);
            }
        }
        const COrvelFilePath file = COrvelFilePath::CreateTempFileName(CAtlString(u".svg"), CAtlString(u"PageBench"));
        if (FAILED(page.WritePageToSVGFile(file, XSAVE_CURRENT, 1)))
            std::fprintf(stderr, "the page file could not be written\n");
        return std::string(file.GetFilePathStringA().GetString());
    }();
    return path;
}

COrvelFilePath PagePath()
{
    return COrvelFilePath(MakeWideStringFromUTF8String(CAtlStringA(PageFile().c_str())));
}

void ReportMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Report(benchmark::State& state, double pageSeconds, double referenceSeconds, const char* reference)
{
    const double runs = static_cast<double>(state.iterations());
    state.counters["page_ms"] = 1000.0 * pageSeconds / runs;
    state.counters[std::string(reference) + "_ms"] = 1000.0 * referenceSeconds / runs;
    state.counters[std::string(reference) + "_per_page"] = pageSeconds > 0 ? referenceSeconds / pageSeconds : 0;
    ReportMemory(state);
}

// The page's smoothing: a static picture is drawn without antialiasing.
cairo_antialias_t PageAntialias(bool staticDrawing)
{
    return staticDrawing ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT;
}

void StrokeWithCairo(cairo_t* cr, double scale, bool staticDrawing)
{
    cairo_set_antialias(cr, PageAntialias(staticDrawing));
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    PenLook look;
    look.red = 0x1f / 255.0;
    look.green = 0x4e / 255.0;
    look.blue = 0x9c / 255.0;
    look.outline = !staticDrawing;
    for (const auto& stroke : Strokes())
        StrokeLikePen(cr, stroke, look);
}

void DrawPage(cairo_t* cr, CTemplateInfo& page, bool staticDrawing)
{
    KXGraphicsContext context(cr);
    DrawPageHelper(&context, CRect(0, 0, kWidth, kHeight), staticDrawing, true, page.m_Annotations, page.m_BackgroundColor,
                   page.m_nPageHeight, page.m_pProtectedNonRepeatingPattern, page.m_pProtectedRepeatingPattern);
}

CTemplateInfo& ReadPage()
{
    static CTemplateInfo page(nullptr);
    static const bool read = SUCCEEDED(page.ReadPageFromSVGFile(PagePath()));
    (void)read;
    return page;
}

void BM_ReadPageFile(benchmark::State& state)
{
    double pageSeconds = 0, referenceSeconds = 0;
    double pageCpu = 0, referenceCpu = 0;
    size_t objects = 0;
    // Written before the clock runs: the first call makes the file.
    const COrvelFilePath path = PagePath();
    for (auto _ : state) {
        auto start = Clock::now();
        double cpu = ThreadSeconds();
        {
            CTemplateInfo page(nullptr);
            benchmark::DoNotOptimize(page.ReadPageFromSVGFile(path));
            objects = page.m_Annotations.GetCount();
        }
        pageCpu += ThreadSeconds() - cpu;
        pageSeconds += Seconds(start);
        start = Clock::now();
        cpu = ThreadSeconds();
        {
            TiXmlDocument document;
            benchmark::DoNotOptimize(document.LoadFile(PageFile().c_str()));
        }
        referenceCpu += ThreadSeconds() - cpu;
        referenceSeconds += Seconds(start);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["tinyxml_per_page_cpu"] = pageCpu > 0 ? referenceCpu / pageCpu : 0;
    Report(state, pageSeconds, referenceSeconds, "tinyxml");
}

void BM_DrawPageToBitmap(benchmark::State& state)
{
    const bool staticDrawing = state.range(0) != 0;
    CTemplateInfo& page = ReadPage();
    const double scale = std::min(kWidth / 800.0, kHeight / static_cast<double>(kPageHeight));
    double pageSeconds = 0, referenceSeconds = 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    for (auto _ : state) {
        auto start = Clock::now();
        cairo_t* cr = cairo_create(surface);
        DrawPage(cr, page, staticDrawing);
        cairo_surface_flush(surface);
        cairo_destroy(cr);
        pageSeconds += Seconds(start);
        start = Clock::now();
        cr = cairo_create(surface);
        StrokeWithCairo(cr, scale, staticDrawing);
        cairo_surface_flush(surface);
        cairo_destroy(cr);
        referenceSeconds += Seconds(start);
    }
    cairo_surface_destroy(surface);
    Report(state, pageSeconds, referenceSeconds, "cairo");
}

cairo_status_t Discard(void*, const unsigned char*, unsigned int)
{
    return CAIRO_STATUS_SUCCESS;
}

void BM_DrawPageToPdf(benchmark::State& state)
{
    const bool staticDrawing = true;
    CTemplateInfo& page = ReadPage();
    const double scale = std::min(kWidth / 800.0, kHeight / static_cast<double>(kPageHeight));
    double pageSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(&Discard, nullptr, kWidth, kHeight);
        cairo_t* cr = cairo_create(pdf);
        DrawPage(cr, page, staticDrawing);
        cairo_destroy(cr);
        cairo_surface_finish(pdf);
        cairo_surface_destroy(pdf);
        pageSeconds += Seconds(start);
        start = Clock::now();
        pdf = cairo_pdf_surface_create_for_stream(&Discard, nullptr, kWidth, kHeight);
        cr = cairo_create(pdf);
        StrokeWithCairo(cr, scale, staticDrawing);
        cairo_destroy(cr);
        cairo_surface_finish(pdf);
        cairo_surface_destroy(pdf);
        referenceSeconds += Seconds(start);
    }
    Report(state, pageSeconds, referenceSeconds, "cairo");
}

} // namespace

BENCHMARK(BM_ReadPageFile)->Unit(benchmark::kMillisecond)->Iterations(10);
// 1: a static picture (no antialiasing), 0: drawn as on the screen.
BENCHMARK(BM_DrawPageToBitmap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DrawPageToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

VANTRICA_BENCHMARK_MAIN();
