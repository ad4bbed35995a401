#include "annotations/AnnotationInkbased.h"

#include "annotations/AnnotationArray.h"
#include "annotations/GraphicsPathCommand.h"
#include "annotations/WhittlePointFilter.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXRegion.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelGeometry.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Pen widths from a file can be as wide as the int range, so the square's
// sides are worked out wide (exact in a double) and then kept to it.
CRect SquareAbout(PointF centre, int64_t half)
{
    const int64_t x = ClampToInt(centre.X);
    const int64_t y = ClampToInt(centre.Y);
    return CRect(ClampToInt(double(x - half)), ClampToInt(double(y - half)), ClampToInt(double(x + half)),
                 ClampToInt(double(y + half)));
}

bool Inside(const RectF& rect, PointF p)
{
    return p.X >= rect.X && p.X < rect.GetRight() && p.Y >= rect.Y && p.Y < rect.GetBottom();
}

float SquaredDistance(PointF a, PointF b)
{
    const float dx = a.X - b.X;
    const float dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

// The box of a segment, half a unit larger on every side.
RectF SegmentBox(const tagPenPointF& a, const tagPenPointF& b)
{
    return RectF(std::min(a.x, b.x) - 0.5f, std::min(a.y, b.y) - 0.5f, std::fabs(b.x - a.x) + 1.0f,
                 std::fabs(b.y - a.y) + 1.0f);
}

PointF AsPoint(const tagPenPointF& p)
{
    return PointF(p.x, p.y);
}

tagPenPointF AsPenPoint(PointF p, bool connected)
{
    return tagPenPointF{p.X, p.Y, connected};
}

} // namespace

CAnnotationInkbased::CAnnotationInkbased(ITempFileManager* manager) : CAnnotationLinebased(manager)
{}

// ------------------------------------------------------------ frames

float CAnnotationInkbased::GetMinRatio() const
{
    if (m_virtualFrame.Width < 0.001f || m_virtualFrame.Height < 0.001f)
        return 1.0f;
    return std::min(m_rect.Width / m_virtualFrame.Width, m_rect.Height / m_virtualFrame.Height);
}

float CAnnotationInkbased::GetAdjustedPenWidth() const
{
    return GetMinRatio() * static_cast<float>(m_strokeWidth) * m_thicknessMultiplier;
}

float CAnnotationInkbased::GetPenInflation() const
{
    const float inflation = 0.5f * GetAdjustedPenWidth();
    return HasCapObject() && m_points.GetCount() >= 2 ? 4.0f * inflation : inflation;
}

PointF CAnnotationInkbased::GetPoint(UINT index, bool transform, bool raw) const
{
    const tagPenPointF& stored = m_points[index];
    if (raw)
        return AsPoint(stored);
    const RectF& v = m_virtualFrame;
    // A zero frame (no points yet) maps onto the rectangle's corner rather
    // than dividing by zero.
    PointF p(v.Width != 0.0f ? (stored.x - v.X) * m_rect.Width / v.Width + m_rect.X : m_rect.X,
             v.Height != 0.0f ? (stored.y - v.Y) * m_rect.Height / v.Height + m_rect.Y : m_rect.Y);
    if (transform) {
        MirrorPointIfNeeded(p);
        Transform2DCoordinate(p);
    }
    return p;
}

PointF CAnnotationInkbased::MoveToVirtualRect(PointF q) const
{
    const RectF& v = m_virtualFrame;
    return PointF(m_rect.Width != 0.0f ? (q.X - m_rect.X) * v.Width / m_rect.Width + v.X : v.X,
                  m_rect.Height != 0.0f ? (q.Y - m_rect.Y) * v.Height / m_rect.Height + v.Y : v.Y);
}

PointF CAnnotationInkbased::PageToStored(PointF point) const
{
    Untransform2DCoordinate(point);
    MirrorPointIfNeeded(point);
    return MoveToVirtualRect(point);
}

PointF* CAnnotationInkbased::ObjectPoints()
{
    const UINT count = m_points.GetCount();
    if (!m_scratch.SetCount(count))
        return nullptr;
    for (UINT i = 0; i < count; ++i)
        m_scratch[i] = GetPoint(i, false, false);
    return m_scratch.GetData();
}

