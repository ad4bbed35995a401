/*
 * Checks CPointBounds, which starts empty and grows to the smallest box around the points it is
 * given, whether they come one at a time, as an array, through a union with other bounds, or from
 * path commands.
 */
#include "annotations/PointBounds.h"

#include <gtest/gtest.h>

TEST(PointBounds, SinglePointHasNoExtent)
{
    CPointBounds b;
    EXPECT_TRUE(b.IsEmpty());
    b.AddPoint(-3, 4);
    EXPECT_FALSE(b.IsEmpty());
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetHeight(), 0);
    EXPECT_EQ(b.GetMinX(), -3);
    EXPECT_EQ(b.GetMaxY(), 4);
}

TEST(PointBounds, GrowsAndUnites)
{
    CPointBounds b;
    CAtlArray<PointF> points;
    points.Add(PointF(1, 1));
    points.Add(PointF(-2, 5));
    points.Add(PointF(3, 0));
    b.AddPoints(points);
    // Points (1,1), (-2,5) and (3,0) span x from -2 to 3 and y from 0 to 5, which gives the 5 by 5
    // box at (-2,0).
    EXPECT_TRUE(b.GetRectF().Equals(RectF(-2, 0, 5, 5)));
    EXPECT_TRUE(b.GetSize().Equals(SizeF(5, 5)));

    CPointBounds empty;
    CPointBounds copy;
    copy.Union(empty);
    EXPECT_TRUE(copy.IsEmpty());
    copy.Union(b);
    EXPECT_TRUE(copy.GetRectF().Equals(b.GetRectF()));
    CPointBounds far;
    far.AddPoint(10, -10);
    copy.Union(far);
    // Adding (10,-10) stretches x to -2..10 and y to -10..5, which gives a width of 12 and a
    // height of 15.
    EXPECT_TRUE(copy.GetRectF().Equals(RectF(-2, -10, 12, 15)));
    copy.Empty();
    EXPECT_TRUE(copy.IsEmpty());
    // After Empty the extremes read back as zero.
    EXPECT_EQ(copy.GetMaxX(), 0);
}

TEST(PointBounds, PathCommandsCountOnlyWithPoints)
{
    CPointBounds b;
    CGraphicsPathCommandArray path;
    path.Add(CGraphicsPathCommand('M', 0, 0));
    path.Add(CGraphicsPathCommand('L', 4, 2));
    path.Add(CGraphicsPathCommand('Z', 100, 100));
    EXPECT_EQ(b.AddGraphicsPath(path), S_OK);
    EXPECT_TRUE(b.GetRectF().Equals(RectF(0, 0, 4, 2)));
}
