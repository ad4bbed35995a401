/*
 * Checks the geometry helper's rotation, containment, orientation, intersection and distance
 * predicates, mostly on the 10 by 10 square kSquare. Containment cases contrast the strict test
 * with the edge-tolerant one and show that overlapping regions count as inside. The intersection
 * tests cover infinite lines and bounded segments, including vertical, parallel and just-missing
 * pairs. The CAtlArray overloads are expected to agree with the pointer-and-count forms and to
 * cope with null and empty arrays.
 */
#include "drawing/OrvelGeometry.h"
#include "drawing/FloatBox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Vertices run (0,0), (10,0), (10,10), (0,10), which is clockwise on a y-down page; the
// orientation tests rely on this order.
const PointF kSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

} // namespace

// The angle is in degrees and the point is changed in place. Positive angles turn from +x toward
// +y, so (20,10) about (10,10) by 90 lands on (10,20). A point on the centre stays put, and 45
// degrees about the origin gives cos 45 for both coordinates.
TEST(OrvelGeometry, RotatePointAboutAPoint)
{
    struct Case
    {
        PointF p, c;
        float angle;
        PointF expected;
    };
    const Case cases[] = {
        {{20, 10}, {10, 10}, 90, {10, 20}},
        {{20, 10}, {10, 10}, 180, {0, 10}},
        {{20, 10}, {10, 10}, -90, {10, 0}},
        {{5, 5}, {5, 5}, 37, {5, 5}},
        {{1, 0}, {0, 0}, 45, {0.70710678f, 0.70710678f}},
    };
    for (const Case& c : cases) {
        PointF p = c.p;
        COrvelGeometry::RotatePointAroundPoint(p, c.c, c.angle);
        EXPECT_NEAR(p.X, c.expected.X, 1e-4) << c.angle;
        EXPECT_NEAR(p.Y, c.expected.Y, 1e-4) << c.angle;
    }
    PointF many[] = {{20, 10}, {10, 0}};
    // The array form rotates each of the count points the same way: (10,0) about (10,10) by 90
    // becomes (20,10).
    COrvelGeometry::RotatePointsAroundPoint(many, 2, PointF(10, 10), 90);
    EXPECT_NEAR(many[0].X, 10, 1e-4);
    EXPECT_NEAR(many[0].Y, 20, 1e-4);
    EXPECT_NEAR(many[1].X, 20, 1e-4);
    EXPECT_NEAR(many[1].Y, 10, 1e-4);
}

TEST(OrvelGeometry, CosAndSinUseSinglePrecisionPi)
{
    float c = 0, s = 0;
    // With pi in single precision, the cosine of 90 degrees comes out only near zero, so it gets a
    // tolerance while the sine is checked exactly.
    COrvelGeometry::CalculateCosAndSin(90, c, s);
    EXPECT_NEAR(c, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(s, 1.0f);
}

// The cases put the edge tolerance between 0.4 and 0.6 units. With the flag set, 10.4 and -0.1 are
// inside but 10.6 and -0.6 are outside.
TEST(OrvelGeometry, PointInPolygonSquare)
{
    struct Case
    {
        PointF p;
        bool edgeCounts;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, false, true},
        {{15, 5}, false, false},
        {{-1, 5}, false, false},
        {{5, -0.6f}, true, false},
        {{0, 5}, true, true},
        {{5, 10}, true, true},
        {{10.4f, 5}, true, true},
        {{10.6f, 5}, true, false},
        // Crossings count points on the lower side as y >= p.Y: the bottom
        // edge is inside, the top edge outside.
        {{5, 10}, false, true},
        {{5, 0}, false, false},
        {{5, -0.1f}, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COrvelGeometry::IsPointInPolygon(kSquare, 4, c.p, c.edgeCounts), c.inside)
            << c.p.X << ", " << c.p.Y << " edge " << c.edgeCounts;
    // A null vertex array is never inside, even when edges count.
    EXPECT_FALSE(COrvelGeometry::IsPointInPolygon(nullptr, 4, PointF(5, 5), true));
}

TEST(OrvelGeometry, SelfOverlappingStarCentreIsInsideByWinding)
{
    // A pentagram: its centre is covered twice, so even-odd would call it out.
    PointF star[5];
    // Stepping 144 degrees from -90 visits every second tip of a regular pentagon, so the edges
    // cross and the middle pentagon is wound twice.
    for (int i = 0; i < 5; ++i) {
        const double a = (-90.0 + i * 144.0) * 3.14159265358979 / 180.0;
        star[i] = PointF(static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a)));
    }
    EXPECT_TRUE(COrvelGeometry::IsPointInPolygon(star, 5, PointF(0, 0), false));
    // (0,-70) lies in the top point of the star, covered once, while (90,90) is beyond every tip.
    EXPECT_TRUE(COrvelGeometry::IsPointInPolygon(star, 5, PointF(0, -70), false));
    EXPECT_FALSE(COrvelGeometry::IsPointInPolygon(star, 5, PointF(90, 90), false));
}

