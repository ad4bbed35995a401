// The ink object's erasers: a circle, a polygon or a region cuts segments
// out of the stroke, and what is left is handed out as new objects once
// erasing ends. Kept apart from the stroke's drawing and storing because the
// cutting is geometry of its own.
#include "annotations/AnnotationInkbased.h"

#include "annotations/AnnotationArray.h"
#include "annotations/InkPoints.h"
#include "drawing/KXRegion.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelGeometry.h"
#include "foundation/Check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using InkPoints::AsPenPoint;
using InkPoints::AsPoint;

namespace {

// Pen widths from a file can be as wide as the int range, so the square's
// sides are worked out wide (exact in a double) and then kept to it.
CRect SquareAbout(PointF centre, int64_t half)
{
    // The centre is clamped first and the edges are worked out in 64 bits, so a half that is up to
    // seven times an int-range pen width cannot wrap before it is clamped again.
    const int64_t x = ClampToInt(centre.X);
    const int64_t y = ClampToInt(centre.Y);
    return CRect(ClampToInt(double(x - half)), ClampToInt(double(y - half)), ClampToInt(double(x + half)),
                 ClampToInt(double(y + half)));
}

// Squared, so it can be compared with the squared radius without a square root.
float SquaredDistance(PointF a, PointF b)
{
    const float dx = a.X - b.X;
    const float dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

// The box of a segment, half a unit larger on every side.
RectF SegmentBox(const tagPenPointF& a, const tagPenPointF& b)
{
    // The margin gives a horizontal or vertical segment a box with area, so IntersectsWith can
    // still meet the eraser's box.
    return RectF(std::min(a.x, b.x) - 0.5f, std::min(a.y, b.y) - 0.5f, std::fabs(b.x - a.x) + 1.0f,
                 std::fabs(b.y - a.y) + 1.0f);
}

} // namespace

// Only the first cut of an erasing session copies the stroke, and later cuts keep that copy.
// RestoreFromErasing puts it back and clears it.
void CAnnotationInkbased::SaveOriginalStateBeforeErase()
{
    if (m_preErasePoints.IsEmpty())
        m_preErasePoints.Copy(m_points);
}

// Removing point index drops the segment that starts there. Removing the first or last point marks
// that end of the stroke as erased.
void CAnnotationInkbased::RemoveEntireSegment(UINT index)
{
    if (index == 0)
        m_startErased = true;
    if (index + 1 == m_points.GetCount())
        m_endErased = true;
    m_points.RemoveAt(index);
}

// The start point moves to where the eraser's edge crosses the segment. The point before no longer
// joins it, so the stroke breaks there; at index 0 there is no point before, and the stroke's
// start is marked erased instead.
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
    // A new point that does not join onward goes in before index. The segment now stops at the
    // crossing, and the old point at index is left to start whatever follows it.
    m_points.InsertAt(index, AsPenPoint(point, false));
}

// The exit and re-entry points are put after index. The first ends the left part without joining
// on, and the second starts the right part, joined to the old next point, which leaves a gap
// between them.
void CAnnotationInkbased::SplitSegment(UINT index, PointF first, PointF second)
{
    m_points.InsertAt(index + 1, AsPenPoint(first, false));
    m_points.InsertAt(index + 2, AsPenPoint(second, true));
}

void CAnnotationInkbased::AddEraserRedrawRect(UINT index, CRect& redraw) const
{
    // The half side is half the pen width plus 6, made seven times larger where an end cap is
    // drawn (at the last point, or on a one-point stroke). For example, pen 10 gives 11, or 77
    // with a cap.
    int64_t half = ClampToInt(GetAdjustedPenWidth()) / 2 + 6;
    const UINT count = m_points.GetCount();
    if (m_endCap != nullptr && (index + 1 == count || count == 1))
        half *= 7;
    redraw |= SquareAbout(GetPoint(index, true, false), half);
}

CRect CAnnotationInkbased::EraseSquare(UINT index, int extra) const
{
    // For example, pen width 10 and extra 20 give a half of 5+2+20 = 27, or 7*7+20 = 69 once the
    // start has been erased.
    const int64_t k = m_startErased ? 7 : 1;
    return SquareAbout(GetPoint(index, true, false), k * (ClampToInt(GetAdjustedPenWidth()) / 2 + 2) + extra);
}

