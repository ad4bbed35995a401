// The screen shade over a real page model and controller: its painting
// (fill, handles, close button with and without the view's picture), the
// parts a point hits, edge drags with their limits, the body's choice of an
// edge, the close button, the double click, the snap on release and the undo
// records, the cursor and the calls it lets through to a recording layer.
#include "pageengine/ScreenShadeLayer.h"

#include "CairoImage.h"
#include "TestPage.h"

#include "drawing/KXImage.h"
#include "libVantricaDocument/UndoRedoRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Part = CScreenShadeLayer::eShadePart;

// The flag set of a full shade with all four handles.
constexpr DWORD kFullFlags = SHADE_ALL;
// The shade the fixture starts with, which matches the shade that the edge-limit and snap cases
// push back to the page's borders.
const CRect kFullShade(0, 0, 800, 600);
// The shade's grey, as an opaque Cairo pixel.
constexpr uint32_t kShadeGrey = 0xFFA4A4A4;

// The view's close-button picture, when the test gives one.
class CShadeParent : public CRecordingPageParent
{
public:
    using CRecordingPageParent::CRecordingPageParent;
    // Returns whatever picture the test stored. Null, the default, makes the layer draw its own
    // button.
    KXImage* GetScreenShadeCloseButtonImage() override { return closeButton; }
    KXImage* closeButton = nullptr;
};

// Cairo ARGB32 keeps alpha in the top byte, then red, green and blue, so each channel is a shift
// and a mask.
int Red(uint32_t pixel)
{
    return static_cast<int>((pixel >> 16) & 0xFF);
}
int Green(uint32_t pixel)
{
    return static_cast<int>((pixel >> 8) & 0xFF);
}
int Blue(uint32_t pixel)
{
    return static_cast<int>(pixel & 0xFF);
}

// A grey of the handle discs' gradient: opaque, neutral, darker or lighter
// than the shade and between the gradient's ends.
bool IsHandleGrey(uint32_t pixel)
{
    // Red, green and blue must be equal and lie strictly between 0x3C and 0xE6, with full alpha.
    // The value must also differ from the shade's 0xA4 by more than 8, so 0xA0 fails and 0x90
    // passes, and a shade pixel is never mistaken for a handle.
    const int v = Red(pixel);
    return (pixel >> 24) == 0xFF && Green(pixel) == v && Blue(pixel) == v && v > 0x3C && v < 0xE6 &&
           std::abs(v - 0xA4) > 8;
}

// The page is initialized with the fixture's platform, shade parent, state, model and controller.
// The layer is built separately over a recording layer that writes into below. Every test starts
// from the full shade.
class ShadeTest : public ::testing::Test, public CPageWithModel, protected CScratchContext
{
protected:
    ShadeTest()
    {
        (void)page.Initialize(nullptr, &platform, &shadeParent, nullptr, &state, &model, &controller, nullptr);
        layer = std::make_unique<CScreenShadeLayer>(nullptr, &state, &page, new CRecordingLayer(below, nullptr));
        SetShade(kFullShade, kFullFlags);
    }

    void SetShade(const CRect& rect, DWORD flags) { model.Geometry().SetScreenShade(rect, flags, false); }
    CRect Shade()
    {
        CRect rect(0, 0, 0, 0);
        (void)model.GetScreenShade(rect); // the flags are read by Flags()
        return rect;
    }
    DWORD Flags()
    {
        CRect rect(0, 0, 0, 0);
        // GetScreenShade fills the rectangle and returns the flags, so this reads the flags.
        return model.GetScreenShade(rect);
    }
    // Each shade action that changes the model should add exactly one record, and tests check this
    // count.
    UINT Records() const { return services.undo.GetUndoCount(); }
    tagUNDOREDOTYPE LastRecord() { return services.undo.GetUndoType(); }

