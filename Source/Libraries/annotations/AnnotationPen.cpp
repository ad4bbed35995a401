/*
 * Draws and builds freehand pen strokes: a wider outline in the stroke colour at alpha 128 under a
 * narrower ink line, with the points split into runs wherever a point is not connected to the
 * next. DrawAnnotation paints the whole stroke, handing it to the context's ink sink through
 * OfferToInkSink when the context has one, and otherwise drawing each run with KXPen objects that
 * carry round or custom caps. While a stroke is being drawn, DrawNewestSegments paints only the
 * points from `first` on, using LengthTo's cached length to keep dashes in step and DrawStartOfRun
 * for the piece that carries a start marker; IntermediateDraw draws just the last segment.
 * CScaledCap scales a custom cap to the drawn width only for as long as it is in scope.
 */
#include "annotations/AnnotationPen.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/InkRunDrawing.h"
#include "drawing/KXBrush.h"
#include "drawing/IInkSink.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/RoundStrokeRaster.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Keeps a custom cap's width scale changed for the length of a scope: the
// pen holds the cap itself, not a copy, so the scale must stay in force
// until the run is drawn.
class CScaledCap
{
public:
    // Reads the cap's current scale before changing it, so that the destructor puts back exactly
    // that value; a null cap makes both constructor and destructor do nothing, which lets callers
    // pass nullptr when no custom cap applies to a run.
    CScaledCap(KXCustomLineCap* cap, float factor) : m_cap(cap)
    {
        if (m_cap != nullptr) {
            m_scale = m_cap->GetWidthScale();
            IgnoreResult(m_cap->SetWidthScale(m_scale * factor), kPaintingGoesOn);
        }
    }
    ~CScaledCap()
    {
        if (m_cap != nullptr)
            IgnoreResult(m_cap->SetWidthScale(m_scale), kPaintingGoesOn);
    }
    // Copying is refused: each copy would restore the scale again in its destructor.
    CScaledCap(const CScaledCap&) = delete;
    CScaledCap& operator=(const CScaledCap&) = delete;

private:
    KXCustomLineCap* m_cap;
    // Only read when m_cap is non-null, and then the constructor has already overwritten it.
    float m_scale = 1.0f;
};

} // namespace

CoAnnotationPen::CoAnnotationPen(ITempFileManager* manager) : CAnnotationInkbased(manager)
{}