void CAnnotationInkbased::SetPointsFromBox(const PointF* points, UINT count)
{
    m_points.RemoveAll();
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
        if (CFloatProp* record = AnnPropCast<CFloatProp>(property)) {
            record->m_value =
                property->m_id == PROP_PEN_INFLATION ? GetPenInflation() : m_thicknessMultiplier * GetMinRatio();
            return S_OK;
        }
        return E_INVALIDARG;
    case PROP_START_CAP:
    case PROP_END_CAP:
        if (CLineCapProp* record = AnnPropCast<CLineCapProp>(property)) {
            if (property->m_id == PROP_START_CAP)
                record->m_value = m_startErased ? LineCapNoAnchor : m_startCapKind;
            else
                record->m_value = m_endErased ? LineCapNoAnchor : m_endCapKind;
            return S_OK;
        }
        return E_INVALIDARG;
    default:
        return CAnnotationLinebased::GetProperty(property);
    }
}

HRESULT CAnnotationInkbased::PutProperty(const CAnnProp& property)
{
    switch (property.m_id) {
    case PROP_PEN_INFLATION:
        return E_NOTIMPL;
    case PROP_INK_WIDTH:
        if (const CFloatProp* record = AnnPropCast<CFloatProp>(&property)) {
            m_thicknessMultiplier = record->m_value;
            return S_OK;
        }
        return E_INVALIDARG;
    default:
        return CAnnotationLinebased::PutProperty(property);
    }
}

// ------------------------------------------------------------ points

bool CAnnotationInkbased::InternalReallyAddPoint(PointF p)
{
    const UINT count = m_points.GetCount();
    if (count > 0 && m_points[count - 1].x == p.X && m_points[count - 1].y == p.Y)
        return false;
    if (count == 0) {
        m_virtualFrame = RectF(p.X, p.Y, 1.0f, 1.0f);
        m_rect = m_virtualFrame;
    }
    m_points.Add(AsPenPoint(p, true));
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
    return true;
}

HRESULT CAnnotationInkbased::InitializeAnnotationFromVectorList(CAtlArray<PointF>& points)
{
    m_points.RemoveAll();
    for (UINT i = 0; i < points.GetCount(); ++i)
        (void)AddPoint(nullptr, points[i], false, false, 1.0f);
    return S_OK;
}

HRESULT CAnnotationInkbased::GetAnnotationAsVectorList(bool transform, CAtlArray<tagPenPointF>& points, bool raw)
{
    const UINT count = m_points.GetCount();
    for (UINT i = 0; i < count; ++i)
        points.Add(AsPenPoint(GetPoint(i, transform, raw), m_points[i].connected && i + 1 < count));
    return S_OK;
}

HRESULT CAnnotationInkbased::CollinearPointReduction()
{
    const UINT count = m_points.GetCount();
    CGraphicsPathCommandArray path;
    if (count > 0 && !path.SetCount(count))
        return E_OUTOFMEMORY;
    for (UINT i = 0; i < count; ++i)
        path[i] = CGraphicsPathCommand(i == 0 ? 'M' : 'L', m_points[i].x, m_points[i].y);
    CGraphicsPathCommandArray reduced;
    CWhittlePointFilter filter;
    const HRESULT hr =
        filter.FilterPath(path, reduced, SizeF(0.0f, 0.0f), CWhittlePointFilter::DEFAULT_COS_THETA_THRESHOLD,
                          CWhittlePointFilter::DEFAULT_SIZE_PERCENTAGE_THRESHOLD);
    if (FAILED(hr))
        return hr;
    m_points.RemoveAll();
    for (UINT i = 0; i < reduced.GetCount(); ++i) {
        PointF p;
        if (SUCCEEDED(reduced[i].GetPoint(p)))
            m_points.Add(AsPenPoint(p, true));
    }
    return hr;
}

// ------------------------------------------------------------ creation

HRESULT CAnnotationInkbased::OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT, float zoom)
{
    m_thicknessMultiplier = 1.0f;
    m_points.RemoveAll();
    m_virtualFrame.Width = 0.0f;
    m_virtualFrame.Height = 0.0f;
    m_creating = true;
    m_filter.StartFilter(x, y);
    (void)AddPoint(context, PointF(x, y), false, false, zoom);
    return S_OK;
}

