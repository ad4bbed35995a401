// The lens: view pixels to page units, the clicks and cursor beside the
// page, and the grey margins.
#include "pageengine/LensLayer.h"
#include "CairoImage.h"
#include "TestPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

struct ConvertCase
{
    float zoom;
    CRect visible;
    CPoint view;
    CPoint page;
};

class LensConversionTest : public ::testing::TestWithParam<ConvertCase>
{};

// Each case sets the zoom on the page and the visible part on the state, then converts through
// both.
TEST_P(LensConversionTest, DividesTruncatesAndMoves)
{
    CPageWithModel p;
    p.page.SetRawZoom(GetParam().zoom);
    p.state.visible = GetParam().visible;
    EXPECT_EQ(ConvertFromWindowToDocumentCoordinates(&p.state, &p.page, GetParam().view), GetParam().page);
}

// In the fifth case, 10 / 0.5 = 20, moved by -100 and 10, gives (-80, 30). In the fourth, -1.5 and
// -0.5 truncate to -1 and 0.
INSTANTIATE_TEST_SUITE_P(Cases, LensConversionTest,
                         ::testing::Values(ConvertCase{2.0f, CRect(100, 50, 500, 350), CPoint(30, 41), CPoint(115, 70)},
                                           ConvertCase{2.0f, CRect(100, 50, 500, 350), CPoint(31, 41), CPoint(115, 70)},
                                           ConvertCase{1.0f, CRect(0, 0, 800, 600), CPoint(7, 9), CPoint(7, 9)},
                                           // Towards zero, not down.
                                           ConvertCase{2.0f, CRect(0, 0, 400, 300), CPoint(-3, -1), CPoint(-1, 0)},
                                           ConvertCase{0.5f, CRect(-100, 10, 1500, 1210), CPoint(10, 10),
                                                       CPoint(-80, 30)},
                                           // A zoom of nothing is read as 1:1.
                                           ConvertCase{0.0f, CRect(5, 5, 805, 605), CPoint(10, 10), CPoint(15, 15)}));

// The exact point takes the same division and move without truncation: 31.5 / 2 + 100 = 115.75 and
// 41.25 / 2 + 50 = 70.625.
TEST(LensPointerConversionTest, TheExactPointIsDividedAndMovedWithoutTruncation)
{
    CPageWithModel p;
    p.page.SetRawZoom(2.0f);
    p.state.visible = CRect(100, 50, 500, 350);
    // The whole point is the view's truncated one, converted as above.
    const tagPOINTERPOINT doc =
        ConvertFromWindowToDocumentCoordinates(&p.state, &p.page, tagPOINTERPOINT{CPoint(31, 41), PointF(31.5f, 41.25f)});
    EXPECT_EQ(doc.whole, CPoint(115, 70));
    EXPECT_EQ(ExactText(doc.exact), "115.75,70.625");
    // Left of the page the exact point runs on below zero.
    p.state.visible = CRect(-100, 0, 300, 300);
    // At zoom 2, view x 1.5 halves to 0.75 and moves by -100 to -99.25. The whole x is halved to
    // 0.5, truncated to 0, and moved to -100.
    const tagPOINTERPOINT left = ConvertFromWindowToDocumentCoordinates(&p.state, &p.page, PointerPointOfView(PointF(1.5f, 3.0f)));
    EXPECT_EQ(left.whole, CPoint(-100, 1));
    EXPECT_EQ(ExactText(left.exact), "-99.25,1.5");
}

// A lens over a recorder, for a page whose visible part starts at x = -100
// at zoom 1: view x 99 is page x -1, 900 is 800, 901 is 801.
class LensLayerTest : public ::testing::Test
{
protected:
    // The visible part starts 100 units left of the page, so page x 0 sits at view x 100 and page
    // x 800 at view x 900.
    LensLayerTest()
    {
        p.state.visible = CRect(-100, 0, 900, 600);
        recorder = new CRecordingLayer(layers, nullptr);
        lens = std::make_unique<CLensLayer>(&p.state, &p.page, recorder);
    }
    // Presses at a view point, with the left button by default, on a scratch image. The result is
    // S_OK when the lens keeps the press, and the recorder's E_NOTIMPL when the press reaches it.
    HRESULT Down(tagPOINT pt, UINT flags = POINTER_LEFT_BUTTON)
    {
        CairoImage image(2);
        KXGraphicsContext ctx(image.cr);
        CURSORACTION action = 0;
        return lens->OnLButtonDown(0, ctx, flags, pt, action);
    }

