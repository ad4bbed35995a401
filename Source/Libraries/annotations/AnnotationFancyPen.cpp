/*
 * Implements a pen object drawn by a list of inks over the stored points of its ink-based base;
 * each list entry holds one reference, released in the destructor. Each point's connected flag
 * says whether a line leads on to the next point, and the drawing code splits the points into runs
 * wherever the flag is false. A stamp pen (IsStampPen) lays its own points while it is created,
 * one stamp per spacing along the filtered mouse path, and erases by removing single stamps; other
 * pens use the base's mouse moves and erasing. Drawing comes in three forms: the whole object, the
 * last segment during creation, and the newest segments of each shown ink, drawn layer by layer or
 * with the round line inks laid in one pass. Saving writes a "g" element of class fancypen with
 * the inks as children, or only the inks in the export form, and loading reads that shape back.
 */
#include "annotations/AnnotationFancyPen.h"

#include "annotations/AnnotationArray.h"
#include "annotations/InkRunDrawing.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXRegion.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelGeometry.h"
#include "drawing/RoundStrokeRaster.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Shared by all objects and raised once for every ink written in the export form, so every
// exported ink in one save gets a different number.
LONG CoAnnotationFancyPen::iInkCounter_g = 0;

namespace {

// Both GetProperty and PutProperty answer E_NOTIMPL for these five properties, so they never reach
// the base and never change the pens.
bool IsRefusedFancyPenProperty(PROPERTYID id)
{
    return id == PROP_COLOR || id == PROP_ALPHA || id == PROP_START_CAP || id == PROP_END_CAP || id == PROP_DASH_STYLE;
}

// Half-open test: the left and top edges count as inside, the right and bottom edges do not; for
// X=0 and Width=10, x=0 is inside and x=10 is not.
bool Inside(const RectF& rect, float x, float y)
{
    return x >= rect.X && x < rect.GetRight() && y >= rect.Y && y < rect.GetBottom();
}

// Grows the rectangle on every side; the image size and width come from the
// page, so the edges are held to the integer range instead of wrapping.
void Grow(CRect& rect, double by)
{
    rect = CRect(ClampToInt(rect.left - by), ClampToInt(rect.top - by), ClampToInt(rect.right + by),
                 ClampToInt(rect.bottom + by));
}

} // namespace

// The cached width starts equal to the stroke width. UpdateCachedPen therefore does nothing until
// the adjusted width moves away from 3.
CoAnnotationFancyPen::CoAnnotationFancyPen(ITempFileManager* manager) : CAnnotationInkbased(manager)
{
    m_strokeWidth = 3;
    m_thicknessMultiplier = 1.0f;
    m_sizeFlag = false;
    m_cachedWidth = static_cast<float>(m_strokeWidth);
}

CoAnnotationFancyPen::~CoAnnotationFancyPen()
{
    // Gives back one reference per entry. That balances the AddRef in AddInk, and for inks added
    // by LoadFromXML it releases the reference that came with new.
    for (UINT i = 0; i < m_inks.GetCount(); ++i)
        m_inks[i]->Release();
}

void CoAnnotationFancyPen::AddInk(CPenInk* ink)
{
    // A null ink is skipped, so every entry can be dereferenced without a check.
    if (ink == nullptr)
        return;
    // The reference is taken before the ink is stored. An ink shared with pieces made by
    // CreateMatchingSegment is then kept alive by each holder separately.
    ink->AddRef();
    m_inks.Add(ink);
}

// ------------------------------------------------------------ properties

HRESULT CoAnnotationFancyPen::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    // Checked before the base sees the request, so the base's own handling of these ids is never
    // reached.
    if (IsRefusedFancyPenProperty(property->m_id))
        return E_NOTIMPL;
    return CAnnotationInkbased::GetProperty(property);
}

HRESULT CoAnnotationFancyPen::PutProperty(const CAnnProp& property)
{
    if (IsRefusedFancyPenProperty(property.m_id))
        return E_NOTIMPL;
    const HRESULT hr = CAnnotationInkbased::PutProperty(property);
    // The inks' pens are only refreshed after a put that succeeded; a failed put leaves them as
    // they were.
    if (SUCCEEDED(hr))
        UpdateCachedPen();
    return hr;
}

bool CoAnnotationFancyPen::NeedsLegacySave(XSAVE mode) const
{
    // The 8x form always needs the legacy save, whatever the base answers for it.
    return mode == XSAVE_VERSION_8X || CAnnotationInkbased::NeedsLegacySave(mode);
}

void CoAnnotationFancyPen::UpdateCachedPen()
{
    const float width = GetAdjustedPenWidth();
    // Compares against m_cachedWidth without setting it. That value is written by
    // InterpolateControlPoints, IntermediateDraw and LoadFromXML, so the pens are resized each
    // time the adjusted width differs from the last value those methods stored.
    if (width == m_cachedWidth)
        return;
    for (UINT i = 0; i < m_inks.GetCount(); ++i)
        m_inks[i]->UpdatePen(width);
}

