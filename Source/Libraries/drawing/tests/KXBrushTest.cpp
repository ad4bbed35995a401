/*
 * Checks the brush classes, the adapters that install a brush into a cairo context, and a few path
 * and vector helpers, mostly by painting onto a small TestCanvas and reading pixels back. Each
 * drawing test follows the same order: SetBrushIntoContext fills the KXPaintState and context from
 * a brush and an origin, then a path is built and filled through KXFillCurrentPath, which reads
 * that state. The hatch tests build on HatchCell, which paints one 8 x 8 cell directly from
 * CreatePattern. Other tests check brush type numbers, flag bits, Clone and unsupported operations
 * without drawing.
 */
#include "drawing/KXBrush.h"
#include "PenBrushTestSupport.h"
#include "drawing/KXGraphicsPath.h"
#include "drawing/KXImage.h"
#include "drawing/PenBrushAdapters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The 8 x 8 cell of a hatch style, 1 where the foreground is.
std::vector<int> HatchCell(int style)
{
    KXHatchBrush brush(style, Color(0xFF000000u), Color(0xFFFFFFFFu));
    TestCanvas canvas(8, 8);
    // The pattern is painted over the whole 8 x 8 canvas and then released; cairo_set_source keeps
    // its own reference, so destroying it after paint is fine.
    cairo_pattern_t* pattern = brush.CreatePattern(canvas.cr());
    cairo_set_source(canvas.cr(), pattern);
    cairo_paint(canvas.cr());
    cairo_pattern_destroy(pattern);
    std::vector<int> cell;
    // Cells are stored row-major at y * 8 + x: 1 for opaque black foreground, -1 for a fully
    // transparent pixel the pattern never touched, 0 for anything else, such as the white
    // background.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            cell.push_back(canvas.Pixel(x, y) == 0xFF000000u ? 1 : canvas.Alpha(x, y) == 0 ? -1 : 0);
    return cell;
}

// Each match adds the bool as 0 or 1, so the result is how many cells equal value.
int Count(const std::vector<int>& cell, int value)
{
    int n = 0;
    for (int v : cell)
        n += v == value;
    return n;
}

void FillRect(cairo_t* cr, const KXPaintState& state, double x, double y, double w, double h)
{
    cairo_rectangle(cr, x, y, w, h);
    // For a single rectangle the even-odd rule gives the same coverage as nonzero.
    KXFillCurrentPath(cr, state, CAIRO_FILL_RULE_EVEN_ODD);
}

// Fills from the canvas origin with black-on-white hatch style, the pattern
// placed at origin through the paint state as a context places it.
void FillHatch(TestCanvas& canvas, eKXHatchStyle style, PointF origin, double w, double h)
{
    KXPaintState state;
    KXHatchBrush brush(style, Color(0xFF000000u), Color(0xFFFFFFFFu));
    // The brush must go into the context and state before FillRect, because the fill paints with
    // whatever that state now holds.
    SetBrushIntoContext(canvas.cr(), &state, &brush, origin, false);
    FillRect(canvas.cr(), state, 0, 0, w, h);
}

} // namespace

TEST(KXBrush, TypesAndUnsupportedOperations)
{
    KXSolidBrush solid(Color(0xFF112233u));
    KXLinearGradientBrush gradient(RectF(0, 0, 10, 10), Color(0xFF000000u), Color(0xFFFFFFFFu),
                                   LinearGradientModeVertical);
    KXHatchBrush hatch(0, Color(0xFF000000u), Color(0xFFFFFFFFu));
    // Type numbers are 0 solid, 2 linear gradient and 3 hatch; the texture test below expects 1.
    EXPECT_EQ(solid.GetBrushType(), 0);
    EXPECT_EQ(gradient.GetBrushType(), 2);
    EXPECT_EQ(hatch.GetBrushType(), 3);
    // TranslateTransform fails for all three of these brushes, and SetColor succeeds only for the
    // solid brush, whose raw color then reads back the new value.
    EXPECT_EQ(solid.TranslateTransform(1, 1), E_FAIL);
    EXPECT_EQ(gradient.TranslateTransform(1, 1), E_FAIL);
    EXPECT_EQ(hatch.TranslateTransform(1, 1), E_FAIL);
    EXPECT_EQ(gradient.SetColor(Color(0xFF000000u)), E_FAIL);
    EXPECT_EQ(hatch.SetColor(Color(0xFF000000u)), E_FAIL);
    EXPECT_EQ(solid.SetColor(Color(0xFF445566u)), S_OK);
    EXPECT_EQ(solid.GetRawBrush()->color.GetValue(), 0xFF445566u);
    EXPECT_EQ(gradient.GetRawBrush()->flags, 0x2u | 0x10u | 0x20u);
    EXPECT_EQ(hatch.GetRawBrush()->flags, 0x80u | 0x100u | 0x200u);

    // Clone returns a new brush the caller owns; the copies keep the gradient mode and both hatch
    // colors.
    std::unique_ptr<KXBrush> clone(gradient.Clone());
    EXPECT_EQ(clone->GetBrushType(), 2);
    EXPECT_EQ(clone->GetRawBrush()->gradientMode, LinearGradientModeVertical);
    std::unique_ptr<KXBrush> hatchClone(hatch.Clone());
    EXPECT_EQ(hatchClone->GetRawBrush()->hatchForeground.GetValue(), 0xFF000000u);
    EXPECT_EQ(hatchClone->GetRawBrush()->hatchBackground.GetValue(), 0xFFFFFFFFu);
}

