/*
 * Holds a freehand ink stroke as a list of pen points in stored units, whose bounding box is the
 * virtual frame, and draws it stretched into the object's rectangle. GetPoint maps stored points
 * to object units and, on request, through mirroring and the frame's transform; PageToStored runs
 * the other way. During creation each mouse move adds smoothed points from a filter, and releasing
 * the button thins them. Each point's connected flag says whether a segment runs on to the next
 * one, and the hit test, the newest-segment reads and the erasers all go by it.
 */
#include "annotations/AnnotationInkbased.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/GraphicsPathCommand.h"
#include "annotations/InkPoints.h"
#include "annotations/PointBounds.h"
#include "annotations/WhittlePointFilter.h"
#include "annotations/WhittleRun.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXRegion.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelGeometry.h"
#include "foundation/Check.h"
#include "foundation/NumberText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

using InkPoints::AsPenPoint;
using InkPoints::AsPoint;

CAnnotationInkbased::CAnnotationInkbased(ITempFileManager* manager) : CAnnotationLinebased(manager)
{}

// ------------------------------------------------------------ frames

float CAnnotationInkbased::GetMinRatio() const
{
    // This is the smaller of the two rect-to-frame scale factors, and a frame under 0.001 on
    // either side counts as unscaled. For example, rect 100 by 50 over a frame of 200 by 200 gives
    // 0.5 and 0.25, so 0.25.
    if (m_virtualFrame.Width < 0.001f || m_virtualFrame.Height < 0.001f)
        return 1.0f;
    return std::min(m_rect.Width / m_virtualFrame.Width, m_rect.Height / m_virtualFrame.Height);
}

float CAnnotationInkbased::GetAdjustedPenWidth() const
{
    // For example, stroke width 8, multiplier 1.5 and ratio 0.25 give 3.
    return GetMinRatio() * static_cast<float>(m_strokeWidth) * m_thicknessMultiplier;
}

float CAnnotationInkbased::GetPenInflation() const
{
    const float inflation = 0.5f * GetAdjustedPenWidth();
    // A cap on a stroke of two or more points reaches four times the pen's half width.
    return HasCapObject() && m_points.GetCount() >= 2 ? 4.0f * inflation : inflation;
}

PointF CAnnotationInkbased::GetPoint(UINT index, bool transform, bool raw) const
{
    const tagPenPointF& stored = m_points[index];
    if (raw)
        return AsPoint(stored);
    // For example, stored x 150 with frame X 100, W 200 and rect X 10, W 100 maps to 50*100/200+10
    // = 35.
    const RectF& v = m_virtualFrame;
    // A zero frame (no points yet) maps onto the rectangle's corner rather
    // than dividing by zero.
    PointF p(v.Width != 0.0f ? (stored.x - v.X) * m_rect.Width / v.Width + m_rect.X : m_rect.X,
             v.Height != 0.0f ? (stored.y - v.Y) * m_rect.Height / v.Height + m_rect.Y : m_rect.Y);
    // Mirror, then transform, the reverse order of PageToStored.
    if (transform) {
        Frame().MirrorPointIfNeeded(p);
        Frame().Transform2DCoordinate(p);
    }
    return p;
}

PointF CAnnotationInkbased::MoveToVirtualRect(PointF q) const
{
    const RectF& v = m_virtualFrame;
    // This is the inverse of GetPoint's scaling; a zero-size rect maps onto the frame's corner.
    return PointF(m_rect.Width != 0.0f ? (q.X - m_rect.X) * v.Width / m_rect.Width + v.X : v.X,
                  m_rect.Height != 0.0f ? (q.Y - m_rect.Y) * v.Height / m_rect.Height + v.Y : v.Y);
}

PointF CAnnotationInkbased::PageToStored(PointF point) const
{
    Frame().Untransform2DCoordinate(point);
    Frame().MirrorPointIfNeeded(point);
    return MoveToVirtualRect(point);
}

PointF* CAnnotationInkbased::ObjectPoints()
{
    const UINT count = m_points.GetCount();
    // The converted points live in m_scratch, so the pointer holds only until m_scratch next
    // changes. A failed resize returns null.
    if (!m_scratch.SetCount(count))
        return nullptr;
    for (UINT i = 0; i < count; ++i)
        m_scratch[i] = GetPoint(i, false, false);
    return m_scratch.GetData();
}

