// Float rectangles and the bridges to integer rectangles.
#include "drawing/RectF.h"
#include "drawing/MathUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// Single-precision epsilon (2^-23), the threshold both Intersect and Union use to call a result
// non-empty.
constexpr float kFloatEpsilon = 1.1920929e-7f;

// Stores the rectangle between the edges; true when it has area.
bool StoreEdges(RectF& out, float left, float top, float right, float bottom)
{
    out = RectF(left, top, right - left, bottom - top);
    // Disjoint inputs give negative sides and so false: a = (0,0,10,10) and b = (20,0,5,5) store
    // left 20 and right 10, so Width is -10.
    return out.Width > kFloatEpsilon && out.Height > kFloatEpsilon;
}
} // namespace

bool RectF::Contains(const RectF& r) const
{
    // A rectangle contains itself, since every comparison allows equality.
    return r.X >= X && GetRight() >= r.GetRight() && r.Y >= Y && GetBottom() >= r.GetBottom();
}

bool RectF::IntersectsWith(const RectF& r) const
{
    // The strict comparisons make (0,0,10,10) and (10,0,5,5), which share the edge x = 10, not
    // intersect.
    return r.GetRight() > X && r.GetBottom() > Y && GetRight() > r.X && GetBottom() > r.Y;
}

bool RectF::Intersect(RectF& out, const RectF& a, const RectF& b)
{
    return StoreEdges(out, std::max(a.X, b.X), std::max(a.Y, b.Y), std::min(a.GetRight(), b.GetRight()),
                      std::min(a.GetBottom(), b.GetBottom()));
}

bool RectF::Union(RectF& out, const RectF& a, const RectF& b)
{
    // The result spans any gap between the two, and an empty input still stretches it: (0,0,10,10)
    // with (20,20,0,0) gives (0,0,20,20).
    return StoreEdges(out, std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.GetRight(), b.GetRight()),
                      std::max(a.GetBottom(), b.GetBottom()));
}

// The sides are taken in 64 bits: a rectangle clamped to the int range has a
// width the int type cannot hold.
RectF MakeRectF(const CRect& r)
{
    return RectF(static_cast<float>(r.left), static_cast<float>(r.top),
                 static_cast<float>(int64_t(r.right) - int64_t(r.left)),
                 static_cast<float>(int64_t(r.bottom) - int64_t(r.top)));
}

CRect MakeRect(const RectF& r)
{
    const float right = r.X + r.Width;
    const float bottom = r.Y + r.Height;
    return CRect(ClampToInt(r.X), ClampToInt(r.Y), ClampToInt(right), ClampToInt(bottom));
}

bool nearf(PointF a, PointF b)
{
    return std::fabs(a.X - b.X) < 0.0001f && std::fabs(a.Y - b.Y) < 0.0001f;
}

RectF Inflated(const RectF& rect, float d)
{
    return Inflated(rect, d, d);
}

RectF Inflated(const RectF& rect, float dx, float dy)
{
    // Nothing clamps the result: dx = -6 on a width of 10 gives a width of -2.
    return RectF(rect.X - dx, rect.Y - dy, rect.Width + 2.0f * dx, rect.Height + 2.0f * dy);
}

RectF Circle(PointF centre, float diameter)
{
    // Centre (5,5) with diameter 4 gives (3,3,4,4).
    return RectF(centre.X - diameter / 2.0f, centre.Y - diameter / 2.0f, diameter, diameter);
}

float SquaredDistance(PointF a, PointF b)
{
    const float dx = a.X - b.X;
    const float dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

bool Inside(const RectF& rect, PointF p)
{
    // The half-open bounds put a point on an edge shared by two tiling rectangles inside only one
    // of them.
    return p.X >= rect.X && p.X < rect.GetRight() && p.Y >= rect.Y && p.Y < rect.GetBottom();
}