HRESULT CAnnotationInkbased::OnCreateMouseMove(KXGraphicsContext*, float x, float y, UINT, float zoom, tagRECT* dirty)
{
    if (dirty == nullptr)
        return E_INVALIDARG;
    m_filter.MoveFilter(x, y);
    (void)AddPoint(nullptr, PointF(m_filter.ox1, m_filter.oy1), false, false, zoom);
    (void)AddPoint(nullptr, PointF(m_filter.ox2, m_filter.oy2), false, false, zoom);
    (void)AddPoint(nullptr, PointF(m_filter.ox3, m_filter.oy3), false, false, zoom);
    CRect repaint(10000, 10000, -10000, -10000);
    const UINT count = m_points.GetCount();
    for (UINT i = count >= 4 ? count - 4 : 0; i < count; ++i) {
        const int px = ClampToInt(m_points[i].x);
        const int py = ClampToInt(m_points[i].y);
        repaint.left = std::min<int>(repaint.left, px);
        repaint.top = std::min<int>(repaint.top, py);
        repaint.right = std::max<int>(repaint.right, px);
        repaint.bottom = std::max<int>(repaint.bottom, py);
    }
    const int grow = m_startCapKind == LineCapNoAnchor ? m_strokeWidth + 2 : 6 * m_strokeWidth;
    repaint.InflateRect(grow, grow);
    *dirty = repaint;
    return S_OK;
}

HRESULT CAnnotationInkbased::OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float zoom)
{
    m_filter.EndFilter(x, y);
    (void)AddPoint(context, PointF(x, y), false, false, zoom);
    (void)CollinearPointReduction();
    m_creating = false;
    if (m_points.GetCount() == 1) {
        m_dashStyle = DashStyleSolid;
        m_startCapKind = LineCapNoAnchor;
        m_endCapKind = LineCapNoAnchor;
    }
    return S_OK;
}

void CAnnotationInkbased::IntermediateDraw(KXGraphicsContext*, float)
{}

HRESULT CAnnotationInkbased::DrawToPDF(void*, const CAtlString&, DWORD)
{
    return E_NOTIMPL;
}

// ------------------------------------------------------------ rectangles and hit tests

CRect CAnnotationInkbased::get_RedrawRect(bool withBadges, float zoom)
{
    if (m_points.IsEmpty())
        return CRect(0, 0, 0, 0);
    return CAnnotationLinebased::get_RedrawRect(withBadges, zoom);
}

void CAnnotationInkbased::AdjustBoundingRectToSelectionRect(RectF& rect, float)
{
    float d = GetPenInflation();
    if (m_points.GetCount() >= 2)
        d += m_selectionMargin;
    rect = RectF(rect.X - d, rect.Y - d, rect.Width + 2.0f * d, rect.Height + 2.0f * d);
}

void CAnnotationInkbased::AdjustSelectionRectToBoundingRect(RectF& rect, float)
{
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
    if (count == 1) {
        const PointF centre = GetCenter();
        if (COrvelGeometry::PointInEllipse(PointF(point.X - centre.X, point.Y - centre.Y), r.Width, r.Height))
            return HITTEST_BODY;
        return CAnnotationLinebased::HitTestBody(point, zoom, requestMask);
    }
    const int width = ClampToInt(GetAdjustedPenWidth());
    const float tolerance = width <= 29 ? 15.0f : static_cast<float>(width / 2);
    PointF previous = GetPoint(0, false, false);
    for (UINT i = 1; i < count; ++i) {
        const PointF current = GetPoint(i, false, false);
        if (m_points[i - 1].connected && COrvelGeometry::PointOnLine(point, previous, current, tolerance))
            return HITTEST_BODY;
        previous = current;
    }
    return CAnnotationLinebased::HitTestBody(point, zoom, requestMask);
}

// ------------------------------------------------------------ erasing

void CAnnotationInkbased::SaveOriginalStateBeforeErase()
{
    if (m_preErasePoints.IsEmpty())
        m_preErasePoints.Copy(m_points);
}

void CAnnotationInkbased::RemoveEntireSegment(UINT index)
{
    if (index == 0)
        m_startErased = true;
    if (index + 1 == m_points.GetCount())
        m_endErased = true;
    m_points.RemoveAt(index);
}

