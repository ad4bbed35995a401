/*
 * Cuts an ink stroke's points with a circle, a four-cornered polygon or a region, and later hands
 * out what is left. Each Erase method walks the segments, where index i names the segment from
 * point i − 1 to point i. A per-segment cutter edits m_ink.m_points in place and returns how far
 * the walk moves on: 0 after removing a point, 2 or 3 after inserting points. The first cut saves
 * a snapshot in the object's CInkEraseState, the page area to repaint is gathered into one
 * rectangle, and unjoined points are purged afterwards. RestoreFromErasing turns the remaining
 * runs into fragments and puts the snapshot back.
 */
#include "annotations/InkEraser.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationInkbased.h"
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
    // The centre is clamped to int and widened to 64 bits, so x ± half cannot overflow before the
    // result is clamped back; x = 2147483000 with half = 1000 gives a right edge of INT_MAX.
    const int64_t x = ClampToInt(centre.X);
    const int64_t y = ClampToInt(centre.Y);
    return CRect(ClampToInt(double(x - half)), ClampToInt(double(y - half)), ClampToInt(double(x + half)),
                 ClampToInt(double(y + half)));
}

// The box of a segment, half a unit larger on every side.
RectF SegmentBox(const tagPenPointF& a, const tagPenPointF& b)
{
    return RectF(std::min(a.x, b.x) - 0.5f, std::min(a.y, b.y) - 0.5f, std::fabs(b.x - a.x) + 1.0f,
                 std::fabs(b.y - a.y) + 1.0f);
}

// Where the line through a and b crosses the circle of radius r about c;
// false when it does not.
bool LineCrossesCircle(PointF a, PointF b, PointF c, float r, PointF& p1, PointF& p2)
{
    const float r2 = r * r;
    // With u = x − c.X, the line is v = m·u + t about c, so the circle gives (m² + 1)u² + 2mt·u +
    // t² − r² = 0. Example: a = (0,0), b = (10,0), c = (5,0), r = 2 give m = 0, t = 0, d = 16, u =
    // ∓2, so p1 = (3,0) and p2 = (7,0).
    if (a.X != b.X) {
        const float m = (b.Y - a.Y) / (b.X - a.X);
        const float t = (b.Y - c.Y) - m * (b.X - c.X);
        const float qa = m * m + 1.0f;
        const float d = 4.0f * m * m * t * t - 4.0f * qa * (t * t - r2);
        // Written as !(d >= 0) so that a NaN discriminant also means no crossing.
        if (!(d >= 0.0f))
            return false;
        const float u1 = (-2.0f * m * t - std::sqrt(d)) / (2.0f * qa);
        const float u2 = (-2.0f * m * t + std::sqrt(d)) / (2.0f * qa);
        p1 = PointF(c.X + u1, c.Y + m * u1 + t);
        p2 = PointF(c.X + u2, c.Y + m * u2 + t);
        return true;
    }
    // A vertical line crosses only when it is strictly closer than r to the centre; the 0.01 floor
    // on h keeps the two points apart.
    if (!(std::fabs(a.X - c.X) < r))
        return false;
    const float h = std::max(r2 - (a.X - c.X) * (a.X - c.X), 0.01f);
    p1 = PointF(a.X, c.Y + std::sqrt(h));
    p2 = PointF(a.X, c.Y - std::sqrt(h));
    return true;
}

// The bounds of the four corners.
RectF CornerBounds(const PointF* q)
{
    float left = q[0].X, top = q[0].Y, right = q[0].X, bottom = q[0].Y;
    for (int k = 0; k < 4; ++k) {
        left = std::min(left, q[k].X);
        top = std::min(top, q[k].Y);
        right = std::max(right, q[k].X);
        bottom = std::max(bottom, q[k].Y);
    }
    return RectF(left, top, right - left, bottom - top);
}

} // namespace

// ------------------------------------------------------------ steps

void CInkEraser::SaveOriginalStateBeforeErase() const
{
    // Only the first cut of an erase takes the snapshot; later cuts keep it, so RestoreFromErasing
    // gets back the points from before all of them.
    if (m_ink.m_erasing.originalPoints.IsEmpty())
        m_ink.m_erasing.originalPoints.Copy(m_ink.m_points);
}

