// Static geometry functions in single precision.
#include "drawing/OrvelGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Differences, determinants and slopes smaller than this count as zero throughout.
constexpr float kTol = COrvelGeometry::kTolerance;
// Stands for the data of an empty array, which answers as a polygon of no points.
const PointF kNoPoint;

} // namespace

bool COrvelGeometry::PointInEllipse(const PointF& p, float width, float height)
{
    const float a = width / 2.0f;
    const float b = height / 2.0f;
    // The ellipse is centred on the origin with half-axes a and b; x²/a² + y²/b² ≤ 1 is multiplied
    // out by a²b² to avoid dividing. Width 4, height 2, point (2, 0): 4 + 0 - 4 = 0, so the
    // boundary counts as inside.
    return p.X * p.X * b * b + p.Y * p.Y * a * a - a * a * b * b <= 0.0f;
}

bool COrvelGeometry::PointInCircle(const PointF& centre, const PointF& p, float radius)
{
    // Squares are compared, so no square root is taken; a point exactly on the circle counts.
    return SquaredDistance(centre, p) <= radius * radius;
}

void COrvelGeometry::CalculateCosAndSin(float angle, float& cosValue, float& sinValue)
{
    // Degrees are turned into radians.
    const float radians = 3.1415927f * angle / 180.0f;
    cosValue = std::cos(radians);
    sinValue = std::sin(radians);
}

void COrvelGeometry::RotatePointAroundPoint(PointF& p, const PointF& c, float cosValue, float sinValue)
{
    const float dx = p.X - c.X;
    const float dy = p.Y - c.Y;
    // The usual rotation of the offset from c: p = (1, 0), c = (0, 0), 90 degrees gives about (0,
    // 1).
    p.X = c.X + (dx * cosValue - dy * sinValue);
    p.Y = c.Y + (dx * sinValue + dy * cosValue);
}

void COrvelGeometry::RotatePointAroundPoint(PointF& p, const PointF& c, float angle)
{
    float cosValue = 0.0f;
    float sinValue = 0.0f;
    CalculateCosAndSin(angle, cosValue, sinValue);
    RotatePointAroundPoint(p, c, cosValue, sinValue);
}

void COrvelGeometry::RotatePointsAroundPoint(PointF* points, size_t count, const PointF& c, float angle)
{
    if (!points)
        return;
    float cosValue = 0.0f;
    float sinValue = 0.0f;
    // Cosine and sine are worked out once and shared by every point.
    CalculateCosAndSin(angle, cosValue, sinValue);
    for (size_t i = 0; i < count; ++i)
        RotatePointAroundPoint(points[i], c, cosValue, sinValue);
}

bool COrvelGeometry::PointOfLineIntersection(const SizeF& d1, const PointF& p1, const SizeF& d2, const PointF& p2,
                                             PointF& out)
{
    // A zero determinant means parallel lines, or a zero direction; out is then left untouched.
    const float det = d1.Width * d2.Height - d1.Height * d2.Width;
    if (std::fabs(det) < kTol)
        return false;
    // Each line is written as -dy * x + dx * y = c and the pair is solved by Cramer's rule: d1 =
    // (1, 0) through (0, 2) and d2 = (0, 1) through (3, 0) give c1 = 2, c2 = -3, det = 1, so (3,
    // 2).
    const float c1 = -d1.Height * p1.X + d1.Width * p1.Y;
    const float c2 = -d2.Height * p2.X + d2.Width * p2.Y;
    out.X = (d2.Width * c1 - d1.Width * c2) / det;
    out.Y = (d2.Height * c1 - d1.Height * c2) / det;
    return true;
}

bool COrvelGeometry::PointOfLineIntersection(const PointF& a1, const PointF& a2, const PointF& b1, const PointF& b2,
                                             PointF& out)
{
    // The lines through the points are unbounded, so the answer may lie outside both segments.
    return PointOfLineIntersection(SizeF(a2.X - a1.X, a2.Y - a1.Y), a1, SizeF(b2.X - b1.X, b2.Y - b1.Y), b1, out);
}

