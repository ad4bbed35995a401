/*
 * Pixel-level tests of KXGraphicsContext covering shapes, the highlighter pen, clipping,
 * transforms, setting ranges, contexts without a target, images, bitmaps, the drop-shadow and
 * context-button helpers, and how strokes interact with Cairo state. Each test builds its own
 * ContextCanvas and reads back pixels, alpha or channels. One polyline test compares pixel for
 * pixel against a TestCanvas stroked directly with Cairo. Two tests change the machine version
 * through SetCurrentMachineOSXVersion to get the half-alpha highlighter and must call
 * ResetCurrentMachineOSXVersion afterwards, because the setting reaches beyond the test that made
 * it.
 */
#include "GraphicsTestCanvas.h"

#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsPath.h"
#include "drawing/KXPen.h"
#include "foundation/SystemCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Colours are written as ARGB with alpha in the top byte, the form in which the canvas's Pixel
// reads them back.
constexpr ARGB kRed = 0xFFFF0000u;
constexpr ARGB kBlue = 0xFF0000FFu;
constexpr ARGB kYellow = 0xFFFFFF00u;

// A 10 x 10 bitmap painted in one colour.
std::unique_ptr<KXBitmap> SolidBitmap(ARGB colour)
{
    // The context exists only inside this function, so the fill reaches the bitmap before it is
    // returned. EXPECT_EQ is used instead of ASSERT_EQ because the function returns a value.
    auto bitmap = std::make_unique<KXBitmap>(10, 10);
    KXGraphicsContext g(bitmap.get());
    KXSolidBrush brush{Color(colour)};
    EXPECT_EQ(g.FillRectangle(&brush, 0, 0, 10, 10), S_OK);
    return bitmap;
}

} // namespace

// A 4-pixel pen centred on y = 50 covers rows 48 to 52: rows 49 and 51 are red, while rows 45 and
// 55 stay empty.
TEST(KXGraphicsContextShapes, LineIsStrokedWithThePenWidth)
{
    ContextCanvas c(100, 100);
    KXPen pen(Color(kRed), 4.0f);
    ASSERT_EQ(c.g().DrawLine(&pen, 10.0f, 50.0f, 90.0f, 50.0f), S_OK);
    EXPECT_EQ(c.Pixel(50, 49), kRed);
    EXPECT_EQ(c.Pixel(50, 51), kRed);
    EXPECT_EQ(c.Alpha(50, 45), 0);
    EXPECT_EQ(c.Alpha(50, 55), 0);
}

// Endpoints that differ by 5e-5 are treated as one point, so neither the stroke nor the arrow caps
// at either end is drawn.
TEST(KXGraphicsContextShapes, LineBetweenAlmostEqualPointsDrawsNothingNotEvenCaps)
{
    ContextCanvas c(40, 40);
    KXPen pen(Color(kRed), 6.0f);
    std::unique_ptr<KXCustomLineCap> arrow(CreateLineCap(LineCapArrowAnchor));
    EXPECT_TRUE(SUCCEEDED(pen.SetCustomEndCap(arrow.get())));
    EXPECT_TRUE(SUCCEEDED(pen.SetCustomStartCap(arrow.get())));
    EXPECT_EQ(c.g().DrawLine(&pen, 20.0f, 20.0f, 20.00005f, 20.00005f), S_OK);
    EXPECT_TRUE(c.Blank());
}

// Counts of 1 and 0 succeed without drawing, while a negative count is refused.
TEST(KXGraphicsContextShapes, PolylineWithOnePointDrawsNothing)
{
    ContextCanvas c(40, 40);
    KXPen pen(Color(kRed), 6.0f);
    const PointF one[] = {PointF(20, 20)};
    EXPECT_EQ(c.g().DrawLines(&pen, one, 1), S_OK);
    EXPECT_EQ(c.g().DrawLines(&pen, one, 0), S_OK);
    EXPECT_EQ(c.g().DrawLines(&pen, one, -1), E_INVALIDARG);
    EXPECT_TRUE(c.Blank());
}

// Three points make two segments, both stroked; the corner between them is not filled, so (50, 50)
// stays empty.
TEST(KXGraphicsContextShapes, PolylineStrokesEverySegment)
{
    ContextCanvas c(100, 100);
    KXPen pen(Color(kBlue), 4.0f);
    const PointF points[] = {PointF(10, 10), PointF(90, 10), PointF(90, 90)};
    ASSERT_EQ(c.g().DrawLines(&pen, points, 3), S_OK);
    EXPECT_EQ(c.Pixel(30, 10), kBlue);
    EXPECT_EQ(c.Pixel(70, 10), kBlue);
    EXPECT_EQ(c.Pixel(90, 50), kBlue);
    EXPECT_EQ(c.Alpha(50, 50), 0);
}

// The outline runs from 10 to 90. The 2-pixel pen straddles the edge, so column 10 and row 89 are
// red and the inside is left empty; the fill covers x = 30 to 50 only.
TEST(KXGraphicsContextShapes, RectangleOutlineAndFill)
{
    ContextCanvas c(100, 100);
    KXPen pen(Color(kRed), 2.0f);
    ASSERT_EQ(c.g().DrawRectangle(&pen, 10, 10, 80, 80), S_OK);
    EXPECT_EQ(c.Pixel(10, 50), kRed);
    EXPECT_EQ(c.Pixel(50, 89), kRed);
    EXPECT_EQ(c.Alpha(50, 50), 0);

    KXSolidBrush brush{Color(kBlue)};
    ASSERT_EQ(c.g().FillRectangle(&brush, RectF(30, 30, 20, 20)), S_OK);
    EXPECT_EQ(c.Pixel(40, 40), kBlue);
    EXPECT_EQ(c.Alpha(55, 40), 0);
}

