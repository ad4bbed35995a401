/*
 * Tests the Win32-style rectangle, point and size functions and the CRect, CPoint and CSize
 * wrappers: refusal of null arguments, inclusive and exclusive edges, clamping at the 32-bit
 * limits, union, intersection and subtraction, MulDiv rounding, and the wrappers' operators.
 * RectIs compares all four sides and prints both rectangles on a mismatch. Table tests start each
 * destination at 7s so that every case shows the function wrote it.
 */
#include "foundation/Rect.h"

#include <gtest/gtest.h>

namespace {

::testing::AssertionResult RectIs(const tagRECT& r, int l, int t, int rr, int b)
{
    if (r.left == l && r.top == t && r.right == rr && r.bottom == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
                                         << ") instead of (" << l << ", " << t << ", " << rr << ", " << b << ")";
}

} // namespace

TEST(Rect, PointInsideUsesInclusiveTopLeftAndExclusiveBottomRight)
{
    const CRect r(0, 0, 10, 10);
    // Right and bottom edges lie outside: (10,5) and (5,10) miss a 0..10 rectangle while (0,0) and
    // (9,9) hit, and a null rectangle contains nothing.
    EXPECT_FALSE(PtInRect(&r, CPoint(10, 5)));
    EXPECT_FALSE(PtInRect(&r, CPoint(5, 10)));
    EXPECT_TRUE(PtInRect(&r, CPoint(0, 0)));
    EXPECT_TRUE(PtInRect(&r, CPoint(9, 9)));
    EXPECT_FALSE(PtInRect(nullptr, CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
}

TEST(Rect, NullDestinationsAreRefused)
{
    const CRect a(0, 0, 1, 1);
    EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));
    EXPECT_FALSE(SetRectEmpty(nullptr));
    EXPECT_FALSE(CopyRect(nullptr, &a));
    tagRECT d{1, 2, 3, 4};
    // A null source fails and leaves the destination as it was.
    EXPECT_FALSE(CopyRect(&d, nullptr));
    EXPECT_TRUE(RectIs(d, 1, 2, 3, 4));
    EXPECT_FALSE(InflateRect(nullptr, 1, 1));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
    EXPECT_FALSE(UnionRect(nullptr, &a, &a));
    EXPECT_FALSE(SubtractRect(nullptr, &a, &a));
    EXPECT_FALSE(IntersectRect(nullptr, &a, &a));
    // A null rectangle counts as empty and is not equal to a real one.
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_FALSE(EqualRect(&a, nullptr));
}

TEST(Rect, InflateAndOffsetMoveTheSides)
{
    tagRECT r{0, 0, 10, 10};
    EXPECT_TRUE(InflateRect(&r, 2, 3));
    // Inflate moves left and top out by dx, dy and right and bottom out by the same: 0,0,10,10
    // with 2,3 gives -2,-3,12,13.
    EXPECT_TRUE(RectIs(r, -2, -3, 12, 13));
    EXPECT_TRUE(OffsetRect(&r, 5, -5));
    EXPECT_TRUE(RectIs(r, 3, -8, 17, 8));
}

// Sides are held at the limits of the type instead of wrapping round to the
// far side.
TEST(Rect, InflateAndOffsetStopAtTheLimits)
{
    constexpr LONG kMin = INT32_MIN, kMax = INT32_MAX;
    tagRECT r{kMin, kMin + 1, kMax, kMax - 1};
    // Inflating by 2 would pass the limits, so each side stops at INT32_MIN or INT32_MAX.
    ASSERT_TRUE(InflateRect(&r, 2, 2));
    EXPECT_EQ(r.left, kMin);
    EXPECT_EQ(r.top, kMin);
    EXPECT_EQ(r.right, kMax);
    EXPECT_EQ(r.bottom, kMax);
    // Inflating by INT32_MIN gives left INT32_MIN - INT32_MIN = 0 and right INT32_MAX + INT32_MIN
    // = -1, and the same for top and bottom, so nothing needs clamping.
    ASSERT_TRUE(InflateRect(&r, INT32_MIN, INT32_MIN));
    EXPECT_TRUE(RectIs(r, 0, 0, -1, -1));
    tagRECT s{0, 0, 10, 10};
    // Offset clamps each side on its own, so left and right both end at INT32_MAX and the width of
    // 10 is lost, while top and bottom stay 10 apart.
    ASSERT_TRUE(OffsetRect(&s, kMax, kMin));
    EXPECT_EQ(s.left, kMax);
    EXPECT_EQ(s.right, kMax);
    EXPECT_EQ(s.top, kMin);
    EXPECT_EQ(s.bottom, kMin + 10);
}

TEST(Rect, UnionIgnoresEmptyRectangles)
{
    // Empty because right equals left, even though the height is 5.
    const tagRECT empty{0, 0, 0, 5};
    const tagRECT small{1, 1, 2, 2};
    tagRECT d{9, 9, 9, 9};
    EXPECT_TRUE(IsRectEmpty(&empty));
    EXPECT_TRUE(UnionRect(&d, &empty, &small));
    EXPECT_TRUE(RectIs(d, 1, 1, 2, 2));
    // A null source is treated like an empty one.
    EXPECT_TRUE(UnionRect(&d, &small, nullptr));
    EXPECT_TRUE(RectIs(d, 1, 1, 2, 2));
    const tagRECT other{-5, 0, 0, 10};
    EXPECT_TRUE(UnionRect(&d, &small, &other));
    EXPECT_TRUE(RectIs(d, -5, 0, 2, 10));
    // When both sources are empty the result is zeroed and FALSE.
    EXPECT_FALSE(UnionRect(&d, &empty, nullptr));
    EXPECT_TRUE(RectIs(d, 0, 0, 0, 0));
}

TEST(Rect, IntersectionTable)
{
    struct Case
    {
        tagRECT a, b;
        bool result;
        tagRECT expected;
    };
    // Touching edges don't overlap because right and bottom are exclusive; an empty b gives no
    // intersection even though it lies inside a, and every miss zeroes the destination.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}}, // touching edges only
        {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true, {2, 2, 4, 4}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, 5, 5, 9}, false, {0, 0, 0, 0}}, // empty b
        {{-10, -10, 0, 0}, {-5, -20, 5, -5}, true, {-5, -10, 0, -5}},
    };
    for (const Case& c : cases) {
        tagRECT d{7, 7, 7, 7};
        EXPECT_EQ(IntersectRect(&d, &c.a, &c.b) != FALSE, c.result);
        EXPECT_TRUE(RectIs(d, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));
    }
}

