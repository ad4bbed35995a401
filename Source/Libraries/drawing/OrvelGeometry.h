// COrvelGeometry: intersections, containment and rotation in float user
// units, the ground of the page objects' hit tests, erasing and snapping.
// Angles are degrees; the tolerance is 0.0001 unless a function takes one.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlArray.h"

#include <cstddef>

class COrvelGeometry
{
public:
    static constexpr float kTolerance = 0.0001f;

    // p is relative to the ellipse's centre.
    static bool PointInEllipse(const PointF& p, float width, float height);
    static bool PointInCircle(const PointF& centre, const PointF& p, float radius);
    static void CalculateCosAndSin(float angle, float& cosValue, float& sinValue);
    static void RotatePointAroundPoint(PointF& p, const PointF& centre, float cosValue, float sinValue);
    static void RotatePointAroundPoint(PointF& p, const PointF& centre, float angle);
    static void RotatePointsAroundPoint(PointF* points, size_t count, const PointF& centre, float angle);

    // Infinite lines; false (out untouched) for parallel directions.
    static bool PointOfLineIntersection(const SizeF& d1, const PointF& p1, const SizeF& d2, const PointF& p2,
                                        PointF& out);
    static bool PointOfLineIntersection(const PointF& a1, const PointF& a2, const PointF& b1, const PointF& b2,
                                        PointF& out);
    static bool PointOfLineSegmentIntersection(PointF a1, PointF a2, PointF b1, PointF b2, PointF& out);

    static bool AreColinear(const PointF& a, const PointF& b, const PointF& c, float tolerance);
    static bool IsBetween(const PointF& p, const PointF& a, const PointF& b);
    static bool PointOnLine(const PointF& p, const PointF& a, const PointF& b, float width);
    static bool IsToTheLeft(const PointF& a, const PointF& b, const PointF& p);

    static bool IsPolygonClockwise(const PointF* points, size_t count);
    static bool IsPointOnPolygonEdge(const PointF* points, size_t count, const PointF& p);
    // Non-zero winding; a point on an edge counts only when edgeCounts.
    static bool IsPointInPolygon(const PointF* points, size_t count, const PointF& p, bool edgeCounts);
    static bool IsInPolygon(const PointF& p0, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p,
                            bool edgeCounts);
    // The segment a-b against the quadrilateral: 0 no contact, 1 a inside and
    // out1 the crossing, 2 b inside (or one crossing with both ends outside),
    // 3 both ends inside, 4 two crossings with out1 the nearer to a.
    static int IntersectPolygon(const PointF& p0, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& a,
                                const PointF& b, PointF& out1, PointF& out2);

    // The same over the engine's point arrays; a null array answers false.
    static void RotatePointsAroundPoint(CAtlArray<PointF>* points, const PointF& centre, float angle);
    static bool IsPolygonClockwise(const CAtlArray<PointF>* points);
    static bool IsPointOnPolygonEdge(const CAtlArray<PointF>* points, const PointF& p);
    static bool IsPointInPolygon(const CAtlArray<PointF>* points, const PointF& p, bool edgeCounts);

    // r is a radius: an end within r of the centre touches.
    static bool DoesCircleTouchHorzOrVertLineSegment(const PointF& a, const PointF& b, const PointF& centre, float r);
};
