// The side-by-side view painted on a Cairo surface: page borders at the
// pages' scale, the caption of the extend-page layer, the frames, pin marks
// and the choice between a full and a one-page repaint.
#include "CairoImage.h"
#include "DualWhiteboardFixture.h"

#include "drawing/KXImage.h"
#include "pageengine/ExtendPageLayer.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kLightGrey = 0xFFD3D3D3u;
constexpr uint32_t kDarkGrey = 0xFFA9A9A9u;
constexpr uint32_t kRed = 0xFFCD5C5Cu;
constexpr uint32_t kMagenta = 0xFFFF00FFu;

// A picture the pair paints into, with the fill and the colour readings
// the paint tests make.
struct Surface : CairoImage
{
    using CairoImage::CairoImage;
    void Fill(uint32_t argb)
    {
        cairo_save(cr);
        cairo_reset_clip(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                              1.0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Summed channel differences.
    static int Distance(uint32_t a, uint32_t b)
    {
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        return sum;
    }
    // The pixel of the area most like the colour.
    int ClosestTo(uint32_t colour, int left, int top, int right, int bottom)
    {
        int best = 3 * 255;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                best = std::min(best, Distance(Pixel(x, y), colour));
        return best;
    }
};

// Both pages 1161 units high in a view 1000 x 700: scale 0.6025.
struct PaintedPair : CDualWhiteboardFixture
{
    PaintedPair()
    {
        InitializeTwo();
        board->OnViewWindowResize(1000, 700);
    }
    void Paint(Surface& s, CRect dirty = CRect(0, 0, 1000, 700))
    {
        KXGraphicsContext ctx(s.cr);
        board->DrawPage(ctx, dirty);
    }
};

TEST(DualWhiteboardPaintTest, PageBorderAtThePagesScale)
{
    PaintedPair f;
    ASSERT_EQ(f.model0.GetPageHeight(), 1161);
    Surface s(520, 730);
    s.Fill(kMagenta);
    {
        KXGraphicsContext ctx(s.cr);
        // No clip here: the black outline shows beyond the grey one at the
        // right (page x 800..802) and bottom (page y 1161..1163).
        f.Page(0)->DrawRectInRect(ctx, RectF(0, 0, 800, 1161), RectF(10, 10.5f, 482, 700));
    }
    EXPECT_FLOAT_EQ(f.Page(0)->GetRenderZoom(), 0.6025f);
    // Right edge: page 796..800 grey -> x 489.6..492, 800..802 black -> 492..493.2.
    EXPECT_LE(s.Distance(s.Pixel(490, 311), kLightGrey), 6);
    EXPECT_LE(s.Distance(s.Pixel(491, 311), kLightGrey), 6);
    EXPECT_LE(s.Distance(s.Pixel(492, 311), kBlack), 6);
    // Bottom: grey 1157..1161 -> y 707.6..710, black 1161..1163 -> 710..711.2.
    EXPECT_LE(s.Distance(s.Pixel(250, 708), kLightGrey), 6);
    EXPECT_LE(s.Distance(s.Pixel(250, 709), kLightGrey), 6);
    EXPECT_LE(s.Distance(s.Pixel(250, 710), kBlack), 6);
    // Left and top: the grey outline lies over the black one.
    EXPECT_LE(s.Distance(s.Pixel(10, 311), kLightGrey), 6);
    EXPECT_LE(s.Distance(s.Pixel(11, 311), kLightGrey), 6);
    EXPECT_LE(s.Distance(s.Pixel(250, 11), kLightGrey), 6);
    // Inside, the page itself.
    EXPECT_EQ(s.Pixel(250, 311), 0xFFFFFFFFu);
    // Above and left of the page nothing is painted (beside its right edge
    // the chain paints the view's margin; the view clips it away).
    EXPECT_EQ(s.Pixel(5, 5), kMagenta);
}

TEST(DualWhiteboardPaintTest, PageDrawnBeforeInitialisationPaintsNothing)
{
    CDualWhiteboardPage page(tagWBStrings{u"", u""});
    Surface s(20, 20);
    s.Fill(kMagenta);
    {
        KXGraphicsContext ctx(s.cr);
        page.DrawRectInRect(ctx, RectF(0, 0, 800, 600), RectF(0, 0, 20, 20));
    }
    EXPECT_EQ(s.Pixel(10, 10), kMagenta);
    EXPECT_FLOAT_EQ(page.GetRenderZoom(), 1.0f);
}

TEST(DualWhiteboardPaintTest, FullPaintShowsBackgroundFramesAndBothPages)
{
    PaintedPair f;
    Surface s(1000, 700);
    s.Fill(kMagenta);
    f.Paint(s);
    // Between the halves: the dark grey background.
    EXPECT_EQ(s.Pixel(492, 350), kDarkGrey);
    EXPECT_EQ(s.Pixel(995, 350), kDarkGrey);
    // The active (right) page is framed red, the other light grey; the
    // frames are 3 pixels wide on the rectangles' edges.
    EXPECT_EQ(s.Pixel(502, 350), kRed);
    EXPECT_EQ(s.Pixel(2, 350), kLightGrey);
    // Both pages are painted.
    EXPECT_EQ(s.Pixel(240, 350), 0xFFFFFFFFu);
    EXPECT_EQ(s.Pixel(740, 350), 0xFFFFFFFFu);
}

TEST(DualWhiteboardPaintTest, OnePageRepaintOnlyAfterAFullPaint)
{
    PaintedPair f;
    Surface s(1000, 700);
    s.Fill(kMagenta);
    // A page asks before anything was painted: the whole view is painted.
    f.board->RequestPageRedrawForPage(f.Page(0), CRect(0, 0, 100, 100));
    f.Paint(s, CRect(477, 0, 590, 90));
    EXPECT_EQ(s.Pixel(240, 350), 0xFFFFFFFFu);
    EXPECT_EQ(s.Pixel(740, 350), 0xFFFFFFFFu);

    s.Fill(kMagenta);
    f.board->RequestPageRedrawForPage(f.Page(0), CRect(0, 0, 100, 100));
    f.Paint(s, CRect(477, 0, 590, 90));
    // Inside the dirty area and the page: repainted.
    EXPECT_EQ(s.Pixel(540, 40), 0xFFFFFFFFu);
    // The same page outside the dirty area, and the other page: untouched.
    EXPECT_EQ(s.Pixel(740, 350), kMagenta);
    EXPECT_EQ(s.Pixel(240, 350), kMagenta);

    // The permission is used up: the next paint is a full one.
    s.Fill(kMagenta);
    f.Paint(s, CRect(477, 0, 590, 90));
    EXPECT_EQ(s.Pixel(240, 350), 0xFFFFFFFFu);
}

TEST(DualWhiteboardPaintTest, PinMarksGoToTheTopCornersOfThePinnedPage)
{
    PaintedPair f;
    cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6, 6);
    cairo_t* cr = cairo_create(red);
    cairo_set_source_rgb(cr, 0.0, 0.0, 1.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    KXBitmap icon(red);
    cairo_surface_destroy(red);
    f.board->SetPinPageAndIcon(true, &icon);

    Surface s(1000, 700);
    f.Paint(s);
    // The left page (2, 2, 482 wide): icons at (2, 2) and (478, 2).
    EXPECT_EQ(s.Pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(s.Pixel(480, 5), 0xFF0000FFu);
    EXPECT_NE(s.Pixel(505, 5), 0xFF0000FFu);

    // Unpinned: no marks.
    f.board->SetPinPageAndIcon(false, nullptr);
    f.Paint(s);
    EXPECT_NE(s.Pixel(5, 5), 0xFF0000FFu);
}

// ------------------------------------------------------------ the caption

struct CaptionCase
{
    const char* name;
    DWORD background;
    int pageHeight;
    ARGB colour;
};

class CaptionColourTest : public ::testing::TestWithParam<CaptionCase>
{};

TEST_P(CaptionColourTest, FollowsTheBackgroundAndTheHeightLimit)
{
    const CaptionCase& c = GetParam();
    PaintedPair f;
    f.model0.SetBackgroundColor(c.background);
    f.model1.SetBackgroundColor(c.background);
    f.controller0.SetPageHeight(c.pageHeight);
    f.controller1.SetPageHeight(c.pageHeight);
    f.board->LayoutPages();
    Surface s(1000, 700);
    CStringRecordingContext ctx(s.cr);
    f.board->DrawPage(ctx, CRect(0, 0, 1000, 700));
    ASSERT_EQ(ctx.strings, 2);
    EXPECT_EQ(ctx.colour, c.colour);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, CaptionColourTest,
                         ::testing::Values(CaptionCase{"White", 0xFFFFFF, 1161, 0xFF0000FF},
                                           CaptionCase{"Yellow", 0x00FFFF, 1161, 0xFF0000FF},
                                           CaptionCase{"Blue", 0xFF0000, 1161, 0xFFFFFFFF},
                                           CaptionCase{"Black", 0x000000, 1161, 0xFFFFFFFF},
                                           CaptionCase{"StillGrowable", 0xFFFFFF, 2199, 0xFF0000FF},
                                           CaptionCase{"FullHeight", 0xFFFFFF, 2200, 0xFFB4B4B4},
                                           CaptionCase{"FullHeightOnBlack", 0x000000, 2200, 0xFFB4B4B4}),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(DualWhiteboardPaintTest, CaptionKeepsItsScreenSizeAtThePagesScale)
{
    PaintedPair f;
    Surface s(1000, 700);
    CStringRecordingContext ctx(s.cr);
    f.board->DrawPage(ctx, CRect(0, 0, 1000, 700));
    EXPECT_NEAR(ctx.box.X, 317.0125, 1e-3);
    EXPECT_NEAR(ctx.box.Y, 1124.4440, 1e-3);
    EXPECT_NEAR(ctx.box.Width, 165.9751, 1e-3);
    EXPECT_NEAR(ctx.box.Height, 26.5560, 1e-3);
    // "Arial" resolves to its metric twin; 10.5 view pixels at scale 0.6025.
    EXPECT_EQ(ctx.family, CAtlString(u"Liberation Sans"));
    EXPECT_NEAR(ctx.fontSize, 10.5 / 0.6025, 1e-3);

    // On screen: blue text in the 100 x 16 box centred at the bottom of
    // each page (page y 1124.4 -> view y 2 + 677.5).
    EXPECT_LT(s.ClosestTo(0xFF0000FFu, 693, 679, 793, 696), 120);
    EXPECT_LT(s.ClosestTo(0xFF0000FFu, 193, 679, 293, 696), 120);
    // Nothing blue above it.
    EXPECT_GT(s.ClosestTo(0xFF0000FFu, 693, 600, 793, 660), 300);
}

TEST(DualWhiteboardPaintTest, WhiteCaptionOnABlackPage)
{
    PaintedPair f;
    f.model0.SetBackgroundColor(0);
    Surface s(1000, 700);
    f.Paint(s);
    EXPECT_LT(s.ClosestTo(0xFFFFFFFFu, 693, 679, 793, 696), 120);
}

} // namespace

namespace {

TEST(DualWhiteboardPaintTest, ViewTooNarrowForThePagesLeavesTheContextUsable)
{
    // Half of the width is no more than the bar and gaps: the page
    // rectangles have no width (36) or a negative one (30).
    for (const int width : {36, 30}) {
        CDualWhiteboardFixture f;
        f.InitializeTwo();
        f.board->OnViewWindowResize(width, 700);
        Surface s(40, 40);
        s.Fill(kMagenta);
        {
            KXGraphicsContext ctx(s.cr);
            f.board->DrawPage(ctx, CRect(0, 0, width, 700));
        }
        EXPECT_EQ(cairo_status(s.cr), CAIRO_STATUS_SUCCESS) << width;
        EXPECT_EQ(s.Pixel(20, 20), kDarkGrey) << width;
    }
}

} // namespace