void CAnnotationInkbased::ReplaceSegmentStart(UINT index, PointF point)
{
    m_points[index] = AsPenPoint(point, true);
    if (index > 0)
        m_points[index - 1].connected = false;
    else
        m_startErased = true;
}

void CAnnotationInkbased::ReplaceSegmentEnd(UINT index, PointF point)
{
    m_points.InsertAt(index, AsPenPoint(point, false));
}

void CAnnotationInkbased::SplitSegment(UINT index, PointF first, PointF second)
{
    m_points.InsertAt(index + 1, AsPenPoint(first, false));
    m_points.InsertAt(index + 2, AsPenPoint(second, true));
}

void CAnnotationInkbased::AddEraserRedrawRect(UINT index, CRect& redraw) const
{
    int64_t half = ClampToInt(GetAdjustedPenWidth()) / 2 + 6;
    const UINT count = m_points.GetCount();
    if (m_endCap != nullptr && (index + 1 == count || count == 1))
        half *= 7;
    redraw |= SquareAbout(GetPoint(index, true, false), half);
}

CRect CAnnotationInkbased::EraseSquare(UINT index, int extra) const
{
    const int64_t k = m_startErased ? 7 : 1;
    return SquareAbout(GetPoint(index, true, false), k * (ClampToInt(GetAdjustedPenWidth()) / 2 + 2) + extra);
}

void CAnnotationInkbased::PurgeEraserStrokes()
{
    while (!m_points.IsEmpty() && !m_points[0].connected)
        m_points.RemoveAt(0);
    for (UINT i = 1; i < m_points.GetCount();) {
        if (!m_points[i - 1].connected && !m_points[i].connected)
            m_points.RemoveAt(i);
        else
            ++i;
    }
    if (m_points.GetCount() == 1)
        m_points.RemoveAll();
}

void CAnnotationInkbased::EraseSinglePoint(CRect& redraw)
{
    SaveOriginalStateBeforeErase();
    m_points.RemoveAll();
    RectF selection = m_rect;
    AdjustBoundingRectToSelectionRect(selection, 0.0f);
    CRect area = MakeRect(selection);
    area.InflateRect(1, 1);
    redraw = area;
}

HRESULT CAnnotationInkbased::EraseCircle(tagPOINT centre, int radius, CRect* dirty)
{
    CRect redraw(centre.x, centre.y, centre.x, centre.y);
    if (m_points.IsEmpty()) {
        if (dirty != nullptr)
            *dirty = redraw;
        return S_OK;
    }
    const PointF c = PageToStored(PointF(static_cast<float>(centre.x), static_cast<float>(centre.y)));
    const float r = m_rect.Width != 0.0f ? static_cast<float>(radius) * m_virtualFrame.Width / m_rect.Width
                                         : static_cast<float>(radius);
    const RectF eraser(c.X - r, c.Y - r, 2.0f * r, 2.0f * r);
    if (eraser.IntersectsWith(m_virtualFrame)) {
        if (m_points.GetCount() == 1) {
            if (Inside(eraser, AsPoint(m_points[0])))
                EraseSinglePoint(redraw);
        } else {
            const float r2 = r * r;
            for (UINT i = 1; i < m_points.GetCount();) {
                if (!m_points[i - 1].connected || !SegmentBox(m_points[i - 1], m_points[i]).IntersectsWith(eraser)) {
                    ++i;
                    continue;
                }
                const PointF a = AsPoint(m_points[i - 1]);
                const PointF b = AsPoint(m_points[i]);
                const bool inA = SquaredDistance(a, c) < r2;
                const bool inB = SquaredDistance(b, c) < r2;
                if (inA && inB) {
                    SaveOriginalStateBeforeErase();
                    redraw |= EraseSquare(i, radius);
                    RemoveEntireSegment(i - 1);
                    continue;
                }
                PointF p1, p2;
                if (a.X != b.X) {
                    const float m = (b.Y - a.Y) / (b.X - a.X);
                    const float t = (b.Y - c.Y) - m * (b.X - c.X);
                    const float qa = m * m + 1.0f;
                    const float d = 4.0f * m * m * t * t - 4.0f * qa * (t * t - r2);
                    if (!(d >= 0.0f)) {
                        ++i;
                        continue;
                    }
                    const float u1 = (-2.0f * m * t - std::sqrt(d)) / (2.0f * qa);
                    const float u2 = (-2.0f * m * t + std::sqrt(d)) / (2.0f * qa);
                    p1 = PointF(c.X + u1, c.Y + m * u1 + t);
                    p2 = PointF(c.X + u2, c.Y + m * u2 + t);
                } else if (std::fabs(a.X - c.X) < r) {
                    const float h = std::max(r2 - (a.X - c.X) * (a.X - c.X), 0.01f);
                    p1 = PointF(a.X, c.Y + std::sqrt(h));
                    p2 = PointF(a.X, c.Y - std::sqrt(h));
                } else {
                    ++i;
                    continue;
                }
                SaveOriginalStateBeforeErase();
                AddEraserRedrawRect(i, redraw);
                const bool on1 = COrvelGeometry::IsBetween(p1, a, b);
                const bool on2 = !p2.Equals(p1) && COrvelGeometry::IsBetween(p2, a, b);
                if (on1 && on2) {
                    if (SquaredDistance(p2, b) <= SquaredDistance(p1, b))
                        SplitSegment(i - 1, p1, p2);
                    else
                        SplitSegment(i - 1, p2, p1);
                    i += 2;
                } else if (on1 || on2) {
                    const PointF p = on1 ? p1 : p2;
                    if (inA) {
                        ReplaceSegmentStart(i - 1, p);
                    } else if (inB) {
                        ReplaceSegmentEnd(i, p);
                        i += 1;
                    }
                }
                ++i;
            }
            if (!redraw.IsRectEmpty())
                PurgeEraserStrokes();
        }
    }
    if (dirty != nullptr)
        *dirty = redraw;
    return S_OK;
}

