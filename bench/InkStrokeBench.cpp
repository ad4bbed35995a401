// A page of pen strokes (2 000 strokes of 100 points) through the stroke
// objects, against the floor each part of the work has:
// - writing and reading back the strokes' XML forms, against formatting and
//   parsing the same numbers with to_chars/from_chars into one buffer;
// - drawing the page through the objects, against raw Cairo strokes of the
//   same paths.
// Each ratio is reference time over object time (1 would be the floor
// itself). The page's XML text is parsed by TinyXML once, outside the
// timing: that parser belongs to the page, not to the strokes.
//
// The program also counts the heap requests of writing and reading a page,
// per stroke, for strokes of 100 and 1 000 points: the counts are the same
// for both lengths when nothing is allocated per point.
#include "BenchMain.h"
#include "PenStrokeReference.h"
#include "RandomWalkStrokes.h"
#include "annotations/AnnotationPen.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <tinyxml.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// Every heap request of the program passes here; the C library's own entry
// points do the work.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void __libc_free(void* block);

namespace {
std::atomic<long> g_requests{0};
} // namespace

extern "C" void* malloc(size_t size) noexcept
{
    g_requests.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* realloc(void* block, size_t size) noexcept
{
    g_requests.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
extern "C" void* calloc(size_t count, size_t size) noexcept
{
    g_requests.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void free(void* block) noexcept
{
    __libc_free(block);
}

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kStrokes = 2000;
constexpr COLORREF kInk = 0x9C4E1Fu;
constexpr LONG kPenWidth = 3;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

std::vector<std::vector<PointF>> MakeStrokes(int points)
{
    return MakeRandomWalkStrokes(kStrokes, points, kWidth, kHeight, 6.0f);
}

struct InkPage
{
    explicit InkPage(int points) : strokes(MakeStrokes(points))
    {
        for (const auto& stroke : strokes) {
            CComPtr<CoAnnotationPen> pen;
            pen.Attach(new CoAnnotationPen(nullptr));
            CAtlArray<PointF> list;
            for (const PointF& p : stroke)
                list.Add(p);
            (void)pen->InitializeAnnotationFromVectorList(list);
            (void)pen->PutProperty(CColorProp(PROP_COLOR, kInk));
            (void)pen->PutProperty(CLongProp(PROP_LINE_WIDTH, kPenWidth));
            pens.push_back(pen);
            readers.push_back(CComPtr<CoAnnotationPen>());
            readers.back().Attach(new CoAnnotationPen(nullptr));
        }
    }

    std::vector<std::vector<PointF>> strokes;
    std::vector<CComPtr<CoAnnotationPen>> pens;
    // Objects the page is read back into, made once.
    std::vector<CComPtr<CoAnnotationPen>> readers;
};

InkPage& Page(int points)
{
    static InkPage hundred(100);
    static InkPage thousand(1000);
    return points == 100 ? hundred : thousand;
}

// The page's text through the objects' writers.
std::string WritePage(InkPage& page, IORVELXMLWriter* writer)
{
    CantFail(writer->startElement("page"));
    for (auto& pen : page.pens)
        (void)pen->SaveToXML(XSAVE_CURRENT, writer, 0);
    CantFail(writer->endElement("page"));
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

void ReadPage(InkPage& page, TiXmlDocument& document)
{
    size_t i = 0;
    for (TiXmlElement* e = document.RootElement()->FirstChildElement(); e != nullptr && i < page.readers.size();
         e = e->NextSiblingElement())
        (void)page.readers[i++]->LoadFromXML(e);
}

// The floor: the same numbers, one decimal, written into one buffer and
// read back.
void FormatAndParse(const InkPage& page, std::string& buffer, std::vector<PointF>& back)
{
    buffer.clear();
    char number[32];
    for (const auto& stroke : page.strokes)
        for (const PointF& p : stroke) {
            auto r = std::to_chars(number, number + sizeof number, p.X, std::chars_format::fixed, 1);
            buffer.append(number, r.ptr);
            buffer.push_back(',');
            r = std::to_chars(number, number + sizeof number, p.Y, std::chars_format::fixed, 1);
            buffer.append(number, r.ptr);
            buffer.push_back(' ');
        }
    back.clear();
    const char* at = buffer.data();
    const char* end = at + buffer.size();
    while (at < end) {
        PointF p;
        at = std::from_chars(at, end, p.X).ptr + 1;
        at = std::from_chars(at, end, p.Y).ptr + 1;
        back.push_back(p);
    }
}

IORVELXMLWriter* NewWriter()
{
    IORVELXMLWriter* writer = nullptr;
    CantFail(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer));
    return writer;
}

void BM_InkXmlAgainstToCharsFromChars(benchmark::State& state)
{
    InkPage& page = Page(100);
    IORVELXMLWriter* first = NewWriter();
    const std::string text = WritePage(page, first);
    first->Release();
    TiXmlDocument document;
    (void)InitializeTiXmlDocumentFromText(&document, text.c_str());
    std::string buffer;
    std::vector<PointF> back;
    FormatAndParse(page, buffer, back);
    double objectsNs = 0.0, floorNs = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        IORVELXMLWriter* writer = NewWriter();
        for (auto& pen : page.pens)
            (void)pen->SaveToXML(XSAVE_CURRENT, writer, 0);
        benchmark::DoNotOptimize(writer->get_output().GetLength());
        writer->Release();
        ReadPage(page, document);
        objectsNs += Since(start);
        start = Clock::now();
        FormatAndParse(page, buffer, back);
        benchmark::DoNotOptimize(back.data());
        floorNs += Since(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["objects_ms"] = objectsNs / n / 1e6;
    state.counters["to_chars_from_chars_ms"] = floorNs / n / 1e6;
    state.counters["floor_per_objects"] = objectsNs > 0 ? floorNs / objectsNs : 0;
}

void StrokePaths(cairo_t* cr, const InkPage& page, bool outline)
{
    PenLook look;
    look.red = 0x1F / 255.0;
    look.green = 0x4E / 255.0;
    look.blue = 0x9C / 255.0;
    look.width = kPenWidth;
    look.outline = outline;
    for (const auto& stroke : page.strokes)
        StrokeLikePen(cr, stroke, look);
}

// The flag says whether the translucent outline is left out, as it is when
// the page draws for a picture; the reference strokes the outline too when
// the objects do, so that each side makes the same Cairo strokes.
void BM_InkDrawingAgainstCairo(benchmark::State& state)
{
    const bool flag = state.range(0) != 0;
    InkPage& page = Page(100);
    cairo_surface_t* objectsSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_surface_t* cairoSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* objectsCr = cairo_create(objectsSurface);
    cairo_t* cairoCr = cairo_create(cairoSurface);
    {
        KXGraphicsContext g(objectsCr);
        const RectF clip(0.0f, 0.0f, kWidth, kHeight);
        StrokePaths(cairoCr, page, !flag);
        double objectsNs = 0.0, cairoNs = 0.0;
        for (auto _ : state) {
            auto start = Clock::now();
            for (auto& pen : page.pens)
                (void)pen->DrawAnnotation(&g, clip, flag, 1.0f);
            cairo_surface_flush(objectsSurface);
            objectsNs += Since(start);
            start = Clock::now();
            StrokePaths(cairoCr, page, !flag);
            cairo_surface_flush(cairoSurface);
            cairoNs += Since(start);
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["objects_ms"] = objectsNs / n / 1e6;
        state.counters["cairo_ms"] = cairoNs / n / 1e6;
        state.counters["cairo_per_objects"] = objectsNs > 0 ? cairoNs / objectsNs : 0;
    }
    cairo_destroy(objectsCr);
    cairo_destroy(cairoCr);
    cairo_surface_destroy(objectsSurface);
    cairo_surface_destroy(cairoSurface);
}

// Heap requests per stroke of writing and of reading a page, after one
// page has warmed the writer's and the reader's buffers.
void BM_InkHeapRequestsPerStroke(benchmark::State& state)
{
    InkPage& page = Page(static_cast<int>(state.range(0)));
    IORVELXMLWriter* first = NewWriter();
    const std::string text = WritePage(page, first);
    first->Release();
    TiXmlDocument document;
    (void)InitializeTiXmlDocumentFromText(&document, text.c_str());
    ReadPage(page, document);
    long writes = 0, reads = 0;
    for (auto _ : state) {
        IORVELXMLWriter* writer = NewWriter();
        long before = g_requests.load();
        for (auto& pen : page.pens)
            (void)pen->SaveToXML(XSAVE_CURRENT, writer, 0);
        writes += g_requests.load() - before;
        writer->Release();
        before = g_requests.load();
        ReadPage(page, document);
        reads += g_requests.load() - before;
    }
    const double strokes = static_cast<double>(state.iterations()) * kStrokes;
    state.counters["write_requests_per_stroke"] = static_cast<double>(writes) / strokes;
    state.counters["read_requests_per_stroke"] = static_cast<double>(reads) / strokes;
}

} // namespace

BENCHMARK(BM_InkXmlAgainstToCharsFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InkDrawingAgainstCairo)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InkHeapRequestsPerStroke)->Arg(100)->Arg(1000)->Iterations(3);

VANTRICA_BENCHMARK_MAIN();