// The ellipse fills the middle and reaches near the top edge at (50, 2), but leaves the corners of
// its bounding square empty.
TEST(KXGraphicsContextShapes, EllipseIsInscribedInItsRectangle)
{
    ContextCanvas c(100, 100);
    KXSolidBrush brush{Color(kRed)};
    ASSERT_EQ(c.g().FillEllipse(&brush, 0, 0, 100, 100), S_OK);
    EXPECT_EQ(c.Pixel(50, 50), kRed);
    EXPECT_EQ(c.Pixel(50, 2), kRed);
    EXPECT_EQ(c.Alpha(5, 5), 0);
    EXPECT_EQ(c.Alpha(95, 95), 0);

    ContextCanvas outline(100, 100);
    KXPen pen(Color(kBlue), 4.0f);
    ASSERT_EQ(outline.g().DrawEllipse(&pen, RectF(10, 10, 80, 80)), S_OK);
    EXPECT_EQ(outline.Pixel(50, 10), kBlue);
    EXPECT_EQ(outline.Pixel(90, 50), kBlue);
    EXPECT_EQ(outline.Alpha(50, 50), 0);
}

// Cairo splits an arc into a number of curves that grows with its radius;
// one beyond the 2^23 device units it can draw at all is left out instead
// of taking minutes.
TEST(KXGraphicsContextShapes, EllipsesTooLargeToDrawAreLeftOut)
{
    ContextCanvas c(40, 40);
    KXPen pen(Color(kRed), 2.0f);
    KXSolidBrush brush{Color(kBlue)};
    // Every size here is far beyond 2^23 device units (2e9 for the arc as well), so each call
    // succeeds and draws nothing.
    ASSERT_EQ(c.g().DrawEllipse(&pen, 10.0f, 10.0f, 1e20f, 1e20f), S_OK);
    ASSERT_EQ(c.g().FillEllipse(&brush, -5e19f, -5e19f, 1e20f, 1e20f), S_OK);
    ASSERT_EQ(c.g().FillPie(&brush, RectF(0.0f, 0.0f, 3e19f, 3e19f), 0.0f, 90.0f), S_OK);
    KXGraphicsPath path;
    ASSERT_EQ(path.AddEllipse(0.0f, 0.0f, 1e20f, 1e20f), S_OK);
    ASSERT_EQ(path.AddArc(0, 0, 2000000000, 2000000000, 0.0f, 90.0f), S_OK);
    EXPECT_TRUE(SUCCEEDED(c.g().FillPath(&brush, &path)));
    // Every pixel is checked, not just a sample, because a small part of a huge shape could land
    // anywhere on the canvas.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(c.Alpha(x, y), 0) << x << "," << y;
    // An ellipse that fits is still drawn.
    ASSERT_EQ(c.g().FillEllipse(&brush, 0.0f, 0.0f, 40.0f, 40.0f), S_OK);
    EXPECT_EQ(c.Pixel(20, 20), kBlue);
}

TEST(KXGraphicsContextShapes, PolygonFillUsesTheEvenOddRule)
{
    ContextCanvas c(100, 100);
    KXSolidBrush brush{Color(kRed)};
    // A pentagram: its inner pentagon is wound twice and stays empty.
    const PointF star[] = {PointF(50, 0), PointF(79, 90), PointF(2, 35), PointF(98, 35), PointF(21, 90)};
    // The centre (50, 50) lies in the pentagon and stays empty, while a point on each arm is red.
    ASSERT_EQ(c.g().FillPolygon(&brush, star, 5), S_OK);
    EXPECT_EQ(c.Alpha(50, 50), 0);
    EXPECT_EQ(c.Pixel(50, 10), kRed);
    EXPECT_EQ(c.Pixel(15, 37), kRed);

    ContextCanvas outline(100, 100);
    KXPen pen(Color(kBlue), 2.0f);
    const PointF triangle[] = {PointF(10, 90), PointF(50, 10), PointF(90, 90)};
    ASSERT_EQ(outline.g().DrawPolygon(&pen, triangle, 3), S_OK);
    // Only DrawPolygon closes the figure, so the bottom edge from (90, 90) back to (10, 90) is
    // stroked.
    EXPECT_EQ(outline.Pixel(50, 90), kBlue); // the closing edge
    EXPECT_EQ(outline.Alpha(50, 60), 0);
}

// The stroke painted after the fill covers the edge at x = 20 but leaves the centre blue.
TEST(KXGraphicsContextShapes, PathIsStrokedAndFilled)
{
    ContextCanvas c(100, 100);
    KXGraphicsPath path;
    EXPECT_TRUE(SUCCEEDED(path.AddRectangle(RectF(20, 20, 60, 60))));
    KXSolidBrush brush{Color(kBlue)};
    ASSERT_EQ(c.g().FillPath(&brush, &path), S_OK);
    EXPECT_EQ(c.Pixel(50, 50), kBlue);
    KXPen pen(Color(kRed), 4.0f);
    ASSERT_EQ(c.g().DrawPath(&pen, &path), S_OK);
    EXPECT_EQ(c.Pixel(20, 50), kRed);
    EXPECT_EQ(c.Pixel(50, 50), kBlue);
}

