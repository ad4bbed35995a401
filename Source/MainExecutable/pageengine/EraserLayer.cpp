/*
 * Turns pointer input into erasing, one stroke per input stream. A contact-down makes a
 * CEraserContext for the stream. Each move hands the point to that context, which reports when a
 * segment from the last erased point is ready. EraseBetweenPoints then cuts circles and a band out
 * of the page's foreground list through the page controller. On contact-up the stroke either
 * becomes a loop region, remembered with its end points and time, or, if it was a tap inside a
 * recent loop, erases that region; the context is then dropped and an undo state pushed. Contexts
 * hold a reference to the layer's m_clock, so they read whichever tick source is current and must
 * not outlive the layer.
 */
#include "pageengine/EraserLayer.h"

#include "drawing/Color.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXGraphicsPath.h"
#include "drawing/KXPen.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/INotePageController.h"
#include "pageengine/IToolManager.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/StatCollector.h"
#include "pageengine/WhiteboardPageUtilities.h"

#include <cmath>

namespace {

// Segment ends that start the stroke lie this close to its start point.
constexpr float kStartTolerance = 0.0001f;
// Room around an erased circle that its repaint takes in.
constexpr float kEraseRedrawMargin = 5.0f;
// Room around the eraser's last place that repaints away its outline.
constexpr int kOutlineRedrawMargin = 20;

// The casts truncate toward zero, so centre (10.7, 5.2) with reach 3 gives left 7, top 2, right
// 13, bottom 8.
CRect SquareAround(PointF centre, float reach)
{
    return CRect(static_cast<int>(centre.X - reach), static_cast<int>(centre.Y - reach),
                 static_cast<int>(centre.X + reach), static_cast<int>(centre.Y + reach));
}

PointF ToPointF(tagPOINT pt)
{
    return PointF(static_cast<float>(pt.x), static_cast<float>(pt.y));
}

} // namespace

// ------------------------------------------------------------------ context

void CEraserContext::StartEraserPoint(int diameter, UINT flags, PointF point)
{
    // Only the board-contact bit is kept; AddEraserPoint drops any later point whose bit differs
    // from it.
    m_nOrigin = static_cast<int>(flags & POINTER_BOARD_CONTACT);
    m_dwTick = m_clock();
    m_fDiameter = static_cast<float>(diameter);
    m_ptCurrent = point;
    m_ptStart = point;
    // m_bMoved starts at 1, so the first later point ends a segment from the start point without
    // the distance test, and since m_bNotATap is still 0 that point is not recorded.
    m_bMoved = 1;
    m_bNotATap = 0;
    m_points.RemoveAll();
}

int CEraserContext::AddEraserPoint(PointF point, UINT flags, PointF& from, PointF& to)
{
    const DWORD now = m_clock();
    // A stroke begun by a board pen takes no mouse points, and the other way
    // round.
    if (static_cast<int>(flags & POINTER_BOARD_CONTACT) != m_nOrigin)
        return 0;
    // After each segment m_bMoved is 0, so the next point must pass CheckIfThisPointMoved: at
    // least 20 page units away (the square root of kMoveDistanceSquared), or more than kStillTime
    // ms after the last segment.
    if (m_bMoved == 0) {
        CheckIfThisPointMoved(point);
        if (m_bMoved == 0)
            return 0;
    }
    // Only points after the first real movement are recorded; they are the outline a loop is built
    // from.
    if (m_bNotATap != 0)
        m_points.Add(point);
    from = m_ptCurrent;
    to = point;
    m_ptCurrent = point;
    m_dwTick = now;
    // Resetting here makes every following point face the move test again.
    m_bMoved = 0;
    return 1;
}

void CEraserContext::CheckIfThisPointMoved(PointF& point)
{
    const float dx = point.X - m_ptCurrent.X;
    const float dy = point.Y - m_ptCurrent.Y;
    // A point counts as still only when both tests hold, so a point 10 units away after 1500 ms
    // counts as moved because 1500 exceeds kStillTime.
    if (dx * dx + dy * dy < kMoveDistanceSquared && m_clock() - m_dwTick <= kStillTime)
        return;
    m_bMoved = 1;
    // The first movement clears anything recorded before it and marks the stroke as not a tap.
    if (m_bNotATap == 0) {
        m_points.RemoveAll();
        m_bNotATap = 1;
    }
}

// -------------------------------------------------------------------- layer

CEraserLayer::CEraserLayer(IToolManager* tools, IDocumentUIState* state, IWhiteboardPageUtilities* utilities,
                           CPageLayer* next)
    : CPageLayer(next), m_pUtilities(utilities), m_pToolManager(tools), m_pDocumentUIState(state),
      m_pLoopRegion(std::make_unique<KXRegion>()), m_clock(GetTickCount)
{}

// Strokes still under way are dropped without touching the page: the page
// and its controller may already be going away.
CEraserLayer::~CEraserLayer() = default;

void CEraserLayer::SetTickSource(EraserTickSource source)
{
    // An empty function falls back to GetTickCount. Contexts refer to m_clock, so the new source
    // also applies to strokes already under way.
    m_clock = source ? std::move(source) : EraserTickSource(GetTickCount);
}

