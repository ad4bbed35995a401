// The line pictures of the menus and pop-ups, the wave of the pen samples
// and the width dot, probed pixel by pixel on bitmaps.
#include "pageengine/AnnotationGUIHelper.h"
#include "pageengine/MenuPaintingHelper.h"

#include "annotations/AnnotationBase.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/LayoutManager.h"
#include "foundation/TestSupport/InterfaceLanguageScope.h"

#include "MenuCanvas.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// One creation call as the ink receives it, with the coordinates passed.
struct CreationCall
{
    enum Kind { Down, Move, Up } kind;
    float x;
    float y;
};

// An object that records how it is grown and answers a fixed kind, width
// and outline colour.
class CRecordingInk : public CAnnotationBase
{
public:
    // The ink answers with the kind, line width and colour given here. It records its creation
    // calls in order instead of growing.
    CRecordingInk(ANNOTATION_TYPE kind, LONG width, COLORREF colour)
        : CAnnotationBase(nullptr), m_kind(kind), m_width(width), m_colour(colour)
    {}
    HRESULT SaveToXML(XSAVE, IORVELXMLWriter*, LONG) override { return S_OK; }
    using CAnnotationBase::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext*, RectF, bool, float) override { return S_OK; }
    ANNOTATION_TYPE GetAnnotationType() override { return m_kind; }
    HITTEST HitTestAnnotationAgainstPoint(tagPOINT, float, DWORD, CAtlString&) override { return HITTEST_NONE; }
    // Only the line-width and colour properties are answered, and only when the property's type
    // and id both match; any other request gets E_NOTIMPL.
    HRESULT GetProperty(CAnnProp* property) override
    {
        if (auto* width = AnnPropCast<CLongProp>(property); width && property->GetPropertyId() == PROP_LINE_WIDTH) {
            width->m_value = m_width;
            return S_OK;
        }
        if (auto* colour = AnnPropCast<CColorProp>(property); colour && property->GetPropertyId() == PROP_COLOR) {
            colour->m_value = m_colour;
            return S_OK;
        }
        return E_NOTIMPL;
    }
    // The sample is built without a drawing context, so each creation call checks that it gets
    // none. A move must also come with a rectangle for its redraw area.
    HRESULT OnCreateButtonDown(KXGraphicsContext* context, float x, float y, UINT, float) override
    {
        EXPECT_EQ(context, nullptr);
        calls.push_back({CreationCall::Down, x, y});
        return S_OK;
    }
    HRESULT OnCreateMouseMove(KXGraphicsContext* context, float x, float y, UINT, float, tagRECT* redraw) override
    {
        EXPECT_EQ(context, nullptr);
        EXPECT_NE(redraw, nullptr);
        calls.push_back({CreationCall::Move, x, y});
        return S_OK;
    }
    HRESULT OnCreateButtonUp(KXGraphicsContext* context, float x, float y, float) override
    {
        EXPECT_EQ(context, nullptr);
        calls.push_back({CreationCall::Up, x, y});
        return S_OK;
    }

    std::vector<CreationCall> calls;

private:
    ANNOTATION_TYPE m_kind;
    LONG m_width;
    COLORREF m_colour;
};

// Attach takes the new object's first reference, so the returned pointer is its only owner.
CComPtr<CRecordingInk> MakeInk(ANNOTATION_TYPE kind, LONG width = 3, COLORREF colour = 0)
{
    CComPtr<CRecordingInk> ink;
    ink.Attach(new CRecordingInk(kind, width, colour));
    return ink;
}

class MenuPicturesTest : public ::testing::Test
{
protected:
    // Ends the previous language scope before one for code starts, so only one is in force.
    void UseLocale(const char* code)
    {
        m_language.reset();
        m_language.emplace(code);
    }

    std::optional<CInterfaceLanguageScope> m_language;
};

} // namespace