TEST(KXGraphicsContextShapes, PieCoversItsQuarter)
{
    ContextCanvas c(100, 100);
    KXSolidBrush brush{Color(kRed)};
    // 0 to 90 degrees clockwise on a y-down page: the lower-right quarter.
    ASSERT_EQ(c.g().FillPie(&brush, RectF(0, 0, 100, 100), 0.0f, 90.0f), S_OK);
    EXPECT_EQ(c.Pixel(70, 70), kRed);
    EXPECT_EQ(c.Alpha(30, 30), 0);
    EXPECT_EQ(c.Alpha(70, 30), 0);
}

// Red at x = 10 shades to blue at x = 110: near each end one channel exceeds 240 and the other
// stays under 15, and the middle is about half of each. Pixels outside the filled rectangle stay
// empty.
TEST(KXGraphicsContextShapes, LinearGradientShadesOnlyTheShapeBetweenItsEnds)
{
    ContextCanvas c(120, 20);
    KXLinearGradientBrush brush(RectF(10, 0, 100, 20), Color(kRed), Color(kBlue), LinearGradientModeHorizontal);
    ASSERT_EQ(c.g().FillRectangle(&brush, 10, 0, 100, 20), S_OK);
    EXPECT_GT(c.Red(12, 10), 240);
    EXPECT_LT(c.Blue(12, 10), 15);
    EXPECT_GT(c.Blue(108, 10), 240);
    EXPECT_LT(c.Red(108, 10), 15);
    EXPECT_TRUE(Near(c.Red(60, 10), 127, 6));
    EXPECT_TRUE(Near(c.Blue(60, 10), 127, 6));
    EXPECT_EQ(c.Alpha(5, 10), 0);
    EXPECT_EQ(c.Alpha(115, 10), 0);
}

// A highlighter pen (third constructor argument true) multiplies with what is beneath: yellow over
// white stays yellow and yellow over blue becomes black. Row 5 lies outside the 10-pixel band
// around y = 20 and stays white.
TEST(KXGraphicsContextHighlighter, MultipliesWithoutTheNonROP2Flag)
{
    ContextCanvas c(100, 40);
    c.FillWhite();
    KXSolidBrush blue{Color(kBlue)};
    EXPECT_TRUE(SUCCEEDED(c.g().FillRectangle(&blue, 50, 0, 50, 40)));
    KXPen pen(Color(kYellow), 10.0f, true);
    ASSERT_EQ(c.g().DrawLine(&pen, 0.0f, 20.0f, 100.0f, 20.0f), S_OK);
    // Yellow times white is yellow; yellow times blue is black.
    EXPECT_EQ(c.Pixel(25, 20), 0xFFFFFF00u);
    EXPECT_EQ(c.Pixel(75, 20), 0xFF000000u);
    EXPECT_EQ(c.Pixel(25, 5), 0xFFFFFFFFu);
}

// With the flag set the pen blends at half alpha instead. Over white, red stays 255 and blue falls
// to about 128; over blue, each channel lands near 0.5 × 255 ≈ 128.
TEST(KXGraphicsContextHighlighter, IsTranslucentWithTheNonROP2Flag)
{
    ContextCanvas c(100, 40);
    c.FillWhite();
    KXSolidBrush blue{Color(kBlue)};
    EXPECT_TRUE(SUCCEEDED(c.g().FillRectangle(&blue, 50, 0, 50, 40)));
    EXPECT_TRUE(SUCCEEDED(c.g().SetUseNonROP2Highlighter(true)));
    EXPECT_TRUE(c.g().GetUseNonROP2Highlighter());
    KXPen pen(Color(kYellow), 10.0f, true);
    ASSERT_EQ(c.g().DrawLine(&pen, 0.0f, 20.0f, 100.0f, 20.0f), S_OK);
    EXPECT_EQ(c.Red(25, 20), 255);
    EXPECT_TRUE(Near(c.Blue(25, 20), 128, 2));
    EXPECT_TRUE(Near(c.Red(75, 20), 128, 2));
    EXPECT_TRUE(Near(c.Green(75, 20), 128, 2));
    EXPECT_TRUE(Near(c.Blue(75, 20), 128, 2));
}

// The single-point dot multiplies for both flag values, turning yellow over blue black, while
// pixels outside its rectangle keep the blue.
TEST(KXGraphicsContextHighlighter, SinglePointDotMultipliesWhateverTheFlag)
{
    for (bool flag : {false, true}) {
        ContextCanvas c(40, 40);
        KXSolidBrush blue{Color(kBlue)};
        EXPECT_TRUE(SUCCEEDED(c.g().FillRectangle(&blue, 0, 0, 40, 40)));
        EXPECT_TRUE(SUCCEEDED(c.g().SetUseNonROP2Highlighter(flag)));
        KXPen pen(Color(kYellow), 10.0f, true);
        ASSERT_EQ(c.g().DrawHighlighterForSinglePoint(&pen, RectF(10, 10, 20, 20)), S_OK);
        EXPECT_EQ(c.Pixel(20, 20), 0xFF000000u) << "flag " << flag;
        EXPECT_EQ(c.Pixel(2, 2), 0xFF0000FFu);
    }
}

// The version is reset straight after drawing, before any check that could end the test, so later
// tests see the usual version.
TEST(KXGraphicsContextHighlighter, SinglePointDotIsHalfAlphaOnOlderSystems)
{
    SetCurrentMachineOSXVersion(1);
    ContextCanvas c(40, 40);
    c.FillWhite();
    KXPen pen(Color(0xFF0000FFu), 10.0f, true);
    EXPECT_TRUE(SUCCEEDED(c.g().DrawHighlighterForSinglePoint(&pen, RectF(10, 10, 20, 20))));
    ResetCurrentMachineOSXVersion();
    // Alpha 0x7F over white.
    EXPECT_TRUE(Near(c.Red(20, 20), 128, 2));
    EXPECT_EQ(c.Blue(20, 20), 255);
}