// Removes the segment's start point; the walk then tries the same index again, which now holds the
// next segment.
void CInkEraser::RemoveEntireSegment(UINT index) const
{
    if (index == 0)
        m_ink.m_erasing.startErased = true;
    if (index + 1 == m_ink.m_points.GetCount())
        m_ink.m_erasing.endErased = true;
    m_ink.m_points.RemoveAt(index);
}

// The start moves to the crossing and keeps its join onward, while the point before it loses its
// join, so the piece from the old start to the crossing is gone.
void CInkEraser::ReplaceSegmentStart(UINT index, PointF point) const
{
    m_ink.m_points[index] = AsPenPoint(point, true);
    if (index > 0)
        m_ink.m_points[index - 1].connected = false;
    else
        m_ink.m_erasing.startErased = true;
}

// The inserted end is not joined to the old end point, so the segment stops at the crossing; the
// caller skips both points.
void CInkEraser::ReplaceSegmentEnd(UINT index, PointF point) const
{
    m_ink.m_points.InsertAt(index, AsPenPoint(point, false));
}

// first ends the run begun at index; second starts a run joined to the old end point, and the part
// between them is cut.
void CInkEraser::SplitSegment(UINT index, PointF first, PointF second) const
{
    m_ink.m_points.InsertAt(index + 1, AsPenPoint(first, false));
    m_ink.m_points.InsertAt(index + 2, AsPenPoint(second, true));
}

void CInkEraser::AddEraserRedrawRect(UINT index, CRect& redraw) const
{
    // Example: an adjusted width of 10 gives half = 11, or 77 at the last or only point of a
    // stroke with an end cap.
    int64_t half = ClampToInt(m_ink.GetAdjustedPenWidth()) / 2 + 6;
    const UINT count = m_ink.m_points.GetCount();
    if (m_ink.m_endCap != nullptr && (index + 1 == count || count == 1))
        half *= 7;
    redraw |= SquareAbout(m_ink.GetPoint(index, true, false), half);
}

CRect CInkEraser::EraseSquare(UINT index, int extra) const
{
    // Example: width 10 and extra 5 give 1 × 7 + 5 = 12, or 7 × 7 + 5 = 54 once the start was
    // erased.
    const int64_t k = m_ink.m_erasing.startErased ? 7 : 1;
    return SquareAbout(m_ink.GetPoint(index, true, false),
                       k * (ClampToInt(m_ink.GetAdjustedPenWidth()) / 2 + 2) + extra);
}

void CInkEraser::PurgeEraserStrokes() const
{
    CAtlArray<tagPenPointF>& points = m_ink.m_points;
    // Leading points that begin no segment go, then each unjoined point that follows an unjoined
    // one. Example: A(joined) B C D(joined) E, with B, C and E unjoined, keeps A B D E; a single
    // point left is cleared.
    while (!points.IsEmpty() && !points[0].connected)
        points.RemoveAt(0);
    for (UINT i = 1; i < points.GetCount();) {
        if (!points[i - 1].connected && !points[i].connected)
            points.RemoveAt(i);
        else
            ++i;
    }
    if (points.GetCount() == 1)
        points.RemoveAll();
}

void CInkEraser::EraseSinglePoint(CRect& redraw) const
{
    SaveOriginalStateBeforeErase();
    // A lone point cannot be cut, so the whole stroke goes and the repaint area is the object's
    // selection rectangle grown by one unit.
    m_ink.m_points.RemoveAll();
    RectF selection = m_ink.m_rect;
    m_ink.AdjustBoundingRectToSelectionRect(selection, 0.0f);
    CRect area = MakeRect(selection);
    area.InflateRect(1, 1);
    redraw = area;
}

// ------------------------------------------------------------ the circle