void CoAnnotationFancyPen::AdjustSelectionRectToBoundingRect(RectF& rect, float zoom)
{
    CAnnotationInkbased::AdjustSelectionRectToBoundingRect(rect, zoom);
    // The base's change of rectangle can change the adjusted width, so the pens follow it straight
    // after.
    UpdateCachedPen();
}

HRESULT CoAnnotationFancyPen::DrawToPDF(void*, const CAtlString&, DWORD)
{
    return E_NOTIMPL;
}

// ------------------------------------------------------------ points and pieces

HRESULT CoAnnotationFancyPen::InitializeAnnotationFromVectorList(CAtlArray<PointF>& points)
{
    // The base's failure is dropped; with no points the stroke simply stays empty.
    IgnoreResult(CAnnotationInkbased::InitializeAnnotationFromVectorList(points),
                 "a stroke without points stays empty");
    // Clearing the last point's flag ends the final run there, because DrawAnnotation only extends
    // a run while a point's flag is true.
    if (!m_points.IsEmpty())
        m_points[m_points.GetCount() - 1].connected = false;
    return S_OK;
}

CComPtr<IAnnotation4Base> CoAnnotationFancyPen::CreateMatchingSegment(CAtlArray<PointF>& points, bool, bool)
{
    // Attach takes over the reference that new gives without adding one, so `held` is the piece's
    // only owner when it is returned.
    auto* piece = new CoAnnotationFancyPen(m_pTempFileManager);
    CComPtr<IAnnotation4Base> held;
    held.Attach(piece);
    piece->m_penType = m_penType;
    piece->m_strokeWidth = m_strokeWidth;
    piece->m_imageSize = m_imageSize;
    piece->m_cachedWidth = m_cachedWidth;
    // The piece shares this object's inks; AddInk gives it its own reference to each.
    for (UINT i = 0; i < m_inks.GetCount(); ++i)
        piece->AddInk(m_inks[i]);
    IgnoreResult(piece->InitializeAnnotationFromVectorList(points), "a stroke without points stays empty");
    // Set after the points are read in: this object's multiplier scaled by its GetMinRatio.
    piece->m_thicknessMultiplier = m_thicknessMultiplier * GetMinRatio();
    return held;
}

void CoAnnotationFancyPen::InterpolateControlPoints(float x, float y, float)
{
    // Stamp spacing is the adjusted width plus the image size, and never below 1. For example,
    // width 3 and image size 10 give d = 13.
    const float spacing = GetAdjustedPenWidth() + static_cast<float>(m_imageSize);
    const float d = spacing > 1.0f ? spacing : 1.0f;
    // Unlike UpdateCachedPen's comparison value, this stores the plain stroke width plus the image
    // size.
    m_cachedWidth = static_cast<float>(m_strokeWidth) + static_cast<float>(m_imageSize);
    // The first point is laid alone and unconnected; later calls measure from it.
    if (m_points.IsEmpty()) {
        IgnoreResult(AddPoint(nullptr, PointF(x, y), false, false, 1.0f),
                     "a point beyond the stroke's limit is left out");
        if (!m_points.IsEmpty())
            m_points[m_points.GetCount() - 1].connected = false;
        return;
    }
    const tagPenPointF last = m_points[m_points.GetCount() - 1];
    const float dx = x - last.x;
    const float dy = y - last.y;
    // The squared distance is floored at 0.000001, so the distance is never below 0.001, even for
    // a repeated point.
    float distance = std::sqrt(std::max(dx * dx + dy * dy, 0.000001f));
    // Written as a negation so that a NaN distance also returns without laying a stamp.
    if (!(distance >= d))
        return;
    // The step is a unit direction from the slope's angle, with signs taken from dx and dy; a
    // purely vertical move (dx = 0) keeps the default (0, 1) with dy's sign.
    const float sx = dx < 0.0f ? -1.0f : 1.0f;
    const float sy = dy < 0.0f ? -1.0f : 1.0f;
    float cx = 0.0f, cy = 1.0f;
    if (dx != 0.0f) {
        const float a = std::atan(dy / dx);
        cx = std::fabs(std::cos(a));
        cy = std::fabs(std::sin(a));
    }
    // Worked example: dx=30, dy=40, d=13 gives cos 0.6 and sin 0.8, so the step is (7.8, 10.4). A
    // distance of 50 lays stamps at 13, 26 and 39; the remaining 11 is dropped and the next call
    // measures from the last stamp.
    const PointF step(cx * d * sx, cy * d * sy);
    PointF next(last.x, last.y);
    // A stroke of damaged or enormous coordinates must not lay stamps
    // without end: the walk stops once a step no longer moves the point.
    while (distance >= d) {
        const PointF previous = next;
        next = PointF(next.X + step.X, next.Y + step.Y);
        if (next.Equals(previous))
            break;
        // The current last point is joined to the stamp about to be added, and the new stamp is
        // left unconnected so that it ends the run.
        m_points[m_points.GetCount() - 1].connected = true;
        const UINT before = m_points.GetCount();
        IgnoreResult(AddPoint(nullptr, next, false, false, 1.0f), "a point beyond the stroke's limit is left out");
        m_points[m_points.GetCount() - 1].connected = false;
        // AddPoint added nothing because the stroke reached its limit; walking on would only
        // repeat the refused step.
        if (m_points.GetCount() == before)
            break;
        distance -= d;
    }
}