void CAnnotationInkbased::SetPointsFromBox(const PointF* points, UINT count)
{
    m_points.RemoveAll();
    // No points, or no room for them, leaves an empty stroke with a zero frame and rect.
    if (count == 0 || !m_points.SetCount(count)) {
        m_virtualFrame = RectF(0.0f, 0.0f, 0.0f, 0.0f);
        m_rect = m_virtualFrame;
        return;
    }
    float left = points[0].X, top = points[0].Y, right = points[0].X, bottom = points[0].Y;
    for (UINT i = 0; i < count; ++i) {
        m_points[i] = AsPenPoint(points[i], true);
        left = std::min(left, points[i].X);
        top = std::min(top, points[i].Y);
        right = std::max(right, points[i].X);
        bottom = std::max(bottom, points[i].Y);
    }
    // Sides are kept at least 1 so a straight horizontal or vertical stroke still scales. The rect
    // starts equal to the frame, so the stroke is drawn unscaled.
    m_virtualFrame = RectF(left, top, std::max(right - left, 1.0f), std::max(bottom - top, 1.0f));
    m_rect = m_virtualFrame;
}

// ------------------------------------------------------------ properties

HRESULT CAnnotationInkbased::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    switch (property->m_id) {
    case PROP_PEN_INFLATION:
    case PROP_INK_WIDTH:
        return ReadInto<CFloatProp>(
            property, property->m_id == PROP_PEN_INFLATION ? GetPenInflation() : m_thicknessMultiplier * GetMinRatio());
    case PROP_START_CAP:
        // An erased end reports no cap, whatever kind was set.
        return ReadInto<CLineCapProp>(property, m_erasing.startErased ? LineCapNoAnchor : m_startCapKind);
    case PROP_END_CAP:
        return ReadInto<CLineCapProp>(property, m_erasing.endErased ? LineCapNoAnchor : m_endCapKind);
    default:
        return CAnnotationLinebased::GetProperty(property);
    }
}

HRESULT CAnnotationInkbased::PutProperty(const CAnnProp& property)
{
    switch (property.m_id) {
    case PROP_PEN_INFLATION:
        // Pen inflation is derived from the width, so it cannot be set.
        return E_NOTIMPL;
    case PROP_INK_WIDTH:
        return WriteFrom<CFloatProp>(property, m_thicknessMultiplier);
    default:
        return CAnnotationLinebased::PutProperty(property);
    }
}

// ------------------------------------------------------------ points

bool CAnnotationInkbased::InternalReallyAddPoint(PointF p)
{
    const UINT count = m_points.GetCount();
    // A repeat of the last point is dropped, so a resting pen adds nothing; false tells AddPoint
    // not to draw.
    if (count > 0 && m_points[count - 1].x == p.X && m_points[count - 1].y == p.Y)
        return false;
    if (count == 0) {
        // The first point opens a 1-by-1 frame at itself.
        m_virtualFrame = RectF(p.X, p.Y, 1.0f, 1.0f);
        m_rect = m_virtualFrame;
    }
    m_points.Add(AsPenPoint(p, true));
    // The frame grows to take in the point, never below 1 on a side, and the rect is reset to it.
    // For example, frame (10,10,1,1) and point (5,20) give left 5, top 10, width 6 and height 10.
    RectF& v = m_virtualFrame;
    const float left = std::min(v.X, p.X);
    const float top = std::min(v.Y, p.Y);
    const float width = std::max(std::max(v.X + v.Width, p.X) - left, 1.0f);
    const float height = std::max(std::max(v.Y + v.Height, p.Y) - top, 1.0f);
    v = RectF(left, top, width, height);
    m_rect = v;
    return true;
}

bool CAnnotationInkbased::AddPoint(KXGraphicsContext* context, PointF point, bool, bool, float zoom)
{
    if (InternalReallyAddPoint(point) && context != nullptr)
        IntermediateDraw(context, zoom);
    // Returns true even when the point was dropped as a repeat.
    return true;
}

HRESULT CAnnotationInkbased::InitializeAnnotationFromVectorList(CAtlArray<PointF>& points)
{
    m_points.RemoveAll();
    // The list is emptied first, so the first point reopens the frame; repeats are dropped as
    // points are added.
    for (UINT i = 0; i < points.GetCount(); ++i)
        IgnoreResult(AddPoint(nullptr, points[i], false, false, 1.0f), "a point beyond the stroke's limit is left out");
    return S_OK;
}

HRESULT CAnnotationInkbased::GetAnnotationAsVectorList(bool transform, CAtlArray<tagPenPointF>& points, bool raw)
{
    const UINT count = m_points.GetCount();
    // Points are appended to the list without clearing it, and the last point is always written
    // unjoined.
    for (UINT i = 0; i < count; ++i)
        points.Add(AsPenPoint(GetPoint(i, transform, raw), m_points[i].connected && i + 1 < count));
    return S_OK;
}