HRESULT CAnnotationInkbased::ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty)
{
    // The eraser is a quadrilateral; anything else is refused before a
    // corner is read.
    if (polygon.GetCount() < 4)
        return E_INVALIDARG;
    const int x = ClampToInt(polygon[0].X);
    const int y = ClampToInt(polygon[0].Y);
    CRect redraw(x, y, x, y);
    if (!m_points.IsEmpty()) {
        PointF q[4];
        for (int k = 0; k < 4; ++k)
            q[k] = PageToStored(polygon[k]);
        float left = q[0].X, top = q[0].Y, right = q[0].X, bottom = q[0].Y;
        for (const PointF& corner : q) {
            left = std::min(left, corner.X);
            top = std::min(top, corner.Y);
            right = std::max(right, corner.X);
            bottom = std::max(bottom, corner.Y);
        }
        const RectF eraser(left, top, right - left, bottom - top);
        if (eraser.IntersectsWith(m_virtualFrame)) {
            if (m_points.GetCount() == 1) {
                if (COrvelGeometry::IsInPolygon(q[0], q[1], q[2], q[3], AsPoint(m_points[0]), false))
                    EraseSinglePoint(redraw);
            } else {
                for (UINT i = 1; i < m_points.GetCount();) {
                    if (!m_points[i - 1].connected ||
                        !SegmentBox(m_points[i - 1], m_points[i]).IntersectsWith(eraser)) {
                        ++i;
                        continue;
                    }
                    PointF p1, p2;
                    const int result = COrvelGeometry::IntersectPolygon(
                        q[0], q[1], q[2], q[3], AsPoint(m_points[i - 1]), AsPoint(m_points[i]), p1, p2);
                    if (result >= 1 && result <= 4) {
                        SaveOriginalStateBeforeErase();
                        AddEraserRedrawRect(i, redraw);
                    }
                    if (result == 1) {
                        ReplaceSegmentStart(i - 1, p1);
                    } else if (result == 2) {
                        ReplaceSegmentEnd(i, p1);
                        i += 1;
                    } else if (result == 3) {
                        RemoveEntireSegment(i - 1);
                        continue;
                    } else if (result == 4) {
                        SplitSegment(i - 1, p1, p2);
                        i += 2;
                    }
                    ++i;
                }
                if (!redraw.IsRectEmpty())
                    PurgeEraserStrokes();
            }
        }
    }
    if (dirty != nullptr)
        *dirty = redraw;
    return S_OK;
}