    // p holds the page, its state and the platform the cursor is set on; the recorder writes each
    // call passed to it into layers.
    CPageWithModel p;
    CallLog layers;
    // Owned by the lens.
    CRecordingLayer* recorder = nullptr;
    std::unique_ptr<CLensLayer> lens;
};

// View x 99 is page x -1, left of the page, and 901 is page x 801, right of it; the lens keeps
// both with S_OK and neither reaches the recorder. Page x 0 and 800, the two edges, count as on
// the page and pass down.
TEST_F(LensLayerTest, ClicksBesideThePageAreSwallowed)
{
    EXPECT_EQ(Down({99, 10}), S_OK);
    EXPECT_EQ(Down({100, 10}), E_NOTIMPL);
    EXPECT_EQ(Down({900, 10}), E_NOTIMPL);
    EXPECT_EQ(Down({901, 10}), S_OK);
    EXPECT_EQ(layers, (CallLog{"Down 0,10", "Down 800,10"}));
}

// Whether a press is kept follows its whole point: 99.75 has whole x 99, which is page x -1.
// Passed calls reach the recorder with the whole point truncated and the exact one converted in
// full, so y 12.75 is logged as 12 but stays 12.75 among the exact points.
TEST_F(LensLayerTest, APressWithItsExactPointIsSwallowedOrPassedAsItsWholeOneIs)
{
    CairoImage image(2);
    KXGraphicsContext ctx(image.cr);
    CURSORACTION action = 0;
    // View x 99.75 is page x -0.25, beside the page; 100.25 is on it.
    EXPECT_EQ(lens->OnLButtonDown(0, ctx, POINTER_LEFT_BUTTON, PointerPointOfView(PointF(99.75f, 10.5f)), action), S_OK);
    EXPECT_EQ(lens->OnLButtonDown(0, ctx, POINTER_LEFT_BUTTON, PointerPointOfView(PointF(100.25f, 10.5f)), action),
              E_NOTIMPL);
    EXPECT_EQ(lens->OnMouseMove(0, ctx, POINTER_LEFT_BUTTON, PointerPointOfView(PointF(100.25f, 12.75f))), E_NOTIMPL);
    EXPECT_EQ(lens->OnLButtonUp(0, ctx, POINTER_LEFT_BUTTON, PointerPointOfView(PointF(100.5f, 12.75f))), E_NOTIMPL);
    EXPECT_EQ(layers, (CallLog{"Down 0,10", "Move 0,12", "Up 0,12"}));
    EXPECT_EQ(ExactTexts(recorder->exact), (std::vector<std::string>{"0.25,10.5", "0.25,12.75", "0.5,12.75"}));
}

// While text is being edited, presses right of the page pass down, here as page x 801; presses
// left of the page are still kept.
TEST_F(LensLayerTest, RightOfThePageATextEditorStillTakesClicks)
{
    p.page.StartTextEditing();
    EXPECT_EQ(Down({901, 10}), E_NOTIMPL);
    EXPECT_EQ(Down({99, 10}), S_OK);
    EXPECT_EQ(layers, (CallLog{"Down 801,10"}));
}

// Any press with the right button in its flags is kept, even over the page at page x 300, and no
// layer hears of it.
TEST_F(LensLayerTest, ADownWithTheRightButtonHeldReachesNoLayer)
{
    EXPECT_EQ(Down({400, 10}, POINTER_LEFT_BUTTON | POINTER_RIGHT_BUTTON), S_OK);
    EXPECT_EQ(Down({400, 10}, POINTER_RIGHT_BUTTON), S_OK);
    EXPECT_TRUE(layers.empty());
}

