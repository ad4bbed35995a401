/*
 * Tests for a board that shows two pages side by side. Each test builds the dual whiteboard
 * fixture, sets page heights on its controllers, and initializes one or two pages. It then sizes
 * the view with OnViewWindowResize, which places each page in a half, lengthens short pages and
 * sets each half's scroll bar. Later calls move bars, scroll, convert points or ask for redraws.
 * The checks read the page rectangles, each page's visible part, the recording parent's bars and
 * the logged refreshes. Page index 0 sits in the right half and index 1 in the left.
 */
#include "CairoImage.h"
#include "DualWhiteboardFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// ------------------------------------------------------------ layout

struct LayoutCase
{
    // Becomes the suffix of each instantiated test's name through the lambda at the end of the
    // instantiation.
    const char* name;
    // View size passed to OnViewWindowResize.
    int width;
    int height;
    // Set on both controllers before initialization, so both pages start equally tall.
    int pageHeight;
    // After the layout:
    int adjustedHeight;
    // Expected view rectangles: right for page 0 and left for page 1.
    RectF right;
    RectF left;
    // The share of a page the view shows, at most 1.
    float knob;
};

// Runs the same layout checks once per LayoutCase.
class DualLayoutTest : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P(DualLayoutTest, ScalesBothPagesIntoTheirHalvesAndFillsTheView)
{
    const LayoutCase& c = GetParam();
    CDualWhiteboardFixture f;
    f.controller0.SetPageHeight(c.pageHeight);
    f.controller1.SetPageHeight(c.pageHeight);
    f.InitializeTwo();
    f.board->OnViewWindowResize(c.width, c.height);

    // A page shorter than the scaled view is lengthened to fill it, and the height is truncated.
    // For example, 700 / 0.6025 = 1161.8 becomes 1161.
    EXPECT_EQ(f.model0.GetPageHeight(), c.adjustedHeight);
    EXPECT_EQ(f.model1.GetPageHeight(), c.adjustedHeight);
    ASSERT_EQ(f.board->Geometry().GetPageRects().GetCount(), 2u);
    for (int i = 0; i < 2; ++i) {
        const RectF expected = i == 0 ? c.right : c.left;
        const RectF got = f.PageRect(i);
        EXPECT_FLOAT_EQ(got.X, expected.X) << i;
        EXPECT_FLOAT_EQ(got.Y, expected.Y) << i;
        EXPECT_FLOAT_EQ(got.Width, expected.Width) << i;
        // Height comes from the scale times the page height, so it is compared with a tolerance
        // instead of exactly.
        EXPECT_NEAR(got.Height, expected.Height, 1e-3) << i;
        EXPECT_NEAR(f.parent.bars[i].knob, c.knob, 1e-5) << i;
        EXPECT_FLOAT_EQ(f.parent.bars[i].value, 0.0f) << i;
        // A bar is usable only when the page does not fit, that is, when its knob share is below
        // 1.
        EXPECT_EQ(f.parent.bars[i].Enabled(), c.knob < 1.0f) << i;
        // A fresh layout shows every page from its top.
        EXPECT_FLOAT_EQ(f.VisiblePart(i).Y, 0.0f) << i;
    }
    // The bars sit at the right edge of each half.
    EXPECT_FLOAT_EQ(f.parent.bars[0].rect.X, static_cast<float>(c.width - 14));
    // Integer halving applies here: for width 1001 the left bar sits at 500 - 14 = 486.
    EXPECT_FLOAT_EQ(f.parent.bars[1].rect.X, static_cast<float>(c.width / 2 - 14));
    // Both bars span the whole view height.
    EXPECT_FLOAT_EQ(f.parent.bars[0].rect.Height, static_cast<float>(c.height));
    // The view's own conversion sees the whole view at the origin.
    EXPECT_EQ(f.state.visible, CRect(0, 0, c.width, c.height));
}