// Widths follow the zoom: with w = 4 and zoom = 2, f = 0.5, the outline pen is 4.5 wide and the
// ink 3.5, so the outline shows as a band 0.5 wide in total, half on each side of the ink.
HRESULT CoAnnotationPen::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom)
{
    if (context == nullptr)
        return E_POINTER;
    if (HasNothingToDraw(clip, flag))
        return S_OK;
    const UINT count = m_points.GetCount();
    CMatrixRestore restore(context);
    Frame().ApplyInteriorDrawingMatrix(context, nullptr);
    // A translucent, dashed or `flag` drawing gets no outline, and its ink keeps the full adjusted
    // width (at least 1).
    const bool outline = !flag && m_alpha == 255 && m_dashStyle == DashStyleSolid;
    // A zoom of zero or less is taken as 1, so f never divides by zero.
    const float f = zoom > 0.0f ? 1.0f / zoom : 1.0f;
    const float w = GetAdjustedPenWidth();
    const float inkWidth = outline ? std::max(1.0f, w - f) : std::max(1.0f, w);
    // When the context has an ink sink, the sink's answer is returned as the result of the whole
    // draw and none of the pens below are built.
    if (IInkSink* sink = context->GetInkSink(); sink != nullptr)
        return OfferToInkSink(*sink, *context, outline, std::max(1.0f, w + f), inkWidth);
    // ObjectPoints is indexed like m_points: the run from s to e is drawn from points + s.
    const PointF* points = ObjectPoints();
    if (points == nullptr)
        return E_OUTOFMEMORY;

    KXPen outlinePen(MakeDrawingColor(m_color, m_alpha == 255 ? 128 : m_alpha), std::max(1.0f, w + f));
    IgnoreResult(outlinePen.SetLineJoin(LineJoinRound), kPaintingGoesOn);
    KXPen ink(StrokeColor(), inkWidth);
    IgnoreResult(ink.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(ink.SetEndCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(ink.SetLineJoin(LineJoinRound), kPaintingGoesOn);
    if (m_dashStyle != DashStyleSolid)
        IgnoreResult(ink.SetDashStyle(m_dashStyle), kPaintingGoesOn);

    // A single point is a filled circle whose diameter is the smaller side of the selection
    // rectangle, placed at its top-left corner; a 6 by 8 selection gives a 6 by 6 circle.
    if (count == 1) {
        RectF selection = m_rect;
        AdjustBoundingRectToSelectionRect(selection, 0.0f);
        const float side = std::min(selection.Width, selection.Height);
        KXSolidBrush brush(StrokeColor());
        return context->FillEllipse(&brush, RectF(selection.X, selection.Y, side, side));
    }

    // The custom caps are scaled by w / inkWidth so that on the thinner ink pen they come out as
    // they would at width w; with w = 4 and inkWidth = 3.5 the factor is about 1.14.
    const float capFactor = w / inkWidth;
    // A run extends from s while the current point is connected to the next. With connected flags
    // T, F, T, T, F on five points, the runs are points 0 to 1 and 2 to 4; the flag of the last
    // point is never read.
    for (UINT s = 0; s < count;) {
        UINT e = s;
        while (e + 1 < count && m_points[e].connected)
            ++e;
        // The start marker goes only on the first run and only while the start has not been
        // erased; the end marker only on the last run and only once the stroke is no longer being
        // created.
        const bool customStart = m_startCap != nullptr && s == 0 && !m_erasing.startErased;
        const bool customEnd = m_endCap != nullptr && !m_creating && e + 1 == count;
        // Both scalers live to the end of the loop body, so the caps stay scaled through the
        // outline and ink draws and are restored before the next run sets up its own.
        CScaledCap startScale(customStart ? m_startCap.get() : nullptr, capFactor);
        CScaledCap endScale(customEnd ? m_endCap.get() : nullptr, capFactor);
        // The caps are set again for every run, as the previous run may have left a custom cap on
        // the ink pen.
        ApplyStartCap(ink, outlinePen, customStart);
        ApplyEndCap(ink, outlinePen, customEnd);
        const int n = static_cast<int>(e - s + 1);
        // The outline is drawn first so that the ink lies over it.
        if (outline)
            IgnoreResult(DrawInkRun(context, &outlinePen, points + s, n), "a run that cannot draw leaves a gap");
        IgnoreResult(DrawInkRun(context, &ink, points + s, n), "a run that cannot draw leaves a gap");
        s = e + 1;
    }
    return S_OK;
}

// Declines with S_FALSE before touching the sink when the stroke has fewer than two points, is
// dashed, or has a start or end marker on any run. Otherwise it copies the points into a
// per-thread buffer and builds one tagINKRUN per connected run, sharing colours and widths; a
// single run longer than kLongInkRunPoints turns the whole stroke down even after earlier runs
// were collected.
HRESULT CoAnnotationPen::OfferToInkSink(IInkSink& sink, const KXGraphicsContext& context, bool outline,
                                        float outlineWidth, float inkWidth) const
{
    const UINT count = m_points.GetCount();
    // A dot, dashes, markers and runs long enough to be thinned are drawn
    // by the context alone.
    const bool customStart = m_startCap != nullptr && !m_erasing.startErased;
    const bool customEnd = m_endCap != nullptr && !m_creating;
    if (count < 2 || m_dashStyle != DashStyleSolid || customStart || customEnd)
        return S_FALSE;
    // The points in a buffer of the thread's, not the object's own: an
    // export would otherwise leave a copy of every stroke's points behind.
    thread_local std::vector<PointF> points;
    // Resizing keeps the buffer's capacity from earlier calls on the same thread, so repeated
    // draws do not allocate again.
    points.resize(count);
    for (UINT i = 0; i < count; ++i)
        points[i] = GetPoint(i, false, false);
    thread_local std::vector<tagINKRUN> runs;
    // The run list is thread_local too and still holds the previous call's runs until it is
    // cleared.
    runs.clear();
    // Colours and widths are filled in once; each push_back copies the record with its own points
    // and count.
    tagINKRUN run;
    run.inkColour = StrokeColor();
    run.inkWidth = inkWidth;
    run.outline = outline;
    run.outlineColour = MakeDrawingColor(m_color, 128);
    run.outlineWidth = outlineWidth;
    for (UINT s = 0; s < count;) {
        UINT e = s;
        while (e + 1 < count && m_points[e].connected)
            ++e;
        // The run points into the thread's buffer, which the next call on the same thread may
        // resize and so move.
        run.points = points.data() + s;
        run.count = static_cast<int>(e - s + 1);
        if (e - s + 1 > kLongInkRunPoints)
            return S_FALSE;
        runs.push_back(run);
        s = e + 1;
    }
    return sink.TakeStroke(context, runs.data(), static_cast<int>(runs.size()));
}

// With a custom cap only the ink pen changes and the outline keeps whatever start cap it already
// had; otherwise both pens get round starts. ApplyEndCap does the same for the ends.
void CoAnnotationPen::ApplyStartCap(KXPen& ink, KXPen& outline, bool custom) const
{
    if (custom) {
        IgnoreResult(ink.SetCustomStartCap(m_startCap.get()), kPaintingGoesOn);
        return;
    }
    IgnoreResult(ink.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(outline.SetStartCap(LineCapRound), kPaintingGoesOn);
}

void CoAnnotationPen::ApplyEndCap(KXPen& ink, KXPen& outline, bool custom) const
{
    if (custom) {
        IgnoreResult(ink.SetCustomEndCap(m_endCap.get()), kPaintingGoesOn);
        return;
    }
    IgnoreResult(ink.SetEndCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(outline.SetEndCap(LineCapRound), kPaintingGoesOn);
}

// Draws only the stroke's last segment, or a dot for a single point, with a wide flat-capped outer
// pen and a narrow round-capped inner pen sized from m_strokeWidth. With w = 3 and zoom = 0.5 the
// outer pen is 5 wide and the inner 1; a zoom of zero or less counts as 1.
void CoAnnotationPen::IntermediateDraw(KXGraphicsContext* context, float zoom)
{
    const UINT count = m_points.GetCount();
    if (context == nullptr || count == 0)
        return;
    const float w = static_cast<float>(m_strokeWidth);
    const float wide = zoom > 0.0f ? std::max(1.0f, w + 1.0f / zoom) : std::max(1.0f, w + 1.0f);
    const float narrow = zoom > 0.0f ? std::max(1.0f, w - 1.0f / zoom) : std::max(1.0f, w - 1.0f);
    KXPen inner(StrokeColor(), narrow);
    IgnoreResult(inner.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(inner.SetEndCap(LineCapRound), kPaintingGoesOn);
    KXPen outer(MakeDrawingColor(m_color, 128), wide);
    IgnoreResult(outer.SetStartCap(LineCapFlat), kPaintingGoesOn);
    IgnoreResult(outer.SetEndCap(LineCapFlat), kPaintingGoesOn);
    if (count == 1) {
        const PointF p = GetPoint(0, false, false);
        // The line is given a length of 0.001 so that it has two distinct ends to cap.
        IgnoreResult(context->DrawLine(&outer, p.X, p.Y, p.X + 0.001f, p.Y), kPaintingGoesOn);
        IgnoreResult(context->DrawLine(&inner, p.X, p.Y, p.X + 0.001f, p.Y), kPaintingGoesOn);
        return;
    }
    // Only the segment between the last two points is drawn.
    const PointF from = GetPoint(count - 2, false, false);
    const PointF to = GetPoint(count - 1, false, false);
    IgnoreResult(context->DrawLine(&outer, from, to), kPaintingGoesOn);
    IgnoreResult(context->DrawLine(&inner, from, to), kPaintingGoesOn);
}

// Keeps the last answer and adds only the segments past it: after LengthTo(3), LengthTo(5) adds
// the lengths from point 3 to 4 and 4 to 5. Asking for an earlier point restarts the measure from
// point 0, and an index past the last point resets the cache and answers 0. LengthTo(0) answers 0.
double CoAnnotationPen::LengthTo(UINT index)
{
    if (index < m_measuredTo || index >= m_points.GetCount()) {
        m_measuredTo = 0;
        m_measuredLength = 0.0;
        if (index >= m_points.GetCount())
            return 0.0;
    }
    PointF from = GetPoint(m_measuredTo, false, false);
    for (UINT i = m_measuredTo + 1; i <= index; ++i) {
        const PointF to = GetPoint(i, false, false);
        m_measuredLength += std::hypot(static_cast<double>(to.X - from.X), static_cast<double>(to.Y - from.Y));
        from = to;
    }
    m_measuredTo = index;
    return m_measuredLength;
}

// Returns S_FALSE when the caller is to redraw the whole stroke instead: a finished stroke with an
// end marker, or a dashed one with a start marker.
HRESULT CoAnnotationPen::DrawNewestSegments(KXGraphicsContext* context, UINT first, float zoom)
{
    if (context == nullptr)
        return E_POINTER;
    // A finished stroke with an end marker is drawn whole: only the
    // finished stroke shows that marker. So is a dashed one with a start
    // marker, whose first dash the marker replaces.
    const bool dashed = m_dashStyle != DashStyleSolid;
    if ((!m_creating && m_endCap != nullptr) || (dashed && m_startCap != nullptr))
        return S_FALSE;
    // A start marker points along the stroke's first segment, which later
    // points leave as it is: it is drawn once, with the piece that starts
    // the stroke.
    const bool startMarker = m_startCap != nullptr && !m_erasing.startErased && first <= 1;
    // Dashes end square where a piece ends: a dashed piece starts a segment
    // early, so that the join at its first new point is drawn whole.
    const UINT from = dashed && first >= 2 ? first - 1 : first;
    thread_local std::vector<PointF> points;
    // A result other than S_OK, or no points, ends the call with that result; S_OK with no points
    // draws nothing.
    if (const HRESULT hr = GetNewestSegmentPoints(from, points); hr != S_OK || points.empty())
        return hr;
    CMatrixRestore restore(context);
    Frame().ApplyInteriorDrawingMatrix(context, nullptr);

    // The pens of DrawAnnotation, with the ink's alpha left to the caller.
    const bool outline = m_alpha == 255 && !dashed;
    const float f = zoom > 0.0f ? 1.0f / zoom : 1.0f;
    const float w = GetAdjustedPenWidth();
    const float outlineWidth = std::max(1.0f, w + f);
    const float inkWidth = outline ? std::max(1.0f, w - f) : std::max(1.0f, w);
    const int n = static_cast<int>(points.size());
    // The first piece with a start marker goes through DrawStartOfRun with the same widths and cap
    // factor DrawAnnotation uses.
    if (startMarker)
        return DrawStartOfRun(context, points.data(), n, outline, outlineWidth, inkWidth, w / inkWidth);
    // Both pens in one pass over the few pixels the new segments touch.
    if (!dashed && LayRoundStroke(context->GetHDC(), points.data(), n,
                                  RoundStrokePen{MakeDrawingColor(m_color, 128), outline ? outlineWidth : 0.0f},
                                  RoundStrokePen{MakeDrawingColor(m_color, 255), inkWidth}))
        return S_OK;
    KXPen outlinePen(MakeDrawingColor(m_color, 128), outlineWidth);
    IgnoreResult(outlinePen.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(outlinePen.SetEndCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(outlinePen.SetLineJoin(LineJoinRound), kPaintingGoesOn);
    KXPen ink(MakeDrawingColor(m_color, 255), inkWidth);
    IgnoreResult(ink.SetStartCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(ink.SetEndCap(LineCapRound), kPaintingGoesOn);
    IgnoreResult(ink.SetLineJoin(LineJoinRound), kPaintingGoesOn);
    if (dashed) {
        // The piece goes on with the dashes of the stroke drawn so far,
        // without the dots that end a dashed line: the stroke's first point
        // has one, and its last once the stroke is finished.
        IgnoreResult(ink.SetDashStyle(m_dashStyle), kPaintingGoesOn);
        // The dash pattern is offset by the stroke's length up to point from − 1 (0 when from is
        // 0), so the new piece keeps the phase of the dashes already drawn.
        IgnoreResult(ink.SetDashOffset(static_cast<float>(LengthTo(from > 0 ? from - 1 : 0))), kPaintingGoesOn);
        const int firsts[] = {0};
        const int counts[] = {n};
        // The dashed piece is drawn as one piece covering all n points.
        HRESULT hr = context->DrawLinePieces(&ink, points.data(), firsts, counts, 1);
        if (SUCCEEDED(hr) && from <= 1)
            hr = context->DrawLine(&ink, points.front(), points.front());
        if (SUCCEEDED(hr) && !m_creating)
            hr = context->DrawLine(&ink, points.back(), points.back());
        return hr;
    }
    if (outline)
        IgnoreResult(context->DrawLines(&outlinePen, points.data(), n), kPaintingGoesOn);
    return context->DrawLines(&ink, points.data(), n);
}

// Called only with a start marker present, since the caller's startMarker requires m_startCap. The
// scaler keeps the marker scaled until the method returns, after both draws.
HRESULT CoAnnotationPen::DrawStartOfRun(KXGraphicsContext* context, const PointF* points, int count, bool outline,
                                       float outlineWidth, float inkWidth, float capFactor)
{
    // The pens of DrawAnnotation at a run's start: the marker on the ink,
    // the outline's own start, round ends.
    KXPen outlinePen(MakeDrawingColor(m_color, 128), outlineWidth);
    IgnoreResult(outlinePen.SetLineJoin(LineJoinRound), kPaintingGoesOn);
    KXPen ink(MakeDrawingColor(m_color, 255), inkWidth);
    IgnoreResult(ink.SetLineJoin(LineJoinRound), kPaintingGoesOn);
    CScaledCap startScale(m_startCap.get(), capFactor);
    ApplyStartCap(ink, outlinePen, true);
    ApplyEndCap(ink, outlinePen, false);
    if (outline)
        IgnoreResult(context->DrawLines(&outlinePen, points, count), kPaintingGoesOn);
    return context->DrawLines(&ink, points, count);
}

// Returns the null pointer when MakeMatchingStroke makes nothing. The new stroke takes this one's
// alpha and dash style; a marker is copied only when asked for, not erased on this stroke, and of
// a kind other than LineCapNoAnchor.
CComPtr<IAnnotation4Base> CoAnnotationPen::CreateMatchingSegment(CAtlArray<PointF>& points, bool withStartMarker,
                                                                 bool withEndMarker)
{
    CComPtr<IAnnotation4Base> piece = MakeMatchingStroke(GetAnnotationType(), points);
    if (!piece)
        return piece;
    IgnoreResult(piece->PutProperty(CLongProp(PROP_ALPHA, m_alpha)), "a kind without the property keeps its own");
    IgnoreResult(piece->PutProperty(CDashStyleProp(PROP_DASH_STYLE, m_dashStyle)),
                 "a kind without the property keeps its own");
    if (withStartMarker && !m_erasing.startErased && m_startCapKind != LineCapNoAnchor)
        IgnoreResult(piece->PutProperty(CLineCapProp(PROP_START_CAP, m_startCapKind)),
                     "a kind without the property keeps its own");
    if (withEndMarker && !m_erasing.endErased && m_endCapKind != LineCapNoAnchor)
        IgnoreResult(piece->PutProperty(CLineCapProp(PROP_END_CAP, m_endCapKind)),
                     "a kind without the property keeps its own");
    return piece;
}

HRESULT CoAnnotationPen::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    return CInkXMLForm(*this).SaveInkElement(mode, writer, false);
}
