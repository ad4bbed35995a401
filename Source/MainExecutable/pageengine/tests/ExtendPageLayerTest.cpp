/*
 * Tests a layer that draws an extend-page caption near the page bottom and turns a left press
 * inside it into a page growth of 200 with a scroll to the new bottom. The first tests wrap the
 * layer around a recording layer on a recording page, so one shared call log shows which events
 * the layer keeps and which it passes on. The later tests run it on the first page of a
 * side-by-side board, where the press changes the real model height and the scroll bar.
 */
#include "DualWhiteboardFixture.h"
#include "RecordingPageUtilities.h"
#include "TestPage.h"

#include "pageengine/ExtendPageLayer.h"

#include <gtest/gtest.h>

#include <cairo.h>

namespace {

// The page as the layer sees it, with the growth it is asked for written
// to the log.
class CExpandingPage : public CRecordingPageUtilities
{
public:
    using CRecordingPageUtilities::CRecordingPageUtilities;
    // Records each growth request instead of growing, so the log reads for example "ExpandPage 200
    // bottom" when the page is asked to scroll to its bottom.
    HRESULT ExpandPage(int amount, bool scrollToBottom) override
    {
        m_log.push_back("ExpandPage " + std::to_string(amount) + (scrollToBottom ? " bottom" : ""));
        return S_OK;
    }
};

struct LayerOnAPage
{
    LayerOnAPage()
    {
        model.Geometry().SetPageHeight(1161);
        page.model = &model;
        // With this zoom the caption's 100 by 16 view pixels become 100/0.6025 ≈ 165.98 by
        // 16/0.6025 ≈ 26.56 page units.
        page.zoom = 0.6025f;
    }
    CallLog log;
    CRecordingDocumentServices services;
    CNotePageModel model{&services, u"page0.svg", u"Page 1"};
    CExpandingPage page{log};
    CRecordingPlatformServices platform{log};
    // Events the layer does not keep reach this recording layer, which writes them into the same
    // log as the page and the platform.
    CExtendPageLayer layer{nullptr, &page, new CRecordingLayer(log, nullptr)};
    // A 4 by 4 surface exists only to give the calls a drawing context.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    KXGraphicsContext ctx{cr};
    ~LayerOnAPage()
    {
        // The context is destroyed before the surface it draws on.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

TEST(ExtendPageLayerTest, CaptionBoxIsAHundredBySixteenPixelsAtTheBottom)
{
    LayerOnAPage f;
    const RectF box = f.layer.GetExtendPageRect();
    EXPECT_NEAR(box.X, 317.0125, 1e-3);
    // The box ends at 1124.444 + 26.556 = 1151, ten units above the 1161 page bottom, and its
    // centre is 317.0125 + 82.99 ≈ 400.
    EXPECT_NEAR(box.Y, 1124.4440, 1e-3);
    EXPECT_NEAR(box.Width, 165.9751, 1e-3);
    EXPECT_NEAR(box.Height, 26.5560, 1e-3);
    EXPECT_NEAR(box.Width * 0.6025, 100.0, 1e-3);
    EXPECT_NEAR(box.Height * 0.6025, 16.0, 1e-3);
}

TEST(ExtendPageLayerTest, PressOnTheCaptionGrowsThePageAndGoesNoFurther)
{
    LayerOnAPage f;
    CURSORACTION action = 0;
    // (317, y) lies just left of the box, which starts at 317.0125.
    EXPECT_EQ(f.layer.OnLButtonDown(0, f.ctx, 0, tagPOINT{318, 1130}, action), S_OK);
    (void)f.layer.OnLButtonDown(0, f.ctx, 0, tagPOINT{317, 1130}, action);
    (void)f.layer.OnLButtonDown(0, f.ctx, 0, tagPOINT{400, 1124}, action);
    // Only the press at x 318 falls inside the box and is kept; the press at x 317 and the one at
    // y 1124, just above 1124.444, are passed on.
    EXPECT_EQ(f.log, (CallLog{"ExpandPage 200 bottom", "Down 317,1130", "Down 400,1124"}));
}

TEST(ExtendPageLayerTest, OnlyTheButtonDownIsTaken)
{
    LayerOnAPage f;
    const tagPOINT onCaption{400, 1140};
    (void)f.layer.OnLButtonUp(0, f.ctx, 0, onCaption);
    (void)f.layer.WantDragStart(onCaption);
    (void)f.layer.OnDoubleClick(onCaption);
    (void)f.layer.OnRButtonDown(0, onCaption);
    // Over the caption the button up, drag start and right press are still passed on; the double
    // click adds no entry.
    EXPECT_EQ(f.log, (CallLog{"Up 400,1140", "WantDragStart 400,1140", "RDown 400,1140"}));
}

TEST(ExtendPageLayerTest, PointingHandOverTheCaptionOnly)
{
    LayerOnAPage f;
    EXPECT_EQ(f.layer.SetCursor(&f.platform, tagPOINT{400, 1140}), S_OK);
    (void)f.layer.SetCursor(&f.platform, tagPOINT{400, 1100});
    // Over the caption the layer sets the platform cursor itself; at y 1100 it leaves the cursor
    // to the wrapped layer.
    EXPECT_EQ(f.log, (CallLog{"SetCursor 4", "Cursor 400,1100"}));
}

TEST(ExtendPageLayerTest, FullPageStillShowsTheHandAndTakesThePress)
{
    LayerOnAPage f;
    f.model.Geometry().SetPageHeight(2200);
    CURSORACTION action = 0;
    (void)f.layer.SetCursor(&f.platform, tagPOINT{400, 2180});
    (void)f.layer.OnLButtonDown(0, f.ctx, 0, tagPOINT{400, 2180}, action);
    // At height 2200 the caption spans 2163.4 to 2190 and still takes both the cursor and the
    // press.
    EXPECT_EQ(f.log, (CallLog{"SetCursor 4", "ExpandPage 200 bottom"}));
}

TEST(ExtendPageLayerTest, EmptyCaptionTextIsIgnored)
{
    LayerOnAPage f;
    EXPECT_EQ(f.layer.GetExtendPageString(), CAtlString(u"Extend Page"));
    f.layer.SetExtendPageString(u"Seite verlängern");
    f.layer.SetExtendPageString(u"");
    // An empty text leaves the previous caption in place.
    EXPECT_EQ(f.layer.GetExtendPageString(), CAtlString(u"Seite verlängern"));
}

TEST(ExtendPageLayerTest, PageGivesItsCaptionTheTranslatedText)
{
    CDualWhiteboardFixture f;
    f.board = std::make_unique<CDualWhiteboard>(tagWBStrings{u"", u"Agrandir"});
    f.InitializeTwo();
    ASSERT_NE(f.Page(1)->GetExtendPageLayer(), nullptr);
    // The second board string reaches the caption of the page at index 1.
    EXPECT_EQ(f.Page(1)->GetExtendPageLayer()->GetExtendPageString(), CAtlString(u"Agrandir"));
}

// ------------------------------------------------------------ on a page of the side-by-side view

struct ClickablePair : CDualWhiteboardFixture
{
    // Asks for height 600 on the first page, lays out two pages in a 1000 by 700 view and draws
    // once, because the caption's size follows the scale the page was drawn at.
    explicit ClickablePair(int pageHeight)
    {
        controller0.SetPageHeight(pageHeight);
        InitializeTwo();
        board->OnViewWindowResize(1000, 700);
        // The caption's size follows the scale the page was drawn at.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_t* cr = cairo_create(surface);
        {
            KXGraphicsContext ctx(cr);
            board->DrawPage(ctx, CRect(0, 0, 1000, 700));
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void Click(tagPOINT pt)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_t* cr = cairo_create(surface);
        {
            KXGraphicsContext ctx(cr);
            CURSORACTION action = 0;
            (void)board->OnLButtonDown(0, ctx, 0, pt, action);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

TEST(ExtendPageOnAPairTest, ClickGrowsThePageAndScrollsToItsNewBottom)
{
    ClickablePair f(600);
    // Asking for 600 still leaves the model at 1161.
    ASSERT_EQ(f.model0.GetPageHeight(), 1161);
    f.log.clear();
    // The caption's middle: page (400, 1137.7) -> view (743, 687.5).
    f.Click(tagPOINT{743, 687});

    EXPECT_EQ(f.model0.GetPageHeight(), 1361);
    EXPECT_EQ(f.model1.GetPageHeight(), 1161);
    EXPECT_NEAR(f.PageRect(0).Height, 0.6025 * 1361, 1e-3);
    // The knob is the visible share: 700 / (0.6025 × 1361) = 700 / 820.0 ≈ 0.8537, so at value 1.0
    // the top of the view sits at (1 − 0.8537) × 1361 ≈ 199.2.
    const float k = 700.0f / (0.6025f * 1361.0f);
    EXPECT_NEAR(f.parent.bars[0].knob, k, 1e-4);
    EXPECT_FLOAT_EQ(f.parent.bars[0].value, 1.0f);
    EXPECT_NEAR(f.VisiblePart(0).Y, (1.0f - k) * 1361.0f, 1e-2);
    EXPECT_GE(f.parent.CountRefreshes(), 1);
}

TEST(ExtendPageOnAPairTest, FullPageOnlyScrollsToItsBottom)
{
    ClickablePair f(2200);
    // Moves the bar off its end so the click still has a scroll to make.
    f.parent.MoveBar(0, 0.99f);
    f.board->OnVisiblePartOfDocumentChanged(CRect(0, 0, 0, 0));
    const float k = f.parent.bars[0].knob;
    ASSERT_LT(k, 1.0f);
    f.log.clear();
    // Page y 2175, inside the caption (2163.4 .. 2190), at offset 1027.8.
    f.Click(tagPOINT{743, 693});

    // A page already this tall is not grown; the click only scrolls it to its bottom.
    EXPECT_EQ(f.model0.GetPageHeight(), 2200);
    EXPECT_FLOAT_EQ(f.parent.bars[0].value, 1.0f);
    EXPECT_NEAR(f.VisiblePart(0).Y, (1.0f - k) * 2200.0f, 1e-2);
    EXPECT_GE(f.parent.CountRefreshes(), 1);
}

TEST(ExtendPageOnAPairTest, ClickBesideTheCaptionChangesNothing)
{
    ClickablePair f(600);
    // View y 600 is above the caption, so the height stays.
    f.Click(tagPOINT{743, 600});
    EXPECT_EQ(f.model0.GetPageHeight(), 1161);
}

} // namespace
