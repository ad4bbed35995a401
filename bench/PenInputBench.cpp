// Pen input through the page object, in a 1920 x 1080 view at zoom 1 (the
// page's 800 x 600 units at its top left), into a page that holds 2 000
// random-walk strokes of 100 points and into an empty page, at the pace of a fast pen (a move every
// 5 ms, a few units apart), each new stroke 600 points long.
//
// Each pen event is timed with what the view does about it: the page
// handles it, and the area it asks to repaint is blitted from the cached
// picture with the page's objects in progress painted over it. A pen-up
// only hands the finished stroke over: the view's next paint has the page
// lay it into the cache and repaints, and that paint is reported on its
// own. Two references are timed with every event, in the same run: the
// blit of that event's dirty rectangle alone (the least a view can do for
// the event) and, every tenth event, a blit of the whole view. Reported
// (µs, median and 99th percentile): moves, pen-downs and pen-ups; the
// ratios of the medians to each reference; the moves around the 10th and
// the 500th of a stroke; the same moves on the empty page. The same
// strokes drawn with a highlighter, with a dashed pen and with the built-in
// calligraphic pen of nine translucent inks on a page like the first, after
// the pen's: their move medians and 99th percentiles, the medians' ratios
// to the full-view blit and, for the dashed and calligraphic pens, the
// moves around the 500th against those around the 10th.
//
// A second benchmark repaints the page from its objects (no cache) into a
// 32 x 32 rectangle at random places of the page, against a repaint of the
// whole view.
#include "BenchMain.h"
#include "RandomWalkStrokes.h"
#include "annotations/AnnotationFactory.h"
#include "drawing/KXGraphicsContext.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "pageengine/DefaultToolTables.h"
#include "pageengine/DrawingTool.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "pageengine/TestSupport/RecordingDoubles.h"
#include "pageengine/WhiteboardPage.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;
constexpr int kStrokesOnPage = 2000;
constexpr int kPointsPerStroke = 100;
constexpr int kPenStrokes = 24;
constexpr int kPointsPerPenStroke = 600;
constexpr int kFullBlitEvery = 10;
// A fast pen: a move every 5 ms, each a few page units from the last.
constexpr DWORD kMoveAge = 5;
constexpr float kPenStep = 6.0f;
constexpr COLORREF kInk = 0x9C4E1F;
constexpr COLORREF kHighlight = 0x20C0F0;
constexpr LONG kHighlighterWidth = 16;
// The built-in calligraphic pen of nine translucent inks, at its own width.
constexpr int kShadedCalligraphicPen = 0;
constexpr LONG kCalligraphicWidth = 12;
const RectF kWholePage(0.0f, 0.0f, 10000.0f, 10000.0f);

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    return values[at];
}

double Median(const std::vector<double>& values)
{
    return Percentile(values, 0.5);
}

double Ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

CComPtr<IAnnotation4Base> MakePen()
{
    CComPtr<IAnnotation4Base> pen = CreateAnnotationObject(ANNOTATION_PEN, nullptr);
    (void)pen->PutProperty(CColorProp(PROP_COLOR, kInk));
    (void)pen->PutProperty(CLongProp(PROP_LINE_WIDTH, 3));
    return pen;
}

CComPtr<IAnnotation4Base> MakeDashedPen()
{
    CComPtr<IAnnotation4Base> pen = MakePen();
    (void)pen->PutProperty(CDashStyleProp(PROP_DASH_STYLE, DashStyleDash));
    return pen;
}

CComPtr<IAnnotation4Base> MakeHighlighter()
{
    CComPtr<IAnnotation4Base> highlighter = CreateAnnotationObject(ANNOTATION_HILIGHTER, nullptr);
    (void)highlighter->PutProperty(CColorProp(PROP_COLOR, kHighlight));
    (void)highlighter->PutProperty(CLongProp(PROP_LINE_WIDTH, kHighlighterWidth));
    return highlighter;
}

CComPtr<IAnnotation4Base> MakeCalligraphicPen()
{
    CComPtr<IAnnotation4Base> pen = CreateObjectFromXml(
        CAtlStringA(DefaultToolTables::BuiltInFancyPenXml(kShadedCalligraphicPen).c_str()), nullptr);
    if (pen != nullptr)
        (void)pen->PutProperty(CLongProp(PROP_LINE_WIDTH, kCalligraphicWidth));
    return pen;
}

// The view's side: repaint requests of the page and of the controller are
// collected into one rectangle (view pixels; the zoom is 1).
class CCollectingParent : public CRecordingPageParent
{
public:
    explicit CCollectingParent(CallLog& log) : CRecordingPageParent(log) {}
    void OnPageCallbackRefreshScreen(tagRECT rect) override { dirty |= rect; }
    CRect dirty{0, 0, 0, 0};
};