// Both the default mode and mode 1 intersect with the current clip: 50 × 100 then 0..100 × 30
// leaves 50 × 30, and the fill outside it stays empty.
TEST(KXGraphicsContextClip, BothIntersectModesOnlyShrinkTheClip)
{
    ContextCanvas c(100, 100);
    ASSERT_EQ(c.g().SetClip(RectF(0, 0, 50, 100)), S_OK);
    ASSERT_EQ(c.g().SetClip(RectF(0, 0, 100, 30), 1), S_OK);
    RectF bounds;
    ASSERT_EQ(c.g().GetVisibleClipBounds(&bounds), S_OK);
    EXPECT_FLOAT_EQ(bounds.Width, 50.0f);
    EXPECT_FLOAT_EQ(bounds.Height, 30.0f);
    KXSolidBrush brush{Color(kRed)};
    EXPECT_TRUE(SUCCEEDED(c.g().FillRectangle(&brush, 0, 0, 100, 100)));
    EXPECT_EQ(c.Pixel(25, 10), kRed);
    EXPECT_EQ(c.Alpha(75, 10), 0);
    EXPECT_EQ(c.Alpha(25, 60), 0);
}

// RestoreContext brings back the clip that was in force at SaveContext, so the later fill reaches
// the centre.
TEST(KXGraphicsContextClip, RestoreContextWidensTheClipAgain)
{
    ContextCanvas c(100, 100);
    ASSERT_EQ(c.g().SaveContext(), S_OK);
    EXPECT_TRUE(SUCCEEDED(c.g().SetClip(RectF(0, 0, 10, 10))));
    ASSERT_EQ(c.g().RestoreContext(), S_OK);
    KXSolidBrush brush{Color(kRed)};
    EXPECT_TRUE(SUCCEEDED(c.g().FillRectangle(&brush, 0, 0, 100, 100)));
    EXPECT_EQ(c.Pixel(50, 50), kRed);
}

// Modes −1, 6 and 100 are invalid, modes 2 to 5 are not implemented, and ResetClip is not
// implemented either. None of these calls shrinks the clip, so the visible width stays 100.
TEST(KXGraphicsContextClip, UnsupportedModesAndResetChangeNothing)
{
    ContextCanvas c(100, 100);
    const struct
    {
        int mode;
        HRESULT expected;
    } cases[] = {{-1, E_INVALIDARG}, {2, E_NOTIMPL},    {3, E_NOTIMPL},     {4, E_NOTIMPL},
                 {5, E_NOTIMPL},     {6, E_INVALIDARG}, {100, E_INVALIDARG}};
    for (const auto& k : cases)
        EXPECT_EQ(c.g().SetClip(RectF(0, 0, 10, 10), k.mode), k.expected) << "mode " << k.mode;
    EXPECT_EQ(c.g().ResetClip(), E_NOTIMPL);
    RectF bounds;
    ASSERT_EQ(c.g().GetVisibleClipBounds(&bounds), S_OK);
    EXPECT_FLOAT_EQ(bounds.Width, 100.0f);
    EXPECT_EQ(c.g().GetVisibleClipBounds(nullptr), E_INVALIDARG);
}

// A saved matrix restores the flipped transform element for element after further scaling and
// translation; element 3 is the y scale of −1.
TEST(KXGraphicsContextTransform, GetThenSetRestoresAFlippedTransformExactly)
{
    ContextCanvas c(100, 100);
    // A y-up window context, as a view would set it up.
    EXPECT_TRUE(SUCCEEDED(c.g().TranslateTransform(0.0f, 100.0f)));
    EXPECT_TRUE(SUCCEEDED(c.g().ScaleTransform(1.0f, -1.0f)));
    CKXMatrix saved;
    ASSERT_EQ(c.g().GetTransform(&saved), S_OK);
    EXPECT_TRUE(SUCCEEDED(c.g().ScaleTransform(3.0f, 2.0f)));
    EXPECT_TRUE(SUCCEEDED(c.g().TranslateTransform(7.0f, 9.0f)));
    ASSERT_EQ(c.g().SetTransform(&saved), S_OK);
    CKXMatrix again;
    EXPECT_TRUE(SUCCEEDED(c.g().GetTransform(&again)));
    float a[6], b[6];
    EXPECT_TRUE(SUCCEEDED(saved.GetElements(a)));
    EXPECT_TRUE(SUCCEEDED(again.GetElements(b)));
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(a[i], b[i]) << i;
    EXPECT_FLOAT_EQ(b[3], -1.0f);
}

// After the flip, ResetTransform gives the identity matrix.
TEST(KXGraphicsContextTransform, ResetLeavesDeviceSpace)
{
    ContextCanvas c(100, 100);
    EXPECT_TRUE(SUCCEEDED(c.g().TranslateTransform(0.0f, 100.0f)));
    EXPECT_TRUE(SUCCEEDED(c.g().ScaleTransform(1.0f, -1.0f)));
    ASSERT_EQ(c.g().ResetTransform(), S_OK);
    CKXMatrix m;
    EXPECT_TRUE(SUCCEEDED(c.g().GetTransform(&m)));
    float e[6];
    EXPECT_TRUE(SUCCEEDED(m.GetElements(e)));
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(e[i], identity[i]) << i;
}

