/*
 * Table-driven checks of the rounding, angle-snapping and float-to-integer clamping helpers; each
 * case pairs one input with the exact result expected.
 */
#include "drawing/MathUtilities.h"

#include <gtest/gtest.h>

#include <cmath>

// Round adds one half and then truncates toward zero, so negative halves move up rather than away
// from zero: -2.5 + 0.5 = -2.0 gives -2, -1.7 + 0.5 = -1.2 gives -1, and -0.4 + 0.5 = 0.1 gives 0.
TEST(MathUtilities, RoundAddsAHalfAndTruncates)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[] = {{2.5f, 3.0f}, {-2.5f, -2.0f}, {-1.7f, -1.0f}, {1.4f, 1.0f},
                          {1.5f, 2.0f}, {0.0f, 0.0f},   {-0.4f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(CMathUtilities::Round(c.in), c.out) << c.in;
}

TEST(MathUtilities, SnapAngleTable)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[] = {
        {-1.0f, 0.0f},    {91.7f, 90.0f},   {45.6f, 45.6f},   {2.9f, 0.0f},     {3.0f, 3.0f},
        {357.9f, 357.9f}, {358.0f, 0.0f},   {360.0f, 0.0f},   {88.0f, 90.0f},   {87.9f, 87.9f},
        {178.0f, 180.0f}, {182.9f, 180.0f}, {183.0f, 183.0f}, {268.0f, 270.0f}, {272.9f, 270.0f},
        {-90.0f, 270.0f}, {450.0f, 90.0f},  {-361.0f, 0.0f},  {725.5f, 5.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SnapAngle(c.in), c.out) << c.in;
}

// Non-finite input must still return, passing NaN and infinity through, and a huge finite angle
// must still land within 0 to 360.
TEST(MathUtilities, SnapAngleReturnsForAnyInput)
{
    EXPECT_TRUE(std::isnan(SnapAngle(NAN)));
    EXPECT_TRUE(std::isinf(SnapAngle(INFINITY)));
    const float huge = SnapAngle(1e30f);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LE(huge, 360.0f);
}

// Without a template argument the result is checked against int32_t limits. Fractions truncate
// toward zero, NaN gives 0, and anything beyond the range saturates, so 2147483647.5 gives
// INT32_MAX. The other target types saturate at their own limits, and an unsigned target clamps
// negatives to 0.
TEST(MathUtilities, ClampToIntIsDefinedForEveryFloat)
{
    const double inf = HUGE_VAL;
    const struct
    {
        double in;
        int32_t out;
    } cases[] = {{1.9, 1},
                 {-1.9, -1},
                 {0.0, 0},
                 {std::nan(""), 0},
                 {inf, INT32_MAX},
                 {-inf, INT32_MIN},
                 {3e9, INT32_MAX},
                 {-3e9, INT32_MIN},
                 {2147483647.0, INT32_MAX},
                 {2147483647.5, INT32_MAX},
                 {-2147483648.0, INT32_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampToInt(c.in), c.out) << c.in;
    EXPECT_EQ(ClampToInt<int16_t>(40000.0), INT16_MAX);
    EXPECT_EQ(ClampToInt<int16_t>(-40000.0), INT16_MIN);
    EXPECT_EQ(ClampToInt<int64_t>(1e30), INT64_MAX);
    EXPECT_EQ(ClampToInt<int64_t>(-1e30), INT64_MIN);
    EXPECT_EQ(ClampToInt<uint32_t>(-5.0), 0u);
}