    // action is reset before each press so that a value from an earlier press cannot pass a check.
    HRESULT Down(tagPOINT pt)
    {
        action = 0;
        return layer->OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, pt, action);
    }
    HRESULT Move(tagPOINT pt) { return layer->OnMouseMove(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, pt); }
    HRESULT Up(tagPOINT pt) { return layer->OnLButtonUp(kMouseInputStream, ctx, 0, pt); }
    // One press, one move and one release, each expected to return S_OK, so Drag only suits drags
    // that the shade takes.
    void Drag(tagPOINT from, tagPOINT to)
    {
        EXPECT_EQ(Down(from), S_OK);
        EXPECT_EQ(Move(to), S_OK);
        EXPECT_EQ(Up(to), S_OK);
    }
    // An integer midpoint, truncated.
    CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    // Paints the layer at the zoom, the view pixel origin landing on the
    // image's corner.
    void Paint(CairoImage& image, float zoom, CPoint origin)
    {
        page.SetRawZoom(zoom);
        KXGraphicsContext paint(image.cr);
        // The translation is applied first, in view pixels, so the origin pixel lands on the
        // image's corner. The scale then maps page units to view pixels.
        EXPECT_TRUE(SUCCEEDED(paint.TranslateTransform(-static_cast<float>(origin.x), -static_cast<float>(origin.y))));
        EXPECT_TRUE(SUCCEEDED(paint.ScaleTransform(zoom, zoom)));
        layer->RefreshBackingStore(paint, CRect(0, 0, 800, 600));
    }

    // The parent writes into the fixture's log.
    CShadeParent shadeParent{log};
    CallLog below;
    std::unique_ptr<CScreenShadeLayer> layer;
    CURSORACTION action = 0;
};

// ------------------------------------------------------------ painting

TEST_F(ShadeTest, AFullShadeIsGreyWithFourHandlesAndTheDrawnCloseButton)
{
    CairoImage image(800);
    Paint(image, 1.0f, CPoint(0, 0));
    EXPECT_EQ(image.Pixel(200, 200), kShadeGrey);
    EXPECT_EQ(image.Pixel(5, 595), kShadeGrey);
    // Each disc hangs from the middle of its handle's square: top, bottom,
    // left and right.
    for (const CPoint disc : {CPoint(405, 35), CPoint(405, 575), CPoint(35, 305), CPoint(775, 305)}) {
        EXPECT_TRUE(IsHandleGrey(image.Pixel(disc.x, disc.y)))
            << disc.x << "," << disc.y << " " << std::hex << image.Pixel(disc.x, disc.y);
        // 7 pixels to either side of the disc's centre is plain shade, so the disc is narrower
        // than 14.
        EXPECT_EQ(image.Pixel(disc.x - 7, disc.y), kShadeGrey) << "the disc is 10 pixels wide";
        EXPECT_EQ(image.Pixel(disc.x + 7, disc.y), kShadeGrey);
    }
    // Without the view's picture the button is a red disc crossed in black,
    // 22 pixels across (24 less the shrink), 3 pixels in from the corner.
    EXPECT_EQ(layer->GetCloseButtonRect(kFullShade), CRect(774, 4, 796, 26));
    // The centre of the button, where the two black strokes cross, has almost no red.
    const uint32_t crossing = image.Pixel(785, 15);
    EXPECT_LT(Red(crossing), 0x30);
    // Above the crossing, on the disc but off the strokes, red clearly exceeds green and green
    // equals blue.
    const uint32_t disc = image.Pixel(785, 8);
    EXPECT_GT(Red(disc), Green(disc) + 0x30);
    EXPECT_EQ(Green(disc), Blue(disc));
    // Pixels just above the button and just right of it are plain shade.
    EXPECT_EQ(image.Pixel(785, 2), kShadeGrey);
    EXPECT_EQ(image.Pixel(799, 15), kShadeGrey);
}