// A right press is kept beside the page and passed on over it, at page x 400. A drag start beside
// the page answers false without asking a layer. At page x 800 the recorder is asked, and its
// answer is false as well.
TEST_F(LensLayerTest, RightClicksAndDragsBesideThePage)
{
    EXPECT_EQ(lens->OnRButtonDown(0, {99, 5}), S_OK);
    EXPECT_EQ(lens->OnRButtonDown(0, {901, 5}), S_OK);
    EXPECT_EQ(lens->OnRButtonDown(0, {500, 5}), E_NOTIMPL);
    EXPECT_FALSE(lens->WantDragStart({99, 5}));
    EXPECT_FALSE(lens->WantDragStart({901, 5}));
    EXPECT_FALSE(lens->WantDragStart({900, 5}));
    EXPECT_EQ(layers, (CallLog{"RDown 400,5", "WantDragStart 800,5"}));
}

// At zoom 2 the view point is halved and moved by -100: (300, 40) becomes (50, 20), and (302, 41)
// becomes (51, 20) with 20.5 truncated. Flags of 0 still pass down. The feedback point (10, 10) is
// logged as (-95, 5) and comes back as the lens's answer.
TEST_F(LensLayerTest, OtherCallsTravelDownInPageUnits)
{
    p.page.SetRawZoom(2.0f);
    CairoImage image(2);
    KXGraphicsContext ctx(image.cr);
    (void)lens->OnMouseMove(0, ctx, 0, {300, 40});
    (void)lens->OnLButtonUp(0, ctx, 0, {302, 41});
    EXPECT_EQ(lens->RemoveDragDropFeedback({10, 10}), CPoint(-95, 5));
    EXPECT_EQ(layers, (CallLog{"Move 50,20", "Up 51,20", "Feedback -95,5"}));
}

// With the page 1000 high, view (500, 900) is page (400, 900), which lies on the page, so the
// cursor call passes down. Page x 850 and page y 1000, the bottom edge, lie outside; there the
// lens sets cursor 0 on the platform itself and answers S_OK.
TEST_F(LensLayerTest, TheArrowShowsOutsideThePage)
{
    // The visible part reaches past x = 800, so the page itself is the area.
    p.model.Geometry().SetPageHeight(1000);
    EXPECT_EQ(lens->SetCursor(&p.platform, {500, 900}), E_NOTIMPL);
    EXPECT_EQ(lens->SetCursor(&p.platform, {950, 10}), S_OK);
    EXPECT_EQ(lens->SetCursor(&p.platform, {500, 1000}), S_OK);
    EXPECT_EQ(layers, (CallLog{"Cursor 400,900"}));
    EXPECT_EQ(p.log, (CallLog{"SetCursor 0", "SetCursor 0"}));
}

// This visible part spans page x 0 to 800 and y 100 to 700. View (10, 10) is page (10, 110), which
// is inside. View (10, 600) is page y 700, the bottom edge, which is outside. While text is being
// edited, that same point is passed down instead of getting the arrow.
TEST_F(LensLayerTest, TheCursorAreaIsTheVisiblePartWithinThePage)
{
    p.state.visible = CRect(0, 100, 800, 700);
    EXPECT_EQ(lens->SetCursor(&p.platform, {10, 10}), E_NOTIMPL);
    EXPECT_EQ(lens->SetCursor(&p.platform, {10, 600}), S_OK);
    p.page.StartTextEditing();
    EXPECT_EQ(lens->SetCursor(&p.platform, {10, 600}), E_NOTIMPL);
    EXPECT_EQ(layers, (CallLog{"Cursor 10,110", "Cursor 10,700"}));
    EXPECT_EQ(p.log, (CallLog{"SetCursor 0"}));
}