bool COrvelGeometry::AreColinear(const PointF& a, const PointF& b, const PointF& c, float tolerance)
{
    float e = 0.0f;
    // The larger difference is used as the run so the slope stays finite; when a equals b the
    // slope is NaN and the test returns false.
    if (std::fabs(a.X - b.X) > std::fabs(a.Y - b.Y)) {
        // b must be the middle point along that axis: when it is the largest or smallest of the
        // three, false.
        if ((b.X > a.X && b.X > c.X) || (a.X > b.X && c.X > b.X))
            return false;
        const float m = (b.Y - a.Y) / (b.X - a.X);
        // e is how far c lies from the line through a and b, measured along the other axis.
        e = c.Y - m * (c.X - b.X) - b.Y;
    } else {
        if ((b.Y > a.Y && b.Y > c.Y) || (a.Y > b.Y && c.Y > b.Y))
            return false;
        const float m = (b.X - a.X) / (b.Y - a.Y);
        e = c.X - m * (c.Y - b.Y) - b.X;
    }
    return -tolerance < e && e < tolerance;
}

bool COrvelGeometry::IsBetween(const PointF& p, const PointF& a, const PointF& b)
{
    const float span = SquaredDistance(a, b);
    // p need not be on the line; only its distance to each end is bounded by the segment's length.
    return SquaredDistance(p, a) <= span && SquaredDistance(p, b) <= span;
}

bool COrvelGeometry::PointOnLine(const PointF& p, const PointF& a, const PointF& b, float width)
{
    const float h = width / 2.0f;
    const float left = std::min(a.X, b.X);
    const float right = std::max(a.X, b.X);
    const float top = std::min(a.Y, b.Y);
    const float bottom = std::max(a.Y, b.Y);
    // The box is grown by half the width on each side; the right and bottom edges are exclusive.
    if (!(p.X >= left - h && p.X < right + h && p.Y >= top - h && p.Y < bottom + h))
        return false;
    // For a horizontal or vertical line the grown box is already the whole band.
    if (std::fabs(a.X - b.X) < kTol || std::fabs(a.Y - b.Y) < kTol)
        return true;
    const float m = (b.Y - a.Y) / (b.X - a.X);
    const float w = right - left;
    const float boxHeight = bottom - top;
    // Near the limits of float the box's sides overflow and the sine of the
    // slope comes out 0: the line is then as good as horizontal.
    const float sine = std::sin(std::atan(w / boxHeight));
    if (!(sine > 0.0f))
        return std::fabs(p.Y - a.Y) <= h;
    // sin(atan(w / boxHeight)) is the cosine of the line's angle to the horizontal, so the
    // vertical offset limit h / sine is a perpendicular distance of h: at 45 degrees with width 2
    // the vertical offset may reach about 1.414.
    return std::fabs((p.Y - m * p.X) - (a.Y - m * a.X)) <= h / sine;
}

bool COrvelGeometry::IsToTheLeft(const PointF& a, const PointF& b, const PointF& p)
{
    // For a vertical line the direction from a to b decides which x side counts.
    if (std::fabs(a.X - b.X) < kTol)
        return b.Y > a.Y ? a.X >= p.X : p.X >= a.X;
    const float m = (b.Y - a.Y) / (b.X - a.X);
    if (std::fabs(m) < kTol)
        return b.X > a.X ? p.Y >= a.Y : a.Y >= p.Y;
    // xl is where the line crosses p's height; each branch counts a point on the line as left,
    // whichever way the line runs.
    const float xl = a.X + (p.Y - a.Y) / m;
    if ((b.X > a.X && m >= 0.0f) || (b.X <= a.X && m < 0.0f))
        return xl >= p.X;
    return p.X >= xl;
}