// For the rectangle (10, 20, 50, 40), x steps 0, 4, ... 36, staying below the width 40. Each y is
// the centre 30 plus 10 times the sine of a phase that starts at pi / 2 and grows by 9 pi / 4 over
// the whole width. At x 0 the sine is 1, so the first point is at y 40, the bottom. The first call
// is a down, the last an up, and the rest are moves.
TEST_F(MenuPicturesTest, WaveStartsAtTheBottomLeftAndStepsFourUnits)
{
    CComPtr<CRecordingInk> ink = MakeInk(ANNOTATION_PEN);
    CAnnotationGUIHelper::MakeWavySampleAnnotation(CRect(10, 20, 50, 40), ink);
    ASSERT_EQ(ink->calls.size(), 10u) << "x = 0, 4, ... 36";
    const double k = 9.0 * std::numbers::pi / 4.0 / 40.0;
    for (size_t i = 0; i < ink->calls.size(); ++i) {
        const int x = static_cast<int>(i) * 4;
        const CreationCall& call = ink->calls[i];
        const CreationCall::Kind expected =
            i == 0 ? CreationCall::Down : (i + 1 == ink->calls.size() ? CreationCall::Up : CreationCall::Move);
        EXPECT_EQ(call.kind, expected) << i;
        EXPECT_FLOAT_EQ(call.x, static_cast<float>(10 + x)) << i;
        EXPECT_NEAR(call.y, 30.0 + 10.0 * std::sin(x * k + std::numbers::pi / 2.0), 1e-4) << i;
    }
    EXPECT_FLOAT_EQ(ink->calls.front().y, 40.0f) << "the wave starts at the bottom";
}

// Points are taken while x is below the width, so widths 1 to 4 give only x 0: a lone down at the
// bottom, with no up. Width 5 adds x 4, which becomes the up.
TEST_F(MenuPicturesTest, WaveOfANarrowRectangleIsItsStartPointOnly)
{
    for (const int width : {4, 3, 1}) {
        CComPtr<CRecordingInk> ink = MakeInk(ANNOTATION_PEN);
        CAnnotationGUIHelper::MakeWavySampleAnnotation(CRect(0, 0, width, 10), ink);
        ASSERT_EQ(ink->calls.size(), 1u) << width;
        EXPECT_EQ(ink->calls[0].kind, CreationCall::Down);
        EXPECT_FLOAT_EQ(ink->calls[0].y, 10.0f);
    }
    CComPtr<CRecordingInk> ink = MakeInk(ANNOTATION_PEN);
    CAnnotationGUIHelper::MakeWavySampleAnnotation(CRect(0, 0, 5, 10), ink);
    ASSERT_EQ(ink->calls.size(), 2u);
    EXPECT_EQ(ink->calls[1].kind, CreationCall::Up);
    EXPECT_FLOAT_EQ(ink->calls[1].x, 4.0f);
}

// The same tick in the same red is drawn for a left-to-right and a right-to-left language, and the
// probes find it on opposite sides of the centre.
TEST_F(MenuPicturesTest, CheckMarkTicksAboutTheCentreAndMirrorsRightToLeft)
{
    const CRect rect(0, 0, 40, 40); // centre (20, 20)
    UseLocale("en_US.UTF-8");
    MenuCanvas ltr(40, 40);
    CMenuPaintingHelper::DrawCheckmarkWithColor(ltr.context.get(), rect, DMICHECK_CHECKED, Color(0xFFFF0000u));
    // The long stroke rises to (24, 17..19), the short one starts at
    // (16, 21..23) and bottoms at (18, 23..25).
    EXPECT_GT(ltr.MostPaint(22, 18, 24, 20), 0x80u);
    EXPECT_GT(ltr.MostPaint(17, 23, 19, 25), 0x80u);
    EXPECT_EQ(ltr.MostPaint(16, 17, 18, 20), 0u) << "nothing where the mirrored tip would be";
    // With alpha masked out, only the red channel may be non-zero.
    EXPECT_EQ(ltr.Pixel(22, 19) & 0x00FFFFFFu, ltr.Pixel(22, 19) & 0x00FF0000u) << "in the colour given";

    // Under ar_SA the probes swap sides: the long stroke now tops out left of the centre.
    UseLocale("ar_SA.UTF-8");
    MenuCanvas rtl(40, 40);
    CMenuPaintingHelper::DrawCheckmarkWithColor(rtl.context.get(), rect, DMICHECK_CHECKED, Color(0xFFFF0000u));
    EXPECT_GT(rtl.MostPaint(16, 18, 18, 20), 0x80u);
    EXPECT_GT(rtl.MostPaint(21, 23, 23, 25), 0x80u);
    EXPECT_EQ(rtl.MostPaint(22, 17, 24, 20), 0u);
    // x' = 2 * 20 - x: pixel column x becomes column 39 - x (up to the
    // rasteriser's rounding at the edges of the strokes).
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_NEAR(static_cast<int>(rtl.Alpha(39 - x, y)), static_cast<int>(ltr.Alpha(x, y)), 16) << x << "," << y;
}