// ------------------------------------------------------------ creation

HRESULT CoAnnotationFancyPen::OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT flags, float zoom)
{
    // The base lays the first point. Only stamp pens then cut it loose, and only when the base
    // succeeded.
    const HRESULT hr = CAnnotationInkbased::OnCreateButtonDown(context, x, y, flags, zoom);
    // A stamp pen's first stamp stands alone: nothing leads into it.
    if (SUCCEEDED(hr) && IsStampPen() && !m_points.IsEmpty())
        m_points[0].connected = false;
    return hr;
}

HRESULT CoAnnotationFancyPen::OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT flags, float zoom,
                                                tagRECT* dirty)
{
    if (!IsStampPen())
        return CAnnotationInkbased::OnCreateMouseMove(context, x, y, flags, zoom, dirty);
    // A stamp pen must report its repaint area, so a null rectangle is refused before the filter
    // moves.
    if (dirty == nullptr)
        return E_INVALIDARG;
    // Each move yields three filtered points (ox1..ox3). Each is stamped along the path in turn,
    // and the repaint area grows to take it in.
    m_filter.MoveFilter(x, y);
    CRect repaint;
    // The repaint area starts at the stroke's last point before this move, so it covers the gap
    // the new stamps fill.
    if (!m_points.IsEmpty()) {
        const PointF last = GetPoint(m_points.GetCount() - 1, false, false);
        repaint = CRect(ClampToInt(last.X), ClampToInt(last.Y), ClampToInt(last.X), ClampToInt(last.Y));
    }
    const PointF outputs[] = {PointF(m_filter.ox1, m_filter.oy1), PointF(m_filter.ox2, m_filter.oy2),
                              PointF(m_filter.ox3, m_filter.oy3)};
    for (const PointF& p : outputs) {
        InterpolateControlPoints(p.X, p.Y, zoom);
        repaint.left = std::min<LONG>(repaint.left, ClampToInt(p.X));
        repaint.top = std::min<LONG>(repaint.top, ClampToInt(p.Y));
        repaint.right = std::max<LONG>(repaint.right, ClampToInt(p.X));
        repaint.bottom = std::max<LONG>(repaint.bottom, ClampToInt(p.Y));
    }
    // A start cap other than LineCapNoAnchor widens the area by six stroke widths (18 for width
    // 3); otherwise the stroke width plus 2 (5).
    Grow(repaint, m_startCapKind != LineCapNoAnchor ? 6.0 * m_strokeWidth : m_strokeWidth + 2.0);
    *dirty = repaint;
    return S_OK;
}

HRESULT CoAnnotationFancyPen::OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom)
{
    if (!IsStampPen())
        return CAnnotationInkbased::OnCreateButtonUp(context, x, y, zoom);
    // The final point is stamped at the release position itself, not at a filter output. Clearing
    // m_creating then marks creation as done without calling the base.
    m_filter.EndFilter(x, y);
    InterpolateControlPoints(x, y, zoom);
    m_creating = false;
    return S_OK;
}

// ------------------------------------------------------------ drawing

void CoAnnotationFancyPen::IntermediateDraw(KXGraphicsContext* context, float)
{
    // Only the newest segment is drawn: from the second-to-last point to the last. With a single
    // point, both ends are point 0.
    const UINT count = m_points.GetCount();
    if (context == nullptr || count == 0)
        return;
    const PointF p1 = GetPoint(count >= 2 ? count - 2 : 0, false, false);
    const PointF p2 = GetPoint(count - 1, false, false);
    // A repeated last point adds nothing to draw.
    if (count >= 2 && p1.Equals(p2))
        return;
    m_cachedWidth = GetAdjustedPenWidth();
    for (UINT i = 0; i < m_inks.GetCount(); ++i) {
        CPenInk* ink = m_inks[i];
        // Stamp inks are left out here; only pen-based inks get a line.
        if (ink->GetInkStyle() == CPenInk::kStampInk)
            continue;
        if (KXPen* pen = ink->GetPen(m_cachedWidth))
            IgnoreResult(context->DrawLine(pen, p1, p2), kPaintingGoesOn);
    }
}