// The new matrix is applied first, so the rectangle spans x = 50 to 70: (65, 15) is red, while x =
// 45 and x = 72 are empty.
TEST(KXGraphicsContextTransform, MultiplyAppliesBeforeTheCurrentTransform)
{
    ContextCanvas c(100, 100);
    EXPECT_TRUE(SUCCEEDED(c.g().TranslateTransform(50.0f, 0.0f)));
    CKXMatrix scale;
    EXPECT_TRUE(SUCCEEDED(scale.Scale(2.0f, 2.0f)));
    ASSERT_EQ(c.g().MultiplyTransform(&scale), S_OK);
    KXSolidBrush brush{Color(kRed)};
    EXPECT_TRUE(SUCCEEDED(c.g().FillRectangle(&brush, 0, 0, 10, 10)));
    // (0..10) scaled to (0..20), then moved by 50.
    EXPECT_EQ(c.Pixel(65, 15), kRed);
    EXPECT_EQ(c.Alpha(45, 5), 0);
    EXPECT_EQ(c.Alpha(72, 5), 0);
}

// CMatrixRestore puts back the transform it found: the scale of 4 is undone at the closing brace,
// while the translation of 5, 6 made before it remains.
TEST(KXGraphicsContextTransform, MatrixRestorePutsTheTransformBackAtScopeEnd)
{
    ContextCanvas c(100, 100);
    EXPECT_TRUE(SUCCEEDED(c.g().TranslateTransform(5.0f, 6.0f)));
    {
        CMatrixRestore keep(&c.g());
        EXPECT_TRUE(SUCCEEDED(c.g().ScaleTransform(4.0f, 4.0f)));
    }
    CKXMatrix m;
    EXPECT_TRUE(SUCCEEDED(c.g().GetTransform(&m)));
    float e[6];
    EXPECT_TRUE(SUCCEEDED(m.GetElements(e)));
    EXPECT_FLOAT_EQ(e[0], 1.0f);
    EXPECT_FLOAT_EQ(e[4], 5.0f);
    EXPECT_FLOAT_EQ(e[5], 6.0f);
}

TEST(KXGraphicsContextTransform, NullMatricesAreInvalid)
{
    ContextCanvas c(10, 10);
    EXPECT_EQ(c.g().GetTransform(nullptr), E_INVALIDARG);
    EXPECT_EQ(c.g().SetTransform(nullptr), E_INVALIDARG);
    EXPECT_EQ(c.g().MultiplyTransform(nullptr), E_INVALIDARG);
}

// One setting under test: a setter and a getter as plain function pointers, and the inclusive
// range of values the setting accepts. get is null for a setting without a getter.
struct SettingCase
{
    const char* name;
    HRESULT (*set)(KXGraphicsContext&, int);
    int (*get)(const KXGraphicsContext&);
    int lowest;
    int highest;
};

class KXGraphicsContextSettings : public ::testing::TestWithParam<SettingCase>
{};

// Every value in the range is accepted. After the highest is set, values just outside the range
// are refused, and when there is a getter it still returns the highest.
TEST_P(KXGraphicsContextSettings, ValuesOutsideTheRangeAreRefusedAndChangeNothing)
{
    const SettingCase& k = GetParam();
    ContextCanvas c(10, 10);
    for (int v = k.lowest; v <= k.highest; ++v)
        EXPECT_EQ(k.set(c.g(), v), S_OK) << v;
    ASSERT_EQ(k.set(c.g(), k.highest), S_OK);
    EXPECT_EQ(k.set(c.g(), k.lowest - 1), E_INVALIDARG);
    EXPECT_EQ(k.set(c.g(), k.highest + 1), E_INVALIDARG);
    if (k.get) {
        EXPECT_EQ(k.get(c.g()), k.highest);
    }
}