TEST(OrvelGeometry, PointOnPolygonEdge)
{
    EXPECT_TRUE(COrvelGeometry::IsPointOnPolygonEdge(kSquare, 4, PointF(5, 10)));
    EXPECT_TRUE(COrvelGeometry::IsPointOnPolygonEdge(kSquare, 4, PointF(0, 5)));
    EXPECT_FALSE(COrvelGeometry::IsPointOnPolygonEdge(kSquare, 4, PointF(5, 5)));
}

// Reversing the vertex order must flip the answer. The cases also expect two vertices to report
// clockwise and a null array to report false.
TEST(OrvelGeometry, PolygonOrientation)
{
    const PointF reversed[] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_NE(COrvelGeometry::IsPolygonClockwise(kSquare, 4), COrvelGeometry::IsPolygonClockwise(reversed, 4));
    // Clockwise as seen on a y-down page.
    EXPECT_TRUE(COrvelGeometry::IsPolygonClockwise(kSquare, 4));
    EXPECT_TRUE(COrvelGeometry::IsPolygonClockwise(kSquare, 2));
    EXPECT_FALSE(COrvelGeometry::IsPolygonClockwise(nullptr, 4));
}

TEST(OrvelGeometry, LineIntersection)
{
    PointF out(-7, -7);
    // Both lines have slope 1, so there is no single crossing; the call returns false and leaves
    // out untouched, still at (-7,-7).
    EXPECT_FALSE(COrvelGeometry::PointOfLineIntersection(PointF(0, 0), PointF(1, 1), PointF(0, 1), PointF(2, 3), out));
    EXPECT_EQ(out.X, -7);
    EXPECT_EQ(out.Y, -7);
    // y = x and y = 4 - x meet at x = 2, y = 2.
    EXPECT_TRUE(COrvelGeometry::PointOfLineIntersection(PointF(0, 0), PointF(1, 1), PointF(0, 4), PointF(1, 3), out));
    EXPECT_FLOAT_EQ(out.X, 2);
    EXPECT_FLOAT_EQ(out.Y, 2);
}

TEST(OrvelGeometry, SegmentIntersectionTable)
{
    struct Case
    {
        PointF a1, a2, b1, b2;
        bool hit;
        PointF out;
    };
    // The lines through (0,0)-(4,4) and (10,0)-(6,4) meet at (5,5), past the end of both segments,
    // so no hit. A segment that only ends on the other one, at (2,5), does count.
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}}, {{0, 0}, {10, 10}, {20, 0}, {30, 10}, false, {}},
        {{0, 5}, {10, 5}, {5, 0}, {5, 10}, true, {5, 5}}, // vertical b, horizontal a
        {{5, 0}, {5, 10}, {0, 5}, {10, 5}, true, {5, 5}}, // vertical a
        {{0, 5}, {10, 5}, {2, 5}, {4, 8}, true, {2, 5}},  // b ends on horizontal a
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {}},    // parallel
        {{0, 0}, {4, 4}, {10, 0}, {6, 4}, false, {}},     // lines meet beyond the segments
        {{3, 0}, {3, 10}, {4, 0}, {4, 10}, false, {}},    // two verticals apart
    };
    for (const Case& c : cases) {
        PointF out;
        const bool hit = COrvelGeometry::PointOfLineSegmentIntersection(c.a1, c.a2, c.b1, c.b2, out);
        EXPECT_EQ(hit, c.hit) << c.a1.X << "," << c.a1.Y << " " << c.b1.X << "," << c.b1.Y;
        // The crossing point is compared only when both the code and the table report a hit; a
        // mismatch is already reported above.
        if (hit && c.hit) {
            EXPECT_NEAR(out.X, c.out.X, 1e-4);
            EXPECT_NEAR(out.Y, c.out.Y, 1e-4);
        }
    }
}