bool COrvelGeometry::PointOfLineSegmentIntersection(PointF a1, PointF a2, PointF b1, PointF b2, PointF& out)
{
    // Endpoints are ordered by x so the range tests below compare low with low and high with high.
    if (a1.X > a2.X)
        std::swap(a1, a2);
    if (b1.X > b2.X)
        std::swap(b1, b2);
    // The segments' bounding boxes must overlap in x and in y.
    if (b1.X > a2.X || a1.X > b2.X)
        return false;
    if (std::max(a1.Y, a2.Y) < std::min(b1.Y, b2.Y) || std::max(b1.Y, b2.Y) < std::min(a1.Y, a2.Y))
        return false;

    const bool aVertical = std::fabs(a1.X - a2.X) < kTol;
    const bool bVertical = std::fabs(b1.X - b2.X) < kTol;
    if (aVertical && bVertical && std::fabs(a1.X - b1.X) >= kTol)
        return false;
    // The vertical segment, if any, is moved into a.
    if (bVertical) {
        std::swap(a1, b1);
        std::swap(a2, b2);
    }

    // When a is horizontal, an endpoint of b at a's height is taken as the answer.
    if (std::fabs(a1.Y - a2.Y) < kTol) {
        if (std::fabs(b1.Y - a1.Y) < kTol) {
            out = b1;
            return true;
        }
        if (std::fabs(b2.Y - a1.Y) < kTol) {
            out = b2;
            return true;
        }
    }
    // b is vertical here only when both segments were, and such overlapping segments report no
    // point.
    if (std::fabs(b1.X - b2.X) < kTol)
        return false;

    const float mb = (b2.Y - b1.Y) / (b2.X - b1.X);
    // An exact test: a nearly vertical a goes on to the slope branch.
    if (a1.X == a2.X) {
        const float y = mb * a1.X + (b1.Y - mb * b1.X);
        out = PointF(a1.X, y);
        // out is written even when the point lies outside a's y range and false is returned.
        return y >= std::min(a1.Y, a2.Y) && y <= std::max(a1.Y, a2.Y);
    }
    const float ma = (a2.Y - a1.Y) / (a2.X - a1.X);
    const float ca = a1.Y - ma * a1.X;
    // Parallel slopes give no point, including collinear segments not caught above.
    if (std::fabs(ma - mb) < kTol)
        return false;
    const float x = (b1.Y - mb * b1.X - ca) / (ma - mb);
    if (x < a1.X || x > a2.X || x < b1.X || x > b2.X)
        return false;
    // a from (0, 0) to (2, 2) and b from (0, 2) to (2, 0): ma = 1, ca = 0, mb = -1, so x = 1 and
    // the point is (1, 1).
    out = PointF(x, ca + ma * x);
    return true;
}

bool COrvelGeometry::IsPolygonClockwise(const PointF* points, size_t count)
{
    if (!points)
        return false;
    // Fewer than three points, as from an empty array, count as clockwise.
    if (count < 3)
        return true;
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const PointF& p = points[i];
        const PointF& q = points[(i + 1) % count];
        // A shoelace-type sum whose sign gives the turning direction: (0, 0), (1, 0), (1, 1) gives
        // 0 + 0 + 1 = 1, so true; a zero-area polygon also gives true.
        sum += (p.X - q.X) * (p.Y + q.Y);
    }
    return sum >= 0.0f;
}

bool COrvelGeometry::IsPointOnPolygonEdge(const PointF* points, size_t count, const PointF& p)
{
    if (!points)
        return false;
    for (size_t i = 0; i < count; ++i) {
        // The edge from the last point back to the first is included; each edge is given a width
        // of 1, half a unit on each side.
        if (PointOnLine(p, points[i], points[(i + 1) % count], 1.0f))
            return true;
    }
    return false;
}

bool COrvelGeometry::IsPointInPolygon(const PointF* points, size_t count, const PointF& p, bool edgeCounts)
{
    if (!points || count == 0)
        return false;
    // A winding number from signed crossings of a ray running from p toward larger x.
    int winding = 0;
    const PointF* previous = &points[count - 1];
    for (size_t i = 0; i < count; ++i) {
        const PointF& current = points[i];
        // An edge counts only when it straddles p's height; Y ≥ p.Y on one side keeps a shared
        // vertex from being counted twice, and makes the division below safe.
        const bool previousUpper = previous->Y >= p.Y;
        const bool currentUpper = current.Y >= p.Y;
        if (previousUpper != currentUpper) {
            bool crosses = false;
            // Both ends at or right of p always cross, both left never do; otherwise the
            // crossing's x is worked out.
            if (previous->X >= p.X && current.X >= p.X) {
                crosses = true;
            } else if ((previous->X >= p.X) != (current.X >= p.X)) {
                const float x =
                    previous->X + (p.Y - previous->Y) * (current.X - previous->X) / (current.Y - previous->Y);
                crosses = x >= p.X;
            }
            if (crosses)
                winding += previousUpper ? -1 : 1;
        }
        previous = &current;
    }
    if (winding != 0)
        return true;
    // Edge points are tried only when the winding number is zero.
    return edgeCounts && IsPointOnPolygonEdge(points, count, p);
}

