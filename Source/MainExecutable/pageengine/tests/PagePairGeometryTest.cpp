// The side-by-side view's arithmetic, without pages: the halves of the view,
// the scroll offsets and the conversions between the view and a page.
#include "pageengine/PagePairGeometry.h"

#include <gtest/gtest.h>

namespace {

// A 1000 x 600 view: each page is (500 - 18) / 800 of its size.
void PlaceTwoPages(CPagePairGeometry& geometry, int height0, int height1)
{
    // The callback gives each page's height in page units to FitVisibleParts, by page index.
    geometry.SetViewSize(1000, 600);
    geometry.PlacePages(2, height0, height1);
    geometry.FitVisibleParts(2, [&](int i) { return static_cast<float>(i == 0 ? height0 : height1); });
}

} // namespace

TEST(PagePairGeometryTest, TheCurrentPageTakesTheRightHalfAndTheOtherTheLeft)
{
    CPagePairGeometry geometry;
    PlaceTwoPages(geometry, 1000, 2000);
    // Each 500-pixel half holds a 2-pixel margin, the 482-pixel page, a 2-pixel gap and the
    // 14-pixel bar: 2 + 482 + 2 + 14 = 500.
    EXPECT_DOUBLE_EQ(geometry.GetScale(), 482.0 / 800.0);
    const CAtlArray<RectF>& rects = geometry.GetPageRects();
    ASSERT_EQ(rects.GetCount(), 2u);
    // The current page, index 0, starts at 500 + 2 = 502 in the right half; its 1000 page units
    // scale to about 602.5 pixels.
    EXPECT_TRUE(rects[0].Equals(RectF(502.0f, 2.0f, 482.0f, static_cast<float>(482.0 / 800.0 * 1000))));
    EXPECT_TRUE(rects[1].Equals(RectF(2.0f, 2.0f, 482.0f, static_cast<float>(482.0 / 800.0 * 2000))));
    EXPECT_TRUE(geometry.GetScrollBarRect(0).Equals(RectF(986.0f, 0.0f, 14.0f, 600.0f)));
    // The left page's bar starts at 2 + 482 + 2 = 486 and ends at the middle of the view, 500.
    EXPECT_TRUE(geometry.GetScrollBarRect(1).Equals(RectF(486.0f, 0.0f, 14.0f, 600.0f)));

    // x 600 lies inside page 0's span of 502 to 984; x 100 lies inside page 1's span of 2 to 484.
    EXPECT_EQ(geometry.PageAt({600, 100}, 2), 0);
    EXPECT_EQ(geometry.PageAt({100, 100}, 2), 1);
    // With a count of one, only page 0 has a place, so a point in the left half hits nothing.
    EXPECT_EQ(geometry.PageAt({100, 100}, 1), -1) << "only the pages in use are hit";
    // x 495 lies past page 1's right edge at 484, in the gap and bar that run to 500.
    EXPECT_EQ(geometry.PageAt({495, 100}, 2), -1) << "the gap and the bar between the pages";
}

TEST(PagePairGeometryTest, PagesWithoutAHeightFillTheView)
{
    CPagePairGeometry geometry;
    geometry.SetViewSize(1000, 600);
    // A height of -1 makes the page as tall as the 600-pixel view.
    geometry.PlacePages(2, -1, -1);
    EXPECT_FLOAT_EQ(geometry.GetPageRects()[0].Height, 600.0f);
    EXPECT_FLOAT_EQ(geometry.GetPageRects()[1].Height, 600.0f) << "as tall as the first";
    // Placing one page shrinks the rectangle array to one entry.
    geometry.PlacePages(1, -1, -1);
    EXPECT_EQ(geometry.GetPageRects().GetCount(), 1u);
}

TEST(PagePairGeometryTest, VisiblePartsStopAtTheViewsHeightAndAreKeptWhileTheirNumberHolds)
{
    CPagePairGeometry geometry;
    PlaceTwoPages(geometry, 300, 2000);
    // The visible part is the page's height capped at the view's 600: 300 stays 300, while 2000 is
    // cut to 600.
    EXPECT_FLOAT_EQ(geometry.GetVisibleParts()[0].Height, 300.0f);
    EXPECT_FLOAT_EQ(geometry.GetVisibleParts()[1].Height, 600.0f);
    geometry.SetVisibleTop(1, 120.0f);
    // Refitting with the same count keeps page 1's top at 120, and even a huge height stays capped
    // at 600.
    geometry.FitVisibleParts(2, [](int) { return 9999.0f; });
    EXPECT_FLOAT_EQ(geometry.GetVisibleTop(1), 120.0f);
    EXPECT_FLOAT_EQ(geometry.GetVisibleParts()[1].Height, 600.0f);
}

TEST(PagePairGeometryTest, TheScrollOffsetRunsOverWhatDoesNotFit)
{
    CPagePairGeometry geometry;
    PlaceTwoPages(geometry, 1000, 2000);
    const CPagePairGeometry::ScrollGeometry tall = geometry.GetScrollGeometry(1, 2000.0f);
    // The knob is the view height over the scaled page height: 600 / (0.6025 × 2000) = 600 / 1205,
    // about 0.498.
    EXPECT_FLOAT_EQ(tall.knob, 600.0f / (482.0f / 800.0f * 2000.0f));
    EXPECT_FLOAT_EQ(tall.OffsetAt(0.0f), 0.0f);
    // At full travel the offset is the part of the page the knob doesn't cover, about 0.502 × 2000
    // = 1004 page units.
    EXPECT_FLOAT_EQ(tall.OffsetAt(1.0f), (1.0f - tall.knob) * 2000.0f);
    const CPagePairGeometry::ScrollGeometry shortPage = geometry.GetScrollGeometry(0, 500.0f);
    // 500 units scale to about 301 pixels, so the knob is 600 / 301, about 1.99, more than the
    // whole track.
    EXPECT_GT(shortPage.knob, 1.0f);
    EXPECT_FLOAT_EQ(shortPage.OffsetAt(1.0f), 0.0f) << "a page that fits never scrolls";
    // A zero page height gives a knob of 1 instead of dividing by zero.
    EXPECT_FLOAT_EQ(geometry.GetScrollGeometry(0, 0.0f).knob, 1.0f);
}

TEST(PagePairGeometryTest, PointsGoToTheScrolledPageAndBack)
{
    CPagePairGeometry geometry;
    PlaceTwoPages(geometry, 1000, 2000);
    geometry.SetVisibleTop(1, 500.0f);
    // The left page's top-left corner shows page point (0, 500).
    EXPECT_EQ(geometry.ScreenToPage(1, {2, 2}, 2000.0f).x, 0);
    EXPECT_EQ(geometry.ScreenToPage(1, {2, 2}, 2000.0f).y, 500);
    // x: (243 − 2) × 800 / 482 = 241 × 800 / 482 = 400 page units.
    const tagPOINT page = geometry.ScreenToPage(1, {243, 302}, 2000.0f);
    EXPECT_EQ(page.x, 400);
    EXPECT_EQ(page.y, 998) << "300 pixels down at 482/800 is 498 page units below the visible top";
    // The way back: 400 × 482 / 800 = 241, plus the 2-pixel margin, is 243; (998 − 500) × 482 /
    // 800 ≈ 300.06, which rounds to 300, plus 2 is 302.
    const tagPOINT back = geometry.PageToScreen(1, page, 2000.0f);
    EXPECT_EQ(back.x, 243);
    EXPECT_EQ(back.y, 302);
    // A page that has no place passes points unchanged.
    EXPECT_EQ(geometry.ScreenToPage(2, {243, 302}, 2000.0f).x, 243);
}