TEST(OrvelGeometry, SideOfDirectedLine)
{
    // Only relative answers are checked: points on opposite sides must differ, and reversing the
    // line's direction must flip the answer. Which side counts as left is not fixed here.
    EXPECT_NE(COrvelGeometry::IsToTheLeft(PointF(0, 0), PointF(10, 0), PointF(5, 5)),
              COrvelGeometry::IsToTheLeft(PointF(0, 0), PointF(10, 0), PointF(5, -5)));
    EXPECT_NE(COrvelGeometry::IsToTheLeft(PointF(0, 0), PointF(0, 10), PointF(5, 5)),
              COrvelGeometry::IsToTheLeft(PointF(0, 0), PointF(0, 10), PointF(-5, 5)));
    EXPECT_NE(COrvelGeometry::IsToTheLeft(PointF(0, 0), PointF(10, 10), PointF(0, 5)),
              COrvelGeometry::IsToTheLeft(PointF(0, 0), PointF(10, 10), PointF(5, 0)));
    EXPECT_NE(COrvelGeometry::IsToTheLeft(PointF(0, 0), PointF(10, 10), PointF(0, 5)),
              COrvelGeometry::IsToTheLeft(PointF(10, 10), PointF(0, 0), PointF(0, 5)));
}

TEST(OrvelGeometry, QuadrilateralContainmentAndCrossings)
{
    const PointF p0(0, 0), p1(10, 0), p2(10, 10), p3(0, 10);
    EXPECT_TRUE(COrvelGeometry::IsInPolygon(p0, p1, p2, p3, PointF(5, 5), false));
    EXPECT_FALSE(COrvelGeometry::IsInPolygon(p0, p1, p2, p3, PointF(15, 5), false));
    EXPECT_TRUE(COrvelGeometry::IsInPolygon(p0, p1, p2, p3, PointF(10.2f, 5), true));

    PointF o1, o2;
    // The return codes as the cases show them: 3 when both ends are inside, 0 when the segment
    // misses, 1 when only the start is inside, 2 when only the end is inside, and 4 when both ends
    // are outside and it crosses twice. In the crossing cases o1 is the boundary point met first
    // from the start and o2 the second.
    EXPECT_EQ(COrvelGeometry::IntersectPolygon(p0, p1, p2, p3, PointF(2, 2), PointF(8, 8), o1, o2), 3);
    EXPECT_EQ(COrvelGeometry::IntersectPolygon(p0, p1, p2, p3, PointF(20, 2), PointF(30, 8), o1, o2), 0);
    EXPECT_EQ(COrvelGeometry::IntersectPolygon(p0, p1, p2, p3, PointF(5, 5), PointF(15, 5), o1, o2), 1);
    EXPECT_NEAR(o1.X, 10, 1e-4);
    EXPECT_EQ(COrvelGeometry::IntersectPolygon(p0, p1, p2, p3, PointF(15, 5), PointF(5, 5), o1, o2), 2);
    EXPECT_EQ(COrvelGeometry::IntersectPolygon(p0, p1, p2, p3, PointF(15, 5), PointF(-5, 5), o1, o2), 4);
    EXPECT_NEAR(o1.X, 10, 1e-4);
    EXPECT_NEAR(o2.X, 0, 1e-4);
    EXPECT_EQ(COrvelGeometry::IntersectPolygon(p0, p1, p2, p3, PointF(-5, 5), PointF(15, 5), o1, o2), 4);
    EXPECT_NEAR(o1.X, 0, 1e-4);
    EXPECT_NEAR(o2.X, 10, 1e-4);
}

TEST(OrvelGeometry, PointOnThickLine)
{
    // With width 2, (5,5.4) lies about 0.28 from the diagonal and passes, while (5,7) lies about
    // 1.41 away and fails.
    EXPECT_TRUE(COrvelGeometry::PointOnLine(PointF(5, 5.4f), PointF(0, 0), PointF(10, 10), 2));
    EXPECT_FALSE(COrvelGeometry::PointOnLine(PointF(5, 7), PointF(0, 0), PointF(10, 10), 2));
    EXPECT_TRUE(COrvelGeometry::PointOnLine(PointF(5, 0.4f), PointF(0, 0), PointF(10, 0), 1));
    EXPECT_FALSE(COrvelGeometry::PointOnLine(PointF(10.5f, 0), PointF(0, 0), PointF(10, 0), 1));
    EXPECT_TRUE(COrvelGeometry::PointOnLine(PointF(-0.5f, 0), PointF(0, 0), PointF(10, 0), 1));
    // A line from a file whose box overflows float: an answer, and no
    // division by zero for the sanitizer build to catch.
    EXPECT_FALSE(COrvelGeometry::PointOnLine(PointF(0.5f, 0), PointF(0, -3e38f), PointF(1, 3e38f), 2));
}