bool COrvelGeometry::IsInPolygon(const PointF& p0, const PointF& p1, const PointF& p2, const PointF& p3,
                                 const PointF& p, bool edgeCounts)
{
    // The same-side test describes the inside of a convex quadrilateral with its corners in order,
    // in either direction.
    const bool side = IsToTheLeft(p0, p1, p);
    if (IsToTheLeft(p1, p2, p) == side && IsToTheLeft(p2, p3, p) == side && IsToTheLeft(p3, p0, p) == side)
        return true;
    if (!edgeCounts)
        return false;
    const PointF quad[4] = {p0, p1, p2, p3};
    return IsPointOnPolygonEdge(quad, 4, p);
}

// Returns 0 for no crossing, 3 when both ends are inside, 1 or 2 when only a or only b is inside,
// 2 for one crossing with both ends outside and 4 for two.
int COrvelGeometry::IntersectPolygon(const PointF& p0, const PointF& p1, const PointF& p2, const PointF& p3,
                                     const PointF& a, const PointF& b, PointF& out1, PointF& out2)
{
    const bool inA = IsInPolygon(p0, p1, p2, p3, a, false);
    const bool inB = IsInPolygon(p0, p1, p2, p3, b, false);
    if (inA && inB)
        return 3;

    const PointF edges[4][2] = {{p0, p1}, {p1, p2}, {p2, p3}, {p3, p0}};
    int found = 0;
    for (const auto& edge : edges) {
        // At most two crossings are kept, in the order p0p1, p1p2, p2p3, p3p0.
        if (found >= 2)
            break;
        PointF crossing;
        if (PointOfLineSegmentIntersection(edge[0], edge[1], a, b, crossing)) {
            (found == 0 ? out1 : out2) = crossing;
            ++found;
        }
    }

    if (!inA && !inB) {
        if (found == 0)
            return 0;
        if (found == 1)
            return 2;
        // With two crossings out1 is made the one nearer a.
        if (SquaredDistance(out2, a) < SquaredDistance(out1, a))
            std::swap(out1, out2);
        return 4;
    }
    if (found == 0)
        return 0;
    // With one end inside out1 is the first crossing found; none found gives 0.
    return inA ? 1 : 2;
}

bool COrvelGeometry::DoesCircleTouchHorzOrVertLineSegment(const PointF& a, const PointF& b, const PointF& centre,
                                                          float r)
{
    const float r2 = r * r;
    // Either end strictly inside the circle is enough.
    if (r2 > SquaredDistance(centre, a) || r2 > SquaredDistance(centre, b))
        return true;
    // A vertical segment touches when the centre lies within r horizontally and within its y span.
    if (std::fabs(a.X - b.X) < kTol) {
        return std::fabs(centre.X - a.X) <= r && std::min(a.Y, b.Y) <= centre.Y && centre.Y <= std::max(a.Y, b.Y);
    }
    // Any other segment is taken as horizontal at a's height.
    return std::fabs(centre.Y - a.Y) <= r && std::min(a.X, b.X) <= centre.X && centre.X <= std::max(a.X, b.X);
}

void COrvelGeometry::RotatePointsAroundPoint(CAtlArray<PointF>* points, const PointF& centre, float angle)
{
    if (points)
        RotatePointsAroundPoint(points->GetData(), points->GetCount(), centre, angle);
}

bool COrvelGeometry::IsPolygonClockwise(const CAtlArray<PointF>* points)
{
    // An empty array's data may be null; kNoPoint stands in so an empty array answers true, while
    // a null array pointer answers false.
    return points && IsPolygonClockwise(points->GetData() ? points->GetData() : &kNoPoint, points->GetCount());
}

bool COrvelGeometry::IsPointOnPolygonEdge(const CAtlArray<PointF>* points, const PointF& p)
{
    // A null array pointer gives false; an empty array has no edges, so also false.
    return points && IsPointOnPolygonEdge(points->GetData(), points->GetCount(), p);
}

bool COrvelGeometry::IsPointInPolygon(const CAtlArray<PointF>* points, const PointF& p, bool edgeCounts)
{
    return points && IsPointInPolygon(points->GetData(), points->GetCount(), p, edgeCounts);
}