void CAnnotationInkbased::PurgeEraserStrokes()
{
    // After cutting, unjoined points at the front are dropped, then any unjoined point that
    // follows another unjoined one, since neither begins a segment. A single point left over is
    // dropped too.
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
    // The dirty rectangle starts empty at the centre and grows only when something is cut, which
    // is also what decides whether the purge below runs.
    CRect redraw(centre.x, centre.y, centre.x, centre.y);
    if (m_points.IsEmpty()) {
        if (dirty != nullptr)
            *dirty = redraw;
        return S_OK;
    }
    // The centre is brought into stored units and the radius is scaled by the
    // virtual-frame-to-rect width ratio; for example, a stroke stored 200 wide and drawn 100 wide
    // turns radius 10 into 20.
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
                // Segments that begin no join, or whose box misses the eraser's box, are skipped;
                // i advances only where the point at i stays in place.
                if (!m_points[i - 1].connected || !SegmentBox(m_points[i - 1], m_points[i]).IntersectsWith(eraser)) {
                    ++i;
                    continue;
                }
                const PointF a = AsPoint(m_points[i - 1]);
                const PointF b = AsPoint(m_points[i]);
                const bool inA = SquaredDistance(a, c) < r2;
                const bool inB = SquaredDistance(b, c) < r2;
                // With both ends inside, the whole segment goes by removing its start, and the
                // same i is tested again, since it now names the next point.
                if (inA && inB) {
                    SaveOriginalStateBeforeErase();
                    redraw |= EraseSquare(i, radius);
                    RemoveEntireSegment(i - 1);
                    continue;
                }
                PointF p1, p2;
                // A circle-line crossing, with u = x - c.X and the line as y - c.Y = m u + t,
                // solves (m²+1)u² + 2mt u + t² - r² = 0 by the quadratic formula. A negative or
                // NaN discriminant means the line misses the circle.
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
                // A tangent makes p2 equal p1, and it is then counted once.
                const bool on2 = !p2.Equals(p1) && COrvelGeometry::IsBetween(p2, a, b);
                // With both crossings on the segment, the crossing nearer a is put first, so a
                // meets the first and the second meets b. Then i += 2 and the ++i below step past
                // the two inserted points and b.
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
                        // ReplaceSegmentEnd inserted a point at i, so b moved to i+1 and is
                        // stepped past.
                        i += 1;
                    }
                }
                ++i;
            }
            // The redraw rectangle grows only when something was cut.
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
    // The redraw starts as an empty rectangle at the first corner, in page units.
    const int x = ClampToInt(polygon[0].X);
    const int y = ClampToInt(polygon[0].Y);
    CRect redraw(x, y, x, y);
    if (!m_points.IsEmpty()) {
        // The corners are brought into stored units, and their bounding box serves as a quick
        // reject for the object and for each segment.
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
                    // The result code picks the cut: 1 moves the start, 2 ends the segment early,
                    // 3 removes it, and 4 splits it at p1 and p2. Any other value leaves the
                    // segment as it is.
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
                        // No advance here, because the removal shifted the next point into i.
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
    // A one-point stroke goes when the region covers it; the redraw is that point's erase square
    // with no extra.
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
            // Each segment is tested by one point only, its end in page units, moved half a unit
            // on each axis. A covered end removes the whole segment, and the same i is tested
            // again.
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
    // changed starts false, so a failure reports no change.
    if (changed != nullptr)
        *changed = false;
    // No saved copy means nothing was cut this session. The end flags are cleared, and E_FAIL is
    // returned.
    if (m_preErasePoints.IsEmpty()) {
        m_startErased = false;
        m_endErased = false;
        return E_FAIL;
    }
    CAtlArray<tagPenPointF> list;
    // The cut stroke is read in page units. Its last point always comes out unjoined, so every run
    // ends at an unjoined point.
    IgnoreResult(GetAnnotationAsVectorList(true, list, false),
                 "the out values keep their defaults when nothing is read");
    const UINT count = list.GetCount();
    UINT start = 0;
    CAtlArray<PointF> run;
    // Each unjoined point closes the run that began at start. The run becomes a new object, which
    // is told whether no fragment has been added yet and whether the run reaches the last point.
    for (UINT j = 0; j < count; ++j) {
        if (list[j].connected)
            continue;
        // A lone point at the very end forms no run and is skipped.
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
    // The object itself returns to its points from before erasing; the cut pieces live on only as
    // the fragments.
    m_points.Copy(m_preErasePoints);
    m_preErasePoints.RemoveAll();
    if (changed != nullptr)
        *changed = true;
    m_startErased = false;
    m_endErased = false;
    return S_OK;
}