bool CEraserLayer::IsEraser(short stream)
{
    // Without a tool manager no stream erases, and every event goes on down the chain.
    return m_pToolManager != nullptr && m_pToolManager->GetCurrentTool(BoardNumberOfStream(stream)) == TOOL_ERASER;
}

HRESULT CEraserLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action)
{
    if (!IsEraser(stream))
        return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
    m_bErasing = 1;
    // Any selection is dropped before erasing starts.
    if (m_pUtilities != nullptr && m_pUtilities->GetSelectedAnnotations() != nullptr)
        m_pUtilities->GetSelectedAnnotations()->UnselectAll();
    auto context = std::make_unique<CEraserContext>(m_clock);
    // Starts at 0, so a tool lacking the property gives diameter 0; EraseBetweenPoints then erases
    // nothing and no outline is drawn.
    CLongProp width(PROP_LINE_WIDTH, 0);
    IgnoreResult(m_pToolManager->GetCurrentToolProperty(BoardNumberOfStream(stream), &width),
                 "a tool without the property leaves the value as it was set");
    const int diameter = static_cast<int>(width.m_value);
    GetStatCollector()->LOGVAArg(LOGTYPE_ERASER, "si", "Erase Start", diameter);
    context->StartEraserPoint(diameter, flags, ToPointF(pt));
    // A stream that goes down again replaces its earlier context.
    m_contexts[stream] = std::move(context);
    action = 1;
    return S_OK;
}

HRESULT CEraserLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    // m_bErasing is one flag for the whole layer, so while any stream erases, every stream's moves
    // come here; a stream without a context returns S_OK without passing the move on.
    if (m_bErasing == 0 && !IsEraser(stream))
        return CPageLayer::OnMouseMove(stream, ctx, flags, pt);
    const auto found = m_contexts.find(stream);
    if (found == m_contexts.end())
        return S_OK;
    CEraserContext& context = *found->second;
    PointF from, to, start;
    if (context.AddEraserPoint(ToPointF(pt), flags, from, to) != 0) {
        context.GetStartPoint(start);
        // A segment is the stroke's first exactly when it begins at the start point, and only then
        // is its start circle erased; later segments begin where the previous segment's end circle
        // was already cut.
        const bool first =
            std::fabs(from.X - start.X) < kStartTolerance && std::fabs(from.Y - start.Y) < kStartTolerance;
        EraseBetweenPoints(from, to, context.GetDiameter() * 0.5f, first);
    }
    return S_OK;
}

HRESULT CEraserLayer::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    if (m_bErasing == 0 && !IsEraser(stream))
        return CPageLayer::OnLButtonUp(stream, ctx, flags, pt);
    m_bErasing = 0;
    const auto found = m_contexts.find(stream);
    if (found != m_contexts.end()) {
        CEraserContext* context = found->second.get();
        const float radius = context->GetDiameter() * 0.5f;
        const PointF up = ToPointF(pt);
        PointF from, to;
        // The up point may still finish a segment, which is erased like any other.
        if (context->AddEraserPoint(up, flags, from, to) != 0)
            EraseBetweenPoints(from, to, radius, false);
        if (context->IsTap()) {
            // A tap erases the loop only if a loop region exists, holds the up point and was made
            // at most kLoopTapTime ms ago; the unsigned DWORD subtraction gives the right gap
            // across a tick wrap.
            if (!m_pLoopRegion->IsEmpty(nullptr) && m_pLoopRegion->IsVisible(up) &&
                Now() - m_dwLoopTime <= kLoopTapTime) {
                // Erasing the band between the loop's first and last points closes the gap the
                // stroke left open, before the region itself is erased.
                EraseBetweenPoints(m_ptLoopFirst, m_ptLoopLast, radius, false);
                if (radius > 0.0f && m_pUtilities != nullptr && m_pUtilities->GetNotePageController() != nullptr)
                    m_pUtilities->GetNotePageController()->DoEraseRegionInForegroundList(*m_pLoopRegion);
            }
            // Any tap, inside the loop or not, forgets the loop, so a loop can be erased at most
            // once.
            ForgetLoop();
        } else if (context->GetRecordedPoints().GetCount() > kLoopMinimumPoints) {
            // Reached with more than kLoopMinimumPoints recorded points, so at least 9; a stroke
            // that is neither a tap nor this long forgets the old loop.
            CreateCircleAndTapRegion(context, static_cast<UINT>(context->GetRecordedPoints().GetCount()));
        } else {
            ForgetLoop();
        }
        m_contexts.erase(found);
        GetStatCollector()->LOGVAArg(LOGTYPE_ERASER, "si", "Erase End", static_cast<int>(stream));
        if (m_pUtilities != nullptr) {
            // The margin covers the outline RefreshBackingStore drew: radius 15 gives reach 35, a
            // 70-unit square around the up point.
            const int reach = static_cast<int>(radius) + kOutlineRedrawMargin;
            m_pUtilities->RequestPageRedraw(CRect(pt.x - reach, pt.y - reach, pt.x + reach, pt.y + reach));
        }
    }
    // This runs even when the stream had no context, so every contact-up handled here pushes an
    // undo state and calls CleanupEraserMess with the raw zoom.
    INotePageController* controller = m_pUtilities != nullptr ? m_pUtilities->GetNotePageController() : nullptr;
    if (controller != nullptr) {
        controller->PushPageStateForUndo(UNDOTYPE_ERASING, false);
        controller->CleanupEraserMess(m_pUtilities->GetRawZoom());
        controller->ForceGroupableWritingFinish();
    }
    return S_OK;
}

