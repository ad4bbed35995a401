#include "annotations/AnnotationStamp.h"
#include "annotations/AnnotationTick.h"

#include <gtest/gtest.h>

namespace {

// The tick the tests set.
DWORD g_now = 0;
DWORD TestTick()
{
    return g_now;
}

class Stamping : public ::testing::Test
{
protected:
    void SetUp() override { SetAnnotationTickSource(&TestTick); }
    void TearDown() override { SetAnnotationTickSource(nullptr); }
};

struct StampCase
{
    DWORD elapsed;
    PointF end;
    RectF expected;
};

TEST_F(Stamping, ClickOrDragByTimeAndDistance)
{
    const StampCase cases[] = {
        {150, PointF(102, 202), RectF(100, 200, 64, 32)}, // a click: stamped
        {200, PointF(103, 197), RectF(100, 200, 64, 32)},
        {250, PointF(102, 202), RectF(100, 200, 2, 2)}, // too slow: the drag
        {201, PointF(101, 201), RectF(100, 200, 1, 1)},
        {150, PointF(104, 201), RectF(100, 200, 4, 1)}, // too far: the drag
        {150, PointF(90, 195), RectF(90, 195, 10, 5)},
    };
    for (const StampCase& c : cases) {
        RectF rect(100, 200, 40, 20);
        CAnnotationStamp stamp;
        g_now = 1000;
        stamp.SetCreationTick(g_now);
        g_now += c.elapsed;
        PointF end = c.end;
        ASSERT_EQ(stamp.StampAnnotationOrUpdateBoundingRect(rect, PointF(100, 200), end, 64.0f), S_OK);
        EXPECT_TRUE(rect.Equals(c.expected))
            << c.elapsed << ": " << rect.X << "," << rect.Y << " " << rect.Width << "x" << rect.Height;
        if (c.expected.Width == 64) {
            EXPECT_TRUE(end.Equals(PointF(164, 232)));
        }
    }
}

TEST_F(Stamping, AZeroSideCountsAsOne)
{
    RectF rect(0, 0, 0, 0);
    CAnnotationStamp stamp;
    g_now = 5;
    stamp.SetCreationTick(5);
    PointF end(0, 0);
    ASSERT_EQ(stamp.StampAnnotationOrUpdateBoundingRect(rect, PointF(0, 0), end, 50.0f), S_OK);
    EXPECT_TRUE(rect.Equals(RectF(0, 0, 50, 50)));
}

TEST_F(Stamping, ATallObjectKeepsItsProportionsOnItsHeight)
{
    RectF rect(10, 10, 20, 40);
    CAnnotationStamp stamp;
    g_now = 100;
    stamp.SetCreationTick(100);
    PointF end(10, 10);
    ASSERT_EQ(stamp.StampAnnotationOrUpdateBoundingRect(rect, PointF(10, 10), end, 64.0f), S_OK);
    EXPECT_TRUE(rect.Equals(RectF(10, 10, 32, 64)));
    EXPECT_TRUE(end.Equals(PointF(42, 74)));
}

} // namespace