HRESULT CoAnnotationFancyPen::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float)
{
    if (context == nullptr)
        return E_POINTER;
    // Nothing is drawn when HasNothingToDraw reports that the clip misses the object; that counts
    // as success.
    if (HasNothingToDraw(clip, flag))
        return S_OK;
    const UINT count = m_points.GetCount();
    // Restores the context's matrix when the method returns, including the early E_OUTOFMEMORY
    // return.
    CMatrixRestore restore(context);
    Frame().ApplyInteriorDrawingMatrix(context, nullptr);
    const PointF* points = ObjectPoints();
    if (points == nullptr)
        return E_OUTOFMEMORY;
    const float w = GetAdjustedPenWidth();
    RectF selection = m_rect;
    AdjustBoundingRectToSelectionRect(selection, 0.0f);
    // A lone point is drawn within a square of the smaller side of the selection rectangle,
    // centred stamp or filled circle.
    const float side = std::min(selection.Width, selection.Height);
    for (UINT k = 0; k < m_inks.GetCount(); ++k) {
        CPenInk* ink = m_inks[k];
        if (ink->GetInkStyle() == CPenInk::kStampInk) {
            if (count == 1) {
                ink->SizeInk(0, std::max(1.0f, side));
                ink->DrawAnnoAt(0, selection.X + side / 2.0f, selection.Y + side / 2.0f, 0.0f, context, flag);
                continue;
            }
            // With several points, each stamp is sized to the adjusted width plus the image size,
            // at least 1.
            ink->SizeInk(0, std::max(1.0f, w + static_cast<float>(m_imageSize)));
            for (UINT i = 0; i < count; ++i) {
                // A point equal to the one before it gets no stamp, so the duplicates made by
                // CleanUpPoints are not drawn twice.
                if (i > 0 && points[i].Equals(points[i - 1]))
                    continue;
                const float x = static_cast<float>(ClampToInt(points[i].X));
                const float y = static_cast<float>(ClampToInt(points[i].Y));
                // The clip test uses a square of width w around the rounded point, while the stamp
                // itself is drawn at the unrounded point.
                if (RectF(x - w / 2.0f, y - w / 2.0f, w, w).IntersectsWith(clip))
                    ink->DrawAnnoAt(0, points[i].X, points[i].Y, 0.0f, context, flag);
            }
            continue;
        }
        KXPen* pen = ink->GetPen(w);
        if (pen == nullptr)
            continue;
        // A picture ink's texture is shifted to the stroke's first point so that its tiles start
        // there; ResetTransform below undoes the shift before the next ink.
        if (ink->GetInkStyle() == CPenInk::kImageInk) {
            KXTextureBrush* brush = ink->GetTextureBrush();
            if (brush == nullptr || pen->GetBrush() == nullptr)
                continue;
            IgnoreResult(brush->TranslateTransform(points[0].X, points[0].Y), kPaintingGoesOn);
            IgnoreResult(pen->SetBrush(brush), kPaintingGoesOn);
        }
        if (count == 1) {
            if (KXBrush* brush = pen->GetBrush())
                IgnoreResult(context->FillEllipse(brush, RectF(selection.X, selection.Y, side, side)), kPaintingGoesOn);
        } else {
            // Runs follow the connected flags. For example, flags T,T,F,T,F on five points give
            // the runs 0–2 and 3–4.
            for (UINT s = 0; s < count;) {
                UINT e = s;
                while (e + 1 < count && m_points[e].connected)
                    ++e;
                IgnoreResult(DrawInkRun(context, pen, points + s, static_cast<int>(e - s + 1)),
                             "a run that cannot draw leaves a gap");
                s = e + 1;
            }
        }
        ink->ResetTransform();
    }
    return S_OK;
}

// ------------------------------------------------------------ drawing while the stroke grows

bool CoAnnotationFancyPen::LeavesMark(CPenInk* ink) const
{
    // An ink whose pen is no wider than nothing leaves no mark drawn whole
    // either: it gets no picture.
    if (ink->GetInkStyle() == CPenInk::kStampInk)
        return true;
    // Only line inks that have a pen wider than zero leave a mark; stamp inks always count.
    KXPen* pen = ink->GetPen(GetAdjustedPenWidth());
    return pen != nullptr && pen->GetRawPen()->width > 0.0f;
}

CPenInk* CoAnnotationFancyPen::ShownInk(UINT layer) const
{
    for (UINT i = 0; i < m_inks.GetCount(); ++i) {
        // The post-decrement only runs for inks that leave a mark. For example, with inks A (no
        // mark), B and C, layer 0 gives B, layer 1 gives C, and layer 2 gives null.
        if (LeavesMark(m_inks[i]) && layer-- == 0)
            return m_inks[i];
    }
    return nullptr;
}

bool CoAnnotationFancyPen::IsRoundInk(CPenInk* ink) const
{
    // Stamp inks, and inks without a pen at this width, count as round, so they never make a piece
    // start early.
    if (ink->GetInkStyle() == CPenInk::kStampInk)
        return true;
    KXPen* pen = ink->GetPen(GetAdjustedPenWidth());
    if (pen == nullptr)
        return true;
    const _KXPen& raw = *pen->GetRawPen();
    return raw.startCap == LineCapRound && raw.endCap == LineCapRound && raw.lineJoin == LineJoinRound;
}