// The lambdas capture nothing, so they convert to the plain function pointers that SettingCase
// holds. The last lambda names each instance after its setting; Interpolation has no getter.
INSTANTIATE_TEST_SUITE_P(
    Ranges, KXGraphicsContextSettings,
    ::testing::Values(SettingCase{"Smoothing", [](KXGraphicsContext& g, int v) { return g.SetSmoothingMode(v); },
                                  [](const KXGraphicsContext& g) { return g.GetSmoothingMode(); }, -1, 4},
                      SettingCase{"Interpolation",
                                  [](KXGraphicsContext& g, int v) { return g.SetInterpolationMode(v); }, nullptr, -1,
                                  7},
                      SettingCase{"TextHint", [](KXGraphicsContext& g, int v) { return g.SetTextRenderingHint(v); },
                                  [](const KXGraphicsContext& g) { return g.GetTextRenderingHint(); }, 0, 5}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

// Modes −1, 1 and 3 turn Cairo antialiasing off and modes 0, 2 and 4 turn it on. The refused 5
// leaves the mode at 4.
TEST(KXGraphicsContextSettingsEffect, SmoothingModesSwitchAntialiasing)
{
    ContextCanvas c(10, 10);
    const struct
    {
        int mode;
        bool antialiased;
    } cases[] = {{-1, false}, {0, true}, {1, false}, {2, true}, {3, false}, {4, true}};
    for (const auto& k : cases) {
        ASSERT_EQ(c.g().SetSmoothingMode(k.mode), S_OK);
        EXPECT_EQ(cairo_get_antialias(c.cr()) != CAIRO_ANTIALIAS_NONE, k.antialiased) << k.mode;
    }
    EXPECT_EQ(c.g().SetSmoothingMode(5), E_INVALIDARG);
    EXPECT_EQ(c.g().GetSmoothingMode(), 4);
}

// A null pen or brush is refused with E_INVALIDARG even without a target, so arguments are checked
// first; every valid drawing or state call then fails with E_FAIL.
TEST(KXGraphicsContextWithoutTarget, ArgumentsAreCheckedFirstThenEveryDrawingCallFails)
{
    KXGraphicsContext g(static_cast<HWND__*>(nullptr));
    KXPen pen(Color(kRed), 1.0f);
    KXSolidBrush brush{Color(kRed)};
    const PointF points[] = {PointF(0, 0), PointF(5, 5), PointF(9, 1)};
    EXPECT_EQ(g.DrawLine(nullptr, 0.0f, 0.0f, 1.0f, 1.0f), E_INVALIDARG);
    EXPECT_EQ(g.DrawLine(&pen, 0.0f, 0.0f, 1.0f, 1.0f), E_FAIL);
    EXPECT_EQ(g.DrawLines(&pen, points, 3), E_FAIL);
    EXPECT_EQ(g.DrawPolygon(&pen, points, 3), E_FAIL);
    EXPECT_EQ(g.DrawRectangle(&pen, 0, 0, 5, 5), E_FAIL);
    EXPECT_EQ(g.DrawEllipse(&pen, 0, 0, 5, 5), E_FAIL);
    EXPECT_EQ(g.FillRectangle(&brush, 0, 0, 5, 5), E_FAIL);
    EXPECT_EQ(g.FillEllipse(nullptr, 0, 0, 5, 5), E_INVALIDARG);
    EXPECT_EQ(g.FillPolygon(&brush, points, 3), E_FAIL);
    EXPECT_EQ(g.FillPie(&brush, RectF(0, 0, 5, 5), 0, 90), E_FAIL);
    EXPECT_EQ(g.SetSmoothingMode(0), E_FAIL);
    EXPECT_EQ(g.TranslateTransform(1, 1), E_FAIL);
    EXPECT_EQ(g.SetClip(RectF(0, 0, 1, 1)), E_FAIL);
    RectF bounds;
    EXPECT_EQ(g.GetVisibleClipBounds(&bounds), E_FAIL);
    EXPECT_EQ(g.GetHDC(), nullptr);
}

// After ReleaseHDC the canvas context refuses to draw, and the canvas stays blank.
TEST(KXGraphicsContextWithoutTarget, ReleaseHDCEndsDrawing)
{
    ContextCanvas c(10, 10);
    c.g().ReleaseHDC(nullptr);
    KXSolidBrush brush{Color(kRed)};
    EXPECT_EQ(c.g().FillRectangle(&brush, 0, 0, 10, 10), E_FAIL);
    EXPECT_TRUE(c.Blank());
}

// With the first two integers 0 the 10 × 10 image covers 20 × 20 from the origin (15, 15 red, 25,
// 25 empty). With 1, 0 only its natural 10 × 10 area is drawn.
TEST(KXGraphicsContextImages, IntegerSourceFormScalesAtTheOriginAndClipsElsewhere)
{
    auto image = SolidBitmap(kRed);
    ContextCanvas c(40, 40);
    ASSERT_EQ(c.g().DrawImage(image.get(), 0, 0, 3, 3, 20, 20, 2), S_OK);
    EXPECT_EQ(c.Pixel(15, 15), kRed);
    EXPECT_EQ(c.Alpha(25, 25), 0);

    ContextCanvas clipped(40, 40);
    ASSERT_EQ(clipped.g().DrawImage(image.get(), 1, 0, 0, 0, 20, 20, 2), S_OK);
    EXPECT_EQ(clipped.Pixel(5, 5), kRed);
    EXPECT_EQ(clipped.Alpha(15, 15), 0); // outside the image's natural 10 x 10
}

// A transform that cannot be inverted puts Cairo's context in an error
// state: strokes, fills and pictures then draw nothing and leave no pattern
// behind (the sanitizer run checks for leaks).
TEST(KXGraphicsContextTransform, NonInvertibleTransformDrawsNothing)
{
    auto image = SolidBitmap(kRed);
    ContextCanvas c(20, 20);
    // Scaling by zero is accepted; the drawing calls that follow still report success but leave
    // every pixel empty.
    ASSERT_EQ(c.g().ScaleTransform(0.0f, 0.0f), S_OK);
    KXPen pen(Color(kBlue), 3.0f);
    const PointF points[] = {PointF(2, 2), PointF(18, 2), PointF(18, 18)};
    EXPECT_TRUE(SUCCEEDED(c.g().DrawLines(&pen, points, 3)));
    EXPECT_TRUE(SUCCEEDED(c.g().DrawLine(&pen, 0.0f, 10.0f, 20.0f, 10.0f)));
    EXPECT_TRUE(SUCCEEDED(c.g().DrawImage(image.get(), 0.0f, 0.0f, 20.0f, 20.0f)));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(c.Alpha(x, y), 0) << x << "," << y;
}

// The RectF form stretches the image to 30 × 30. The two-coordinate form draws it at its natural
// 10 × 10 from (40, 40), so (55, 55) stays empty.
TEST(KXGraphicsContextImages, FloatFormsDrawIntoTheirRectangles)
{
    auto image = SolidBitmap(kBlue);
    ContextCanvas c(60, 60);
    EXPECT_EQ(c.g().DrawImage(image.get(), RectF(0, 0, 30, 30), 0.0f, 0.0f, 10.0f, 10.0f, 2, nullptr), S_OK);
    EXPECT_EQ(c.Pixel(25, 25), kBlue);
    EXPECT_EQ(c.g().DrawImage(image.get(), 40, 40), S_OK);
    EXPECT_EQ(c.Pixel(45, 45), kBlue);
    EXPECT_EQ(c.Alpha(55, 55), 0);
}

// With a null image the float form returns E_FAIL, while the integer and RectF forms return
// E_INVALIDARG.
TEST(KXGraphicsContextImages, NullImages)
{
    ContextCanvas c(10, 10);
    EXPECT_EQ(c.g().DrawImage(nullptr, 0.0f, 0.0f, 1.0f, 1.0f), E_FAIL);
    EXPECT_EQ(c.g().DrawImage(nullptr, 0, 0, 0, 0, 1, 1, 2), E_INVALIDARG);
    EXPECT_EQ(c.g().DrawImage(nullptr, RectF(0, 0, 1, 1), 0.0f, 0.0f, 1.0f, 1.0f, 2, nullptr), E_INVALIDARG);
}

TEST(KXGraphicsContextImages, TransparentImageUsesAlphaOutOf256)
{
    auto image = SolidBitmap(kRed);
    ContextCanvas c(10, 10);
    DrawTransparentImage(&c.g(), image.get(), 127, RectF(0, 0, 10, 10));
    // (255 - 127) / 256 = 0.5
    EXPECT_TRUE(Near(c.Alpha(5, 5), 128, 1));
    // The helper changes the paint state's global alpha while drawing and sets it back to 1.
    EXPECT_DOUBLE_EQ(c.g().GetPaintState().m_globalAlpha, 1.0); // restored
}

// The context is scoped so that it is destroyed before the bitmap is read. The surface is flushed
// before its raw data is read, and row[1] lies in the red left half while row[6] stays 0.
TEST(KXGraphicsContextBitmaps, ContextOverABitmapDrawsIntoItsPixels)
{
    KXBitmap bitmap(8, 8);
    {
        KXGraphicsContext g(&bitmap);
        KXSolidBrush brush{Color(kRed)};
        ASSERT_EQ(g.FillRectangle(&brush, 0, 0, 4, 8), S_OK);
    }
    cairo_surface_t* surface = bitmap.GetRawImage();
    cairo_surface_flush(surface);
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    EXPECT_EQ(row[1], kRed);
    EXPECT_EQ(row[6], 0u);
}

// false leaves the buffer alive after the context is destroyed, so the test deletes it itself.
// With rows 6 pixels wide, index 7 is the second pixel of the second row.
TEST(KXGraphicsContextBitmaps, DoubleBufferThatDoesNotOwnItsBitmapLeavesItAlive)
{
    KXBitmap* buffer = nullptr;
    {
        KXDoubleBufferingGraphicsContext g(6, 6, false);
        buffer = g.GetBuffer();
        KXSolidBrush brush{Color(kBlue)};
        ASSERT_EQ(g.FillRectangle(&brush, 0, 0, 6, 6), S_OK);
        EXPECT_EQ(g.GetHBITMAP(), nullptr);
    }
    ASSERT_NE(buffer, nullptr);
    cairo_surface_flush(buffer->GetRawImage());
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(buffer->GetRawImage()))[7], kBlue);
    delete buffer;
}