// The none and unchecked states leave the whole 40 by 40 canvas unpainted.
TEST_F(MenuPicturesTest, OnlyTheCheckedStateDrawsAMark)
{
    for (const DMICHECK state : {DMICHECK_NONE, DMICHECK_UNCHECKED}) {
        MenuCanvas canvas(40, 40);
        CMenuPaintingHelper::DrawCheckmarkWithColor(canvas.context.get(), CRect(0, 0, 40, 40), state,
                                                    Color(0xFF000000u));
        EXPECT_EQ(canvas.MostPaint(0, 0, 40, 40), 0u) << state;
    }
}

// A line sample 6 wide in a 120 by 40 item. With the first flag false, columns 0 to 16 stay empty;
// with it true, the tick is drawn there.
TEST_F(MenuPicturesTest, UncheckedLineWidthKeepsItsCheckColumnEmpty)
{
    MenuCanvas unchecked(120, 40);
    CAnnotationGUIHelper::DrawLineWidthMenuItem(unchecked.context.get(), CRect(0, 0, 120, 40), 6, false, true, false,
                                                false);
    EXPECT_EQ(unchecked.MostPaint(0, 0, 17, 40), 0u);
    // The line runs from 0 + 6 / 3 + 20 = 22 to 120 - 8 - 2 = 110 at y 20,
    // 6 wide, with round ends.
    EXPECT_EQ(unchecked.Pixel(60, 20), 0xFF000000u);
    EXPECT_EQ(unchecked.Pixel(60, 17), 0xFF000000u);
    EXPECT_EQ(unchecked.Alpha(60, 24), 0u);
    EXPECT_EQ(unchecked.Alpha(16, 20), 0u) << "the round end reaches 19 at most";

    MenuCanvas checked(120, 40);
    CAnnotationGUIHelper::DrawLineWidthMenuItem(checked.context.get(), CRect(0, 0, 120, 40), 6, true, false, true,
                                                false);
    // The column (0, 0, 17, 40) has its centre at (8, 20).
    EXPECT_GT(checked.MostPaint(0, 0, 17, 40), 0x80u);
    // A probe on the tick's rising stroke, right of that centre and above it.
    EXPECT_GT(checked.MostPaint(10, 17, 12, 19), 0x80u);
    // A margin flag moves the right end in to 120 - 15 - 2 = 103 (its round
    // cap to 106), from 110 (113).
    EXPECT_EQ(checked.Alpha(108, 20), 0u);
    // The same column is opaque in the unchecked sample, whose line ends at 110.
    EXPECT_EQ(unchecked.Alpha(108, 20), 0xFFu);
}