HRESULT CAnnotationInkbased::CollinearPointReduction()
{
    // One run over all the points, thinned in place: a kept point is
    // written at or before the one being read, so nothing is copied out
    // and back.
    const UINT count = m_points.GetCount();
    if (count == 0)
        return S_OK;
    tagPenPointF* points = m_points.GetData();
    CPointBounds bounds;
    for (UINT i = 0; i < count; ++i)
        bounds.AddPoint(points[i].x, points[i].y);
    // The thresholds scale with the stroke: a fraction of its bounds' width and height.
    const float fraction = CWhittlePointFilter::DEFAULT_SIZE_PERCENTAGE_THRESHOLD;
    CWhittleRun run(CWhittlePointFilter::DEFAULT_COS_THETA_THRESHOLD, std::fabs(bounds.GetWidth() * fraction),
                    std::fabs(bounds.GetHeight() * fraction));
    // The first point always stays; CWhittleRun decides which later points are written, and Finish
    // may yield one more.
    run.Start(points[0].x, points[0].y);
    points[0].connected = true;
    UINT kept = 1;
    for (UINT i = 1; i < count; ++i) {
        float x = 0.0f;
        float y = 0.0f;
        if (run.Add(points[i].x, points[i].y, x, y))
            points[kept++] = AsPenPoint(PointF(x, y), true);
    }
    float x = 0.0f;
    float y = 0.0f;
    if (run.Finish(x, y))
        points[kept++] = AsPenPoint(PointF(x, y), true);
    IgnoreResult(m_points.SetCount(kept), "a change that cannot be made leaves the object as it was");
    // A page holds many strokes: each keeps only the room its kept points
    // need.
    m_points.FreeExtra();
    return S_OK;
}

// ------------------------------------------------------------ creation

HRESULT CAnnotationInkbased::OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT, float zoom)
{
    // A new stroke gets multiplier 1 and an empty point list, so the first AddPoint reopens the
    // frame.
    m_thicknessMultiplier = 1.0f;
    m_points.RemoveAll();
    m_virtualFrame.Width = 0.0f;
    m_virtualFrame.Height = 0.0f;
    m_creating = true;
    m_filter.StartFilter(x, y);
    IgnoreResult(AddPoint(context, PointF(x, y), false, false, zoom), "a point beyond the stroke's limit is left out");
    return S_OK;
}

HRESULT CAnnotationInkbased::OnCreateMouseMove(KXGraphicsContext*, float x, float y, UINT, float zoom, tagRECT* dirty)
{
    if (dirty == nullptr)
        return E_INVALIDARG;
    // The filter gives three smoothed points per move, and AddPoint drops any repeats among them.
    m_filter.MoveFilter(x, y);
    IgnoreResult(AddPoint(nullptr, PointF(m_filter.ox1, m_filter.oy1), false, false, zoom),
                 "a point beyond the stroke's limit is left out");
    IgnoreResult(AddPoint(nullptr, PointF(m_filter.ox2, m_filter.oy2), false, false, zoom),
                 "a point beyond the stroke's limit is left out");
    IgnoreResult(AddPoint(nullptr, PointF(m_filter.ox3, m_filter.oy3), false, false, zoom),
                 "a point beyond the stroke's limit is left out");
    // The three points the move brought, with the one before.
    const UINT count = m_points.GetCount();
    *dirty = GetNewestSegmentsRect(count >= 4 ? count - 3 : 0);
    return S_OK;
}

CRect CAnnotationInkbased::GetNewestSegmentsRect(UINT first) const
{
    // The box starts inverted so the first point sets every edge. It uses stored coordinates,
    // which equal object units while the stroke is being created.
    CRect repaint(10000, 10000, -10000, -10000);
    const UINT count = m_points.GetCount();
    // The point before first is taken too, because the first new segment starts there.
    for (UINT i = first > 0 ? first - 1 : 0; i < count; ++i) {
        const int px = ClampToInt(m_points[i].x);
        const int py = ClampToInt(m_points[i].y);
        repaint.left = std::min<int>(repaint.left, px);
        repaint.top = std::min<int>(repaint.top, py);
        repaint.right = std::max<int>(repaint.right, px);
        repaint.bottom = std::max<int>(repaint.bottom, py);
    }
    // A start marker reaches further than the pen: only the stroke's first
    // segments show it.
    const bool nearStart = first <= 1;
    // For example, width 4 grows the box by 6, or by 24 near the start of a stroke that has a
    // start marker.
    const int grow = m_startCapKind == LineCapNoAnchor || !nearStart ? m_strokeWidth + 2 : 6 * m_strokeWidth;
    repaint.InflateRect(grow, grow);
    return repaint;
}