TEST_F(ShadeTest, AnOpenedShadePaintsOnlyItsRectangleAndItsHandles)
{
    SetShade(CRect(0, 100, 800, 600), SHADE_TOP | SHADE_LEFT | SHADE_RIGHT);
    CairoImage image(800);
    Paint(image, 1.0f, CPoint(0, 0));
    // The image starts out transparent, and nothing is painted above the shade's top at 100.
    EXPECT_EQ(image.Pixel(400, 99), 0u) << "the page above the shade stays uncovered";
    EXPECT_EQ(image.Pixel(400, 100), kShadeGrey);
    EXPECT_TRUE(IsHandleGrey(image.Pixel(405, 135))) << "the top handle";
    // SHADE_BOTTOM is not set, so no bottom handle is drawn.
    EXPECT_EQ(image.Pixel(405, 575), kShadeGrey) << "no bottom handle";
    // The shade spans 100 to 600, so the side handles sit at its middle height of 350. The disc
    // sample is 5 below, as 305 is for 300 on the full shade.
    EXPECT_TRUE(IsHandleGrey(image.Pixel(35, 355))) << "the side handles at the shade's mid-height";
    EXPECT_TRUE(IsHandleGrey(image.Pixel(775, 355)));
}

TEST_F(ShadeTest, NoShadePaintsNothingAndPassesEverythingDown)
{
    // With no shade the layer paints nothing and passes every event down.
    SetShade(CRect(0, 0, 0, 0), SHADE_NONE);
    CairoImage image(800);
    Paint(image, 1.0f, CPoint(0, 0));
    EXPECT_EQ(image.Pixel(400, 300), 0u);
    EXPECT_EQ(Down({400, 300}), E_NOTIMPL);
    EXPECT_EQ(Move({410, 310}), E_NOTIMPL);
    EXPECT_EQ(Up({410, 310}), E_NOTIMPL);
    EXPECT_EQ(layer->OnDoubleClick({400, 300}), E_NOTIMPL);
    EXPECT_EQ(layer->OnRButtonDown(0, {400, 300}), E_NOTIMPL);
    EXPECT_FALSE(layer->WantDragStart({400, 300}));
    EXPECT_EQ(layer->SetCursor(&platform, {400, 300}), E_NOTIMPL);
    EXPECT_EQ(below, (CallLog{"Down 400,300", "Move 410,310", "Up 410,310", "RDown 400,300", "WantDragStart 400,300",
                              "Cursor 400,300"}));
    // Nothing happened, so there is no undo record.
    EXPECT_EQ(Records(), 0u);
}

TEST_F(ShadeTest, TheViewsPictureGivesTheCloseButtonItsSize)
{
    // A 30-by-20 opaque green picture stands for the view's close button.
    cairo_surface_t* green = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 20);
    cairo_t* cr = cairo_create(green);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    KXBitmap picture(green);
    cairo_surface_destroy(green);
    // The picture lives on this test's stack and is handed to the parent as a borrowed pointer.
    shadeParent.closeButton = &picture;

    // A 30-by-20 picture gives a 28-by-18 button, 2 less each way, with the same right edge of 796
    // and top of 4 as the drawn button.
    EXPECT_EQ(layer->GetCloseButtonRect(kFullShade), CRect(768, 4, 796, 22));
    CairoImage image(800);
    Paint(image, 1.0f, CPoint(0, 0));
    // The middle of the button shows the green picture, and the column at 766, just left of the
    // button, shows plain shade.
    EXPECT_EQ(image.Pixel(782, 13), 0xFF00FF00u);
    EXPECT_EQ(image.Pixel(766, 13), kShadeGrey);
    // The narrowest shade is the picture's width plus 6 (28 + 6).
    Drag({770, 305}, {-1000, 305});
    EXPECT_EQ(Shade().right, 34);
}

// The handles keep their size on screen: a 40-pixel square and a 10-pixel
// disc at every zoom.
class ShadeZoomTest : public ShadeTest, public ::testing::WithParamInterface<float>
{};