// The page's notices are what a view would act on later: nothing is
// written down for them here, so that the events are timed without a test
// log's text conversions and growth.
class CCollectingServices : public CRecordingDocumentServices
{
public:
    void RedrawPage(const tagRECT& rect) override { *dirty |= rect; }
    void OnThumbnailChanged(const tagPAGEID&) override {}
    CRect* dirty = nullptr;
};

class CQuietPlatform : public CRecordingPlatformServices
{
public:
    explicit CQuietPlatform(CallLog& log) : CRecordingPlatformServices(log) {}
    void SetCursor(PFCURSOR) override {}
};

struct Surface
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kViewWidth, kViewHeight);
    cairo_t* cr = cairo_create(surface);
    ~Surface()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// What one pen event cost, and the dirty rectangle it left.
struct EventTiming
{
    double eventUs = 0;
    CRect dirty{0, 0, 0, 0};
};

class PenOnPage
{
public:
    // The page's strokes are pens; `tool` draws the new ones, a pen's
    // dashed when `dashed`.
    explicit PenOnPage(int strokesOnPage, TOOL tool = TOOL_PEN, bool dashed = false)
    {
        services.dirty = &parent.dirty;
        state.visible = CRect(0, 0, kViewWidth, kViewHeight);
        state.antiAliased = true;
        tools.SetTool(0, tool);
        tools.prototypeFactory = [this, tool, dashed](int, ITempFileManager*) {
            growing = tool == TOOL_HIGHLIGHTER     ? MakeHighlighter()
                      : tool == TOOL_CREATIVE_PEN ? MakeCalligraphicPen()
                      : dashed                    ? MakeDashedPen()
                                                  : MakePen();
            return growing;
        };
        (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
        cairo_set_source_rgb(cache.cr, 1, 1, 1);
        cairo_paint(cache.cr);
        for (const auto& points :
             MakeRandomWalkStrokes(strokesOnPage, kPointsPerStroke, kPageWidth, kPageHeight, kPenStep)) {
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
        Blit(CRect(0, 0, kViewWidth, kViewHeight));
        parent.dirty = CRect(0, 0, 0, 0);
    }

    // One pointer event of the pen at point `at` of `stroke`, and the
    // repaint it asks for.
    EventTiming Event(const std::vector<PointF>& stroke, size_t at)
    {
        const tagPOINT pt{static_cast<LONG>(stroke[at].X), static_cast<LONG>(stroke[at].Y)};
        const auto start = Clock::now();
        if (at == 0) {
            CURSORACTION action = 0;
            (void)page.OnLButtonDown(0, viewContext, POINTER_LEFT_BUTTON, pt, action);
        } else if (at + 1 == stroke.size()) {
            (void)page.OnLButtonUp(0, viewContext, POINTER_LEFT_BUTTON, pt);
            // The finished stroke becomes part of the cached picture at the
            // next paint, not in the event.
            finished = growing;
            growing = nullptr;
        } else {
            (void)page.OnMouseMove(0, viewContext, POINTER_LEFT_BUTTON, pt, kMoveAge);
        }
        EventTiming timing;
        timing.dirty = finished == nullptr ? Repaint() : parent.dirty;
        timing.eventUs = MicrosecondsSince(start);
        return timing;
    }

    // The view's next paint after a pen-up: the page lays the finished
    // stroke into the cached picture, and the area it asked for is
    // repainted.
    // Microseconds it took; 0 when no stroke was waiting.
    double PaintAfterUp()
    {
        if (finished == nullptr)
            return 0.0;
        const auto start = Clock::now();
        page.LayFinishedObjects(cacheContext);
        cairo_surface_flush(cache.surface);
        finished = nullptr;
        (void)Repaint();
        return MicrosecondsSince(start);
    }

    // The reference: the cached picture blitted into a rectangle of the view.
    void Blit(const CRect& rect)
    {
        if (rect.IsRectEmpty())
            return;
        cairo_save(view.cr);
        cairo_rectangle(view.cr, rect.left, rect.top, rect.Width(), rect.Height());
        cairo_clip(view.cr);
        cairo_set_source_surface(view.cr, cache.surface, 0, 0);
        cairo_paint(view.cr);
        cairo_restore(view.cr);
        cairo_surface_flush(view.surface);
    }

    // The page drawn from its objects into a rectangle of the view.
    void DrawFromObjects(const CRect& rect)
    {
        cairo_save(view.cr);
        cairo_rectangle(view.cr, rect.left, rect.top, rect.Width(), rect.Height());
        cairo_clip(view.cr);
        page.DrawPage(viewContext, rect);
        cairo_restore(view.cr);
        cairo_surface_flush(view.surface);
    }

private:
    CRect Repaint()
    {
        CRect dirty = parent.dirty;
        parent.dirty = CRect(0, 0, 0, 0);
        const CRect whole(0, 0, kViewWidth, kViewHeight);
        if (!dirty.IntersectRect(&dirty, &whole))
            return CRect(0, 0, 0, 0);
        cairo_save(view.cr);
        cairo_rectangle(view.cr, dirty.left, dirty.top, dirty.Width(), dirty.Height());
        cairo_clip(view.cr);
        cairo_set_source_surface(view.cr, cache.surface, 0, 0);
        cairo_paint(view.cr);
        page.DrawObjectsInProgress(viewContext, dirty);
        cairo_restore(view.cr);
        cairo_surface_flush(view.surface);
        return dirty;
    }

    CallLog log;
    CCollectingParent parent{log};
    CQuietPlatform platform{log};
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
    CComPtr<IAnnotation4Base> finished;
};

// The mean of the moves of `times` (indexed by point) from `first` to `last`.
double MeanOf(const std::vector<double>& times, size_t first, size_t last)
{
    double sum = 0;
    for (size_t i = first; i <= last; ++i)
        sum += times[i];
    return sum / static_cast<double>(last - first + 1);
}

void BM_PenInput(benchmark::State& state)
{
    PenOnPage full(kStrokesOnPage);
    PenOnPage empty(0);
    // The pen's strokes start well inside the page, so that they stay on it.
    auto pen = MakeRandomWalkStrokes(kPenStrokes, kPointsPerPenStroke, kPageWidth - 200, kPageHeight - 200, kPenStep);
    for (auto& stroke : pen)
        for (PointF& p : stroke)
            p = PointF(std::clamp(p.X + 100.0f, 1.0f, kPageWidth - 1.0f),
                       std::clamp(p.Y + 100.0f, 1.0f, kPageHeight - 1.0f));
    std::vector<double> moves, downs, ups, emptyMoves, paintsAfterUp;
    std::vector<double> moveBlits, downBlits, upBlits, fullBlits;
    std::vector<double> tenth, fiveHundredth;
    double repaintedArea = 0;
    size_t events = 0;
    for (auto _ : state) {
        for (const auto& stroke : pen) {
            std::vector<double> byPoint(stroke.size(), 0.0);
            for (size_t at = 0; at < stroke.size(); ++at) {
                const EventTiming timing = full.Event(stroke, at);
                auto start = Clock::now();
                full.Blit(timing.dirty);
                const double blitUs = MicrosecondsSince(start);
                repaintedArea += double(timing.dirty.Width()) * timing.dirty.Height();
                byPoint[at] = timing.eventUs;
                if (at == 0) {
                    downs.push_back(timing.eventUs);
                    downBlits.push_back(blitUs);
                } else if (at + 1 == stroke.size()) {
                    ups.push_back(timing.eventUs);
                    upBlits.push_back(blitUs);
                    paintsAfterUp.push_back(full.PaintAfterUp());
                } else {
                    moves.push_back(timing.eventUs);
                    moveBlits.push_back(blitUs);
                }
                if (++events % kFullBlitEvery == 0) {
                    start = Clock::now();
                    full.Blit(CRect(0, 0, kViewWidth, kViewHeight));
                    fullBlits.push_back(MicrosecondsSince(start));
                }
            }
            tenth.push_back(MeanOf(byPoint, 5, 15));
            fiveHundredth.push_back(MeanOf(byPoint, 495, 505));
            for (size_t at = 0; at < stroke.size(); ++at) {
                const EventTiming timing = empty.Event(stroke, at);
                (void)empty.PaintAfterUp();
                if (at != 0 && at + 1 != stroke.size())
                    emptyMoves.push_back(timing.eventUs);
            }
        }
    }
    // The highlighter's moves, after all of the pen's so that they do not
    // share the machine with them.
    std::vector<double> highlighterMoves;
    {
        PenOnPage highlighted(kStrokesOnPage, TOOL_HIGHLIGHTER);
        for (const auto& stroke : pen) {
            for (size_t at = 0; at < stroke.size(); ++at) {
                const EventTiming timing = highlighted.Event(stroke, at);
                highlighted.Blit(timing.dirty);
                (void)highlighted.PaintAfterUp();
                if (at != 0 && at + 1 != stroke.size())
                    highlighterMoves.push_back(timing.eventUs);
            }
        }
    }
    // A dashed pen's and a calligraphic pen's moves, after those too, and
    // the moves around their 10th and 500th.
    auto movesOf = [&pen](TOOL tool, bool dashed, std::vector<double>& moves, std::vector<double>& tenth,
                          std::vector<double>& fiveHundredth) {
        PenOnPage drawn(kStrokesOnPage, tool, dashed);
        for (const auto& stroke : pen) {
            std::vector<double> byPoint(stroke.size(), 0.0);
            for (size_t at = 0; at < stroke.size(); ++at) {
                const EventTiming timing = drawn.Event(stroke, at);
                drawn.Blit(timing.dirty);
                (void)drawn.PaintAfterUp();
                byPoint[at] = timing.eventUs;
                if (at != 0 && at + 1 != stroke.size())
                    moves.push_back(timing.eventUs);
            }
            tenth.push_back(MeanOf(byPoint, 5, 15));
            fiveHundredth.push_back(MeanOf(byPoint, 495, 505));
        }
    };
    std::vector<double> dashedMoves, dashedTenth, dashedFiveHundredth;
    movesOf(TOOL_PEN, true, dashedMoves, dashedTenth, dashedFiveHundredth);
    std::vector<double> calligraphicMoves, calligraphicTenth, calligraphicFiveHundredth;
    movesOf(TOOL_CREATIVE_PEN, false, calligraphicMoves, calligraphicTenth, calligraphicFiveHundredth);
    const double fullBlit = Median(fullBlits);
    auto report = [&state](const char* name, const std::vector<double>& times) {
        state.counters[std::string(name) + "_median_us"] = Median(times);
        state.counters[std::string(name) + "_p99_us"] = Percentile(times, 0.99);
    };
    report("move", moves);
    report("down", downs);
    report("up", ups);
    report("paint_after_up", paintsAfterUp);
    report("empty_page_move", emptyMoves);
    state.counters["move_dirty_blit_median_us"] = Median(moveBlits);
    state.counters["full_blit_median_us"] = fullBlit;
    state.counters["move_per_dirty_blit"] = Ratio(Median(moves), Median(moveBlits));
    state.counters["down_per_dirty_blit"] = Ratio(Median(downs), Median(downBlits));
    state.counters["up_per_dirty_blit"] = Ratio(Median(ups), Median(upBlits));
    state.counters["move_per_full_blit"] = Ratio(Median(moves), fullBlit);
    state.counters["move_p99_per_full_blit"] = Ratio(Percentile(moves, 0.99), fullBlit);
    state.counters["down_per_full_blit"] = Ratio(Median(downs), fullBlit);
    state.counters["up_per_full_blit"] = Ratio(Median(ups), fullBlit);
    state.counters["paint_after_up_per_full_blit"] = Ratio(Median(paintsAfterUp), fullBlit);
    state.counters["move500_per_move10"] = Ratio(Median(fiveHundredth), Median(tenth));
    state.counters["full_page_per_empty_page_move"] = Ratio(Median(moves), Median(emptyMoves));
    report("highlighter_move", highlighterMoves);
    state.counters["highlighter_move_per_full_blit"] = Ratio(Median(highlighterMoves), fullBlit);
    report("dashed_move", dashedMoves);
    state.counters["dashed_move_per_full_blit"] = Ratio(Median(dashedMoves), fullBlit);
    state.counters["dashed_move500_per_move10"] = Ratio(Median(dashedFiveHundredth), Median(dashedTenth));
    report("calligraphic_move", calligraphicMoves);
    state.counters["calligraphic_move_per_full_blit"] = Ratio(Median(calligraphicMoves), fullBlit);
    state.counters["calligraphic_move500_per_move10"] =
        Ratio(Median(calligraphicFiveHundredth), Median(calligraphicTenth));
    state.counters["repaint_area_per_view"] =
        repaintedArea / static_cast<double>(events) / (double(kViewWidth) * kViewHeight);
}

// A 32 x 32 repaint of the page from its objects at random places of the
// view, against repaints of the whole view, taken in turns.
void BM_RepaintSmallRectangle(benchmark::State& state)
{
    constexpr int kSide = 32;
    constexpr int kSmallPerFull = 20;
    PenOnPage full(kStrokesOnPage);
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> x(0, kPageWidth - kSide), y(0, kPageHeight - kSide);
    std::vector<double> small, whole;
    for (auto _ : state) {
        for (int i = 0; i < kSmallPerFull; ++i) {
            const int left = x(random), top = y(random);
            const auto start = Clock::now();
            full.DrawFromObjects(CRect(left, top, left + kSide, top + kSide));
            small.push_back(MicrosecondsSince(start));
        }
        const auto start = Clock::now();
        full.DrawFromObjects(CRect(0, 0, kViewWidth, kViewHeight));
        whole.push_back(MicrosecondsSince(start));
    }
    state.counters["small_median_us"] = Median(small);
    state.counters["small_p99_us"] = Percentile(small, 0.99);
    state.counters["full_median_us"] = Median(whole);
    state.counters["small_per_full"] = Ratio(Median(small), Median(whole));
}

} // namespace

BENCHMARK(BM_PenInput)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RepaintSmallRectangle)->Unit(benchmark::kMillisecond)->Iterations(30);

VANTRICA_BENCHMARK_MAIN();