// A null image gives no context. An image that is not a bitmap gives a context that cannot draw,
// so its fill fails.
TEST(KXGraphicsContextBitmaps, FromImageOfNothingIsNull)
{
    EXPECT_EQ(KXGraphicsContext::FromImage(nullptr), nullptr);
    KXImage notABitmap;
    std::unique_ptr<KXGraphicsContext> g(KXGraphicsContext::FromImage(&notABitmap));
    ASSERT_NE(g, nullptr);
    KXSolidBrush brush{Color(kRed)};
    EXPECT_EQ(g->FillRectangle(&brush, 0, 0, 1, 1), E_FAIL);
}

// A shadow of size 0 draws nothing. Size 3 draws rings outside the rectangle, which starts at
// 20.5: column 17 stays empty, 18 gets about 85 and 19 about 170, i.e. 255/3 and 2 × 255/3, and
// column 20 beneath the rectangle gets none.
TEST(KXGraphicsContextHelpers, DropShadowRingsGrowDenserInwards)
{
    ContextCanvas none(60, 60);
    RectangleDropShadow(&none.g(), RectF(20.5f, 20.5f, 20, 20), Color(0xFF000000u), 0.0f, 255);
    EXPECT_TRUE(none.Blank());

    ContextCanvas c(60, 60);
    RectangleDropShadow(&c.g(), RectF(20.5f, 20.5f, 20, 20), Color(0xFF000000u), 3.0f, 255);
    EXPECT_EQ(c.Alpha(17, 30), 0);
    EXPECT_TRUE(Near(c.Alpha(18, 30), 85, 1));
    EXPECT_TRUE(Near(c.Alpha(19, 30), 170, 1));
    EXPECT_EQ(c.Alpha(20, 30), 0);
}

// Samples one white pixel on the inner left line, one black pixel on the arrow and an empty pixel
// outside the button.
TEST(KXGraphicsContextHelpers, ContextButtonHasItsBevelAndArrow)
{
    ContextCanvas c(40, 40);
    DrawContextButton(&c.g(), Color(0xFF8080FFu), PointF(10.5f, 10.5f), 16, true);
    EXPECT_EQ(c.Pixel(11, 14), 0xFFFFFFFFu); // the white inner left line
    EXPECT_EQ(c.Pixel(18, 18), 0xFF000000u); // the arrow
    EXPECT_EQ(c.Alpha(5, 5), 0);
}