HRESULT CAnnotationInkbased::EraseRegion(KXRegion& region, CRect* dirty)
{
    CRect redraw(0, 0, 0, 0);
    if (m_points.GetCount() == 1) {
        if (region.IsVisible(GetPoint(0, true, false))) {
            SaveOriginalStateBeforeErase();
            redraw = EraseSquare(0, 0);
            RemoveEntireSegment(0);
        }
    } else if (!m_points.IsEmpty()) {
        for (UINT i = 1; i < m_points.GetCount();) {
            if (!m_points[i - 1].connected) {
                ++i;
                continue;
            }
            PointF p = GetPoint(i, true, false);
            p.X += 0.5f;
            p.Y += 0.5f;
            if (!region.IsVisible(p)) {
                ++i;
                continue;
            }
            SaveOriginalStateBeforeErase();
            AddEraserRedrawRect(i, redraw);
            RemoveEntireSegment(i - 1);
        }
        if (!redraw.IsRectEmpty())
            PurgeEraserStrokes();
    }
    if (dirty != nullptr)
        *dirty = redraw;
    return S_OK;
}

HRESULT CAnnotationInkbased::RestoreFromErasing(bool* changed, CAnnotationArray& fragments)
{
    if (changed != nullptr)
        *changed = false;
    if (m_preErasePoints.IsEmpty()) {
        m_startErased = false;
        m_endErased = false;
        return E_FAIL;
    }
    CAtlArray<tagPenPointF> list;
    (void)GetAnnotationAsVectorList(true, list, false);
    const UINT count = list.GetCount();
    UINT start = 0;
    CAtlArray<PointF> run;
    for (UINT j = 0; j < count; ++j) {
        if (list[j].connected)
            continue;
        if (j == start && j + 1 == count)
            continue;
        run.RemoveAll();
        for (UINT k = start; k <= j; ++k)
            run.Add(AsPoint(list[k]));
        CComPtr<IAnnotation4Base> piece = CreateMatchingSegment(run, fragments.IsEmpty(), j + 1 == count);
        if (piece)
            fragments.Add(piece);
        start = j + 1;
    }
    m_points.Copy(m_preErasePoints);
    m_preErasePoints.RemoveAll();
    if (changed != nullptr)
        *changed = true;
    m_startErased = false;
    m_endErased = false;
    return S_OK;
}

// ------------------------------------------------------------ XML

const char* CAnnotationInkbased::FormatPointsText() const
{
    // One buffer per thread, grown to the longest stroke written so far:
    // after the first page, writing ink allocates nothing.
    thread_local std::string text;
    text.clear();
    const UINT count = m_points.GetCount();
    // "-123456.7,-123456.7 " fits in 24 characters; longer numbers grow
    // the buffer below.
    text.reserve(static_cast<size_t>(count) * 24 + 1);
    char number[64];
    for (UINT i = 0; i < count; ++i) {
        const PointF p = GetPoint(i, false, false);
        auto result = std::to_chars(number, number + sizeof number, p.X, std::chars_format::fixed, 1);
        text.append(number, result.ptr);
        text.push_back(',');
        result = std::to_chars(number, number + sizeof number, p.Y, std::chars_format::fixed, 1);
        text.append(number, result.ptr);
        text.push_back(' ');
    }
    return text.c_str();
}

HRESULT CAnnotationInkbased::WriteSinglePointEllipse(IORVELXMLWriter* writer)
{
    RectF selection = m_rect;
    AdjustBoundingRectToSelectionRect(selection, 0.0f);
    const float s = std::min(selection.Width, selection.Height);
    HRESULT hr = writer->startElement("ellipse");
    KeepFirstFailure(hr, writer->WriteFloatAttribute("cx", selection.X + s / 2.0f));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("cy", selection.Y + s / 2.0f));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("rx", s / 2.0f));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("ry", s / 2.0f));
    KeepFirstFailure(hr, writer->WriteColorAttribute("fill", m_color));
    KeepFirstFailure(hr, CAnnotationLinebased::AddAttributes(XSAVE_EXPORT, writer));
    KeepFirstFailure(hr, writer->endElement("ellipse"));
    return hr;
}