TEST(Rect, SubtractionTable)
{
    struct Case
    {
        tagRECT a, b;
        bool result;
        tagRECT expected;
    };
    // a shrinks only when b covers a whole strip along one side; a hole in the middle or a
    // disjoint b leaves a unchanged, and covering all of a, or an empty a, gives zeros and FALSE.
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 0, 4, 10}, true, {4, 0, 10, 10}},
        {{0, 0, 10, 10}, {6, -1, 12, 11}, true, {0, 0, 6, 10}},
        {{0, 0, 10, 10}, {0, 0, 10, 3}, true, {0, 3, 10, 10}},
        {{0, 0, 10, 10}, {-1, 7, 11, 10}, true, {0, 0, 10, 7}},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {-5, -5, 15, 15}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, true, {0, 0, 10, 10}},
        {{0, 0, 0, 10}, {0, 0, 4, 4}, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        tagRECT d{7, 7, 7, 7};
        EXPECT_EQ(SubtractRect(&d, &c.a, &c.b) != FALSE, c.result);
        EXPECT_TRUE(RectIs(d, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom));
    }
}

TEST(Rect, MulDivRoundsHalvesAwayFromZero)
{
    struct Case
    {
        int a, b, c, expected;
    };
    // a*b/c rounded to nearest with halves away from zero (21/2 = 10.5 gives 11, -10.5 gives -11);
    // c of 0 and results above INT32_MAX give -1; 0x40000000 squared over 0x40000000 shows the
    // product is held wider than 32 bits.
    const Case cases[] = {
        {7, 3, 2, 11},
        {-7, 3, 2, -11},
        {7, -3, 2, -11},
        {7, 3, -2, -11},
        {-7, 3, -2, 11},
        {5, 5, 0, -1},
        {0x7FFFFFFF, 2, 1, -1},
        {0x7FFFFFFF, 1, 1, 0x7FFFFFFF},
        {-0x7FFFFFFF, 1, 1, -0x7FFFFFFF},
        {10, 1, 3, 3},
        {10, 1, 4, 3},
        {0x40000000, 0x40000000, 0x40000000, 0x40000000},
        {0, 5, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(Rect, CenterPointTruncatesTowardZero)
{
    // (-3+0)/2 = -1.5 truncates to -1, and (0+3)/2, (0+5)/2 give 1 and 2.
    EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1));
    EXPECT_EQ(CRect(0, 0, 3, 5).CenterPoint(), CPoint(1, 2));
}

TEST(Rect, PackedValuesAreSignExtendedHalves)
{
    // The low 16 bits become cx or x and the high 16 bits cy or y, each sign-extended: 0xFFFF0001
    // gives cx 1 and cy -1.
    const CSize s(static_cast<DWORD>(0xFFFF0001u));
    EXPECT_EQ(s.cx, 1);
    EXPECT_EQ(s.cy, -1);
    const CPoint p(static_cast<DWORD>(0x0002FFFEu));
    EXPECT_EQ(p.x, -2);
    EXPECT_EQ(p.y, 2);
}

TEST(Rect, CRectMembers)
{
    // A point and a size give right = left + cx and bottom = top + cy.
    CRect r(CPoint(1, 2), CSize(10, 20));
    EXPECT_TRUE(RectIs(r, 1, 2, 11, 22));
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_EQ(r.SizeF(), CSize(10, 20));
    // TopLeft is a reference into the rectangle, so assigning through it moves only left and top.
    r.TopLeft() = CPoint(0, 0);
    EXPECT_TRUE(RectIs(r, 0, 0, 11, 22));
    EXPECT_EQ(r.BottomRight(), CPoint(11, 22));

    CRect moved = r + CPoint(1, 1);
    EXPECT_TRUE(RectIs(moved, 1, 1, 12, 23));
    moved -= CSize(1, 1);
    EXPECT_EQ(moved, r);

    const CRect amounts(1, 2, 3, 4);
    // Adding a rectangle pointer inflates by its four fields as left, top, right and bottom
    // amounts: 0,0,11,22 becomes -1,-2,14,26.
    CRect grown = r + static_cast<const tagRECT*>(&amounts);
    EXPECT_TRUE(RectIs(grown, -1, -2, 14, 26));
    grown -= static_cast<const tagRECT*>(&amounts);
    EXPECT_EQ(grown, r);
    grown.DeflateRect(1, 1);
    EXPECT_TRUE(RectIs(grown, 1, 1, 10, 21));
    grown.InflateRect(CSize(1, 1));
    EXPECT_EQ(grown, r);

    CRect reversed(10, 10, 0, 0);
    reversed.NormalizeRect();
    EXPECT_TRUE(RectIs(reversed, 0, 0, 10, 10));
    reversed.SwapLeftRight();
    EXPECT_TRUE(RectIs(reversed, 10, 0, 0, 10));

    CRect m(5, 5, 15, 25);
    m.MoveToXY(0, 100);
    EXPECT_TRUE(RectIs(m, 0, 100, 10, 120));

    // Each side is scaled by 3/2 and rounded: 1,2,3,4 becomes 1.5,3,4.5,6 and then 2,3,5,6.
    EXPECT_TRUE(RectIs(CRect(1, 2, 3, 4).MulDiv(3, 2), 2, 3, 5, 6));
    EXPECT_TRUE(CRect(0, 0, 0, 0).IsRectNull());
    // Empty means no area; null means all four sides are zero.
    EXPECT_TRUE(CRect(1, 1, 1, 1).IsRectEmpty());
    EXPECT_FALSE(CRect(1, 1, 1, 1).IsRectNull());

    CRect both(0, 0, 10, 10);
    both &= CRect(5, 5, 20, 20);
    EXPECT_TRUE(RectIs(both, 5, 5, 10, 10));
    both |= CRect(0, 0, 1, 1);
    EXPECT_TRUE(RectIs(both, 0, 0, 10, 10));
    // & of rectangles that only touch gives the zeroed empty rectangle.
    EXPECT_TRUE(RectIs(both & CRect(10, 0, 20, 10), 0, 0, 0, 0));
}

TEST(Rect, PointAndSizeArithmetic)
{
    CPoint p(3, 4);
    // Point minus point is a size, and point plus size is a point.
    EXPECT_EQ(p - CPoint(1, 1), CSize(2, 3));
    EXPECT_EQ(p + CSize(1, 1), CPoint(4, 5));
    EXPECT_EQ(-p, CPoint(-3, -4));
    p += CSize(1, 2);
    EXPECT_EQ(p, CPoint(4, 6));
    p.Offset(CPoint(-4, -6));
    EXPECT_EQ(p, CPoint(0, 0));
    const CRect r(0, 0, 2, 2);
    // Point plus rectangle offsets it; size minus rectangle offsets it by the negated size.
    EXPECT_TRUE(RectIs(CPoint(1, 1) + static_cast<const tagRECT*>(&r), 1, 1, 3, 3));
    EXPECT_TRUE(RectIs(CSize(1, 1) - static_cast<const tagRECT*>(&r), -1, -1, 1, 1));
    const CSize fromPoint(CPoint(7, 8));
    EXPECT_EQ(fromPoint, CSize(7, 8));
}
