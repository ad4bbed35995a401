// The page in the view without a page object: fitting the page to the view,
// scrolling to its bottom, and where the extend-page button is live.
#include "pageengine/PageViewLayout.h"

#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"
#include "pageengine/TestSupport/PageModelDoubles.h"
#include "pageengine/TestSupport/RecordingDoubles.h"

#include <gtest/gtest.h>

namespace {

// Negative zoom values select the fit modes; positive ones are percentages, so 200 gives a raw
// zoom of 2.0.
constexpr tagZOOMRATIO kLayoutWholePage = -2;
constexpr tagZOOMRATIO kLayoutFitWidth = -1;

class PageViewLayoutTest : public ::testing::Test, public TPageDoubles<>
{
protected:
    // Attaches the UI state, model, controller and platform doubles from TPageDoubles before each
    // test.
    void SetUp() override { layout.Attach(&state, &model, &controller, &platform); }
    // The zoom is set first, then the view size, and only then is the page fitted.
    void Fit(tagZOOMRATIO zoom, int width, int height)
    {
        state.SetGlobalZoomRatio(zoom);
        layout.SetViewSize(width, height);
        layout.FitPageToView(false);
    }

    CPageViewLayout layout{CAtlString(u"Extend Page")};
};

} // namespace

TEST(PageViewLayoutAloneTest, WithoutServicesNothingIsFittedAndNoButtonShows)
{
    // Without Attach the layout keeps its defaults: a raw zoom of 1, a height of 0 and no button.
    CPageViewLayout layout{CAtlString(u"Extend Page")};
    layout.SetViewSize(1000, 600);
    layout.FitPageToView(true);
    EXPECT_FLOAT_EQ(layout.GetRawZoom(), 1.0f);
    EXPECT_EQ(layout.GetPageHeight(), 0);
    EXPECT_TRUE(layout.GetBottomExpandButtonRect().IsRectEmpty());
    EXPECT_FALSE(layout.IsExpandButtonActive());
    EXPECT_FALSE(layout.IsScreenShadeCoveringPageBottom());
}

TEST_F(PageViewLayoutTest, APercentageZoomScalesAndAsksForAScrollBarWhenThePageIsWider)
{
    model.Geometry().SetPageHeight(1000);
    // At 2.0 the 1000 × 600 view shows 500 × 300 page units; the page is wider than 500, so a
    // horizontal bar is needed. At 100 the view shows 1000 units across and the bar goes away.
    Fit(200, 1000, 600);
    EXPECT_FLOAT_EQ(layout.GetRawZoom(), 2.0f);
    EXPECT_TRUE(layout.HasHorizontalScrollBar());
    EXPECT_EQ(state.visible, CRect(0, 0, 500, 300));
    Fit(100, 1000, 600);
    EXPECT_FALSE(layout.HasHorizontalScrollBar());
}

TEST_F(PageViewLayoutTest, WholePageFitsTheTallerSideAndHasNoButton)
{
    model.Geometry().SetPageHeight(1600);
    Fit(kLayoutWholePage, 1000, 800);
    // 800 / 1600 = 0.5; the page's height decides the fit.
    EXPECT_FLOAT_EQ(layout.GetRawZoom(), 0.5f);
    EXPECT_TRUE(layout.GetBottomExpandButtonRect().IsRectEmpty());
}

TEST_F(PageViewLayoutTest, ScrollingToTheBottomShowsTheLastUnitsOfThePage)
{
    model.Geometry().SetPageHeight(2000);
    Fit(kLayoutFitWidth, 800, 600);
    // Fitting 800 pixels of width at zoom 1 shows 800 × 600 units from the top.
    ASSERT_EQ(state.visible, CRect(0, 0, 800, 600));
    layout.ScrollToPageBottom();
    // The top moves to 2000 − 600 = 1400, so the last 600 units fill the view.
    EXPECT_EQ(state.visible, CRect(0, 1400, 800, 2000));
    layout.ScrollToPageBottom();
    EXPECT_EQ(state.visible, CRect(0, 1400, 800, 2000)) << "already there";
}

TEST_F(PageViewLayoutTest, AShadeReachingThePageBottomHidesTheButton)
{
    model.Geometry().SetPageHeight(600);
    Fit(kLayoutFitWidth, 800, 600);
    EXPECT_FALSE(layout.IsScreenShadeCoveringPageBottom());
    // A shade ending at 580 counts as covering the 600-unit page's bottom and disables the button;
    // one ending at 560 does not.
    controller.SetScreenShade(CRect(0, 0, 800, 580), 1, false);
    EXPECT_TRUE(layout.IsScreenShadeCoveringPageBottom());
    EXPECT_FALSE(layout.IsExpandButtonActive());
    controller.SetScreenShade(CRect(0, 0, 800, 560), 1, false);
    EXPECT_FALSE(layout.IsScreenShadeCoveringPageBottom()) << "30 units above the bottom leave it uncovered";
}
