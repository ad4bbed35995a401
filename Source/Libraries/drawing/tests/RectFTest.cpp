/*
 * Checks conversions between the float rectangle and the integer CRect, the tolerance of nearf,
 * and intersection, containment and union. Huge or NaN geometry is clamped to fixed values rather
 * than left undefined.
 */
#include "drawing/RectF.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

TEST(RectF, MakeRectTruncatesSinglePrecisionSums)
{
    // Right and bottom are summed in float and then truncated toward zero: 1.9 + 1.0 = 2.9 gives
    // 2, -1.9 gives -1, and -1.9 + 1.0 = -0.9 gives 0.
    const CRect r = MakeRect(RectF(1.9f, -1.9f, 1.0f, 1.0f));
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 0);
}

// Geometry from a file may be huge or not a number; the whole-number
// rectangle is then clamped, never undefined.
TEST(RectF, MakeRectClampsWhatNoIntegerHolds)
{
    // 1e20 saturates to INT32_MAX. The bottom, -1e20 + 1, is still about -1e20 in float and
    // saturates to INT32_MIN.
    const CRect huge = MakeRect(RectF(1e20f, -1e20f, 1e20f, 1.0f));
    EXPECT_EQ(huge.left, INT32_MAX);
    EXPECT_EQ(huge.top, INT32_MIN);
    EXPECT_EQ(huge.right, INT32_MAX);
    EXPECT_EQ(huge.bottom, INT32_MIN);
    // A NaN coordinate becomes 0, while the finite top keeps its value of 2.
    const CRect nan = MakeRect(RectF(std::nanf(""), 2.0f, 1.0f, std::nanf("")));
    EXPECT_EQ(nan.left, 0);
    EXPECT_EQ(nan.top, 2);
    EXPECT_EQ(nan.bottom, 0);
}

TEST(RectF, MakeRectFTakesOriginAndSize)
{
    // CRect carries left, top, right and bottom, so -2..8 becomes width 10 and 3..4 height 1.
    const RectF f = MakeRectF(CRect(-2, 3, 8, 4));
    EXPECT_TRUE(f.Equals(RectF(-2.0f, 3.0f, 10.0f, 1.0f)));
}

TEST(RectF, NearfUsesATenThousandth)
{
    // Each coordinate must lie within 1e-4: 0.00005 passes and 0.0002 fails. NaN is never near
    // even itself, and infinity is not near a finite value.
    EXPECT_TRUE(nearf(PointF(1.0f, 1.0f), PointF(1.00005f, 0.99995f)));
    EXPECT_FALSE(nearf(PointF(1.0f, 1.0f), PointF(1.0002f, 1.0f)));
    EXPECT_FALSE(nearf(PointF(NAN, 0.0f), PointF(NAN, 0.0f)));
    EXPECT_FALSE(nearf(PointF(0.0f, 0.0f), PointF(0.0f, INFINITY)));
}

TEST(RectF, TouchingRectanglesDoNotIntersect)
{
    const RectF a(0.0f, 0.0f, 10.0f, 10.0f);
    const RectF b(10.0f, 0.0f, 5.0f, 10.0f);
    RectF out(7.0f, 7.0f, 7.0f, 7.0f);
    // Intersect returns false for rectangles that only share the edge x = 10, yet still writes the
    // zero-width overlap into out.
    EXPECT_FALSE(RectF::Intersect(out, a, b));
    EXPECT_TRUE(out.Equals(RectF(10.0f, 0.0f, 0.0f, 10.0f)));
    EXPECT_FALSE(a.IntersectsWith(b));
    EXPECT_TRUE(a.IntersectsWith(RectF(9.0f, 9.0f, 5.0f, 5.0f)));
    EXPECT_TRUE(RectF::Intersect(out, a, RectF(9.0f, 9.0f, 5.0f, 5.0f)));
    EXPECT_TRUE(out.Equals(RectF(9.0f, 9.0f, 1.0f, 1.0f)));
}

TEST(RectF, ContainsCountsEdges)
{
    const RectF a(0.0f, 0.0f, 10.0f, 10.0f);
    // Shared edges count, so a rectangle contains itself and one flush with its bottom.
    EXPECT_TRUE(a.Contains(a));
    EXPECT_TRUE(a.Contains(RectF(0.0f, 5.0f, 10.0f, 5.0f)));
    EXPECT_FALSE(a.Contains(RectF(-0.5f, 5.0f, 1.0f, 1.0f)));
}

TEST(RectF, UnionSpansBoth)
{
    RectF out;
    // The union is the bounding box: x 0..6 and y -5..1.
    EXPECT_TRUE(RectF::Union(out, RectF(0.0f, 0.0f, 1.0f, 1.0f), RectF(5.0f, -5.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(out.Equals(RectF(0.0f, -5.0f, 6.0f, 6.0f)));
    // Both inputs have zero width, so the union has no area and the call returns false.
    EXPECT_FALSE(RectF::Union(out, RectF(0.0f, 0.0f, 0.0f, 0.0f), RectF(0.0f, 0.0f, 0.0f, 3.0f)));
    // Clone returns a new heap copy that the caller must delete.
    std::unique_ptr<RectF> copy(out.Clone());
    EXPECT_TRUE(copy->Equals(out));
}