UINT CInkEraser::CutSegmentByCircle(UINT i, PointF c, float r, int radius, CRect& redraw) const
{
    const CAtlArray<tagPenPointF>& points = m_ink.m_points;
    const RectF eraser(c.X - r, c.Y - r, 2.0f * r, 2.0f * r);
    // No join from i − 1 means there is no segment here; a segment whose box misses the eraser's
    // square is skipped without solving anything.
    if (!points[i - 1].connected || !SegmentBox(points[i - 1], points[i]).IntersectsWith(eraser))
        return 1;
    const PointF a = AsPoint(points[i - 1]);
    const PointF b = AsPoint(points[i]);
    const bool inA = SquaredDistance(a, c) < r * r;
    const bool inB = SquaredDistance(b, c) < r * r;
    // With both ends inside, the segment goes whole and 0 makes the walk try the same index again.
    if (inA && inB) {
        SaveOriginalStateBeforeErase();
        redraw |= EraseSquare(i, radius);
        RemoveEntireSegment(i - 1);
        return 0;
    }
    PointF p1, p2;
    if (!LineCrossesCircle(a, b, c, r, p1, p2))
        return 1;
    SaveOriginalStateBeforeErase();
    AddEraserRedrawRect(i, redraw);
    const bool on1 = COrvelGeometry::IsBetween(p1, a, b);
    // A tangent gives p2 equal to p1, and it counts only once.
    const bool on2 = !p2.Equals(p1) && COrvelGeometry::IsBetween(p2, a, b);
    if (on1 && on2) {
        // The crossing nearer b starts the piece kept on b's side. In the example above, p2 =
        // (7,0) is nearer b = (10,0), so a to (3,0) and (7,0) to b remain; 3 skips the two
        // inserted points.
        if (SquaredDistance(p2, b) <= SquaredDistance(p1, b))
            SplitSegment(i - 1, p1, p2);
        else
            SplitSegment(i - 1, p2, p1);
        return 3;
    }
    if (on1 || on2) {
        const PointF p = on1 ? p1 : p2;
        // With one crossing on the segment, the end inside the circle is the one cut back.
        if (inA) {
            ReplaceSegmentStart(i - 1, p);
        } else if (inB) {
            ReplaceSegmentEnd(i, p);
            return 2;
        }
    }
    return 1;
}

HRESULT CInkEraser::EraseCircle(tagPOINT centre, int radius, CRect* dirty) const
{
    // An empty rectangle at the centre; it stays empty, and no purge runs, unless a cut adds to
    // it.
    CRect redraw(centre.x, centre.y, centre.x, centre.y);
    const CAtlArray<tagPenPointF>& points = m_ink.m_points;
    if (!points.IsEmpty()) {
        const PointF c = m_ink.PageToStored(PointF(static_cast<float>(centre.x), static_cast<float>(centre.y)));
        // The page radius is scaled into the stored frame by the ratio of the widths: radius 10, a
        // stored frame 1000 wide and a page rectangle 500 wide give r = 20.
        const float r = m_ink.m_rect.Width != 0.0f
                            ? static_cast<float>(radius) * m_ink.m_virtualFrame.Width / m_ink.m_rect.Width
                            : static_cast<float>(radius);
        const RectF eraser(c.X - r, c.Y - r, 2.0f * r, 2.0f * r);
        const bool near = eraser.IntersectsWith(m_ink.m_virtualFrame);
        if (points.GetCount() == 1) {
            // A lone point is tested against the eraser's square, not against the circle.
            if (near && Inside(eraser, AsPoint(points[0])))
                EraseSinglePoint(redraw);
        } else if (near) {
            for (UINT i = 1; i < points.GetCount();)
                i += CutSegmentByCircle(i, c, r, radius, redraw);
            if (!redraw.IsRectEmpty())
                PurgeEraserStrokes();
        }
    }
    if (dirty != nullptr)
        *dirty = redraw;
    return S_OK;
}

// ------------------------------------------------------------ the polygon

UINT CInkEraser::CutSegmentByPolygon(UINT i, const PointF* q, CRect& redraw) const
{
    const CAtlArray<tagPenPointF>& points = m_ink.m_points;
    if (!points[i - 1].connected || !SegmentBox(points[i - 1], points[i]).IntersectsWith(CornerBounds(q)))
        return 1;
    PointF p1, p2;
    const int result =
        COrvelGeometry::IntersectPolygon(q[0], q[1], q[2], q[3], AsPoint(points[i - 1]), AsPoint(points[i]), p1, p2);
    if (result < 1 || result > 4)
        return 1;
    SaveOriginalStateBeforeErase();
    AddEraserRedrawRect(i, redraw);
    // Result 1 cuts the start back to p1, 2 cuts the end at p1, 3 removes the segment whole and 4
    // splits it between p1 and p2; other values were turned away above.
    switch (result) {
    case 1:
        ReplaceSegmentStart(i - 1, p1);
        return 1;
    case 2:
        ReplaceSegmentEnd(i, p1);
        return 2;
    case 3:
        RemoveEntireSegment(i - 1);
        return 0;
    default:
        SplitSegment(i - 1, p1, p2);
        return 3;
    }
}