TEST_F(MenuPicturesTest, DashSampleMarginsFollowTheMarginFlags)
{
    struct Case
    {
        bool flag3;
        bool flag4;
        int margin;
    };
    // The margin is 8 by default and 15 when either of the last two flags is set. The line paints
    // columns margin to 99 - margin and leaves columns margin - 2 and 101 - margin clear.
    for (const Case& c : {Case{false, false, 8}, Case{true, false, 15}, Case{false, true, 15}}) {
        MenuCanvas canvas(100, 20);
        CMenuPaintingHelper::DrawDashStyleItem_Helper(canvas.context.get(), CRect(0, 0, 100, 20), DashStyleSolid, true,
                                                      false, c.flag3, c.flag4);
        // A solid line 2 wide over rows 9 and 10, its round caps reaching
        // one unit past its ends.
        EXPECT_EQ(canvas.Alpha(c.margin, 10), 0xFFu) << c.margin;
        EXPECT_EQ(canvas.Alpha(c.margin, 9), 0xFFu) << c.margin;
        EXPECT_EQ(canvas.Alpha(c.margin - 2, 10), 0u) << c.margin;
        EXPECT_EQ(canvas.Alpha(99 - c.margin, 10), 0xFFu) << c.margin;
        EXPECT_EQ(canvas.Alpha(101 - c.margin, 10), 0u) << c.margin;
        // Column 9 is painted only with the default margin of 8.
        EXPECT_EQ(canvas.Alpha(9, 10) != 0, c.margin == 8) << c.margin;
        // Row 8 stays clear, above the two rows of the line.
        EXPECT_EQ(canvas.Alpha(50, 8), 0u);
    }
}

// With a dash style, more than five columns along row 10 between x 17 and 91 are clear; the second
// flag set draws the tick in columns 0 to 7.
TEST_F(MenuPicturesTest, DashSampleIsDashedAndCheckedByTheSecondFlag)
{
    MenuCanvas dashed(100, 20);
    CMenuPaintingHelper::DrawDashStyleItem_Helper(dashed.context.get(), CRect(0, 0, 100, 20), DashStyleDash, false,
                                                  true, false, false);
    int gaps = 0;
    for (int x = 17; x < 92; ++x)
        gaps += dashed.Alpha(x, 10) == 0 ? 1 : 0;
    EXPECT_GT(gaps, 5) << "a dashed line leaves gaps";
    EXPECT_GT(dashed.MostPaint(0, 0, 8, 20), 0x80u) << "the check mark left of the line";
}

// False and true as the first argument must give the same picture, pixel for pixel, and that
// picture must not be empty.
TEST_F(MenuPicturesTest, ThreeFormsOfTheDashSampleDrawTheSamePicture)
{
    const CRect rect(10, 5, 110, 25);
    MenuCanvas direct(120, 30);
    CMenuPaintingHelper::DrawDashStyleItem(false, direct.context.get(), rect, DashStyleDashDot, false, true, true,
                                           false);
    MenuCanvas throughBitmap(120, 30);
    CMenuPaintingHelper::DrawDashStyleItem(true, throughBitmap.context.get(), rect, DashStyleDashDot, false, true, true,
                                           false);
    EXPECT_GT(direct.MostPaint(0, 0, 120, 30), 0u);
    EXPECT_TRUE(direct.SameAs(throughBitmap));
    // This form returns a new bitmap of the rectangle's size, 100 by 20, which the caller owns; a
    // rectangle of zero width gives nullptr instead.
    std::unique_ptr<KXBitmap> picture(
        CMenuPaintingHelper::DrawDashStyleItem(rect, DashStyleDashDot, false, true, true, false));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 100u);
    EXPECT_EQ(picture->GetHeight(), 20u);
    EXPECT_EQ(CMenuPaintingHelper::DrawDashStyleItem(CRect(0, 0, 0, 20), DashStyleDash, false, false, false, false),
              nullptr);
}