UINT CoAnnotationFancyPen::GetNewestSegmentsLayerCount() const
{
    UINT shown = 0;
    for (UINT i = 0; i < m_inks.GetCount(); ++i)
        shown += LeavesMark(m_inks[i]) ? 1 : 0;
    // Reports at least one layer even when no ink leaves a mark.
    return std::max(1u, shown);
}

CRect CoAnnotationFancyPen::GetNewestSegmentsRect(UINT first) const
{
    // A piece of an ink whose joins are not round starts a segment early
    // (see below); the inks reach half their pens' widths and half their
    // stamps' sizes, which may be more than the stroke's own reach.
    const float w = GetAdjustedPenWidth();
    // The reach starts at half the stamp size, at least 0.5. For example, width 3 and image 10
    // give 6.5; any wider pen raises it to half its width.
    float reach = std::max(1.0f, w + static_cast<float>(m_imageSize)) / 2.0f;
    bool early = false;
    for (UINT i = 0; i < m_inks.GetCount(); ++i) {
        if (KXPen* pen = m_inks[i]->GetPen(w))
            reach = std::max(reach, pen->GetRawPen()->width / 2.0f);
        early = early || !IsRoundInk(m_inks[i]);
    }
    // A single non-round ink is enough to start the base's rectangle one point earlier, matching
    // the earlier start in DrawNewestSegmentsOfLayer.
    CRect rect = CAnnotationInkbased::GetNewestSegmentsRect(early && first >= 2 ? first - 1 : first);
    // The rectangle grows only by how far the reach exceeds the stroke width: 6.5 - 3 = 3.5 in the
    // example above.
    const double beyond = static_cast<double>(reach) + 2.0 - static_cast<double>(m_strokeWidth + 2);
    if (beyond > 0.0)
        Grow(rect, beyond);
    return rect;
}

InkPictureBlend CoAnnotationFancyPen::GetNewestSegmentsLayerBlend(const KXGraphicsContext&, UINT layer) const
{
    // A line ink's picture is drawn opaque and laid with the ink's alpha, so
    // that the pieces' overlaps do not darken; pictures and stamps carry
    // their own.
    InkPictureBlend blend;
    // Inks that are not pen inks, and layers with no shown ink, keep the default blend.
    CPenInk* ink = ShownInk(layer);
    // The alpha is the pen colour's alpha byte over 255; for example, 128 gives about 0.502.
    if (ink != nullptr && ink->GetInkStyle() == CPenInk::kPenInk) {
        if (KXPen* pen = ink->GetPen(GetAdjustedPenWidth()))
            blend.alpha = static_cast<double>(pen->GetRawPen()->color.GetA()) / 255.0;
    }
    return blend;
}

HRESULT CoAnnotationFancyPen::DrawNewestSegmentsOfLayer(KXGraphicsContext* context, UINT layer, UINT first, float)
{
    if (context == nullptr)
        return E_POINTER;
    const UINT count = m_points.GetCount();
    CPenInk* ink = ShownInk(layer);
    // Needs at least two points and a first new point inside the stroke; otherwise there is
    // nothing to add and the call succeeds.
    if (ink == nullptr || count < 2 || first >= count)
        return S_OK;
    const float w = GetAdjustedPenWidth();
    // Only the points the piece needs: reading all of them would make each
    // move cost in proportion to the stroke.
    thread_local std::vector<PointF> points;
    points.clear();
    if (ink->GetInkStyle() == CPenInk::kStampInk) {
        // The stamps of the new points, in the order DrawAnnotation lays
        // them; a point equal to the one before it has none.
        const UINT from = first > 1 ? first - 1 : 0;
        for (UINT i = from; i < count; ++i)
            points.push_back(GetPoint(i, false, false));
        CMatrixRestore restore(context);
        Frame().ApplyInteriorDrawingMatrix(context, nullptr);
        ink->SizeInk(0, std::max(1.0f, w + static_cast<float>(m_imageSize)));
        // When first is 1 or 0, drawing starts at point 0, so the stroke's first stamp is laid as
        // well.
        for (UINT i = first > 1 ? first : 0; i < count; ++i) {
            const PointF& p = points[i - from];
            if (i > 0 && p.Equals(points[i - from - 1]))
                continue;
            ink->DrawAnnoAt(0, p.X, p.Y, 0.0f, context, false);
        }
        return S_OK;
    }
    // The piece starts at the point before its first new one: round caps
    // there lay the round join whole. Other joins need the segment before
    // it too, drawn twice with the same opaque ink.
    const UINT from = first >= 2 && !IsRoundInk(ink) ? first - 2 : first >= 1 ? first - 1 : 0;
    for (UINT i = from; i + 1 < count; ++i) {
        // Runs are drawn one by one; a picture of their union cannot show
        // where they cross.
        if (!m_points[i].connected)
            return S_FALSE;
    }
    KXPen* pen = ink->GetPen(w);
    if (pen == nullptr)
        return S_OK;
    // The stroke's first point, then the piece's: the pen's pattern is
    // anchored at the first point given, and a picture ink's tiles start at
    // the stroke's first point when it is drawn whole.
    points.push_back(GetPoint(0, false, false));
    for (UINT i = from; i < count; ++i)
        points.push_back(GetPoint(i, false, false));
    // One piece, starting at array index 1, right after the stroke's first point, and covering
    // every point from `from` to the end.
    const int firsts[] = {1};
    const int counts[] = {static_cast<int>(count - from)};
    CMatrixRestore restore(context);
    Frame().ApplyInteriorDrawingMatrix(context, nullptr);
    if (ink->GetInkStyle() == CPenInk::kImageInk) {
        KXTextureBrush* brush = ink->GetTextureBrush();
        if (brush == nullptr || pen->GetBrush() == nullptr)
            return S_OK;
        IgnoreResult(brush->TranslateTransform(points[0].X, points[0].Y), kPaintingGoesOn);
        IgnoreResult(pen->SetBrush(brush), kPaintingGoesOn);
        const HRESULT hr = context->DrawLinePieces(pen, points.data(), firsts, counts, 1);
        ink->ResetTransform();
        return hr;
    }
    const _KXPen& raw = *pen->GetRawPen();
    const Color colour = raw.color;
    // The alpha byte is forced to 0xFF, so 0x80FF0000 becomes 0xFFFF0000; the blend reported by
    // GetNewestSegmentsLayerBlend supplies the ink's alpha later.
    const Color opaque(colour.GetValue() | 0xFF000000u);
    // The ink's round caps and joins in one pass over the few pixels the
    // piece touches, when the picture allows: stroking with Cairo costs
    // its set-up for every ink.
    if (IsRoundInk(ink) && LayRoundStroke(context->GetHDC(), points.data() + 1, counts[0], RoundStrokePen{opaque, 0.0f},
                                          RoundStrokePen{opaque, std::max(0.0f, raw.width)}))
        return S_OK;
    // The fallback strokes with the pen made opaque, then puts back the original colour so that
    // whole drawing still sees the ink's alpha.
    IgnoreResult(pen->SetColor(opaque), kPaintingGoesOn);
    const HRESULT hr = context->DrawLinePieces(pen, points.data(), firsts, counts, 1);
    IgnoreResult(pen->SetColor(colour), kPaintingGoesOn);
    return hr;
}