HRESULT CInkEraser::ErasePolygon(CAtlArray<PointF>& polygon, CRect* dirty) const
{
    // The eraser is a quadrilateral; anything else is refused before a
    // corner is read.
    if (polygon.GetCount() < 4)
        return E_INVALIDARG;
    // Only the first four corners are used, and the repaint area starts empty at the first one.
    const int x = ClampToInt(polygon[0].X);
    const int y = ClampToInt(polygon[0].Y);
    CRect redraw(x, y, x, y);
    const CAtlArray<tagPenPointF>& points = m_ink.m_points;
    if (!points.IsEmpty()) {
        PointF q[4];
        for (int k = 0; k < 4; ++k)
            q[k] = m_ink.PageToStored(polygon[k]);
        const bool near = CornerBounds(q).IntersectsWith(m_ink.m_virtualFrame);
        if (points.GetCount() == 1) {
            if (near && COrvelGeometry::IsInPolygon(q[0], q[1], q[2], q[3], AsPoint(points[0]), false))
                EraseSinglePoint(redraw);
        } else if (near) {
            for (UINT i = 1; i < points.GetCount();)
                i += CutSegmentByPolygon(i, q, redraw);
            if (!redraw.IsRectEmpty())
                PurgeEraserStrokes();
        }
    }
    if (dirty != nullptr)
        *dirty = redraw;
    return S_OK;
}

// ------------------------------------------------------------ the region

HRESULT CInkEraser::EraseRegion(KXRegion& region, CRect* dirty) const
{
    CRect redraw(0, 0, 0, 0);
    const CAtlArray<tagPenPointF>& points = m_ink.m_points;
    if (points.GetCount() == 1) {
        if (region.IsVisible(m_ink.GetPoint(0, true, false))) {
            SaveOriginalStateBeforeErase();
            // EraseSquare runs before RemoveEntireSegment sets startErased, so this cut does not
            // widen its own square.
            redraw = EraseSquare(0, 0);
            RemoveEntireSegment(0);
        }
    } else if (!points.IsEmpty()) {
        for (UINT i = 1; i < points.GetCount();) {
            if (!points[i - 1].connected) {
                ++i;
                continue;
            }
            // A segment goes whole when its end point, moved half a unit right and down, lies in
            // the region; its start point is removed and the index stays.
            PointF p = m_ink.GetPoint(i, true, false);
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

// ------------------------------------------------------------ the end of erasing

HRESULT CInkEraser::RestoreFromErasing(bool* changed, CAnnotationArray& fragments) const
{
    CInkEraseState& state = m_ink.m_erasing;
    if (changed != nullptr)
        *changed = false;
    // Nothing was erased: the flags are cleared and E_FAIL tells the caller that no fragments were
    // made.
    if (state.originalPoints.IsEmpty()) {
        state.startErased = false;
        state.endErased = false;
        return E_FAIL;
    }
    CAtlArray<tagPenPointF> list;
    IgnoreResult(m_ink.GetAnnotationAsVectorList(true, list, false),
                 "the out values keep their defaults when nothing is read");
    const UINT count = list.GetCount();
    UINT start = 0;
    CAtlArray<PointF> run;
    // Each unjoined point closes the run begun at start, except a one-point run that is the list's
    // last; CreateMatchingSegment is told whether the fragment is the first and whether it reaches
    // the list's end.
    for (UINT j = 0; j < count; ++j) {
        if (list[j].connected)
            continue;
        if (j == start && j + 1 == count)
            continue;
        run.RemoveAll();
        for (UINT k = start; k <= j; ++k)
            run.Add(AsPoint(list[k]));
        CComPtr<IAnnotation4Base> piece = m_ink.CreateMatchingSegment(run, fragments.IsEmpty(), j + 1 == count);
        if (piece)
            fragments.Add(piece);
        start = j + 1;
    }
    // The stroke gets its snapshot back and the snapshot is cleared, so the next erase takes a
    // fresh one.
    m_ink.m_points.Copy(state.originalPoints);
    state.originalPoints.RemoveAll();
    if (changed != nullptr)
        *changed = true;
    state.startErased = false;
    state.endErased = false;
    return S_OK;
}