HRESULT CAnnotationInkbased::SaveInkToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex, bool highlighter)
{
    if (writer == nullptr)
        return E_POINTER;
    if (NeedsLegacySave(mode))
        return SaveLegacyAnnotation(writer);
    HRESULT hr = WriteStartLinkTagIfNeeded(mode, writer, pageIndex);
    if (FAILED(hr))
        return hr;
    if (mode == XSAVE_EXPORT && m_points.GetCount() == 1) {
        hr = WriteSinglePointEllipse(writer);
    } else {
        hr = writer->startElement("polyline");
        KeepFirstFailure(hr, writer->WriteTextAttribute("fill", "none"));
        KeepFirstFailure(hr, writer->WriteTextAttribute("points", FormatPointsText()));
        if (highlighter || m_dashStyle == DashStyleSolid) {
            KeepFirstFailure(hr, writer->WriteTextAttribute("stroke-linecap", "round"));
            KeepFirstFailure(hr, writer->WriteTextAttribute("stroke-linejoin", "round"));
        }
        if (highlighter)
            KeepFirstFailure(hr, writer->WriteLongAttribute("hilighter", 1));
        KeepFirstFailure(hr, AddAttributes(mode, writer));
        KeepFirstFailure(hr, writer->endElement("polyline"));
    }
    if (FAILED(hr))
        return hr;
    if (!highlighter) {
        hr = WriteMarkersIfNeeded(mode, writer);
        if (FAILED(hr))
            return hr;
    }
    return WriteEndLinkTagIfNeeded(mode, writer, pageIndex);
}

HRESULT CAnnotationInkbased::AddAttributes(XSAVE mode, IORVELXMLWriter* writer)
{
    if (writer == nullptr)
        return E_POINTER;
    const float g = GetMinRatio() * m_thicknessMultiplier;
    if (g == 1.0f)
        return CAnnotationLinebased::AddAttributes(mode, writer);
    HRESULT hr = writer->WriteLongAttribute("OrigWidth", m_strokeWidth);
    KeepFirstFailure(hr, writer->WriteFloatAttribute("thicknessMultiplier", g));
    const LONG stored = m_strokeWidth;
    const float width = GetAdjustedPenWidth();
    m_strokeWidth = width >= 1.0f ? ClampToInt(width + 0.5f) : 1;
    KeepFirstFailure(hr, CAnnotationLinebased::AddAttributes(mode, writer));
    m_strokeWidth = stored;
    return hr;
}

HRESULT CAnnotationInkbased::LoadFromXML(TiXmlElement* element)
{
    (void)CAnnotationLinebased::LoadFromXML(element);
    CAtlArray<PointF> points;
    (void)CXMLAnnotationHelper::GetPointsAttributeFromNode(element, points);
    float origWidth = 0.0f;
    if (CXMLElementReader::GetFloatAttributeFromNode(element, "OrigWidth", &origWidth) == S_OK) {
        if (CXMLElementReader::GetFloatAttributeFromNode(element, "thicknessMultiplier", &m_thicknessMultiplier) !=
            S_OK)
            m_thicknessMultiplier = origWidth != 0.0f ? static_cast<float>(m_strokeWidth) / origWidth : 1.0f;
        m_strokeWidth = ClampToInt(origWidth);
    }
    // A multiplier that is no finite number (an "OrigWidth" of 0, damaged
    // text) would make every width and rectangle meaningless.
    if (!(m_thicknessMultiplier > 0.0f) || !std::isfinite(m_thicknessMultiplier))
        m_thicknessMultiplier = 1.0f;
    // Points that are no finite numbers cannot be drawn or measured.
    UINT kept = 0;
    for (UINT i = 0; i < points.GetCount(); ++i) {
        if (std::isfinite(points[i].X) && std::isfinite(points[i].Y))
            points[kept++] = points[i];
    }
    SetPointsFromBox(points.GetData(), kept);
    return S_OK;
}

HRESULT CAnnotationInkbased::LoadFromISF(LONG* data, int count, LONG flags, float scale, LONG reserved)
{
    if (count < 1 || data == nullptr)
        return E_FAIL;
    CAtlArray<PointF> points;
    if (!points.SetCount(static_cast<UINT>(count)))
        return E_OUTOFMEMORY;
    for (int i = 0; i < count; ++i)
        points[static_cast<UINT>(i)] = PointF(static_cast<float>(data[2 * i]), static_cast<float>(data[2 * i + 1]));
    SetPointsFromBox(points.GetData(), points.GetCount());
    return CAnnotationLinebased::LoadFromISF(data, count, flags, scale, reserved);
}