namespace {

// A random walk of points, the same on every run.
std::vector<PointF> WalkOfPoints(int count)
{
    // A fixed seed with a linear congruential step makes the walk identical on every run.
    std::vector<PointF> points;
    uint32_t state = 12345;
    auto next = [&state] {
        // The top 24 of the 32 state bits divided by 2^24 give a value in [0, 1).
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    PointF p(20 + 60 * next(), 20 + 60 * next());
    for (int i = 0; i < count; ++i) {
        points.push_back(p);
        // Each step moves by up to ±6 in x and y and is clamped to 2..98, so the 5-pixel stroke
        // stays on a 100 × 100 canvas.
        p = PointF(std::clamp(p.X + 12 * next() - 6, 2.0f, 98.0f), std::clamp(p.Y + 12 * next() - 6, 2.0f, 98.0f));
    }
    return points;
}

// The polyline as it was stroked before: a move to p0 and a line to the
// middle of the first segment, then the whole polyline again.
void StrokeWithTheOldPath(cairo_t* cr, const std::vector<PointF>& points, double alpha)
{
    // Draws the reference for the polyline test with Cairo directly: a 5-pixel width with round
    // caps, and two sub-paths, a short one from p0 to the middle of the first segment and then the
    // full polyline.
    cairo_set_line_width(cr, 5.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, points[0].X, points[0].Y);
    cairo_line_to(cr, (points[0].X + points[1].X) / 2.0, (points[0].Y + points[1].Y) / 2.0);
    cairo_move_to(cr, points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].X, points[i].Y);
    if (alpha >= 1.0) {
        cairo_set_source_rgba(cr, 0, 0, 1, 1);
        cairo_stroke(cr);
        return;
    }
    // When translucent, the stroke is drawn into a group first and then painted once at the given
    // alpha, so overlapping parts are not blended twice.
    cairo_push_group(cr);
    cairo_set_source_rgba(cr, 0, 0, 1, 1);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

} // namespace

// One sub-path instead of two gives the same pixels, opaque and translucent.
TEST(KXGraphicsContextShapes, PolylinePixelsMatchTheTwoSubPathStroke)
{
    const std::vector<PointF> points = WalkOfPoints(100);
    SetCurrentMachineOSXVersion(1); // the highlighter is then drawn at half alpha
    for (bool highlighter : {false, true}) {
        ContextCanvas c(100, 100);
        TestCanvas reference(100, 100);
        KXPen pen(Color(kBlue), 5.0f, highlighter);
        // Both canvases must match pixel for pixel, first with an opaque pen and then with the
        // half-alpha highlighter.
        ASSERT_EQ(c.g().DrawLines(&pen, points.data(), static_cast<int>(points.size())), S_OK);
        StrokeWithTheOldPath(reference.cr(), points, highlighter ? 0.5 : 1.0);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(c.Pixel(x, y), reference.Pixel(x, y)) << x << "," << y << " highlighter " << highlighter;
    }
    ResetCurrentMachineOSXVersion();
}

// DrawLines leaves the caller's Cairo source in place (the same pattern pointer) and leaves the
// operator at OVER, while still painting the line red.
TEST(KXGraphicsContextShapes, StrokeLeavesTheCairoSourceAsItWas)
{
    ContextCanvas c(40, 40);
    cairo_set_source_rgb(c.cr(), 0, 1, 0);
    cairo_pattern_t* before = cairo_get_source(c.cr());
    KXPen pen(Color(kRed), 3.0f);
    const PointF points[] = {PointF(5, 5), PointF(35, 5), PointF(35, 35)};
    ASSERT_EQ(c.g().DrawLines(&pen, points, 3), S_OK);
    EXPECT_EQ(cairo_get_source(c.cr()), before);
    EXPECT_EQ(cairo_get_operator(c.cr()), CAIRO_OPERATOR_OVER);
    EXPECT_EQ(c.Pixel(20, 5), kRed);
}

// The pen keeps one Cairo pattern, and follows its colour however it changes.
TEST(KXGraphicsContextShapes, PenPatternFollowsTheColour)
{
    ContextCanvas c(60, 20);
    KXPen pen(Color(kRed), 4.0f);
    // Calling GetColorPattern twice returns the same pattern. Lines drawn after SetColor, and
    // after the raw colour is written directly, still come out in the new colour.
    cairo_pattern_t* first = pen.GetColorPattern();
    EXPECT_EQ(pen.GetColorPattern(), first);
    ASSERT_EQ(c.g().DrawLine(&pen, 0.0f, 5.0f, 60.0f, 5.0f), S_OK);
    EXPECT_TRUE(SUCCEEDED(pen.SetColor(Color(kBlue))));
    ASSERT_EQ(c.g().DrawLine(&pen, 0.0f, 10.0f, 60.0f, 10.0f), S_OK);
    pen.GetRawPen()->color = Color(0xFF00FF00u);
    ASSERT_EQ(c.g().DrawLine(&pen, 0.0f, 15.0f, 60.0f, 15.0f), S_OK);
    EXPECT_EQ(c.Pixel(30, 5), kRed);
    EXPECT_EQ(c.Pixel(30, 10), kBlue);
    EXPECT_EQ(c.Pixel(30, 15), 0xFF00FF00u);
}