// A lens built over no layer answers each call with the value that means nothing handled it:
// E_NOTIMPL, 0 or false.
TEST_F(LensLayerTest, WithoutALowerLayerEveryPassAnswersTheBottomValues)
{
    CLensLayer alone(&p.state, &p.page, nullptr);
    CairoImage image(2);
    KXGraphicsContext ctx(image.cr);
    CURSORACTION action = 0;
    EXPECT_EQ(alone.OnLButtonDown(0, ctx, POINTER_LEFT_BUTTON, {400, 10}, action), E_NOTIMPL);
    EXPECT_EQ(alone.OnDoubleClick({400, 10}), E_NOTIMPL);
    EXPECT_EQ(alone.OnDragOver(0, false, {400, 10}), 0);
    EXPECT_FALSE(alone.IsDropOnContainer(0, {400, 10}));
    EXPECT_EQ(alone.CreateFromChar({400, 10}, 'a'), E_NOTIMPL);
}

// Paints the page (white) through the whole chain into a view of the
// given width at zoom 1.
CairoImage* PaintPage(CPageWithModel& p, CRect visible, int size)
{
    // The caller owns the returned image; DrawPage paints a square view of size by size pixels.
    p.state.visible = visible;
    auto* image = new CairoImage(size);
    KXGraphicsContext ctx(image->cr);
    p.page.DrawPage(ctx, CRect(0, 0, size, size));
    return image;
}

// The visible part runs from page x -100 to 900 in a view 1010 wide, so grey bands lie left of
// view x 100 and right of view x 900.
TEST(LensMarginTest, AWideViewShowsGreyMarginsAndThePageEdges)
{
    CPageWithModel p;
    std::unique_ptr<CairoImage> image(PaintPage(p, CRect(-100, 0, 900, 600), 1010));
    // Opaque light grey and opaque white, as the image's ARGB pixels read.
    const uint32_t grey = 0xFFD3D3D3, white = 0xFFFFFFFF;
    // Page x lands at view x + 100.
    EXPECT_EQ(image->Pixel(0, 300), grey);
    EXPECT_EQ(image->Pixel(98, 300), grey);
    EXPECT_EQ(image->Pixel(101, 300), white);
    EXPECT_EQ(image->Pixel(898, 300), white);
    EXPECT_EQ(image->Pixel(901, 300), grey);
    EXPECT_EQ(image->Pixel(1001, 300), grey) << "the band reaches to page x 902";
    // A black line one unit wide on each page edge (page x 0 and 800).
    for (int edge : {100, 900}) {
        // The low byte is blue; the darker of the two columns around each edge must fall below
        // half.
        const uint32_t darkest = std::min(image->Pixel(edge - 1, 300) & 0xFF, image->Pixel(edge, 300) & 0xFF);
        EXPECT_LT(darkest, 0x80u) << edge;
    }
    // View row 700 lies below the 600 visible rows, so neither margin nor edge line is painted
    // there.
    EXPECT_EQ(image->Pixel(100, 700) & 0xFFFFFF, 0u) << "no line below the visible part";
}

TEST(LensMarginTest, AViewScrolledLeftOfThePageShowsOnlyTheLeftMargin)
{
    CPageWithModel p;
    // Page x lands at view x + 50, and the visible part ends at page x 750, inside the page, so no
    // right margin appears.
    std::unique_ptr<CairoImage> image(PaintPage(p, CRect(-50, 0, 750, 600), 800));
    EXPECT_EQ(image->Pixel(10, 10), 0xFFD3D3D3u);
    EXPECT_EQ(image->Pixel(60, 10), 0xFFFFFFFFu);
    EXPECT_EQ(image->Pixel(799, 10), 0xFFFFFFFFu);
}

// When the visible part is exactly the page's width, columns 0 and 799 stay white: no edge line is
// drawn without a margin.
TEST(LensMarginTest, NothingBesideThePageAddsNothing)
{
    CPageWithModel p;
    std::unique_ptr<CairoImage> image(PaintPage(p, CRect(0, 0, 800, 600), 800));
    for (int x : {0, 1, 400, 798, 799})
        EXPECT_EQ(image->Pixel(x, 100), 0xFFFFFFFFu) << x;
}

} // namespace