HRESULT CoAnnotationFancyPen::DrawNewestSegmentsOfLayers(KXGraphicsContext* const* contexts, UINT layers, UINT first,
                                                         float zoom)
{
    const UINT count = m_points.GetCount();
    if (contexts == nullptr || count < 2 || first >= count)
        return S_OK;
    // The line inks with round caps and joins are laid together: each
    // pixel's distance to the piece is measured once for all of them. The
    // rest, and all of them when that cannot be done, ink by ink.
    const float w = GetAdjustedPenWidth();
    thread_local std::vector<UINT> together;
    thread_local std::vector<cairo_t*> pictures;
    thread_local std::vector<RoundStrokePen> pens;
    together.clear();
    pictures.clear();
    pens.clear();
    for (UINT layer = 0; layer < layers; ++layer) {
        CPenInk* ink = ShownInk(layer);
        // Only round pen inks that have a context are gathered. Others, and their layers, are
        // drawn one at a time below.
        if (ink == nullptr || ink->GetInkStyle() != CPenInk::kPenInk || !IsRoundInk(ink) || contexts[layer] == nullptr)
            continue;
        // ShownInk only returns a line ink whose pen at this width exists, so the pen is not null
        // here.
        KXPen* pen = ink->GetPen(w);
        together.push_back(layer);
        pictures.push_back(contexts[layer]->GetHDC());
        pens.push_back(RoundStrokePen{Color(pen->GetRawPen()->color.GetValue() | 0xFF000000u),
                                      std::max(0.0f, pen->GetRawPen()->width)});
    }
    bool laid = false;
    // A single round ink gains nothing from the shared pass; DrawNewestSegmentsOfLayer tries its
    // own round stroke.
    if (together.size() > 1) {
        // The piece starts at the point before its first new one: round
        // caps there lay the round join whole.
        thread_local std::vector<cairo_matrix_t> kept;
        kept.resize(together.size());
        for (size_t k = 0; k < together.size(); ++k) {
            // Each context's matrix is saved before the interior matrix is applied, and set back
            // after the pass whether or not it worked.
            cairo_get_matrix(pictures[k], &kept[k]);
            Frame().ApplyInteriorDrawingMatrix(contexts[together[k]], nullptr);
        }
        thread_local std::vector<PointF> points;
        points.clear();
        // When first is 0, first - 1 wraps around. No points are gathered, the size check below
        // fails, and every layer is drawn one by one.
        for (UINT i = first - 1; i < count; ++i) {
            if (i + 1 < count && !m_points[i].connected)
                break;
            points.push_back(GetPoint(i, false, false));
        }
        // The shared pass counts only if no run break cut the gathering short and LayRoundStrokes
        // succeeded.
        laid = points.size() == count - (first - 1) &&
               LayRoundStrokes(pictures.data(), pens.data(), static_cast<int>(pens.size()), points.data(),
                               static_cast<int>(points.size()));
        for (size_t k = 0; k < together.size(); ++k)
            cairo_set_matrix(pictures[k], &kept[k]);
    }
    for (UINT layer = 0; layer < layers; ++layer) {
        if (laid && std::find(together.begin(), together.end(), layer) != together.end())
            continue;
        // Any result other than S_OK, including a layer's S_FALSE, stops here and leaves the later
        // layers undrawn.
        if (const HRESULT hr = DrawNewestSegmentsOfLayer(contexts[layer], layer, first, zoom); hr != S_OK)
            return hr;
    }
    return S_OK;
}