TEST_P(ShadeZoomTest, HandlesKeepTheirSizeOnScreen)
{
    const float zoom = GetParam();
    page.SetRawZoom(zoom);
    const CRect square = layer->CalculateHandleRect(kFullShade, SHADE_LEFT);
    // The square is 40 view pixels wide, so it is 80 page units at zoom 0.5 and 20 at zoom 2,
    // truncated.
    EXPECT_EQ(square.Width(), static_cast<int>(40 / zoom));
    EXPECT_EQ(square.Height(), static_cast<int>(40 / zoom));
    EXPECT_EQ(Centre(square).x, static_cast<int>(30 / zoom)) << "30 pixels in from the edge";

    // The disc in view pixels, painted into an image around it.
    const CPoint disc(static_cast<int>(static_cast<float>(Centre(square).x) * zoom),
                      static_cast<int>(static_cast<float>(Centre(square).y) * zoom));
    CairoImage image(64);
    // The image origin is placed so that the square's centre lands at image pixel 20,20.
    Paint(image, zoom, CPoint(disc.x - 20, disc.y - 20));
    // The pixel at 25,25 lies on the disc, and pixels 8 to either side, at 17 and 33, are shade.
    EXPECT_TRUE(IsHandleGrey(image.Pixel(25, 25))) << std::hex << image.Pixel(25, 25);
    EXPECT_EQ(image.Pixel(33, 25), kShadeGrey);
    EXPECT_EQ(image.Pixel(17, 25), kShadeGrey);
}

INSTANTIATE_TEST_SUITE_P(Zooms, ShadeZoomTest, ::testing::Values(0.5f, 1.0f, 2.0f));

TEST_F(ShadeTest, TheCloseButtonAtZoomTwoIsHalfAsManyPageUnits)
{
    page.SetRawZoom(2.0f);
    // At zoom 2 the button is 11 units across and 2 units from the corner, half of 22 and 4.
    EXPECT_EQ(layer->GetCloseButtonRect(kFullShade), CRect(787, 2, 798, 13));
    page.SetRawZoom(1.0f);
    // The shifted visible area leaves the page-unit result unchanged.
    state.visible = CRect(0, 100, 800, 700);
    EXPECT_EQ(layer->GetCloseButtonRect(kFullShade), CRect(774, 4, 796, 26)) << "the visible part cancels out";
}

// ------------------------------------------------------------ hit test

struct HitCase
{
    // Used as the parameter's name in test output.
    const char* name;
    CRect shade;
    DWORD flags;
    tagPOINT pt;
    Part part;
};

class ShadeHitTest : public ShadeTest, public ::testing::WithParamInterface<HitCase>
{};

TEST_P(ShadeHitTest, FindsThePartUnderThePoint)
{
    const HitCase& c = GetParam();
    SetShade(c.shade, c.flags);
    EXPECT_EQ(layer->PointHitShade(c.pt), c.part);
    // The hit test reads the flags from the model, so the layer's flags now match what SetShade
    // stored.
    EXPECT_EQ(layer->GetEdgeFlags(), c.flags) << "the hit test reloads the flags";
}

