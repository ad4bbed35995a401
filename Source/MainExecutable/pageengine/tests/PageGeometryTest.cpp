// The page in the view: zoom modes, page growth, the visible part, the
// scroll bars, growing the page and the extend-page button.
#include "CairoImage.h"
#include "TestPage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The two fit modes are passed as negative zoom ratios; positive values are percentages, so 50
// becomes a raw zoom of 0.5.
constexpr tagZOOMRATIO kWholePage = -2;
constexpr tagZOOMRATIO kFitWidth = -1;

// One zoom scenario: the view and page beforehand, and whether the zoom is applied again as a zoom
// change after the resize. It also holds the expected raw zoom, page height, visible rectangle in
// page units, and horizontal scroll bar.
struct ZoomCase
{
    const char* name;
    tagZOOMRATIO zoom;
    int viewWidth;
    int viewHeight;
    int pageHeight;
    CRect visibleBefore;
    // A zoom change may shrink the page; a resize does not.
    bool zoomChange;
    float rawZoom;
    int pageHeightAfter;
    CRect visibleAfter;
    bool horizontalScrollBar;
};

class PageZoomTest : public ::testing::TestWithParam<ZoomCase>
{};

TEST_P(PageZoomTest, FitsThePageIntoTheView)
{
    const ZoomCase& c = GetParam();
    CPageWithModel p;
    p.model.Geometry().SetPageHeight(c.pageHeight);
    ASSERT_EQ(p.model.GetPageHeight(), c.pageHeight);
    p.state.visible = c.visibleBefore;
    p.state.SetGlobalZoomRatio(c.zoom);
    // The resize always runs first, at the zoom ratio just set.
    p.page.OnViewWindowResize(c.viewWidth, c.viewHeight);
    if (c.zoomChange) {
        // The resize above was done at the old geometry; start again.
        p.model.Geometry().SetPageHeight(c.pageHeight);
        p.state.visible = c.visibleBefore;
        p.page.OnGlobalZoomChanged(c.zoom);
    }
    EXPECT_FLOAT_EQ(p.page.GetRawZoom(), c.rawZoom);
    EXPECT_EQ(p.model.GetPageHeight(), c.pageHeightAfter);
    EXPECT_EQ(p.state.visible, c.visibleAfter);
    EXPECT_EQ(p.page.HasHorizontalScrollBar(), c.horizontalScrollBar);
}

// Most cases start from this visible part. With a wide view the extra width is split evenly: in
// AWideViewCentresThePage, a 1000-pixel view at 1.0 shows 200 units beyond the 800 page, 100 on
// each side. Its 700-pixel height grows the page to 700.
const CRect kTop(0, 0, 800, 600);