TEST_F(MenuPicturesTest, LineEndSampleWithACapTheLibraryCannotBuildStaysPlain)
{
    const CRect rect(0, 0, 100, 30);
    MenuCanvas plain(100, 30);
    {
        KXPen pen(Color(0xFF000000u), 3.0f);
        IgnoreResult(plain.context->SetSmoothingMode(2), "test");
        IgnoreResult(plain.context->DrawLine(&pen, 15, 15, 85, 15), "test");
    }
    // No-anchor, flat, round and an out-of-range cap value all leave the line exactly as the
    // reference draws it.
    for (const eKXLineCap cap : {LineCapNoAnchor, LineCapFlat, LineCapRound, static_cast<eKXLineCap>(99)}) {
        MenuCanvas canvas(100, 30);
        CMenuPaintingHelper::DrawLineCap_Helper(canvas.context.get(), rect, cap, cap, true, false, true, true);
        EXPECT_TRUE(canvas.SameAs(plain)) << cap;
    }
    // An arrow at the end only: the right 30 columns gain more than 10 painted pixels over the
    // reference, while the left 30 gain none.
    MenuCanvas arrow(100, 30);
    CMenuPaintingHelper::DrawLineCap_Helper(arrow.context.get(), rect, LineCapNoAnchor, LineCapArrowAnchor, false,
                                            false, false, false);
    EXPECT_FALSE(arrow.SameAs(plain));
    EXPECT_GT(arrow.CountPainted(70, 0, 100, 30), plain.CountPainted(70, 0, 100, 30) + 10)
        << "the arrow head is wider than the line";
    EXPECT_LE(arrow.CountPainted(0, 0, 30, 30), plain.CountPainted(0, 0, 30, 30)) << "no anchor at the start";
}

// Smoothing is set to 0 before the sample with square and round anchors is drawn, and must read 0
// again afterwards.
TEST_F(MenuPicturesTest, LineEndSampleRestoresTheSmoothingMode)
{
    MenuCanvas canvas(100, 30);
    IgnoreResult(canvas.context->SetSmoothingMode(0), "test");
    CMenuPaintingHelper::DrawLineCap(false, canvas.context.get(), CRect(0, 0, 100, 30), LineCapSquareAnchor,
                                     LineCapRoundAnchor, false, true, false, false);
    EXPECT_EQ(canvas.context->GetSmoothingMode(), 0);
    EXPECT_GT(canvas.MostPaint(0, 0, 17, 30), 0x80u) << "checked by the second flag";
}

TEST_F(MenuPicturesTest, WidthDotFollowsTheObjectsKind)
{
    const RectF box(0.0f, 0.0f, 28.0f, 28.0f);
    {
        MenuCanvas canvas(28, 28);
        CComPtr<CRecordingInk> pen = MakeInk(ANNOTATION_PEN, 10, 0x0000FF);
        CAnnotationGUIHelper::DrawThicknessInfo(canvas.context.get(), box, pen);
        // A filled dot (9, 9, 10, 10) in opaque red.
        EXPECT_EQ(canvas.Pixel(14, 14), 0xFFFF0000u);
        // X 10 lies just inside the dot's left edge at 9, x 7 lies outside it, and y 20 lies below
        // its bottom at 19.
        EXPECT_EQ(canvas.Pixel(10, 14), 0xFFFF0000u);
        EXPECT_EQ(canvas.Alpha(7, 14), 0u);
        EXPECT_EQ(canvas.Alpha(14, 20), 0u);
    }
    {
        MenuCanvas canvas(28, 28);
        // A fancy pen gets only the circle's outline: its centre is clear, while its left edge
        // near x 9 is painted.
        CComPtr<CRecordingInk> creative = MakeInk(ANNOTATION_FANCY_PEN, 10, 0x0000FF);
        CAnnotationGUIHelper::DrawThicknessInfo(canvas.context.get(), box, creative);
        EXPECT_EQ(canvas.Alpha(14, 14), 0u) << "outline only";
        EXPECT_GT(canvas.MostPaint(8, 13, 10, 15), 0x40u);
    }
    {
        MenuCanvas canvas(28, 28);
        // A raster image gets no width dot at all.
        CComPtr<CRecordingInk> picture = MakeInk(ANNOTATION_RASTER_IMAGE, 10, 0x0000FF);
        CAnnotationGUIHelper::DrawThicknessInfo(canvas.context.get(), box, picture);
        EXPECT_EQ(canvas.MostPaint(0, 0, 28, 28), 0u);
    }
}