// ------------------------------------------------------------ erasing

void CoAnnotationFancyPen::RemoveStamp(UINT index, CRect& redraw)
{
    // The point before the removed stamp no longer leads anywhere, so no run bridges the gap.
    if (index > 0)
        m_points[index - 1].connected = false;
    // The redraw area takes in the stamp while it still exists, before it is removed.
    CInkEraser(*this).AddEraserRedrawRect(index, redraw);
    m_points.RemoveAt(index);
}

// Turns each lone unconnected point into a run of two equal points. For example, flags F become
// T,F, and T,F,F become T,F,T,F. Equal neighbours get no second stamp when drawn.
void CoAnnotationFancyPen::CleanUpPoints()
{
    int connected = 0;
    for (UINT i = 0; i < m_points.GetCount(); ++i) {
        if (m_points[i].connected) {
            ++connected;
        } else if (connected == 0) {
            tagPenPointF copy = m_points[i];
            copy.connected = true;
            m_points.InsertAt(i, copy);
            // Skips the original point, which now stands after its copy.
            ++i;
        } else {
            connected = 0;
        }
    }
}

HRESULT CoAnnotationFancyPen::EraseCircle(tagPOINT centre, int radius, CRect* dirty)
{
    if (!IsStampPen())
        return CAnnotationInkbased::EraseCircle(centre, radius, dirty);
    CRect redraw(0, 0, 0, 0);
    if (!m_points.IsEmpty()) {
        redraw = CRect(centre.x, centre.y, centre.x, centre.y);
        // The state is saved before any stamp is removed.
        CInkEraser(*this).SaveOriginalStateBeforeErase();
        const PointF c = PageToStored(PointF(static_cast<float>(centre.x), static_cast<float>(centre.y)));
        // The page radius is scaled to stored units: radius 10 with a virtual width of 200 and a
        // rectangle width of 100 gives 20. A zero-width rectangle keeps the radius as it is.
        const float r = m_rect.Width != 0.0f ? static_cast<float>(radius) * m_virtualFrame.Width / m_rect.Width
                                             : static_cast<float>(radius);
        const RectF eraser(c.X - r, c.Y - r, 2.0f * r, 2.0f * r);
        if (eraser.IntersectsWith(m_virtualFrame)) {
            for (UINT i = 0; i < m_points.GetCount();) {
                // Stamps inside the square around the circle are removed. The index only advances
                // when nothing was removed, because RemoveAt shifts the next point into place.
                if (Inside(eraser, m_points[i].x, m_points[i].y))
                    RemoveStamp(i, redraw);
                else
                    ++i;
            }
        }
        CleanUpPoints();
        if (!redraw.IsRectEmpty()) {
            // The repaint area grows by twice the image size, then by another 40.
            Grow(redraw, 2.0 * m_imageSize);
            Grow(redraw, 40.0);
        }
    }
    if (dirty != nullptr)
        *dirty = redraw;
    return S_OK;
}

HRESULT CoAnnotationFancyPen::ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty)
{
    if (!IsStampPen())
        return CAnnotationInkbased::ErasePolygon(polygon, dirty);
    // Only the first four points are used, as a quadrilateral; fewer than four are refused.
    if (polygon.GetCount() < 4)
        return E_INVALIDARG;
    CRect redraw(ClampToInt(polygon[0].X), ClampToInt(polygon[0].Y), ClampToInt(polygon[0].X),
                 ClampToInt(polygon[0].Y));
    if (!m_points.IsEmpty()) {
        CInkEraser(*this).SaveOriginalStateBeforeErase();
        PointF q[4];
        for (int k = 0; k < 4; ++k)
            q[k] = PageToStored(polygon[static_cast<UINT>(k)]);
        float left = q[0].X, top = q[0].Y, right = q[0].X, bottom = q[0].Y;
        for (const PointF& corner : q) {
            left = std::min(left, corner.X);
            top = std::min(top, corner.Y);
            right = std::max(right, corner.X);
            bottom = std::max(bottom, corner.Y);
        }
        // A quick test: when the quadrilateral's bounding box misses the stored frame, no point is
        // tested.
        if (RectF(left, top, right - left, bottom - top).IntersectsWith(m_virtualFrame)) {
            for (UINT i = 0; i < m_points.GetCount();) {
                if (COrvelGeometry::IsInPolygon(q[0], q[1], q[2], q[3], PointF(m_points[i].x, m_points[i].y), false))
                    RemoveStamp(i, redraw);
                else
                    ++i;
            }
        }
        CleanUpPoints();
        if (!redraw.IsRectEmpty()) {
            // The adjusted width is rounded before doubling, so width 3.4 grows the area by 6.
            Grow(redraw, 2.0 * ClampToInt(GetAdjustedPenWidth()));
        }
    }
    if (dirty != nullptr)
        *dirty = redraw;
    return S_OK;
}