TEST(KXBrush, SolidFill)
{
    TestCanvas canvas(10, 10);
    KXPaintState state;
    KXSolidBrush brush(Color(0x80FF0000u));
    SetBrushIntoContext(canvas.cr(), &state, &brush, PointF(), false);
    FillRect(canvas.cr(), state, 0, 0, 5, 10);
    // A 0x80 alpha red reads about 128 in both alpha and red, as expected for premultiplied
    // pixels; x = 7 is outside the 5-pixel-wide rectangle.
    EXPECT_NEAR(canvas.Alpha(2, 2), 128, 1);
    EXPECT_NEAR(canvas.Red(2, 2), 128, 1);
    EXPECT_EQ(canvas.Alpha(7, 2), 0);
}

TEST(KXBrush, HorizontalGradientStopsAtItsEnds)
{
    TestCanvas canvas(200, 50);
    KXPaintState state;
    KXLinearGradientBrush brush(RectF(0, 0, 100, 50), Color(0xFFFF0000u), Color(0xFF0000FFu),
                                LinearGradientModeHorizontal);
    SetBrushIntoContext(canvas.cr(), &state, &brush, PointF(), false);
    cairo_pattern_t* gradient = CreateGradientPatternFromBrush(&brush);
    ASSERT_NE(gradient, nullptr);
    cairo_rectangle(canvas.cr(), 0, 0, 200, 50);
    // The gradient pattern is made separately and passed in explicitly, then released by the test,
    // which owns it.
    KXFillCurrentPathWith(canvas.cr(), state, gradient, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_destroy(gradient);

    EXPECT_EQ(canvas.Alpha(0, 25), 255);
    EXPECT_GE(canvas.Red(0, 25), 250);
    EXPECT_EQ(canvas.Alpha(99, 25), 255);
    EXPECT_GE(canvas.Blue(99, 25), 250);
    // At x = 50 the pixel center 50.5 lies about 0.505 along the 0 to 100 axis, so red is about
    // 255 * 0.495 = 126 (0x7F) and blue about 129 (0x80). Past x = 100 nothing is painted, because
    // the pattern does not extend.
    EXPECT_NEAR(canvas.Red(50, 25), 0x7F, 2);
    EXPECT_NEAR(canvas.Blue(50, 25), 0x80, 2);
    EXPECT_EQ(canvas.Alpha(101, 25), 0);
    EXPECT_EQ(canvas.Alpha(150, 25), 0);
}

TEST(KXBrush, GradientAxisByMode)
{
    struct Case
    {
        eKXLinearGradientMode mode;
        double x0, y0, x1, y1;
    };
    // For the rect at (10, 20), 30 wide and 40 tall, horizontal runs along the top edge
    // (10,20)-(40,20), vertical down the left edge to y = 60, and the diagonals run corner to
    // corner. An out-of-range mode such as 7 gets the horizontal axis.
    const Case cases[] = {
        {LinearGradientModeHorizontal, 10, 20, 40, 20},          {LinearGradientModeVertical, 10, 20, 10, 60},
        {LinearGradientModeForwardDiagonal, 10, 20, 40, 60},     {LinearGradientModeBackwardDiagonal, 40, 20, 10, 60},
        {static_cast<eKXLinearGradientMode>(7), 10, 20, 40, 20},
    };
    for (const Case& c : cases) {
        KXLinearGradientBrush brush(RectF(10, 20, 30, 40), Color(0xFF000000u), Color(0xFFFFFFFFu), c.mode);
        cairo_pattern_t* p = CreateGradientPatternFromBrush(&brush);
        double x0, y0, x1, y1;
        ASSERT_EQ(cairo_pattern_get_linear_points(p, &x0, &y0, &x1, &y1), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(x0, c.x0);
        EXPECT_EQ(y0, c.y0);
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(y1, c.y1);
        EXPECT_EQ(cairo_pattern_get_extend(p), CAIRO_EXTEND_NONE);
        cairo_pattern_destroy(p);
    }
    // A brush built from two points uses them as the axis unchanged.
    KXLinearGradientBrush byPoints(PointF(1, 2), PointF(3, 4), Color(0xFF000000u), Color(0xFFFFFFFFu));
    cairo_pattern_t* p = CreateGradientPatternFromBrush(&byPoints);
    double x0, y0, x1, y1;
    cairo_pattern_get_linear_points(p, &x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 1);
    EXPECT_EQ(y1, 4);
    cairo_pattern_destroy(p);
    KXSolidBrush solid(Color(0xFF000000u));
    // A non-gradient brush yields no pattern.
    EXPECT_EQ(CreateGradientPatternFromBrush(&solid), nullptr);
}

TEST(KXBrush, HatchCells)
{
    const std::vector<int> horizontal = HatchCell(0);
    for (int x = 0; x < 8; ++x) {
        // Style 0 is solid black on row 7 and empty on row 3; style 1 is solid black on column 7.
        EXPECT_EQ(horizontal[7 * 8 + x], 1);
        EXPECT_EQ(horizontal[3 * 8 + x], 0);
    }
    const std::vector<int> vertical = HatchCell(1);
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(vertical[y * 8 + 7], 1);
    // Foreground pixel counts per style, for example 32 of 64 for style 11.
    EXPECT_EQ(Count(HatchCell(2), 1), 8);
    EXPECT_EQ(Count(HatchCell(3), 1), 8);
    EXPECT_EQ(Count(HatchCell(4), 1), 15);
    EXPECT_EQ(Count(HatchCell(6), 1), 4);
    EXPECT_EQ(Count(HatchCell(7), 1), 8);
    EXPECT_EQ(Count(HatchCell(8), 1), 16);
    EXPECT_EQ(Count(HatchCell(11), 1), 32);
    EXPECT_EQ(Count(HatchCell(15), 1), 48);
    EXPECT_EQ(Count(HatchCell(17), 1), 56);

    // Styles 9 and 10 draw the same cell as 8, 12 as 11, and 16 as 15.
    EXPECT_EQ(HatchCell(9), HatchCell(8));
    EXPECT_EQ(HatchCell(10), HatchCell(8));
    EXPECT_EQ(HatchCell(12), HatchCell(11));
    EXPECT_EQ(HatchCell(16), HatchCell(15));
    // Styles without a cell drawing leave it unpainted.
    EXPECT_EQ(Count(HatchCell(14), -1), 64);
    EXPECT_EQ(Count(HatchCell(18), -1), 64);
}

TEST(KXBrush, HatchTilesFromTheOrigin)
{
    TestCanvas canvas(32, 32);
    FillHatch(canvas, 0, PointF(3, 2), 32, 32);
    // Row 7 of each cell, cells starting at y = 2.
    EXPECT_EQ(canvas.Pixel(10, 9), 0xFF000000u);
    EXPECT_EQ(canvas.Pixel(10, 17), 0xFF000000u);
    EXPECT_EQ(canvas.Pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Pixel(10, 1), 0xFF000000u);
}

TEST(KXBrush, HatchStaysInDevicePixelsWhenZoomed)
{
    TestCanvas canvas(32, 32);
    cairo_scale(canvas.cr(), 2, 2);
    // The 16 x 16 user rectangle covers 32 x 32 device pixels under the 2x scale. Column 7 still
    // lands at device x = 7 and 15, not at 14-15 as a scaled cell would, so the 8-pixel period
    // stays in device pixels.
    FillHatch(canvas, 1, PointF(0, 0), 16, 16);
    EXPECT_EQ(canvas.Pixel(7, 3), 0xFF000000u);
    EXPECT_EQ(canvas.Pixel(15, 3), 0xFF000000u);
    EXPECT_EQ(canvas.Pixel(14, 3), 0xFFFFFFFFu);
}

TEST(KXBrush, TextureBrushTilesItsPicture)
{
    KXBitmap tile(2, 2);
    uint32_t* pixels = static_cast<uint32_t*>(tile.GetRawMem());
    pixels[0] = 0xFFFF0000u;
    pixels[1] = 0xFF00FF00u;
    pixels[2] = 0xFF0000FFu;
    pixels[3] = 0xFFFFFFFFu;
    // The pixels were written straight into the surface memory, so cairo must be told before the
    // surface is drawn.
    cairo_surface_mark_dirty(tile.GetRawImage());

    KXTextureBrush brush(&tile);
    EXPECT_EQ(brush.GetBrushType(), 1);
    EXPECT_NE(brush.GetRawBrush()->texture, nullptr);
    EXPECT_EQ(brush.SetColor(Color(0xFF000000u)), E_FAIL);
    // Texture brushes accept TranslateTransform, which sets flag 0x800; ResetTransform clears it.
    EXPECT_EQ(brush.TranslateTransform(4, 5), S_OK);
    EXPECT_EQ(brush.GetRawBrush()->flags & 0x800u, 0x800u);
    EXPECT_EQ(brush.ResetTransform(), S_OK);
    EXPECT_EQ(brush.GetRawBrush()->flags & 0x800u, 0u);

    TestCanvas canvas(8, 8);
    KXPaintState state;
    SetBrushIntoContext(canvas.cr(), &state, &brush, PointF(1, 0), false);
    FillRect(canvas.cr(), state, 0, 0, 8, 8);
    // The tile is placed at origin x = 1, so (1,0) and (2,0) take its top row and (3,1) and (4,1)
    // its bottom row. x = 0 wraps to the tile's second column, which is green.
    EXPECT_EQ(canvas.Pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.Pixel(2, 0), 0xFF00FF00u);
    EXPECT_EQ(canvas.Pixel(3, 1), 0xFF0000FFu);
    EXPECT_EQ(canvas.Pixel(4, 1), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Pixel(0, 0), 0xFF00FF00u);

    std::unique_ptr<KXBrush> clone(brush.Clone());
    EXPECT_EQ(clone->GetBrushType(), 1);
    // The clone holds its own texture object, not the original's pointer.
    EXPECT_NE(clone->GetRawBrush()->texture, brush.GetRawBrush()->texture);
}

TEST(KXBrush, EllipseAndPieShapes)
{
    TestCanvas canvas(40, 40);
    KXPaintState state;
    AddEllipseToContext(canvas.cr(), PointF(20, 20), 10, 5);
    KXFillCurrentPath(canvas.cr(), state, CAIRO_FILL_RULE_EVEN_ODD);
    EXPECT_EQ(canvas.Alpha(20, 20), 255);
    // Radii 10 and 5 around (20,20) put x = 28 inside and y = 27 outside.
    EXPECT_EQ(canvas.Alpha(28, 20), 255);
    EXPECT_EQ(canvas.Alpha(20, 27), 0);

    TestCanvas pie(40, 40);
    // 0 to 90 degrees, clockwise on a y-down page: the lower right quarter.
    AddPieToContext(pie.cr(), PointF(20, 20), 15, 15, 0, 90);
    KXFillCurrentPath(pie.cr(), state, CAIRO_FILL_RULE_EVEN_ODD);
    // Only (25,25) lies in that quarter; the other three test points are in other quarters.
    EXPECT_EQ(pie.Alpha(25, 25), 255);
    EXPECT_EQ(pie.Alpha(14, 25), 0);
    EXPECT_EQ(pie.Alpha(25, 14), 0);
    EXPECT_EQ(pie.Alpha(14, 14), 0);
}

TEST(KXBrush, VectorHelpers)
{
    // (3,4) has length 5, giving (0.6, 0.8).
    const PointF u = unitVector(PointF(3, 4));
    EXPECT_FLOAT_EQ(u.X, 0.6f);
    EXPECT_FLOAT_EQ(u.Y, 0.8f);
    const PointF n = perpendicularVector(PointF(1, 0));
    EXPECT_EQ(n.X, 0);
    EXPECT_EQ(n.Y, 1);
    const PointF m = perpendicularVector(PointF(0, 1));
    EXPECT_FLOAT_EQ(m.X, 1);
    EXPECT_FLOAT_EQ(m.Y, 0);
    // Dash style 3 maps through unchanged, 5 and -1 map to 0, and an unknown cap such as 20 falls
    // back to butt.
    EXPECT_EQ(MapKXDashToQuartzDash(3), 3);
    EXPECT_EQ(MapKXDashToQuartzDash(5), 0);
    EXPECT_EQ(MapKXDashToQuartzDash(-1), 0);
    EXPECT_EQ(MapKXCapToQuartzCap(20), CAIRO_LINE_CAP_BUTT);
}

TEST(KXBrush, AdaptersIgnoreNullArguments)
{
    TestCanvas canvas(4, 4);
    KXPaintState state;
    KXSolidBrush brush(Color(0xFF000000u));
    // Each call has a null context, brush or pen and must return without painting, so the canvas
    // stays transparent.
    SetBrushIntoContext(nullptr, &state, &brush, PointF(), false);
    SetBrushIntoContext(canvas.cr(), &state, nullptr, PointF(), false);
    SetPenIntoContext(canvas.cr(), &state, nullptr, PointF(), false);
    DrawStartCap(canvas.cr(), state, nullptr, PointF(), PointF(1, 1));
    EXPECT_EQ(canvas.Alpha(0, 0), 0);
}