INSTANTIATE_TEST_SUITE_P(
    Cases, PageZoomTest,
    ::testing::Values(
        // Page width: 1000 px make 1.25; 480 units of view ask for no taller page.
        ZoomCase{"WidthKeepsAShortPage", kFitWidth, 1000, 600, 600, kTop, false, 1.25f, 600, CRect(0, 0, 800, 480),
                 false},
        ZoomCase{"WidthShrinksATallPageOnZoom", kFitWidth, 1000, 600, 1000, kTop, true, 1.25f, 600,
                 CRect(0, 0, 800, 480), false},
        ZoomCase{"WidthKeepsATallPageOnResize", kFitWidth, 1000, 600, 1000, kTop, false, 1.25f, 1000,
                 CRect(0, 0, 800, 480), false},
        ZoomCase{"WidthGrowsThePageForATallView", kFitWidth, 800, 1000, 600, kTop, false, 1.0f, 1000,
                 CRect(0, 0, 800, 1000), false},
        ZoomCase{"WidthScrolledNearTheBottomStaysOnThePage", kFitWidth, 1600, 1000, 600, CRect(0, 300, 800, 900), false,
                 2.0f, 600, CRect(0, 100, 800, 600), false},
        ZoomCase{"WidthAtTheSmallestZoomScrollsAcross", kFitWidth, 100, 600, 600, kTop, false, 0.25f, 2200,
                 CRect(0, 0, 400, 2400), true},
        ZoomCase{"AWidthOf801CountsAs800", 100, 801, 600, 600, kTop, false, 1.0f, 600, CRect(0, 0, 800, 600), false},
        // Percentages.
        ZoomCase{"HalfInANarrowViewScrollsAcross", 50, 300, 600, 600, kTop, false, 0.5f, 1200, CRect(0, 0, 600, 1200),
                 true},
        ZoomCase{"AWideViewCentresThePage", 100, 1000, 700, 600, kTop, false, 1.0f, 700, CRect(-100, 0, 900, 700),
                 false},
        ZoomCase{"PercentShrinksWithSlack", 100, 800, 600, 1000, kTop, true, 1.0f, 630, CRect(0, 0, 800, 600), false},
        ZoomCase{"PercentNeverAsksAbove2200", 25, 800, 1000, 600, kTop, false, 0.25f, 2200, CRect(-1200, 0, 2000, 4000),
                 false},
        // The menu's zoom steps in a view of 800 by 600.
        ZoomCase{"Step75", 75, 800, 600, 600, kTop, true, 0.75f, 800, CRect(-133, 0, 934, 800), false},
        ZoomCase{"Step125", 125, 800, 600, 600, kTop, true, 1.25f, 600, CRect(0, 0, 640, 480), true},
        ZoomCase{"Step150", 150, 800, 600, 600, kTop, true, 1.5f, 600, CRect(0, 0, 533, 400), true},
        ZoomCase{"Step200", 200, 800, 600, 600, kTop, true, 2.0f, 600, CRect(0, 0, 400, 300), true},
        ZoomCase{"Step300", 300, 800, 600, 600, kTop, true, 3.0f, 600, CRect(0, 0, 267, 200), true},
        // Whole page.
        ZoomCase{"WholePageFitsTheHeight", kWholePage, 400, 300, 600, kTop, false, 0.5f, 600, CRect(0, 0, 800, 600),
                 false},
        ZoomCase{"WholePageGrowsForATallView", kWholePage, 400, 1000, 600, kTop, false, 0.5f, 2000,
                 CRect(0, 0, 800, 2000), false},
        ZoomCase{"WholePageNeverBelowAQuarter", kWholePage, 100, 100, 600, kTop, false, 0.25f, 600,
                 CRect(0, 0, 400, 400), false},
        ZoomCase{"WholePageShrinksToWhatTheObjectsNeed", kWholePage, 400, 300, 1200, kTop, true, 0.5f, 600,
                 CRect(0, 0, 800, 600), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageGeometryTest, AResizeToNothingKeepsTheGeometry)
{
    CPageWithModel p;
    // A zero width or a zero height is ignored. The visible part and page height left by Show stay
    // as they were.
    p.Show(100, 1000, 700);
    const CRect before = p.state.visible;
    p.page.OnViewWindowResize(0, 500);
    p.page.OnViewWindowResize(500, 0);
    EXPECT_EQ(p.state.visible, before);
    EXPECT_EQ(p.model.GetPageHeight(), 700);
}

TEST(PageGeometryTest, NoViewSizeYetLeavesThePageAlone)
{
    CPageWithModel p;
    // With no resize yet there is no view size, so a whole-page zoom keeps height 600, the top
    // view and raw zoom 1.0.
    p.state.SetGlobalZoomRatio(kWholePage);
    p.page.OnGlobalZoomChanged(kWholePage);
    EXPECT_EQ(p.model.GetPageHeight(), 600);
    EXPECT_EQ(p.state.visible, kTop);
    EXPECT_FLOAT_EQ(p.page.GetRawZoom(), 1.0f);
}

TEST(PageGeometryTest, APercentageOfNothingChangesNothing)
{
    CPageWithModel p;
    p.Show(100, 1000, 700);
    // A zero percentage leaves the raw zoom at 1.0 and keeps the centred view that Show produced.
    p.state.SetGlobalZoomRatio(0);
    p.page.OnGlobalZoomChanged(0);
    EXPECT_FLOAT_EQ(p.page.GetRawZoom(), 1.0f);
    EXPECT_EQ(p.state.visible, CRect(-100, 0, 900, 700));
}

TEST(PageGeometryTest, ResizingEndsTextEditing)
{
    CPageWithModel p;
    p.page.StartTextEditing();
    // Even a resize to nothing, which changes no geometry, ends text editing.
    p.page.OnViewWindowResize(0, 0);
    EXPECT_FALSE(p.page.IsCurrentlyTextEditing());
}

TEST(PageGeometryTest, AShadeAtThePageBottomFollowsItDown)
{
    CPageWithModel p;
    // A bottom shade that ends at the old page end, 600, is stretched to the new end, 1000, when
    // the taller view grows the page.
    p.model.Geometry().SetScreenShade(CRect(0, 300, 800, 600), SHADE_BOTTOM, false);
    p.Show(100, 800, 1000);
    EXPECT_EQ(p.model.GetPageHeight(), 1000);
    CRect shade(0, 0, 0, 0);
    EXPECT_NE(p.model.GetScreenShade(shade), SHADE_NONE);
    EXPECT_EQ(shade, CRect(0, 300, 800, 1000));
}

TEST(PageGeometryTest, AShadeAboveThePageBottomStays)
{
    CPageWithModel p;
    // A top shade ending at 400 keeps its kind and its rectangle while the page grows beneath it.
    p.model.Geometry().SetScreenShade(CRect(0, 100, 800, 400), SHADE_TOP, false);
    p.Show(100, 800, 1000);
    CRect shade(0, 0, 0, 0);
    EXPECT_EQ(p.model.GetScreenShade(shade), SHADE_TOP);
    EXPECT_EQ(shade, CRect(0, 100, 800, 400));
}

TEST(PageGeometryTest, ZoomAndScrollNotificationsRepaint)
{
    CPageWithModel p;
    p.Show(50, 300, 600);
    p.log.clear();
    // The zoom change refreshes once, then sets the scroll bars, including a horizontal one. The
    // visible-part notification adds one more, larger refresh. The expected log lists the calls in
    // that order.
    p.page.OnGlobalZoomChanged(50);
    p.page.OnVisiblePartOfDocumentChanged(CRect(0, 0, 0, 0));
    EXPECT_EQ(p.log, (CallLog{"Refresh 0,0,800,2000", "SetScrollbars 0,0,800,1200 0,0,600,1200 horz",
                              "Refresh -5000,-5000,15000,15000"}));
}

// One growth request: the starting height, the amount, and whether to scroll, with the expected
// height and visible rectangle afterward.
struct ExpandCase
{
    const char* name;
    int pageHeight;
    int amount;
    bool scrollToBottom;
    int pageHeightAfter;
    CRect visibleAfter;
};

class ExpandPageTest : public ::testing::TestWithParam<ExpandCase>
{};

TEST_P(ExpandPageTest, GrowsUpTo2200AndScrolls)
{
    const ExpandCase& c = GetParam();
    CPageWithModel p;
    p.model.Geometry().SetPageHeight(c.pageHeight);
    // Shown at 100 in an 800 by 600 view, the top 600 units are visible before the page grows.
    p.Show(100, 800, 600);
    ASSERT_EQ(p.state.visible, CRect(0, 0, 800, 600));
    EXPECT_EQ(p.page.ExpandPage(c.amount, c.scrollToBottom), S_OK);
    EXPECT_EQ(p.model.GetPageHeight(), c.pageHeightAfter);
    EXPECT_EQ(p.state.visible, c.visibleAfter);
}

// Growing 600 by 200 gives 800, and scrolling brings the last 600 units, 200..800, into view. From
// 2100 the growth stops at 2200 and the view ends there, at 1600..2200. A page already at 2200
// still scrolls. A zero or negative amount changes neither height nor view, even when scrolling is
// asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandPageTest,
    ::testing::Values(ExpandCase{"ByTheButtonsStep", 600, 200, true, 800, CRect(0, 200, 800, 800)},
                      ExpandCase{"WithoutScrolling", 600, 200, false, 800, CRect(0, 0, 800, 600)},
                      ExpandCase{"NotPast2200", 2100, 200, true, 2200, CRect(0, 1600, 800, 2200)},
                      ExpandCase{"AFullPageStillScrolls", 2200, 200, true, 2200, CRect(0, 1600, 800, 2200)},
                      ExpandCase{"NothingToAddDoesNotScroll", 1000, 0, true, 1000, CRect(0, 0, 800, 600)},
                      ExpandCase{"ANegativeAmountDoesNothing", 1000, -200, true, 1000, CRect(0, 0, 800, 600)}),
    [](const auto& info) { return std::string(info.param.name); });

// A page whose button has been measured, with a recorder above the chain.
class ExpandButtonTest : public ::testing::Test
{
protected:
    ExpandButtonTest()
    {
        // The recording layer is placed above the chain before Initialize, so it sees whatever the
        // page passes down. One draw measures the button, and the log is then cleared so each test
        // starts empty.
        p.page.addAbove = [this](CPageLayer* head) { return new CRecordingLayer(layers, head); };
        p.Initialize();
        p.Show(100, 1000, 700);
        CairoImage image(4);
        KXGraphicsContext ctx(image.cr);
        p.page.DrawPage(ctx, CRect(0, 0, 4, 4));
        p.log.clear();
    }
    CRect Button() { return p.page.ViewLayout().GetBottomExpandButtonRect(); }
    tagPOINT Centre()
    {
        const CRect button = Button();
        return {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    }
    // Sends a left-button press at pt through the page, using a throwaway context and cursor
    // action.
    HRESULT Click(tagPOINT pt)
    {
        CairoImage image(4);
        KXGraphicsContext ctx(image.cr);
        CURSORACTION action = 0;
        return p.page.OnLButtonDown(0, ctx, POINTER_LEFT_BUTTON, pt, action);
    }

    CPageWithModel p;
    CallLog layers;
};

TEST_F(ExpandButtonTest, SitsCentredAtTheViewBottom)
{
    // In a 1000 by 700 view the button is centred across, 25 pixels high, with its bottom 2 pixels
    // above the view's bottom edge.
    const int width = p.page.ExpandButtonWidth();
    EXPECT_GE(width, 120);
    EXPECT_EQ(Button(), CRect((1000 - width) / 2, 673, (1000 - width) / 2 + width, 698));
}

TEST_F(ExpandButtonTest, KeepsClearOfTheScrollBar)
{
    // At 50 in a 300-wide view the page needs a horizontal bar, and the button moves up by the
    // bar's 15 pixels: bottom at 683, top at 658.
    p.Show(50, 300, 700);
    ASSERT_TRUE(p.page.HasHorizontalScrollBar());
    // 15.4 pixels of scroll bar round to 15.
    EXPECT_EQ(Button().bottom, 700 - 15 - 2);
    EXPECT_EQ(Button().top, 700 - 15 - 27);
}

TEST_F(ExpandButtonTest, ThereIsNoneInWholePageZoom)
{
    // Whole-page zoom gives an empty rectangle. A click where the button would be goes unanswered
    // and grows nothing.
    p.Show(kWholePage, 1000, 700);
    EXPECT_TRUE(Button().IsRectEmpty());
    EXPECT_EQ(Click({500, 690}), E_NOTIMPL);
    EXPECT_EQ(p.model.GetPageHeight(), 700);
}

TEST_F(ExpandButtonTest, AClickGrowsThePageAndNoLayerSeesIt)
{
    // The click grows 700 to 900 and scrolls to show 200..900, still centred across at -100..900.
    // The recorder sees nothing, and the page only logs its activation.
    EXPECT_EQ(Click(Centre()), S_OK);
    EXPECT_EQ(p.model.GetPageHeight(), 900);
    EXPECT_EQ(p.state.visible, CRect(-100, 200, 900, 900));
    EXPECT_TRUE(layers.empty());
    EXPECT_EQ(p.log, (CallLog{"OnWhiteboardActivated"}));
}

TEST_F(ExpandButtonTest, AClickBesideItReachesTheLayers)
{
    const CRect button = Button();
    // One pixel left of the button the page does not take the press, so it reaches the recorder as
    // a Down at that same point.
    EXPECT_EQ(Click({button.left - 1, button.top + 5}), E_NOTIMPL);
    EXPECT_EQ(p.model.GetPageHeight(), 700);
    EXPECT_EQ(layers, (CallLog{"Down " + PointText({button.left - 1, button.top + 5})}));
}

TEST_F(ExpandButtonTest, NotActiveWhileThePageBottomIsOutOfView)
{
    // With a 1400 page and the view at 0..700 the bottom is out of view. The click grows nothing,
    // and both it and the drag test pass through to the layers.
    p.model.Geometry().SetPageHeight(1400);
    p.page.RecalculateScrollBarsAndZoom(false);
    ASSERT_EQ(p.state.visible.bottom, 700);
    EXPECT_EQ(Click(Centre()), E_NOTIMPL);
    EXPECT_EQ(p.model.GetPageHeight(), 1400);
    (void)p.page.WantDragStart(Centre());
    EXPECT_EQ(layers.size(), 2u) << "the click and the drag test reach the layers";
}

TEST_F(ExpandButtonTest, NotActiveUnderAShadeCoveringThePageBottom)
{
    // The bottom shade lies over the button area, so the click is answered without growing the
    // page. Only one entry reaches the recorder.
    p.model.Geometry().SetScreenShade(CRect(0, 400, 800, 700), SHADE_BOTTOM, false);
    // The click goes to the shade, not to the button.
    EXPECT_EQ(Click(Centre()), S_OK);
    EXPECT_EQ(p.model.GetPageHeight(), 700);
    // The drag test does not look at the shade.
    EXPECT_FALSE(p.page.WantDragStart(Centre()));
    EXPECT_EQ(layers.size(), 1u);
}

TEST_F(ExpandButtonTest, CursorAndDragTestOverTheButton)
{
    // Over the button the cursor is logged as 4 while the page can still grow, and as 3 once it is
    // at 2200 with its bottom in view. Neither call reaches the layers.
    EXPECT_EQ(p.page.SetCursor(Centre()), S_OK);
    EXPECT_FALSE(p.page.WantDragStart(Centre()));
    p.model.Geometry().SetPageHeight(2200);
    p.page.RecalculateScrollBarsAndZoom(false);
    p.state.visible = CRect(-100, 1500, 900, 2200);
    EXPECT_EQ(p.page.SetCursor(Centre()), S_OK);
    EXPECT_TRUE(layers.empty());
    EXPECT_EQ(p.log, (CallLog{"SetCursor 4", "OnWhiteboardActivated", "SetCursor 3"}));
    // A full page's button still scrolls to the bottom and grows nothing.
    p.state.visible = CRect(-100, 1490, 900, 2190);
    EXPECT_EQ(Click(Centre()), S_OK);
    EXPECT_EQ(p.model.GetPageHeight(), 2200);
    EXPECT_EQ(p.state.visible.bottom, 2200);
}

// The caption's colour: the most opaque pixel of the button, unpremultiplied.
uint32_t CaptionColour(CPageWithModel& p, int width, int height)
{
    CairoImage image(std::max(width, height));
    KXGraphicsContext ctx(image.cr);
    // A full draw first, so the button is measured and placed before its rectangle is read.
    p.page.DrawPage(ctx, CRect(0, 0, width, height));
    const CRect button = p.page.ViewLayout().GetBottomExpandButtonRect();
    // The page paints white under the button; look for the caption on a
    // surface that holds only the button.
    CairoImage only(std::max(width, height));
    KXGraphicsContext onlyCtx(only.cr);
    p.page.ViewLayout().DrawBottomExpandButton(onlyCtx);
    uint32_t best = 0;
    // Keeps the pixel with the highest alpha; among equal alphas the first one found stays.
    for (int y = button.top; y < button.bottom; ++y)
        for (int x = button.left; x < button.right; ++x)
            if ((only.Pixel(x, y) >> 24) > (best >> 24))
                best = only.Pixel(x, y);
    const uint32_t a = best >> 24;
    if (a == 0)
        return 0;
    // Cairo surfaces hold premultiplied colour, so each channel is scaled back by 255/alpha with
    // rounding. For example, a channel of 128 at alpha 128 gives (128*255+64)/128 = 255.
    auto channel = [&](int shift) { return ((((best >> shift) & 0xFFu) * 255u + a / 2) / a) << shift; };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// A background colour and page height, with the caption colour expected on them.
struct CaptionCase
{
    const char* name;
    COLORREF background;
    int pageHeight;
    uint32_t colour;
};

class ExpandCaptionTest : public ::testing::TestWithParam<CaptionCase>
{};

TEST_P(ExpandCaptionTest, ColourFollowsTheBackgroundAndTheHeight)
{
    const CaptionCase& c = GetParam();
    CPageWithModel p;
    p.model.SetBackgroundColor(c.background);
    p.model.Geometry().SetPageHeight(c.pageHeight);
    p.Show(100, 300, 200);
    // Scrolled so the page bottom sits at the view's bottom, where the button is drawn. Each
    // channel is then compared within 3.
    p.state.visible = CRect(0, c.pageHeight - 200, 300, c.pageHeight);
    const uint32_t colour = CaptionColour(p, 300, 200);
    ASSERT_NE(colour, 0u) << "the caption is drawn";
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(static_cast<int>((colour >> shift) & 0xFF), static_cast<int>((c.colour >> shift) & 0xFF), 3)
            << std::hex << colour;
}

// A blue caption on white, a white one on the dark and blue backgrounds, and a grey one once the
// page is at 2200.
INSTANTIATE_TEST_SUITE_P(Cases, ExpandCaptionTest,
                         ::testing::Values(CaptionCase{"BlueOnWhite", 0xFFFFFF, 600, 0xFF0000FF},
                                           CaptionCase{"WhiteOnBlack", 0x000000, 600, 0xFFFFFFFF},
                                           CaptionCase{"WhiteOnBlue", 0xFF0000, 600, 0xFFFFFFFF},
                                           CaptionCase{"GreyOnAFullPage", 0xFFFFFF, 2200, 0xFFB4B4B4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExpandCaptionTest, NoCaptionWhileTheBottomIsOutOfView)
{
    // At 1400 with the view at the top, no button is drawn, so no pixel has alpha and the helper
    // returns 0.
    CPageWithModel p;
    p.model.Geometry().SetPageHeight(1400);
    p.Show(100, 300, 200);
    EXPECT_EQ(CaptionColour(p, 300, 200), 0u);
}

} // namespace