TEST(OrvelGeometry, SmallPredicates)
{
    // The two sizes behave as full width and height: (4.9/5)^2 = 0.96 is inside, but (4/5)^2 +
    // (1.9/2)^2 = 0.64 + 0.90 exceeds 1.
    EXPECT_TRUE(COrvelGeometry::PointInEllipse(PointF(4.9f, 0), 10, 4));
    EXPECT_FALSE(COrvelGeometry::PointInEllipse(PointF(4, 1.9f), 10, 4));
    // A point exactly at the radius, 3-4-5, counts as inside.
    EXPECT_TRUE(COrvelGeometry::PointInCircle(PointF(0, 0), PointF(3, 4), 5));
    EXPECT_FALSE(COrvelGeometry::PointInCircle(PointF(0, 0), PointF(3, 4.1f), 5));
    EXPECT_TRUE(COrvelGeometry::IsBetween(PointF(5, 1), PointF(0, 0), PointF(10, 0)));
    EXPECT_FALSE(COrvelGeometry::IsBetween(PointF(11, 0), PointF(0, 0), PointF(10, 0)));
    EXPECT_TRUE(COrvelGeometry::AreColinear(PointF(0, 0), PointF(5, 5), PointF(10, 10), 0.001f));
    EXPECT_FALSE(COrvelGeometry::AreColinear(PointF(0, 0), PointF(5, 5), PointF(10, 11), 0.001f));
    // (-5,-5) is on the same line but behind the first point, and the check expects that to be not
    // colinear.
    EXPECT_FALSE(COrvelGeometry::AreColinear(PointF(0, 0), PointF(5, 5), PointF(-5, -5), 0.001f));
    EXPECT_TRUE(COrvelGeometry::AreColinear(PointF(0, 0), PointF(0, 5), PointF(0, 9), 0.001f));
    EXPECT_TRUE(COrvelGeometry::DoesCircleTouchHorzOrVertLineSegment(PointF(0, 0), PointF(0, 10), PointF(1, 5), 2));
    EXPECT_FALSE(COrvelGeometry::DoesCircleTouchHorzOrVertLineSegment(PointF(0, 0), PointF(0, 10), PointF(3, 5), 2));
    // (11,1) is past the end of the segment but about 1.41 from the end (10,0), within the radius
    // of 2.
    EXPECT_TRUE(COrvelGeometry::DoesCircleTouchHorzOrVertLineSegment(PointF(0, 0), PointF(10, 0), PointF(11, 1), 2));
}

// The box is given p2 and p3 equal, and the expectations hold for that shape. A 180 degree turn
// about (5,5) maps (x,y) to (10-x, 10-y), so p0 moves to (10,10) and p3 to (0,0).
TEST(FloatBox, RotatedCornersAndInside)
{
    CFloatBox box;
    box.p0 = PointF(0, 0);
    box.p1 = PointF(10, 0);
    box.p2 = PointF(10, 10);
    box.p3 = PointF(10, 10);
    EXPECT_TRUE(box.IsInside(PointF(0, 0)));
    EXPECT_FALSE(box.IsInside(PointF(10, 5)));
    box.RotateAroundArbitraryCenter(180, PointF(5, 5));
    EXPECT_NEAR(box.p0.X, 10, 1e-4);
    EXPECT_NEAR(box.p0.Y, 10, 1e-4);
    EXPECT_NEAR(box.p3.X, 0, 1e-4);
    EXPECT_TRUE(box.IsInside(PointF(0.5f, 0.5f)));
}

// The array overloads take their count from the array. A null array is neither clockwise nor
// containing, while an empty one reports clockwise and contains nothing.
TEST(OrvelGeometry, PointArrays)
{
    CAtlArray<PointF> square;
    for (const PointF& p : kSquare)
        square.Add(p);
    EXPECT_TRUE(COrvelGeometry::IsPointInPolygon(&square, PointF(5, 5), false));
    EXPECT_TRUE(COrvelGeometry::IsPointOnPolygonEdge(&square, PointF(0, 5)));
    EXPECT_TRUE(COrvelGeometry::IsPolygonClockwise(&square));
    EXPECT_FALSE(COrvelGeometry::IsPolygonClockwise(static_cast<const CAtlArray<PointF>*>(nullptr)));
    EXPECT_FALSE(COrvelGeometry::IsPointInPolygon(static_cast<const CAtlArray<PointF>*>(nullptr), PointF(5, 5), true));
    const CAtlArray<PointF> none;
    EXPECT_TRUE(COrvelGeometry::IsPolygonClockwise(&none));
    EXPECT_FALSE(COrvelGeometry::IsPointInPolygon(&none, PointF(0, 0), true));
    COrvelGeometry::RotatePointsAroundPoint(&square, PointF(5, 5), 180);
    EXPECT_NEAR(square[0].X, 10, 1e-4);
    EXPECT_NEAR(square[0].Y, 10, 1e-4);
}
