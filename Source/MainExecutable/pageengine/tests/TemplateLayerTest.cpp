// The template layer: the page background and the protected layer under
// every object, and the background menu for a right-click on the page.
#include "pageengine/TemplateLayer.h"
#include "CairoImage.h"
#include "TestPage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// COLORREF values hold red in the low byte, while pixels read as 0xAARRGGBB with full alpha. For
// example, 0x00123456 becomes 0xFF563412.
struct BackgroundCase
{
    COLORREF background;
    uint32_t pixel;
};

class TemplateBackgroundTest : public ::testing::TestWithParam<BackgroundCase>
{};

TEST_P(TemplateBackgroundTest, FillsThePageWithItsColour)
{
    CPageWithModel p;
    p.model.SetBackgroundColor(GetParam().background);
    CTemplateLayer layer(&p.page, nullptr);
    CairoImage image(20);
    KXGraphicsContext ctx(image.cr);
    // The translation puts the page origin at (5, 5). Pixel (3, 3), two units beyond the edge, is
    // filled; pixel (2, 2), three units beyond, stays 0.
    EXPECT_TRUE(SUCCEEDED(ctx.TranslateTransform(5, 5)));
    layer.RefreshBackingStore(ctx, CRect(0, 0, 20, 20));
    // The fill reaches two units beyond the page's left and top edges.
    EXPECT_EQ(image.Pixel(3, 3), GetParam().pixel);
    EXPECT_EQ(image.Pixel(2, 2), 0u);
    // The far corner is filled too, because the page extends past the 20-pixel image.
    EXPECT_EQ(image.Pixel(19, 19), GetParam().pixel);
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateBackgroundTest,
                         ::testing::Values(BackgroundCase{0x000000FF, 0xFFFF0000},
                                           BackgroundCase{0x00FF0000, 0xFF0000FF},
                                           BackgroundCase{0x0000FF00, 0xFF00FF00},
                                           BackgroundCase{0x00FFFFFF, 0xFFFFFFFF},
                                           BackgroundCase{0x00123456, 0xFF563412}));

// A layer that fills one page rectangle with its colour over what lies below.
class CObjectLayer : public CPageLayer
{
public:
    explicit CObjectLayer(CPageLayer* next) : CPageLayer(next) {}
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override
    {
        // The layers below are drawn first. The green square from 10 to 20 on both axes is then
        // painted over them.
        CPageLayer::RefreshBackingStore(ctx, dirty);
        KXSolidBrush brush{Color(0xFF00FF00)};
        EXPECT_TRUE(SUCCEEDED(ctx.FillRectangle(&brush, 10, 10, 10, 10)));
    }
};

TEST(TemplateLayerTest, TheProtectedLayerLiesOverTheBackgroundAndUnderTheObjects)
{
    CPageWithModel p;
    p.model.SetBackgroundColor(0x000000FF);
    // The non-repeating pattern once at the top, the repeating one tiled
    // below it.
    p.model.SetProtectedNonRepeatingPattern(CFillObject::Make(0, 0, 800, 8, 0xFF0000FF));
    p.model.SetProtectedRepeatingPattern(CFillObject::Make(0, 0, 30, 4, 0xFF000000));
    // The template layer is passed in as the object layer's next layer, so it paints underneath
    // the objects.
    CObjectLayer objects(new CTemplateLayer(&p.page, nullptr));
    CairoImage image(40);
    KXGraphicsContext ctx(image.cr);
    objects.RefreshBackingStore(ctx, CRect(0, 0, 40, 40));
    // The non-repeating pattern covers y 0 to 8. The 30-wide, 4-high tiles start below it at y 8,
    // which is why (5, 9) and (5, 37) are black. At x 35, beyond the tile width, the red
    // background shows.
    EXPECT_EQ(image.Pixel(35, 2), 0xFF0000FFu) << "the non-repeating pattern";
    EXPECT_EQ(image.Pixel(5, 9), 0xFF000000u) << "the first tile";
    EXPECT_EQ(image.Pixel(5, 37), 0xFF000000u) << "a later tile";
    EXPECT_EQ(image.Pixel(35, 30), 0xFFFF0000u) << "the background beside the tiles";
    EXPECT_EQ(image.Pixel(15, 15), 0xFF00FF00u) << "an object over the tiles";
    // The patterns are back in place afterwards.
    float l = 0, t = 0, r = 0, b = 0;
    (void)p.model.GetProtectedRepeatingPattern()->get_RawPosition(&l, &t, &r, &b);
    EXPECT_EQ(t, 0.0f);
}

TEST(TemplateLayerTest, APageWithoutPatternsIsOnlyFilled)
{
    CPageWithModel p;
    p.model.SetBackgroundColor(0x00FFFFFF);
    CTemplateLayer layer(&p.page, nullptr);
    CairoImage image(10);
    KXGraphicsContext ctx(image.cr);
    layer.RefreshBackingStore(ctx, CRect(0, 0, 10, 10));
    // Without patterns, every sampled point on the diagonal is the plain background fill.
    for (int x : {0, 5, 9})
        EXPECT_EQ(image.Pixel(x, x), 0xFFFFFFFFu);
}

TEST(TemplateLayerTest, ARightClickShowsTheBackgroundMenuOnce)
{
    CPageWithModel p;
    CTemplateLayer layer(&p.page, nullptr);
    // At zoom 1 with no scrolling, the click point reaches the menu unchanged, and the click
    // leaves the page height at 600.
    EXPECT_EQ(layer.OnRButtonDown(0, {120, 340}), S_OK);
    EXPECT_EQ(p.log, (CallLog{"ShowBackgroundContextMenu 120,340"}));
    EXPECT_EQ(p.model.GetPageHeight(), 600);
}

TEST(TemplateLayerTest, ARightClickThroughThePageReachesTheMenuInPageUnits)
{
    CPageWithModel p;
    // At zoom 2, x 40 becomes 20. The visible area's top of 100 is why y comes out as 130 rather
    // than 30.
    p.state.visible = CRect(0, 100, 800, 700);
    p.page.SetRawZoom(2.0f);
    EXPECT_EQ(p.page.OnRButtonDown(0, {40, 60}), S_OK);
    EXPECT_EQ(p.log, (CallLog{"ShowBackgroundContextMenu 20,130"}));
}

TEST(TemplateLayerTest, OtherCallsAnswerTheBottomValues)
{
    CPageWithModel p;
    CTemplateLayer layer(&p.page, nullptr);
    // For double clicks, drag starts and keys, the template layer answers the bottom values:
    // E_NOTIMPL or false.
    EXPECT_EQ(layer.OnDoubleClick({1, 1}), E_NOTIMPL);
    EXPECT_FALSE(layer.WantDragStart({1, 1}));
    EXPECT_EQ(layer.OnKeyDown('a', 0), E_NOTIMPL);
}

} // namespace