HRESULT CoAnnotationFancyPen::EraseRegion(KXRegion& region, CRect* dirty)
{
    if (!IsStampPen())
        return CAnnotationInkbased::EraseRegion(region, dirty);
    CRect redraw(0, 0, 0, 0);
    if (!m_points.IsEmpty()) {
        CInkEraser(*this).SaveOriginalStateBeforeErase();
        for (UINT i = 0; i < m_points.GetCount();) {
            // Unlike the circle and polygon, the region is tested against page coordinates, which
            // GetPoint gives when its first flag is true.
            if (region.IsVisible(GetPoint(i, true, false)))
                RemoveStamp(i, redraw);
            else
                ++i;
        }
        if (!redraw.IsRectEmpty()) {
            // Only purged when something was removed; this method does not call CleanUpPoints.
            CInkEraser(*this).PurgeEraserStrokes();
            Grow(redraw, 2.0 * m_imageSize);
        }
    }
    if (dirty != nullptr)
        *dirty = redraw;
    return S_OK;
}

// ------------------------------------------------------------ XML

HRESULT CoAnnotationFancyPen::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    const float w = GetAdjustedPenWidth();
    // The export form has no element of the pen's own: only its inks.
    if (mode == XSAVE_EXPORT) {
        CAtlArray<PointF> pagePoints;
        // The export form writes the inks with page coordinates instead of the stored ones.
        for (UINT i = 0; i < m_points.GetCount(); ++i)
            pagePoints.Add(GetPoint(i, true, false));
        for (UINT k = 0; k < m_inks.GetCount(); ++k)
            IgnoreResult(m_inks[k]->SaveToXML(XSAVE_EXPORT, writer, iInkCounter_g++, &pagePoints, w),
                         "the writer keeps its first failure and reports it at the end");
        return S_OK;
    }
    HRESULT hr = writer->startElement("g");
    KeepFirstFailure(hr, writer->WriteTextAttribute("class", "fancypen"));
    KeepFirstFailure(hr, writer->WriteLongAttribute("pentype", m_penType));
    // A zero image size is left out; LoadFromXML reads a missing attribute back as 0.
    if (m_imageSize != 0)
        KeepFirstFailure(hr, writer->WriteLongAttribute("image_size", m_imageSize));
    KeepFirstFailure(hr, CInkXMLForm(*this).AddAttributes(mode, writer));
    // Marks the stored points as drawn at an adjusted width that differs from the stroke width.
    if (static_cast<float>(m_strokeWidth) != w)
        KeepFirstFailure(hr, writer->WriteBOOLAttribute("need_regen", true));
    KeepFirstFailure(hr, writer->WriteTextAttribute("points", CInkXMLForm(*this).FormatPointsText()));
    // A failure in the opening element or its attributes returns before any ink is written.
    if (FAILED(hr))
        return hr;
    for (UINT k = 0; k < m_inks.GetCount(); ++k)
        IgnoreResult(m_inks[k]->SaveToXML(mode, writer, static_cast<LONG>(k), nullptr, w),
                     "the writer keeps its first failure and reports it at the end");
    KeepFirstFailure(hr, writer->endElement("g"));
    return hr;
}

HRESULT CoAnnotationFancyPen::LoadFromXML(TiXmlElement* element)
{
    if (element == nullptr)
        return E_INVALIDARG;
    // The base's failure is dropped; whatever it could not read keeps its defaults.
    IgnoreResult(CAnnotationInkbased::LoadFromXML(element),
                 "an element that cannot be read leaves the object's defaults");
    // Without a readable pentype the load fails. Any inks read so far stay as they are, and no
    // children are read.
    HRESULT hr = CXMLElementReader::GetLongAttributeFromNode(element, "pentype", &m_penType);
    if (FAILED(hr))
        return hr;
    // Any result other than S_OK, including a missing attribute, gives image size 0.
    if (CXMLElementReader::GetLongAttributeFromNode(element, "image_size", &m_imageSize) != S_OK)
        m_imageSize = 0;
    m_cachedWidth = static_cast<float>(m_strokeWidth);
    // Every child element is tried as an ink and appended after any inks already held. A child
    // that cannot be read is released, so its creation reference is not lost.
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        auto* ink = new CPenInk();
        if (SUCCEEDED(ink->LoadFromXML(child, m_pTempFileManager)))
            m_inks.Add(ink);
        else
            ink->Release();
    }
    return S_OK;
}
