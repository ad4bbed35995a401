/*
 * Checks CMovingExpAverageFilter, which smooths pen positions through three chained stages ox1,
 * ox2, ox3 (oy likewise) after StartFilter seeds them with the first position.
 */
#include "annotations/MovingExpAverageFilter.h"

#include <gtest/gtest.h>

TEST(MovingExpAverageFilter, StillPenGivesItsPosition)
{
    CMovingExpAverageFilter f;
    f.StartFilter(10, 20);
    EXPECT_EQ(f.ox1, 10);
    EXPECT_EQ(f.oy1, 20);
    EXPECT_EQ(f.ox2, 0);
    f.MoveFilter(10, 20);
    EXPECT_FLOAT_EQ(f.ox1, 10);
    EXPECT_FLOAT_EQ(f.ox2, 10);
    EXPECT_FLOAT_EQ(f.ox3, 10);
    EXPECT_FLOAT_EQ(f.oy1, 20);
    EXPECT_FLOAT_EQ(f.oy2, 20);
    EXPECT_FLOAT_EQ(f.oy3, 20);
}

TEST(MovingExpAverageFilter, WorkedStep)
{
    CMovingExpAverageFilter f;
    f.StartFilter(10, 20);
    // With P and Q both 10 after StartFilter and N = 19: (2·10+10)/3 = 10, (4·10+4·10+19)/9 = 11,
    // and (8·10+11·10+8·19)/27 ≈ 12.667. x0 then keeps 9 times the last stage (114), and x1 9
    // times the raw 19 (171).
    f.MoveFilter(19, 20);
    EXPECT_FLOAT_EQ(f.ox1, 10.0f);
    EXPECT_FLOAT_EQ(f.ox2, 11.0f);
    EXPECT_NEAR(f.ox3, 12.6667f, 0.00005f);
    EXPECT_FLOAT_EQ(f.oy3, 20.0f);
    // The smoothed position and the newest raw position carry to the next step.
    EXPECT_FLOAT_EQ(f.x0, 114.0f);
    EXPECT_FLOAT_EQ(f.x1, 171.0f);
    EXPECT_FLOAT_EQ(f.x2, 171.0f);

    // P = 114/9, Q = 19, N = 28: (2P + Q) / 3, (4P + 4Q + N) / 9, (8P + 11Q + 8N) / 27.
    f.MoveFilter(28, 20);
    const float p = 114.0f / 9.0f;
    EXPECT_NEAR(f.ox1, (2 * p + 19) / 3, 1e-4);
    EXPECT_NEAR(f.ox2, (4 * p + 4 * 19 + 28) / 9, 1e-4);
    EXPECT_NEAR(f.ox3, (8 * p + 11 * 19 + 8 * 28) / 27, 1e-4);
}

// EndFilter updates the first two stages and the carried sums as MoveFilter would, then sets the
// last stage to the end position itself.
TEST(MovingExpAverageFilter, EndFilterFinishesOnThePosition)
{
    CMovingExpAverageFilter f;
    f.StartFilter(0, 0);
    f.MoveFilter(9, 9);
    f.EndFilter(18, 27);
    EXPECT_EQ(f.ox3, 18);
    EXPECT_EQ(f.oy3, 27);
    CMovingExpAverageFilter moved;
    moved.StartFilter(0, 0);
    moved.MoveFilter(9, 9);
    moved.MoveFilter(18, 27);
    EXPECT_EQ(f.ox1, moved.ox1);
    EXPECT_EQ(f.ox2, moved.ox2);
    EXPECT_EQ(f.x0, moved.x0);
    EXPECT_NE(moved.ox3, 18);
}