// The top square spans 380 to 419 across and 10 to 49 down, so 419,49 is its last pixel and 420,30
// falls on the body. With only SHADE_TOP left, a point near the bottom still counts as the top
// edge.
INSTANTIATE_TEST_SUITE_P(
    Parts, ShadeHitTest,
    ::testing::Values(HitCase{"CloseButton", kFullShade, kFullFlags, {785, 15}, Part::SHADE_PART_CLOSE_BUTTON},
                      HitCase{"TopHandle", kFullShade, kFullFlags, {400, 30}, Part::SHADE_PART_TOP_EDGE},
                      HitCase{"TopHandleCorner", kFullShade, kFullFlags, {419, 49}, Part::SHADE_PART_TOP_EDGE},
                      HitCase{"BesideTopHandle", kFullShade, kFullFlags, {420, 30}, Part::SHADE_PART_BODY},
                      HitCase{"BottomHandle", kFullShade, kFullFlags, {400, 570}, Part::SHADE_PART_BOTTOM_EDGE},
                      HitCase{"LeftHandle", kFullShade, kFullFlags, {30, 300}, Part::SHADE_PART_LEFT_EDGE},
                      HitCase{"RightHandle", kFullShade, kFullFlags, {770, 300}, Part::SHADE_PART_RIGHT_EDGE},
                      HitCase{"Body", kFullShade, kFullFlags, {200, 200}, Part::SHADE_PART_BODY},
                      HitCase{"AboveAnOpenedShade", CRect(0, 100, 800, 600), 14, {400, 50}, Part::SHADE_PART_NONE},
                      HitCase{"OneHandleLeftIsTheWholeShade",
                              CRect(100, 200, 700, 600),
                              SHADE_TOP,
                              {150, 550},
                              Part::SHADE_PART_TOP_EDGE},
                      HitCase{"NoShade", kFullShade, SHADE_NONE, {400, 300}, Part::SHADE_PART_NONE}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ dragging the handles

TEST_F(ShadeTest, DraggingTheTopHandleOpensThePageAboveAndBack)
{
    // A press on a handle gives action 1 and starts a top-edge drag.
    EXPECT_EQ(Down({400, 30}), S_OK);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(layer->GetDragState(), Part::SHADE_PART_TOP_EDGE);
    // The 100-unit move carries the top edge from 0 to 100.
    EXPECT_EQ(Move({400, 130}), S_OK);
    EXPECT_EQ(Shade(), CRect(0, 100, 800, 600));
    EXPECT_EQ(Flags(), SHADE_TOP | SHADE_LEFT | SHADE_RIGHT) << "the bottom handle goes";
    EXPECT_EQ(Centre(layer->CalculateHandleRect(Shade(), SHADE_LEFT)), CPoint(30, 350))
        << "the side handles stay at mid-height";
    // The release ends the drag and leaves exactly one move record.
    EXPECT_EQ(Up({400, 130}), S_OK);
    EXPECT_EQ(layer->GetDragState(), Part::SHADE_PART_NONE);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(LastRecord(), UNDOTYPE_MOVE_SCREEN_SHADE);

    // Back past the top: the edge stops at the border and the bottom handle
    // comes back.
    Drag({400, 130}, {400, 20});
    EXPECT_EQ(Shade(), kFullShade);
    EXPECT_EQ(Flags(), kFullFlags);
    EXPECT_EQ(Records(), 2u);
    EXPECT_TRUE(below.empty());
}

TEST_F(ShadeTest, ADragIsOneUndoRecordAndUndoPutsTheShadeBack)
{
    // The right handle moves from 770 to 600, 170 to the left, so the right edge goes from 800 to
    // 630.
    EXPECT_EQ(Down({770, 300}), S_OK);
    for (int x = 760; x >= 600; x -= 20)
        EXPECT_EQ(Move({x, 300}), S_OK);
    EXPECT_EQ(Up({600, 300}), S_OK);
    EXPECT_EQ(Shade(), CRect(0, 0, 630, 600));
    EXPECT_EQ(Flags(), SHADE_TOP | SHADE_BOTTOM | SHADE_RIGHT);
    // Nine moves make a single record, and one undo puts back both the rectangle and the flags.
    EXPECT_EQ(Records(), 1u);
    services.undo.Undo();
    EXPECT_EQ(Shade(), kFullShade);
    EXPECT_EQ(Flags(), kFullFlags);
    services.undo.Redo();
    EXPECT_EQ(Shade(), CRect(0, 0, 630, 600));
}

struct LimitCase
{
    const char* name;
    CRect shade;
    DWORD flags;
    tagPOINT from;
    tagPOINT to;
    CRect result;
};

class ShadeLimitTest : public ShadeTest, public ::testing::WithParamInterface<LimitCase>
{};

// An edge stays on the page and at least the close button's width plus 6
// (22 + 6 at zoom 1) from the opposite border, and a top edge that much
// above the bottom edge.
TEST_P(ShadeLimitTest, AnEdgeStaysWithinItsLimits)
{
    const LimitCase& c = GetParam();
    SetShade(c.shade, c.flags);
    Drag(c.from, c.to);
    EXPECT_EQ(Shade(), c.result);
}

// 28 is the 22-unit button plus 6, so a top edge stops at 600 - 28 = 572 and a right edge at 28. A
// bottom edge stops at the page's 600. A top edge stops 28 above a bottom of 300, at 272.
INSTANTIATE_TEST_SUITE_P(
    Edges, ShadeLimitTest,
    ::testing::Values(
        LimitCase{"TopDown", kFullShade, kFullFlags, {400, 30}, {400, 2000}, CRect(0, 572, 800, 600)},
        LimitCase{"BottomUp", kFullShade, kFullFlags, {400, 570}, {400, -1000}, CRect(0, 0, 800, 28)},
        LimitCase{"LeftRight", kFullShade, kFullFlags, {30, 300}, {5000, 300}, CRect(772, 0, 800, 600)},
        LimitCase{"RightLeft", kFullShade, kFullFlags, {770, 300}, {-5000, 300}, CRect(0, 0, 28, 600)},
        LimitCase{"BottomPastThePage", CRect(0, 0, 800, 300), 13, {400, 270}, {400, 5000}, CRect(0, 0, 800, 600)},
        LimitCase{
            "TopAboveTheBottom", CRect(0, 0, 800, 300), SHADE_TOP, {400, 100}, {400, 1000}, CRect(0, 272, 800, 300)}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the body

// A press at grab on a shade, one move to to, and the shade it leaves.
struct DragCase
{
    const char* name;
    // The shade and flags set before the press.
    CRect shade;
    DWORD flags;
    tagPOINT grab;
    tagPOINT to;
    // The shade expected after the move and the release.
    CRect result;
    DWORD resultFlags;
};

class ShadeBodyTest : public ShadeTest, public ::testing::WithParamInterface<DragCase>
{};

TEST_P(ShadeBodyTest, TheFirstLongMovePicksTheEdge)
{
    const DragCase& c = GetParam();
    SetShade(c.shade, c.flags);
    EXPECT_EQ(Down(c.grab), S_OK);
    EXPECT_EQ(layer->GetDragState(), Part::SHADE_PART_BODY);
    EXPECT_EQ(Move(c.to), S_OK);
    EXPECT_EQ(Shade(), c.result);
    EXPECT_EQ(Flags(), c.resultFlags);
    EXPECT_EQ(Up(c.to), S_OK);
    EXPECT_EQ(Shade(), c.result);
    // A move that left the shade unchanged makes no record.
    EXPECT_EQ(Records(), c.result == c.shade ? 0u : 1u);
    EXPECT_TRUE(below.empty());
}

// From a full shade a move of 12 moves the edge the pointer pulls away from. A 9-unit move is too
// short, while 10 in each direction (the tie) is long enough and moves the top edge.
INSTANTIATE_TEST_SUITE_P(
    Moves, ShadeBodyTest,
    ::testing::Values(
        // From a full shade the shade opens where the pointer pulls it from.
        DragCase{"TwelveDown", kFullShade, 15, {200, 200}, {200, 212}, CRect(0, 12, 800, 600), 14},
        DragCase{"NineDownMovesNothing", kFullShade, 15, {200, 200}, {200, 209}, kFullShade, 15},
        DragCase{"Up", kFullShade, 15, {200, 200}, {200, 188}, CRect(0, 0, 800, 588), 13},
        DragCase{"Right", kFullShade, 15, {200, 200}, {212, 200}, CRect(12, 0, 800, 600), 11},
        DragCase{"Left", kFullShade, 15, {200, 200}, {188, 200}, CRect(0, 0, 788, 600), 7},
        DragCase{"ATieIsVertical", kFullShade, 15, {200, 200}, {210, 210}, CRect(0, 10, 800, 600), 14},
        // With one edge off the border, that edge moves either way.
        DragCase{"OpenedTopUp", CRect(0, 100, 800, 600), 14, {200, 300}, {200, 280}, CRect(0, 80, 800, 600), 14},
        DragCase{"OpenedBottomDown", CRect(0, 0, 800, 400), 13, {200, 200}, {200, 230}, CRect(0, 0, 800, 430), 13},
        DragCase{"OpenedLeftLeft", CRect(100, 0, 800, 600), 11, {300, 300}, {280, 300}, CRect(80, 0, 800, 600), 11},
        DragCase{"NoSideOnTheBorderMovesTheRight",
                 CRect(100, 0, 700, 600),
                 3,
                 {300, 300},
                 {320, 300},
                 CRect(100, 0, 720, 600),
                 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ release

class ShadeSnapTest : public ShadeTest, public ::testing::WithParamInterface<DragCase>
{};

// With one handle left, releasing its edge within 15 units of the border
// puts it on the border and brings every handle back.
TEST_P(ShadeSnapTest, TheReleaseSnapsTheLastHandleToTheBorder)
{
    const DragCase& c = GetParam();
    SetShade(c.shade, c.flags);
    EXPECT_EQ(Down(c.grab), S_OK);
    EXPECT_EQ(Move(c.to), S_OK);
    // During the move the flags stay as they were. Only the release snaps.
    EXPECT_EQ(Flags(), c.flags) << "no snap before the release";
    EXPECT_EQ(Up(c.to), S_OK);
    EXPECT_EQ(Shade(), c.result);
    EXPECT_EQ(Flags(), c.resultFlags);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(LastRecord(), UNDOTYPE_MOVE_SCREEN_SHADE);
    // A single undo restores both the rectangle and the flags from before the press.
    services.undo.Undo();
    EXPECT_EQ(Shade(), c.shade);
    EXPECT_EQ(Flags(), c.flags);
}

// The top goes from 200 by 190 to 10, the bottom from 400 to 590 and the left from 200 to 14, all
// less than 15 from their borders. The right reaching 786 is 14 away and snaps, while 785 is
// exactly 15 away and does not.
INSTANTIATE_TEST_SUITE_P(
    Edges, ShadeSnapTest,
    ::testing::Values(
        DragCase{"Top", CRect(100, 200, 700, 600), SHADE_TOP, {400, 400}, {400, 210}, CRect(100, 0, 700, 600), 15},
        DragCase{"Bottom", CRect(100, 0, 700, 400), SHADE_BOTTOM, {400, 200}, {400, 390}, CRect(100, 0, 700, 600), 15},
        DragCase{"Left", CRect(200, 100, 800, 500), SHADE_LEFT, {400, 300}, {214, 300}, CRect(0, 100, 800, 500), 15},
        DragCase{"Right", CRect(0, 100, 600, 500), SHADE_RIGHT, {300, 300}, {486, 300}, CRect(0, 100, 800, 500), 15},
        DragCase{"RightTooFar",
                 CRect(0, 100, 600, 500),
                 SHADE_RIGHT,
                 {300, 300},
                 {485, 300},
                 CRect(0, 100, 785, 500),
                 SHADE_RIGHT}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ close button and double click

TEST_F(ShadeTest, TheCloseButtonHidesTheShadeAsOneUndoStep)
{
    // Text editing is started so the test can check that a press on the shade ends it.
    page.StartTextEditing();
    ASSERT_TRUE(page.IsCurrentlyTextEditing());
    EXPECT_EQ(Down({785, 15}), S_OK);
    EXPECT_FALSE(page.IsCurrentlyTextEditing()) << "a click on the shade ends the text editing first";
    // A press on the close button gives action 0, unlike the 1 of a handle press.
    EXPECT_EQ(action, 0);
    // Hiding clears the flags and zeroes the rectangle, and leaves one hide record that a single
    // undo reverses.
    EXPECT_EQ(Flags(), SHADE_NONE);
    EXPECT_EQ(Shade(), CRect(0, 0, 0, 0));
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(LastRecord(), UNDOTYPE_HIDE_SCREEN_SHADE);
    EXPECT_EQ(layer->GetDragState(), Part::SHADE_PART_NONE);
    EXPECT_TRUE(below.empty());
    services.undo.Undo();
    EXPECT_EQ(Shade(), kFullShade);
    EXPECT_EQ(Flags(), kFullFlags);
}

TEST_F(ShadeTest, ADoubleClickOnTheShadeRestoresTheFullPageShade)
{
    // With the page 900 high, the restored full shade follows the page's size.
    model.Geometry().SetPageHeight(900);
    SetShade(CRect(0, 300, 500, 900), SHADE_TOP | SHADE_RIGHT);
    EXPECT_EQ(layer->OnDoubleClick({400, 600}), S_OK);
    EXPECT_EQ(Shade(), CRect(0, 0, 800, 900));
    EXPECT_EQ(Flags(), kFullFlags);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(LastRecord(), UNDOTYPE_MOVE_SCREEN_SHADE);
    services.undo.Undo();
    EXPECT_EQ(Shade(), CRect(0, 300, 500, 900));

    // Off the shade the double click belongs to the layers below.
    EXPECT_EQ(layer->OnDoubleClick({400, 100}), E_NOTIMPL);
    EXPECT_EQ(Shade(), CRect(0, 300, 500, 900));
}

// ------------------------------------------------------------ cursor, right button, drag start

TEST_F(ShadeTest, TheCursorShowsWhatADragWouldMove)
{
    log.clear();
    // In order: the top, bottom, left and right handles, the body and the close button. The
    // expected cursor numbers follow the same order.
    for (const tagPOINT pt : {tagPOINT{400, 30}, tagPOINT{400, 570}, tagPOINT{30, 300}, tagPOINT{770, 300},
                              tagPOINT{200, 200}, tagPOINT{785, 15}})
        EXPECT_EQ(layer->SetCursor(&platform, pt), S_OK);
    EXPECT_EQ(log, (CallLog{"SetCursor 1", "SetCursor 1", "SetCursor 5", "SetCursor 5", "SetCursor 6", "SetCursor 0"}));
    EXPECT_TRUE(below.empty());
}

TEST_F(ShadeTest, TheShadeSwallowsRightClicksAndRefusesObjectDrags)
{
    SetShade(CRect(0, 100, 800, 600), 14);
    // Inside the shade a right press is taken with S_OK and nothing goes below. WantDragStart
    // answers false both inside and outside, but only outside is it passed down.
    EXPECT_EQ(layer->OnRButtonDown(POINTER_RIGHT_BUTTON, {400, 300}), S_OK);
    EXPECT_FALSE(layer->WantDragStart({400, 300}));
    EXPECT_TRUE(below.empty());
    EXPECT_EQ(layer->OnRButtonDown(POINTER_RIGHT_BUTTON, {400, 50}), E_NOTIMPL);
    EXPECT_FALSE(layer->WantDragStart({400, 50}));
    EXPECT_EQ(below, (CallLog{"RDown 400,50", "WantDragStart 400,50"}));
}

TEST_F(ShadeTest, APressBesideTheShadeTravelsOnWithItsMovesAndRelease)
{
    SetShade(CRect(0, 100, 800, 600), 14);
    // A press beside the shade passes down, and its move into the shade and its release follow it
    // down rather than starting a shade drag.
    EXPECT_EQ(Down({400, 50}), E_NOTIMPL);
    EXPECT_EQ(Move({400, 150}), E_NOTIMPL);
    EXPECT_EQ(Up({400, 150}), E_NOTIMPL);
    EXPECT_EQ(below, (CallLog{"Down 400,50", "Move 400,150", "Up 400,150"}));
    EXPECT_EQ(Shade(), CRect(0, 100, 800, 600));
    EXPECT_EQ(Records(), 0u);
}

TEST_F(ShadeTest, TheShadeTakesPartInThePagesChain)
{
    // The page's own chain: a click on the body reaches no layer below the
    // shade, and the shade paints over the page.
    log.clear();
    CairoImage image(64);
    KXGraphicsContext paint(image.cr);
    CURSORACTION pageAction = 0;
    // A press on the body through the page's chain returns action 1, like a handle press, and the
    // 30-unit move down opens the top edge to 30.
    EXPECT_EQ(page.OnLButtonDown(kMouseInputStream, paint, POINTER_LEFT_BUTTON, {200, 200}, pageAction), S_OK);
    EXPECT_EQ(pageAction, 1);
    EXPECT_EQ(page.OnMouseMove(kMouseInputStream, paint, POINTER_LEFT_BUTTON, {200, 230}, 0), S_OK);
    EXPECT_EQ(page.OnLButtonUp(kMouseInputStream, paint, 0, {200, 230}), S_OK);
    EXPECT_EQ(Shade(), CRect(0, 30, 800, 600));
    // The 64-pixel image shows the part above 30 as the page and the part below 30 as shade.
    page.DrawPage(paint, CRect(0, 0, 64, 64));
    EXPECT_NE(image.Pixel(1, 1), kShadeGrey) << "the opened part shows the page";
    EXPECT_EQ(image.Pixel(1, 40), kShadeGrey);
}

} // namespace