HRESULT CAnnotationInkbased::OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom)
{
    m_filter.EndFilter(x, y);
    IgnoreResult(AddPoint(context, PointF(x, y), false, false, zoom), "a point beyond the stroke's limit is left out");
    IgnoreResult(CollinearPointReduction(), "a change that cannot be made leaves the object as it was");
    m_creating = false;
    // A single dot gets a solid dash style and no caps.
    if (m_points.GetCount() == 1) {
        m_dashStyle = DashStyleSolid;
        m_startCapKind = LineCapNoAnchor;
        m_endCapKind = LineCapNoAnchor;
    }
    return S_OK;
}

void CAnnotationInkbased::IntermediateDraw(KXGraphicsContext*, float)
{}

HRESULT CAnnotationInkbased::DrawNewestSegments(KXGraphicsContext*, UINT, float)
{
    return S_FALSE;
}

InkPictureBlend CAnnotationInkbased::GetNewestSegmentsBlend(const KXGraphicsContext&) const
{
    return InkPictureBlend{};
}

HRESULT CAnnotationInkbased::GetNewestSegmentPoints(UINT first, std::vector<PointF>& points) const
{
    points.clear();
    const UINT count = m_points.GetCount();
    // Fewer than two points, or first past the end, gives an empty list and S_OK.
    if (count < 2 || first >= count)
        return S_OK;
    const UINT from = first > 0 ? first - 1 : 0;
    // A break anywhere from the point before first onward gives S_FALSE and an empty list; the
    // last point's own flag is not checked.
    for (UINT i = from; i + 1 < count; ++i) {
        if (!m_points[i].connected)
            return S_FALSE;
    }
    for (UINT i = from; i < count; ++i)
        points.push_back(GetPoint(i, false, false));
    return S_OK;
}

bool CAnnotationInkbased::HasNothingToDraw(RectF clip, bool drawRegardless)
{
    // Unless drawing is forced, a clip that the redraw rectangle does not touch means nothing is
    // drawn; an empty stroke has nothing to draw either.
    if (!drawRegardless && HitTestAnnotationAgainstRedrawRect(MakeRect(clip)) == HITTEST_NONE)
        return true;
    return m_points.IsEmpty();
}

CComPtr<IAnnotation4Base> CAnnotationInkbased::MakeMatchingStroke(ANNOTATION_TYPE kind, CAtlArray<PointF>& points)
{
    // A new object of the given kind gets the points, this stroke's colour and width, and the
    // scaled ink width. A null piece is returned as it is.
    CComPtr<IAnnotation4Base> piece = CreateAnnotationObject(kind, m_pTempFileManager);
    if (!piece)
        return piece;
    constexpr const char* kKeepsItsOwn = "a kind without the property keeps its own";
    IgnoreResult(piece->InitializeAnnotationFromVectorList(points), "a stroke without points stays empty");
    IgnoreResult(piece->PutProperty(CColorProp(PROP_COLOR, m_color)), kKeepsItsOwn);
    IgnoreResult(piece->PutProperty(CLongProp(PROP_LINE_WIDTH, m_strokeWidth)), kKeepsItsOwn);
    IgnoreResult(piece->PutProperty(CFloatProp(PROP_INK_WIDTH, m_thicknessMultiplier * GetMinRatio())), kKeepsItsOwn);
    return piece;
}

HRESULT CAnnotationInkbased::DrawToPDF(void*, const CAtlString&, DWORD)
{
    return E_NOTIMPL;
}

// ------------------------------------------------------------ rectangles and hit tests

CRect CAnnotationInkbased::get_RedrawRect(bool withBadges, float zoom)
{
    // An empty stroke has no redraw area.
    if (m_points.IsEmpty())
        return CRect(0, 0, 0, 0);
    return CAnnotationLinebased::get_RedrawRect(withBadges, zoom);
}

void CAnnotationInkbased::AdjustBoundingRectToSelectionRect(RectF& rect, float)
{
    // The rectangle grows on every side by the pen inflation, plus the selection margin for a
    // stroke of two or more points.
    float d = GetPenInflation();
    if (m_points.GetCount() >= 2)
        d += m_selectionMargin;
    rect = RectF(rect.X - d, rect.Y - d, rect.Width + 2.0f * d, rect.Height + 2.0f * d);
}