void CEraserLayer::EraseBetweenPoints(PointF from, PointF to, float radius, bool first)
{
    // An eraser without a size erases nothing: its band would have no width
    // and a circle of radius 0 would still cut ink passing exactly through
    // its centre.
    if (radius <= 0.0f || m_pUtilities == nullptr)
        return;
    INotePageController* controller = m_pUtilities->GetNotePageController();
    if (controller == nullptr)
        return;
    // All erase calls and both redraw requests sit between the lock and the unlock.
    m_pUtilities->LockPageRedraw();
    if (first)
        controller->DoEraseCircleInForegroundList(from, radius);
    const float dx = to.X - from.X;
    const float dy = to.Y - from.Y;
    // A segment shorter than the radius gets no band and relies on the circles at its ends. With
    // radius 10 from (0, 0) to (6, 8), 36 + 64 = 100 is not below 100, so the band is cut.
    if (dx * dx + dy * dy >= radius * radius) {
        PointF band[4];
        FindAreaToErase(from, to, radius, band);
        controller->DoErasePolygonInForegroundList(band, 4);
    }
    controller->DoEraseCircleInForegroundList(to, radius);
    m_pUtilities->RequestPageRedraw(SquareAround(from, radius + kEraseRedrawMargin));
    m_pUtilities->RequestPageRedraw(SquareAround(to, radius + kEraseRedrawMargin));
    m_pUtilities->UnlockPageRedraw();
}

void CEraserLayer::FindAreaToErase(PointF a, PointF b, float radius, PointF* corners)
{
    // The direction runs from b to a; scaled to length radius and turned a quarter, it gives the
    // offsets. For a (0, 0), b (10, 0), radius 2: ux is -2 and uy 0, so the corners are (0, 2),
    // (0, -2), (10, -2), (10, 2), in order round the band.
    const float dx = a.X - b.X;
    const float dy = a.Y - b.Y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a NaN length also takes this path.
    if (!(length > 0.0f)) {
        for (int i = 0; i < 4; ++i)
            corners[i] = a;
        return;
    }
    const float ux = dx / length * radius;
    const float uy = dy / length * radius;
    corners[0] = PointF(a.X + uy, a.Y - ux);
    corners[1] = PointF(a.X - uy, a.Y + ux);
    corners[2] = PointF(b.X - uy, b.Y + ux);
    corners[3] = PointF(b.X + uy, b.Y - ux);
}

void CEraserLayer::CreateCircleAndTapRegion(CEraserContext* context, UINT count)
{
    ForgetLoop();
    CAtlArray<PointF>& points = context->GetRecordedPoints();
    // count must name recorded points; 0, or more than the array holds, leaves no loop.
    if (count == 0 || count > points.GetCount())
        return;
    // The ends are kept so a later tap can erase the gap between them.
    m_ptLoopFirst = points[0];
    m_ptLoopLast = points[count - 1];
    KXGraphicsPath path;
    // The recorded points, taken as a closed polygon, become the loop region.
    IgnoreResult(path.AddPolygon(points.GetData(), static_cast<int>(count)), kPaintingGoesOn);
    IgnoreResult(m_pLoopRegion->MakeRegionFromPath(&path), kPaintingGoesOn);
    m_dwLoopTime = Now();
    points.RemoveAll();
}

void CEraserLayer::ForgetLoop()
{
    m_dwLoopTime = 0;
    m_pLoopRegion = std::make_unique<KXRegion>();
}

void CEraserLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    CPageLayer::RefreshBackingStore(ctx, dirty);
    // Outlines are drawn over the lower layers, one for each stroke under way, at its context's
    // current point.
    for (const auto& [stream, context] : m_contexts) {
        const float radius = context->GetDiameter() * 0.5f;
        if (radius <= 0.0f)
            continue;
        const float x = context->GetCurrentPoint().X - radius;
        const float y = context->GetCurrentPoint().Y - radius;
        // The inner ring is inset by 1 and is 2 units smaller across, so for a radius of 1 or less
        // it would have no size and is skipped.
        if (radius > 1.0f) {
            KXPen ring(Color(0xFFFFFFFFu), 3.0f);
            IgnoreResult(ctx.DrawEllipse(&ring, x + 1, y + 1, 2 * radius - 2, 2 * radius - 2), kPaintingGoesOn);
        }
        KXPen outline(Color(0xFF000000u), 1.0f);
        IgnoreResult(ctx.DrawEllipse(&outline, x, y, 2 * radius, 2 * radius), kPaintingGoesOn);
    }
}
