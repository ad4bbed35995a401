// Pen input through the page object into a page that already holds 2 000
// strokes, at the pace of a fast pen (a move every 5 ms, a few units
// apart), against one blit of the page's cached picture. Each pen event is
// timed with what the view does about it: the page handles it, and the area
// it asks to repaint is blitted from the cached picture with the growing
// stroke drawn over it; a finished stroke is also drawn into the cache.
// Reports the time per event, the blit's, their ratio (goal: at most 2) and
// the repaint area per event as a share of the whole picture.
#include "BenchMain.h"
#include "PairedTiming.h"
#include "RandomWalkStrokes.h"
#include "annotations/AnnotationFactory.h"
#include "drawing/KXGraphicsContext.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/WhiteboardPage.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

namespace {

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;
constexpr int kStrokesOnPage = 2000;
constexpr int kPointsPerStroke = 100;
// A fast pen: a move every 5 ms, each a few page units from the last.
constexpr DWORD kMoveAge = 5;
constexpr float kPenStep = 6.0f;
constexpr COLORREF kInk = 0x9C4E1F;
const RectF kWholePage(0.0f, 0.0f, 10000.0f, 10000.0f);

CComPtr<IAnnotation4Base> MakePen()
{
    CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
    (void)pen->PutProperty(CColorProp(PROP_COLOR, kInk));
    (void)pen->PutProperty(CLongProp(PROP_LINE_WIDTH, 3));
    return pen;
}

// The view's side: repaint requests of the page and of the controller are
// collected into one rectangle (page units; the zoom is 1).
class CCollectingParent : public CRecordingPageParent
{
public:
    explicit CCollectingParent(CallLog& log) : CRecordingPageParent(log) {}
    void OnPageCallbackRefreshScreen(tagRECT rect) override { dirty |= rect; }
    CRect dirty{0, 0, 0, 0};
};

class CCollectingServices : public CRecordingDocumentServices
{
public:
    void RedrawPage(const tagRECT& rect) override { *dirty |= rect; }
    CRect* dirty = nullptr;
};

struct Surface
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    ~Surface()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

class PenOnFullPage
{
public:
    PenOnFullPage()
    {
        services.dirty = &parent.dirty;
        tools.SetTool(0, TOOL_PEN);
        tools.prototypeFactory = [this](int, ITempFileManager*) {
            growing = MakePen();
            return growing;
        };
        (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
        cairo_set_source_rgb(cache.cr, 1, 1, 1);
        cairo_paint(cache.cr);
        for (const auto& points :
             MakeRandomWalkStrokes(kStrokesOnPage, kPointsPerStroke, kPageWidth, kPageHeight, kPenStep)) {
            CComPtr<IAnnotation4Base> stroke = MakePen();
            tagRECT ignored{};
            (void)stroke->OnCreateButtonDown(nullptr, points[0].X, points[0].Y, 0, 1.0f);
            for (size_t i = 1; i + 1 < points.size(); ++i)
                (void)stroke->OnCreateMouseMove(nullptr, points[i].X, points[i].Y, 0, 1.0f, &ignored);
            (void)stroke->OnCreateButtonUp(nullptr, points.back().X, points.back().Y, 1.0f);
            (void)controller.AddToForeground(controller.AddToMasterList(stroke), kTopOfPage);
            (void)stroke->DrawAnnotation(&cacheContext, kWholePage, false, 1.0f);
        }
        cairo_surface_flush(cache.surface);
        // The pen's path: further random walks, one stroke per 100 events.
        pen = MakeRandomWalkStrokes(64, kPointsPerStroke, kPageWidth, kPageHeight, kPenStep);
    }

    // One pointer event of the pen and the repaint it asks for.
    void Event(int i)
    {
        const auto& stroke = pen[static_cast<size_t>(i / kPointsPerStroke) % pen.size()];
        const int at = i % kPointsPerStroke;
        const tagPOINT pt{static_cast<LONG>(stroke[static_cast<size_t>(at)].X),
                          static_cast<LONG>(stroke[static_cast<size_t>(at)].Y)};
        if (at == 0) {
            CURSORACTION action = 0;
            (void)page.OnLButtonDown(0, viewContext, POINTER_LEFT_BUTTON, pt, action);
        } else if (at == kPointsPerStroke - 1) {
            (void)page.OnLButtonUp(0, viewContext, POINTER_LEFT_BUTTON, pt);
            // The finished stroke becomes part of the cached picture.
            (void)growing->DrawAnnotation(&cacheContext, kWholePage, false, 1.0f);
            growing = nullptr;
        } else {
            (void)page.OnMouseMove(0, viewContext, POINTER_LEFT_BUTTON, pt, kMoveAge);
        }
        Repaint();
    }

    void Blit()
    {
        cairo_set_source_surface(view.cr, cache.surface, 0, 0);
        cairo_paint(view.cr);
        cairo_surface_flush(view.surface);
    }

    double repaintedArea = 0;

private:
    void Repaint()
    {
        CRect dirty = parent.dirty;
        parent.dirty = CRect(0, 0, 0, 0);
        CRect whole(0, 0, kPageWidth, kPageHeight);
        if (!dirty.IntersectRect(&dirty, &whole))
            return;
        repaintedArea += double(dirty.Width()) * dirty.Height();
        cairo_save(view.cr);
        cairo_rectangle(view.cr, dirty.left, dirty.top, dirty.Width(), dirty.Height());
        cairo_clip(view.cr);
        cairo_set_source_surface(view.cr, cache.surface, 0, 0);
        cairo_paint(view.cr);
        if (growing != nullptr)
            (void)growing->DrawAnnotation(&viewContext, kWholePage, false, 1.0f);
        cairo_restore(view.cr);
        cairo_surface_flush(view.surface);
    }

    CallLog log;
    CCollectingParent parent{log};
    CRecordingPlatformServices platform{log};
    CRecordingUIState state{log};
    CCollectingServices services;
    CNotePageModel model{&services, u"page0.svg", u"Page 1"};
    CNotePageController controller{&services, &model};
    CFakeToolManager tools;
    CWhiteboardPage page{tagWBStrings{u"Out of Memory", u"Extend Page"}};
    Surface cache;
    Surface view;
    KXGraphicsContext cacheContext{cache.cr};
    KXGraphicsContext viewContext{view.cr};
    CComPtr<IAnnotation4Base> growing;
    std::vector<std::vector<PointF>> pen;
};

void BM_PenEventOverPageBlit(benchmark::State& state)
{
    PenOnFullPage page;
    int next = 0;
    double eventNs = 0, blitNs = 0;
    for (auto _ : state) {
        eventNs += PairedTiming::TimeBatch([&](int) { page.Event(next++); });
        blitNs += PairedTiming::TimeBatch([&](int) { page.Blit(); });
    }
    PairedTiming::Report(state, eventNs, blitNs, "blit");
    const double events = double(state.iterations()) * PairedTiming::kBatch;
    state.counters["event_us"] = eventNs / events / 1000.0;
    state.counters["repaint_area_per_blit"] = page.repaintedArea / events / (double(kPageWidth) * kPageHeight);
}

} // namespace

BENCHMARK(BM_PenEventOverPageBlit)->Unit(benchmark::kMillisecond)->Iterations(20);

VANTRICA_BENCHMARK_MAIN();
