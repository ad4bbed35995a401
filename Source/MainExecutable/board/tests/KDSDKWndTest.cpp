// The window record the service knows a window by, and the board number of
// a pointer id.
#include "board/KDSDKWnd.h"
#include "board/KDSDK2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(KDSDKWndTest, IdentityIsTheIdAndTheSecondValue)
{
    CKDSDKWnd a, b;
    EXPECT_TRUE(a.IsEmpty());
    a.SetWindowRect(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_FALSE(a.IsEmpty());
    // Equal ids, different rectangles: equal.
    a.SetId(5);
    b.SetId(5);
    // Only the ids differ between these two checks. The rectangles differ too, and that does not
    // make them unequal.
    EXPECT_TRUE(a == b);
    b.SetId(6);
    EXPECT_FALSE(a == b);
    // Four zero floats with an id: not empty.
    CKDSDKWnd idOnly;
    idOnly.SetId(1);
    // Emptiness looks at the id as well as the rectangle, so an id alone is enough for it not to
    // be empty.
    EXPECT_FALSE(idOnly.IsEmpty());
    a.Empty();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetId(), 0);
    float top = 9, left = 9, width = 9, height = 9;
    a.GetWindowRect(top, left, width, height);
    EXPECT_EQ(top + left + width + height, 0.0f);
}

TEST(KDSDKWndTest, ScreenToClientSubtractsTheTruncatedOrigins)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float top, left;
        int32_t x, y;
        int32_t clientX, clientY;
    };
    // x has the truncated left subtracted, and y the truncated top. In the first case, 30 - 20 =
    // 10 and 40 - (-10) = 50. In the fourth, INT_MIN - 1 wraps to INT_MAX. In the last, left
    // saturates to INT_MAX, so x is -INT_MAX, while the NaN top counts as 0 and leaves y at 7.
    const Case cases[] = {
        {-10.5f, 20.9f, 30, 40, 10, 50},
        {100.0f, 200.0f, 250, 130, 50, 30},
        {0.99f, -0.99f, 0, 0, 0, 0},
        // Points at the ends of the range wrap as 32-bit arithmetic does.
        {0.0f, 1.0f, std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 0},
        // Origins no integer holds saturate; NaN is 0.
        {nan, 3e10f, 0, 7, -std::numeric_limits<int32_t>::max(), 7},
    };
    for (const Case& c : cases) {
        CKDSDKWnd wnd;
        wnd.SetWindowRect(c.top, c.left, 10.0f, 10.0f);
        int32_t x = c.x, y = c.y;
        EXPECT_TRUE(wnd.ScreenToClient(x, y));
        EXPECT_EQ(x, c.clientX) << c.top << " " << c.left;
        EXPECT_EQ(y, c.clientY) << c.top << " " << c.left;
    }
}

TEST(KDSDKWndTest, RectangleValuesTruncateTowardZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        int32_t truncated;
    };
    // Values are truncated toward zero, so -0.5 gives 0. 2147483520.0f still fits and is exact.
    // Larger magnitudes and the infinities clamp to the int32 limits, and NaN gives 0.
    const Case cases[] = {{100.7f, 100},
                          {-20.9f, -20},
                          {-0.5f, 0},
                          {480.5f, 480},
                          {2147483520.0f, 2147483520},
                          {3e10f, std::numeric_limits<int32_t>::max()},
                          {-3e10f, std::numeric_limits<int32_t>::min()},
                          {inf, std::numeric_limits<int32_t>::max()},
                          {-inf, std::numeric_limits<int32_t>::min()},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(KDSDKTruncate(c.value), c.truncated) << c.value;
}

TEST(KDSDKWndTest, BoardNumberIsThePointerIdsLowByte)
{
    struct Case
    {
        int32_t pointerId;
        int32_t board;
    };
    // This is the two's-complement low byte: -1 is 0xFFFFFFFF, giving 255, and -255 is 0xFFFFFF01,
    // giving 1. INT_MIN and multiples of 256 give 0.
    const Case cases[] = {{0x0103, 3},      {-1, 255}, {0, 0},    {255, 255},
                          {256, 0},         {-256, 0}, {-255, 1}, {std::numeric_limits<int32_t>::min(), 0},
                          {0x7FFFFFFF, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(CKDSDK2::KDSDKGetBoardNumberFromPointerID(c.pointerId), c.board) << c.pointerId;
}