// Each case yields a test named Views/DualLayoutTest.<name>.
INSTANTIATE_TEST_SUITE_P(
    Views, DualLayoutTest,
    ::testing::Values(
        // scale (500 - 18) / 800 = 0.6025; 700 / 0.6025 = 1161.8. The knob
        // proportion 700 / 699.5025 = 1.0007 is clamped: both bars are off
        // at value 0.
        LayoutCase{"Even", 1000, 700, 600, 1161, RectF(502, 2, 482, 699.5025f), RectF(2, 2, 482, 699.5025f), 1.0f},
        // The rectangles use the integer half (500), the scale the exact
        // one: (500.5 - 18) / 800 = 0.603125; 700 / 0.603125 = 1160.6
        LayoutCase{"OddWidth", 1001, 700, 600, 1160, RectF(502, 2, 482, 699.625f), RectF(2, 2, 482, 699.625f), 1.0f},
        // A page taller than the view keeps its height and can scroll:
        // 700 / (0.6025 * 1500).
        LayoutCase{"TallPage", 1000, 700, 1500, 1500, RectF(502, 2, 482, 903.75f), RectF(2, 2, 482, 903.75f),
                   0.774550f}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Only page 0 is tall. Page 1 keeps its default height and is lengthened as usual.
TEST(DualWhiteboardTest, TallPageShowsItsBottomAtTheEndOfTheBar)
{
    CDualWhiteboardFixture f;
    f.controller0.SetPageHeight(2000);
    f.InitializeTwo();
    f.board->OnViewWindowResize(1000, 700);

    // k = 700 / (0.6025 * 2000)
    EXPECT_NEAR(f.parent.bars[0].knob, 0.5809, 1e-4);
    EXPECT_TRUE(f.parent.bars[0].Enabled());
    // Drags page 0's bar to its end. The board picks this up only on the following notification.
    f.parent.MoveBar(0, 1.0f);
    // The rectangle is empty, yet the offset still changes, so the new position comes from the
    // moved bar.
    f.board->OnVisiblePartOfDocumentChanged(CRect(0, 0, 0, 0));
    // 2000 - 700 / 0.6025 = 2000 - 1161.8 = 838.2 page units scrolled.
    EXPECT_NEAR(f.VisiblePart(0).Y, 838.2, 0.05);
    // The page's bottom meets the view's bottom.
    EXPECT_NEAR(f.VisiblePart(0).Y + 700.0 / 0.6025, 2000.0, 0.05);
    // A real scroll must trigger at least one view refresh.
    EXPECT_GE(f.parent.CountRefreshes(), 1);
}

TEST(DualWhiteboardTest, ScrollToBottomSetsTheBarToItsEndAndTheRecalculationAgrees)
{
    CDualWhiteboardFixture f;
    f.controller1.SetPageHeight(2000);
    f.InitializeTwo();
    f.board->OnViewWindowResize(1000, 700);

    // Page 1 (left half) is the tall one here, so the scroll affects only bar 1.
    f.board->ScrollToBottom(f.Page(1));
    EXPECT_FLOAT_EQ(f.parent.bars[1].value, 1.0f);
    const float k = f.parent.bars[1].knob;
    // k = 700 / (0.6025 * 2000) = 0.5809, so the offset is 0.4191 * 2000 = 838.2.
    EXPECT_NEAR(f.VisiblePart(1).Y, (1.0f - k) * 2000.0f, 1e-3);
    // A full recalculation must reproduce the same offset from the bar value instead of resetting
    // it.
    f.board->RecalculateScrollBarsAndZoom(false);
    EXPECT_NEAR(f.VisiblePart(1).Y, (1.0f - k) * 2000.0f, 1e-3);
    // The other page stays where it was.
    EXPECT_FLOAT_EQ(f.VisiblePart(0).Y, 0.0f);
}

TEST(DualWhiteboardTest, PageThatComesToFitIsDrawnFromItsTop)
{
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    // Fixture helper that scrolls page 0 partway down; the assert confirms it left the top.
    f.ScrollTallFirstPage(0.5f);
    ASSERT_GT(f.VisiblePart(0).Y, 0.0f);

    // Taller than the scaled page: 0.6025 * 2000 = 1205.
    f.board->OnViewWindowResize(1000, 1300);
    // Once the page fits, the offset, bar value and bar enablement all return to their top state.
    EXPECT_FLOAT_EQ(f.VisiblePart(0).Y, 0.0f);
    EXPECT_FLOAT_EQ(f.parent.bars[0].value, 0.0f);
    EXPECT_FALSE(f.parent.bars[0].Enabled());
}

TEST(DualWhiteboardTest, TinyScrollMoveDoesNotRepaint)
{
    CDualWhiteboardFixture f;
    f.controller0.SetPageHeight(2000);
    f.InitializeTwo();
    f.board->OnViewWindowResize(1000, 700);
    // Refresh count after layout, so only scroll-caused refreshes are compared.
    const int before = f.parent.CountRefreshes();

    // 1e-8 of the bar is far below 0.0001 page units of offset.
    f.parent.MoveBar(0, 1e-8f);
    f.board->OnVisiblePartOfDocumentChanged(CRect(0, 0, 0, 0));
    EXPECT_EQ(f.parent.CountRefreshes(), before);

    // A quarter of the bar is a large offset change and yields exactly one refresh.
    f.parent.MoveBar(0, 0.25f);
    f.board->OnVisiblePartOfDocumentChanged(CRect(0, 0, 0, 0));
    EXPECT_EQ(f.parent.CountRefreshes(), before + 1);
}

TEST(DualWhiteboardTest, ResizeToNothingKeepsTheLastLayout)
{
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    f.board->OnViewWindowResize(1000, 700);
    const RectF right = f.PageRect(0);
    const float knob = f.parent.bars[0].knob;

    // A zero-sized view is skipped: rectangles, knob and the already-lengthened height of 1161
    // stay.
    f.board->OnViewWindowResize(0, 0);
    ASSERT_EQ(f.board->Geometry().GetPageRects().GetCount(), 2u);
    EXPECT_TRUE(f.PageRect(0).Equals(right));
    EXPECT_FLOAT_EQ(f.parent.bars[0].knob, knob);
    EXPECT_EQ(f.model0.GetPageHeight(), 1161);
}

TEST(DualWhiteboardTest, PageWithoutModelEndsTheLayoutPass)
{
    CDualWhiteboardFixture f;
    (void)f.board->Initialize(nullptr, &f.platform, &f.parent, nullptr, &f.state, nullptr, nullptr, nullptr);
    // Returns: the page can never be adjusted, so the passes stop.
    f.board->OnViewWindowResize(1000, 700);
    // One rectangle filling the view height, and no scroll bar is created.
    ASSERT_EQ(f.board->Geometry().GetPageRects().GetCount(), 1u);
    EXPECT_FLOAT_EQ(f.PageRect(0).Height, 700.0f);
    EXPECT_FALSE(f.parent.bars[0].exists);
}

TEST(DualWhiteboardTest, OnePageGetsTheRightHalfAndNoSecondBar)
{
    CDualWhiteboardFixture f;
    f.InitializeOne();
    f.board->OnViewWindowResize(1000, 700);
    // A single page takes the right half at X 502, the same place as page 0 in the two-page
    // layout.
    ASSERT_EQ(f.board->Geometry().GetPageRects().GetCount(), 1u);
    EXPECT_FLOAT_EQ(f.PageRect(0).X, 502.0f);
    EXPECT_TRUE(f.parent.bars[0].exists);
    EXPECT_FALSE(f.parent.bars[1].exists);
}

TEST(DualWhiteboardTest, FlashIsDrawnOnlyByTheLeftPage)
{
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    // Before the first layout page 0 draws the flash. Afterwards only page 1, the left page, does.
    EXPECT_TRUE(f.Page(0)->ShouldThisPageRenderFlash());
    f.board->OnViewWindowResize(1000, 700);
    EXPECT_FALSE(f.Page(0)->ShouldThisPageRenderFlash());
    EXPECT_TRUE(f.Page(1)->ShouldThisPageRenderFlash());
}

TEST(DualWhiteboardTest, FewerPagesKeepTheActivePageInRange)
{
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    f.board->OnViewWindowResize(1000, 700);
    // A press on the left page makes it active.
    (void)f.board->WantDragStart(tagPOINT{100, 100});
    // Point (100, 100) lies in the left half, so the press makes page 1 active.
    ASSERT_EQ(f.board->GetActivePage(), 1);
    // Dropping to one page must clamp the active index to 0, and CurrentActivePage must follow.
    f.board->SetNumberOfPages(1);
    EXPECT_EQ(f.board->GetActivePage(), 0);
    EXPECT_EQ(f.board->CurrentActivePage(), f.Page(0));
}

// ------------------------------------------------------------ conversions

TEST(DualWhiteboardTest, PointsMoveBetweenTheViewAndTheScrolledPage)
{
    // Page 0 is scrolled to its end, an offset of about 838.2.
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    f.ScrollTallFirstPage(1.0f);

    // The right page's top-left corner at its scroll offset.
    const tagPOINT corner = f.board->TranslateFromScreenToActivePage(tagPOINT{502, 2});
    // (502, 2) is the right page's top-left corner, so x maps to 0 and y to the scroll offset.
    EXPECT_EQ(corner.x, 0);
    EXPECT_NEAR(corner.y, 838, 1);
    const tagPOINT back = f.board->TranslateFromActivePageToScreen(tagPOINT{400, 1000});
    // x: 400 * 0.6025 = 241 plus the page's left edge 502.
    EXPECT_EQ(back.x, 502 + 241);
    EXPECT_NEAR(back.y, 2 + (1000 - 838.2) * 0.6025, 1);

    const tagPOINT mapped =
        CPagePairGeometry::TranslatePointFromRectToRect(tagPOINT{10, 10}, RectF(0, 0, 100, 100), RectF(5, 5, 50, 50));
    // Each axis maps as 5 + (10 - 0) * 50 / 100 = 10, so the point is unchanged.
    EXPECT_EQ(mapped.x, 10);
    EXPECT_EQ(mapped.y, 10);
}

// Before the view's first size the pages have no place yet: points pass
// through unchanged, and a page's redraw request asks for nothing odd.
TEST(DualWhiteboardTest, PointsPassUnchangedBeforeThePagesArePlaced)
{
    // With no layout yet, each conversion returns its input point unchanged.
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    const tagPOINT in{120, 340};
    const tagPOINT onPage = f.board->TranslateFromScreenToActivePage(in);
    EXPECT_EQ(onPage.x, in.x);
    EXPECT_EQ(onPage.y, in.y);
    const tagPOINT onScreen = f.board->TranslateFromActivePageToScreen(in);
    EXPECT_EQ(onScreen.x, in.x);
    EXPECT_EQ(onScreen.y, in.y);
    const tagPOINT hit = f.board->TransformPoint(in, false);
    EXPECT_EQ(hit.x, in.x);
    EXPECT_EQ(hit.y, in.y);
}

TEST(DualWhiteboardTest, PageRedrawRequestBecomesAViewRectangleGrownForHandles)
{
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    // Lays out the pages, then clears the log so only the redraw under test is recorded.
    f.board->OnViewWindowResize(1000, 700);
    f.log.clear();

    // The left page asks while the right one is active.
    f.board->RequestPageRedrawForPage(f.Page(1), CRect(0, 0, 800, 100));
    ASSERT_EQ(f.log.size(), 1u);
    // (0, 0) -> (2, 2); (800, 100) -> (484, 62.25 -> 62); grown by 25.
    EXPECT_EQ(f.log[0], "Refresh -23,-23,509,87");
    // A redraw request from the inactive page does not make it active.
    EXPECT_EQ(f.board->GetActivePage(), 0);

    // A page the object does not hold is ignored.
    CDualWhiteboardPage stranger(tagWBStrings{u"", u""});
    // A page the board does not hold produces no log entry.
    f.board->RequestPageRedrawForPage(&stranger, CRect(0, 0, 10, 10));
    EXPECT_EQ(f.log.size(), 1u);
}

TEST(DualWhiteboardTest, RawZoomIsOneAndThePageAnswersItsDrawingScale)
{
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    f.board->OnViewWindowResize(1000, 700);
    // The board itself reports unit zoom; the layout scale belongs to each page.
    EXPECT_FLOAT_EQ(f.board->GetRawZoom(), 1.0f);
    EXPECT_FLOAT_EQ(f.board->GetRenderZoom(), 1.0f);

    CScratchContext canvas(8);
    f.board->DrawPage(canvas.ctx, CRect(0, 0, 1000, 700));
    EXPECT_FLOAT_EQ(f.Page(0)->GetRawZoom(), 1.0f);
    // After drawing, the page answers its layout scale as its render zoom while its raw zoom stays
    // 1.
    EXPECT_FLOAT_EQ(f.Page(0)->GetRenderZoom(), 0.6025f);
}

TEST(DualWhiteboardTest, PageRecalculationKeepsTheViewStateAtUnitZoom)
{
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    // Preset to a value the recalculation must overwrite.
    f.state.visible = CRect(10, 20, 30, 40);
    f.Page(1)->RecalculateScrollBarsAndZoom(true);
    // The page recalculation writes the full 800 x 600 page at unit zoom into the shared view
    // state.
    EXPECT_EQ(f.state.visible, CRect(0, 0, 800, 600));
}

TEST(DualWhiteboardTest, RedrawHeldByThePageLockReachesTheViewAtTheLastUnlock)
{
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    f.board->OnViewWindowResize(1000, 700);
    f.log.clear();

    f.Page(0)->LockPageRedraw();
    f.Page(0)->LockPageRedraw();
    // Held while the lock count is above zero.
    f.Page(0)->RequestPageRedraw(CRect(0, 0, 100, 100));
    f.Page(0)->UnlockPageRedraw();
    EXPECT_TRUE(f.log.empty());
    // Only the last unlock sends the held redraw on.
    f.Page(0)->UnlockPageRedraw();
    ASSERT_EQ(f.log.size(), 1u);
    // (0, 0) -> (502, 2); (100, 100) -> (562.25, 62.25) -> (562, 62).
    EXPECT_EQ(f.log[0], "Refresh 477,-23,587,87");
}

TEST(DualWhiteboardTest, PinIconIsCopiedAndReplaced)
{
    CDualWhiteboardFixture f;
    f.InitializeTwo();
    auto icon = std::make_unique<KXBitmap>(4, 4);
    // The board keeps its own copy of the icon.
    f.board->SetPinPageAndIcon(true, icon.get());
    // The object keeps its own copy: the caller's icon may go.
    icon.reset();
    // A null icon with the flag set must be accepted.
    f.board->SetPinPageAndIcon(true, nullptr);
    auto second = std::make_unique<KXBitmap>(2, 2);
    f.board->SetPinPageAndIcon(false, second.get());
    second.reset();
    f.board->OnViewWindowResize(100, 100);
    CScratchContext canvas(8);
    // There are no expectations: the draw must run after both caller bitmaps have been destroyed.
    f.board->DrawPage(canvas.ctx, CRect(0, 0, 100, 100));
}

} // namespace