void CAnnotationInkbased::AdjustSelectionRectToBoundingRect(RectF& rect, float)
{
    // Undoes the growth for a rectangle at another scale. The margin m (stroke width times
    // multiplier, four times that with a cap) is taken as a share of the frame plus m and scaled
    // to the given rect, using the smaller axis. For example, frame 100 wide, m 10 and rect 220
    // wide give dx = 10.
    const float k = HasCapObject() ? 4.0f : 1.0f;
    const float m = k * static_cast<float>(m_strokeWidth) * m_thicknessMultiplier;
    const float wide = m_virtualFrame.Width + m;
    const float high = m_virtualFrame.Height + m;
    const float dx = wide != 0.0f ? 0.5f * rect.Width * m / wide : 0.0f;
    const float dy = high != 0.0f ? 0.5f * rect.Height * m / high : 0.0f;
    const float d = std::min(dx, dy) + m_selectionMargin;
    rect.Width -= 2.0f * d;
    rect.Height -= 2.0f * d;
    rect.X = m_rect.X;
    rect.Y = m_rect.Y;
}

HITTEST CAnnotationInkbased::HitTestBody(PointF point, float zoom, DWORD requestMask)
{
    const UINT count = m_points.GetCount();
    if (count == 0)
        return CAnnotationLinebased::HitTestBody(point, zoom, requestMask);
    RectF r = m_rect;
    AdjustBoundingRectToSelectionRect(r, zoom);
    if (!Inside(r, point))
        return CAnnotationLinebased::HitTestBody(point, zoom, requestMask);
    // One point is drawn as a dot, so the hit area is the ellipse filling the grown rectangle
    // about the frame's centre.
    if (count == 1) {
        const PointF centre = Frame().GetCenter();
        if (COrvelGeometry::PointInEllipse(PointF(point.X - centre.X, point.Y - centre.Y), r.Width, r.Height))
            return HITTEST_BODY;
        return CAnnotationLinebased::HitTestBody(point, zoom, requestMask);
    }
    const int width = ClampToInt(GetAdjustedPenWidth());
    // The tolerance is 15 for pens up to 29 wide and half the width above that, so a thin stroke
    // stays easy to pick; width 40 gives 20.
    const float tolerance = width <= 29 ? 15.0f : static_cast<float>(width / 2);
    PointF previous = GetPoint(0, false, false);
    for (UINT i = 1; i < count; ++i) {
        const PointF current = GetPoint(i, false, false);
        // Only joined segments count, so a gap left by erasing is not hit.
        if (m_points[i - 1].connected && COrvelGeometry::PointOnLine(point, previous, current, tolerance))
            return HITTEST_BODY;
        previous = current;
    }
    return CAnnotationLinebased::HitTestBody(point, zoom, requestMask);
}

// ------------------------------------------------------------ XML and erasing

HRESULT CAnnotationInkbased::LoadFromXML(TiXmlElement* element)
{
    return CInkXMLForm(*this).LoadAttributes(element);
}

// Each eraser works through a CInkEraser made over this object.
HRESULT CAnnotationInkbased::EraseCircle(tagPOINT centre, int radius, CRect* dirty)
{
    return CInkEraser(*this).EraseCircle(centre, radius, dirty);
}

HRESULT CAnnotationInkbased::ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty)
{
    return CInkEraser(*this).ErasePolygon(polygon, dirty);
}

HRESULT CAnnotationInkbased::EraseRegion(KXRegion& region, CRect* dirty)
{
    return CInkEraser(*this).EraseRegion(region, dirty);
}

HRESULT CAnnotationInkbased::RestoreFromErasing(bool* changed, CAnnotationArray& fragments)
{
    return CInkEraser(*this).RestoreFromErasing(changed, fragments);
}

HRESULT CAnnotationInkbased::LoadFromISF(LONG* data, int count, LONG flags, float scale, LONG reserved)
{
    // count is the number of points, each two LONGs (x then y), so data must hold 2*count values.
    if (count < 1 || data == nullptr)
        return E_FAIL;
    CAtlArray<PointF> points;
    if (!points.SetCount(static_cast<UINT>(count)))
        return E_OUTOFMEMORY;
    for (int i = 0; i < count; ++i)
        points[static_cast<UINT>(i)] = PointF(static_cast<float>(data[2 * i]), static_cast<float>(data[2 * i + 1]));
    // The points are stored unscaled, with the frame equal to the rect, before the base class's
    // ISF load runs with the same arguments.
    SetPointsFromBox(points.GetData(), points.GetCount());
    return CAnnotationLinebased::LoadFromISF(data, count, flags, scale, reserved);
}
