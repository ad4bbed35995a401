// The rubber band of the selection tool: which objects a band takes (more
// than half inside, never a locked one, nothing for a band of a click's
// size), its three modes against the selection the press started with, the
// clicks without moving, the band's end without a button, its repaints and
// painting, and the cursor of each tool. The layer works on a real page
// whose own selection it changes, over a layer that writes down every call
// passed to it.
#include "pageengine/RectangleSelectionLayer.h"

#include "CairoImage.h"
#include "pageengine/TestSupport/FakeToolManager.h"
#include "SelectionFixtures.h"
#include "TestPage.h"

#include "annotations/AnnotationFactory.h"
#include "pageengine/SelectedAnnotations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The page comes from CPageWithSelectTool and the drawing context from CScratchContext. The layer
// under test is built separately, so calls it passes down land in below, while the page's own log
// collects refreshes and cursors.
class BandTest : public ::testing::Test, public CPageWithSelectTool, protected CScratchContext
{
protected:
    BandTest()
    {
        // This is the page's own selection, so whatever the layer changes is what Selected() reads
        // back.
        selection = page.GetSelectedAnnotations();
        // The layer gets the tool manager, the state and the page, with a recording layer beneath
        // it that writes each passed-down call into below.
        layer = std::make_unique<CRectangleSelectionLayer>(&tools, &state, &page, new CRecordingLayer(below, nullptr));
    }

    // The picture is placed through the page's controller. Its coordinates are page units.
    CComPtr<IAnnotation4Base> Picture(float left, float top, float right, float bottom)
    {
        return PlacePicture(controller, left, top, right, bottom);
    }
    static void Lock(IAnnotation4Base* object, LONG flags) { SetLockFlags(object, flags); }
    // Sorted by pointer value so that a comparison with Set ignores the order of selection.
    std::vector<IAnnotation4Base*> Selected()
    {
        std::vector<IAnnotation4Base*> objects;
        for (UINT i = 0; i < selection->GetCount(); i++)
            objects.push_back(selection->GetAt(i));
        std::sort(objects.begin(), objects.end());
        return objects;
    }
    // Sorts the same way as Selected, so two equal sets compare equal.
    static std::vector<IAnnotation4Base*> Set(std::initializer_list<IAnnotation4Base*> objects)
    {
        std::vector<IAnnotation4Base*> sorted(objects);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    // Resets action first so that a value left from an earlier press cannot satisfy a check. The
    // left button is always added to the extra keys.
    HRESULT Down(tagPOINT pt, UINT keys = 0, short stream = kMouseInputStream)
    {
        action = 0;
        return layer->OnLButtonDown(stream, ctx, POINTER_LEFT_BUTTON | keys, pt, action);
    }
    // The default flags carry the left button. Passing 0 or POINTER_BOARD_CONTACT instead models a
    // move without it.
    HRESULT Move(tagPOINT pt, UINT flags = POINTER_LEFT_BUTTON, short stream = kMouseInputStream)
    {
        return layer->OnMouseMove(stream, ctx, flags, pt);
    }
    // The release carries no button flags.
    HRESULT Up(tagPOINT pt, short stream = kMouseInputStream) { return layer->OnLButtonUp(stream, ctx, 0, pt); }

    ISelectedAnnotations* selection = nullptr;
    CallLog below;
    std::unique_ptr<CRectangleSelectionLayer> layer;
    CURSORACTION action = 0;
};

// ------------------------------------------------------------ what a band takes

TEST_F(BandTest, ABandOfAClicksSizeSelectsNothing)
{
    const CComPtr<IAnnotation4Base> a = Picture(300, 300, 400, 400);
    // A 2-by-2 dot from 141 to 143, inside any band that starts at 140 and reaches past 143.
    const CComPtr<IAnnotation4Base> dot = Picture(141, 141, 143, 143);
    selection->AddSelection(a);
    EXPECT_EQ(Down(tagPOINT{140, 140}), S_OK);
    EXPECT_EQ(action, 2);
    EXPECT_TRUE(Selected().empty()) << "a plain press empties the selection";
    // The band from 140 to 144 is 4 by 4. It covers the whole dot, but the layer still treats it
    // as a click and takes nothing.
    EXPECT_EQ(Move(tagPOINT{144, 144}), S_OK);
    EXPECT_TRUE(Selected().empty()) << "4 by 4 covers the dot but is a click";
    // One more column makes the band 5 wide, which crosses the click size, so the dot is taken.
    EXPECT_EQ(Move(tagPOINT{145, 144}), S_OK);
    EXPECT_EQ(Selected(), Set({dot})) << "5 wide is a band";
    // Every step was handled by the band, so nothing reached the layer below.
    EXPECT_TRUE(below.empty());
}

TEST_F(BandTest, MoreThanHalfInsideIsTakenAndHalfIsNot)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    // The band from 50,50 to 150,250 covers x 100 to 150 of a's 100 to 200, which is 50 of 100
    // units across its full height: exactly half.
    EXPECT_EQ(Down(tagPOINT{50, 50}), S_OK);
    EXPECT_EQ(Move(tagPOINT{150, 250}), S_OK);
    EXPECT_TRUE(Selected().empty()) << "50 percent";
    // Moving to 151 covers 51 of 100 units, just over half, so a is taken.
    EXPECT_EQ(Move(tagPOINT{151, 250}), S_OK);
    EXPECT_EQ(Selected(), Set({a})) << "51 percent";
    EXPECT_EQ(Move(tagPOINT{150, 250}), S_OK);
    EXPECT_TRUE(Selected().empty()) << "a band that shrinks gives the object up";
    // The release point itself reshapes the band one last time before it ends.
    EXPECT_EQ(Up(tagPOINT{151, 250}), S_OK);
    EXPECT_EQ(Selected(), Set({a})) << "the button-up is the band's last step";
    EXPECT_FALSE(layer->IsBandActive());
}

TEST_F(BandTest, ALockedObjectIsNeverTakenByABandButAPlainClickSelectsItAlone)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    // This locked object lies wholly inside the band from 50,50 to 450,250 and still stays out of
    // the selection.
    const CComPtr<IAnnotation4Base> locked = Picture(300, 100, 400, 200);
    Lock(locked, LOCK_MODE_MAY_MOVE);
    EXPECT_EQ(Down(tagPOINT{50, 50}), S_OK);
    EXPECT_EQ(Move(tagPOINT{450, 250}), S_OK);
    EXPECT_EQ(Up(tagPOINT{450, 250}), S_OK);
    EXPECT_EQ(Selected(), Set({a}));

    // A press and release at one point inside the locked object replace the selection (a) with
    // that object alone.
    EXPECT_EQ(Down(tagPOINT{350, 150}), S_OK);
    EXPECT_EQ(Up(tagPOINT{350, 150}), S_OK);
    EXPECT_EQ(Selected(), Set({locked}));

    // With Command or Shift a click leaves a locked object alone.
    selection->UnselectAll();
    selection->AddSelection(a);
    // With Command the click keeps a and does not add the locked object.
    EXPECT_EQ(Down(tagPOINT{350, 150}, POINTER_COMMAND), S_OK);
    EXPECT_EQ(Up(tagPOINT{350, 150}), S_OK);
    EXPECT_EQ(Selected(), Set({a}));
    selection->UnselectAll();
    // With Shift and nothing selected, the locked object is not added either.
    EXPECT_EQ(Down(tagPOINT{350, 150}, POINTER_SHIFT), S_OK);
    EXPECT_EQ(Up(tagPOINT{350, 150}), S_OK);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(BandTest, AShiftClickOnAnUnlockedObjectWithNothingSelectedAddsIt)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    EXPECT_EQ(Down(tagPOINT{150, 150}, POINTER_SHIFT), S_OK);
    EXPECT_EQ(Up(tagPOINT{150, 150}), S_OK);
    EXPECT_EQ(Selected(), Set({a}));
    // A plain click on it leaves it to the layers above.
    selection->UnselectAll();
    EXPECT_EQ(Down(tagPOINT{150, 150}), S_OK);
    EXPECT_EQ(Up(tagPOINT{150, 150}), S_OK);
    EXPECT_TRUE(Selected().empty());
}

// ------------------------------------------------------------ modes

TEST_F(BandTest, CommandTogglesAgainstTheSelectionThePressStartedWith)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    selection->AddSelection(a);
    // Command sets the toggle mode, and the press leaves a selected rather than clearing it.
    EXPECT_EQ(Down(tagPOINT{50, 50}, POINTER_COMMAND), S_OK);
    EXPECT_EQ(layer->GetMode(), CRectangleSelectionLayer::BAND_TOGGLE);
    EXPECT_EQ(Selected(), Set({a})) << "the press keeps the selection";
    // The band from 50,50 to 450,250 covers both objects, so each one flips against its state at
    // the press: a goes out and b comes in.
    EXPECT_EQ(Move(tagPOINT{450, 250}), S_OK);
    EXPECT_EQ(Selected(), Set({b}));
    // The band from 50,50 to 60,60 covers neither object, so both go back to their state at the
    // press.
    EXPECT_EQ(Move(tagPOINT{60, 60}), S_OK);
    EXPECT_EQ(Selected(), Set({a})) << "off both again: as the press found it";
    EXPECT_EQ(Up(tagPOINT{60, 60}), S_OK);
    // The release puts the mode back to replace for the next press.
    EXPECT_EQ(layer->GetMode(), CRectangleSelectionLayer::BAND_REPLACE);
}

TEST_F(BandTest, ShiftAddsAndAnInitiallySelectedObjectTheBandLeavesAgainIsDropped)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    const CComPtr<IAnnotation4Base> c = Picture(100, 300, 200, 400);
    selection->AddSelection(a);
    EXPECT_EQ(Down(tagPOINT{450, 50}, POINTER_SHIFT), S_OK);
    EXPECT_EQ(layer->GetMode(), CRectangleSelectionLayer::BAND_ADD);
    // The band from 250,50 to 450,250 covers b (300 to 400 across) and not a (100 to 200), while a
    // stays from the press.
    EXPECT_EQ(Move(tagPOINT{250, 250}), S_OK);
    EXPECT_EQ(Selected(), Set({a, b}));
    // The band now covers 50 to 450 across and takes in a as well. c, at 300 to 400 down, lies
    // below the band's bottom of 250.
    EXPECT_EQ(Move(tagPOINT{50, 250}), S_OK);
    EXPECT_EQ(Selected(), Set({a, b}));
    // Shrinking the band back leaves a, which the band had covered, so a is dropped even though it
    // was selected at the press.
    EXPECT_EQ(Move(tagPOINT{250, 250}), S_OK);
    EXPECT_EQ(Selected(), Set({b})) << "covered and left again";
    EXPECT_EQ(Up(tagPOINT{250, 250}), S_OK);
    EXPECT_EQ(Selected(), Set({b}));
    EXPECT_FALSE(selection->IsSelected(c));
}

TEST_F(BandTest, AShiftClickExtendsTheSelectionToTheLowestSelectedObject)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(250, 250, 300, 300);
    const CComPtr<IAnnotation4Base> far = Picture(600, 400, 700, 500);
    const CComPtr<IAnnotation4Base> locked = Picture(220, 120, 260, 160);
    const CComPtr<IAnnotation4Base> top = Picture(120, 120, 180, 180);
    Lock(locked, LOCK_MODE_IN_PLACE);
    selection->AddSelection(top);
    selection->AddSelection(a);
    // The expected band starts at a, so the test stops here if a is not the second, lowest entry
    // in the selection.
    ASSERT_EQ(selection->GetAt(1), a) << "the lowest selected object";
    // The Shift-click at 350,350 is treated as a band from a's corner to the click. It covers b,
    // leaves far out, excludes the locked object and keeps top selected.
    EXPECT_EQ(Down(tagPOINT{350, 350}, POINTER_SHIFT), S_OK);
    EXPECT_EQ(Up(tagPOINT{350, 350}), S_OK);
    EXPECT_EQ(Selected(), Set({a, b, top}));
    // The band's top-left is the top-left of a's redraw rectangle at zoom 1. The click gives the
    // opposite corner.
    const CRect reach = a->get_RedrawRect(true, 1.0f);
    EXPECT_EQ(layer->GetBand(), CRect(reach.left, reach.top, 350, 350));
    EXPECT_FALSE(layer->IsBandActive());
}

// ------------------------------------------------------------ the band's life

TEST_F(BandTest, AMoveWithoutTheButtonOrABoardContactEndsTheBand)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    EXPECT_EQ(Down(tagPOINT{50, 50}), S_OK);
    // A board-contact move without the left button keeps the band going and takes a.
    EXPECT_EQ(Move(tagPOINT{250, 250}, POINTER_BOARD_CONTACT), S_OK) << "a board contact carries no button";
    EXPECT_EQ(Selected(), Set({a}));
    // A move with no flags at all ends the band. The layer answers E_NOTIMPL and passes that move
    // down.
    EXPECT_EQ(Move(tagPOINT{260, 260}, 0), E_NOTIMPL);
    EXPECT_FALSE(layer->IsBandActive());
    EXPECT_EQ(Selected(), Set({a})) << "the selection stays as it stood";
    // Once the band has ended, every later move and release goes to the layer below. These are the
    // three lines below records.
    EXPECT_EQ(Move(tagPOINT{450, 250}), E_NOTIMPL);
    EXPECT_EQ(Up(tagPOINT{450, 250}), E_NOTIMPL);
    EXPECT_EQ(Selected(), Set({a}));
    EXPECT_EQ(below, (CallLog{"Move 260,260", "Move 450,250", "Up 450,250"}));
}

TEST_F(BandTest, OnlyTheSelectionToolOfTheEventsBoardDrawsABand)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    // With the pen on the mouse stream the layer declines all three events, and the recording
    // layer logs them.
    tools.SetTool(kMouseInputStream, TOOL_PEN);
    EXPECT_EQ(Down(tagPOINT{50, 50}), E_NOTIMPL);
    EXPECT_EQ(Move(tagPOINT{250, 250}), E_NOTIMPL);
    EXPECT_EQ(Up(tagPOINT{250, 250}), E_NOTIMPL);
    EXPECT_TRUE(Selected().empty());

    // A board contact's stream carries its board in the low byte.
    tools.SetTool(3, TOOL_SELECT);
    // Its low byte, 3, names the board that was given TOOL_SELECT just above.
    const short contact = 0x0203;
    EXPECT_EQ(Down(tagPOINT{50, 50}, POINTER_BOARD_CONTACT, contact), S_OK);
    EXPECT_EQ(Move(tagPOINT{250, 250}, POINTER_BOARD_CONTACT, contact), S_OK);
    EXPECT_EQ(Up(tagPOINT{250, 250}, contact), S_OK);
    EXPECT_EQ(Selected(), Set({a}));
    // Only the pen steps reached below. The board contact's band was handled by the layer itself.
    EXPECT_EQ(below, (CallLog{"Down 50,50", "Move 250,250", "Up 250,250"}));
}

TEST_F(BandTest, TheBandAsksForTheRepaintOfWhatItCoversAndWhatItLeft)
{
    EXPECT_EQ(Down(tagPOINT{100, 100}), S_OK);
    // The page's log is cleared so that only the refresh from the next band change is checked.
    log.clear();
    // The anchor is the press at 100,100, and the point is the band's new opposite corner.
    layer->ChangeSelectionRectangle(CPoint(200, 150));
    EXPECT_EQ(log, (CallLog{"Refresh 80,80,220,170"})) << "the first band with its margin";
    log.clear();
    // Narrower and taller: the old right edge and the new bottom margin.
    layer->ChangeSelectionRectangle(CPoint(180, 170));
    EXPECT_EQ(log, (CallLog{"Refresh 70,70,210,200"}));
    // While the pointer is below and right of the anchor, the anchor stays the band's top-left.
    EXPECT_EQ(layer->GetBand(), CRect(100, 100, 180, 170));
    log.clear();
    // Dragged to the other side of the anchor: normalized.
    layer->ChangeSelectionRectangle(CPoint(60, 40));
    EXPECT_EQ(layer->GetBand(), CRect(60, 40, 100, 100));
    EXPECT_EQ(log, (CallLog{"Refresh 30,10,190,180"}));
}

TEST_F(BandTest, TheButtonUpErasesTheBandUnderOneRepaint)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    EXPECT_EQ(Down(tagPOINT{50, 50}), S_OK);
    EXPECT_EQ(Move(tagPOINT{250, 250}), S_OK);
    log.clear();
    // The release at 260,260 after the band reached 250,250 gives a single Refresh line, not one
    // for the old band and one for the last step.
    EXPECT_EQ(Up(tagPOINT{260, 260}), S_OK);
    EXPECT_EQ(log, (CallLog{"Refresh 20,20,290,290"})) << "the band and its last step, merged";
}

// ------------------------------------------------------------ painting

class BandPaintTest : public BandTest, public ::testing::WithParamInterface<float>
{
protected:
    // The layer's painting alone, over white, at the page's zoom, without
    // anti-aliasing so that every pixel is either in or out.
    std::unique_ptr<CairoImage> Paint()
    {
        // A 160-pixel image painted white, so the fill and the frame can be compared against exact
        // opaque ARGB values.
        auto image = std::make_unique<CairoImage>(160);
        cairo_set_source_rgb(image->cr, 1, 1, 1);
        cairo_paint(image->cr);
        KXGraphicsContext paint(image->cr);
        // Scaling by the zoom parameter maps page units to view pixels, as the page's zoom will.
        EXPECT_TRUE(SUCCEEDED(paint.ScaleTransform(GetParam(), GetParam())));
        EXPECT_TRUE(SUCCEEDED(paint.SetSmoothingMode(1)));
        // The whole page area is passed as the region to paint.
        layer->RefreshBackingStore(paint, CRect(0, 0, 800, 600));
        return image;
    }
    // Page units to view pixels, truncated. At zoom 2, At(35) is 70.
    int At(float pageUnits) const { return static_cast<int>(pageUnits * GetParam()); }

    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    // Blue at alpha 25 over white.
    static constexpr uint32_t kFill = 0xFFE6E6FF;
    // Opaque pure blue as a Cairo ARGB32 pixel.
    static constexpr uint32_t kFrame = 0xFF0000FF;
};

TEST_P(BandPaintTest, TheBandIsFilledPaleBlueAndFramedOneViewPixelWide)
{
    // The page zoom matches the paint scale, so the frame width can be measured in view pixels.
    page.SetRawZoom(GetParam());
    EXPECT_EQ(Down(tagPOINT{20, 20}), S_OK);
    const std::unique_ptr<CairoImage> pressed = Paint();
    EXPECT_EQ(pressed->Pixel(At(40), At(35)), kWhite) << "no band before the first move";

    // The band runs from 20 to 60 across and 20 to 50 down in page units. At zoom 2 that is 40 to
    // 120 by 40 to 100 view pixels, and row is 70.
    EXPECT_EQ(Move(tagPOINT{60, 50}), S_OK);
    const std::unique_ptr<CairoImage> image = Paint();
    const int row = At(35);
    EXPECT_EQ(image->Pixel(At(40), row), kFill);
    // The frame lies one view pixel outside the band's left and top edges
    // and on its last column and row.
    EXPECT_EQ(image->Pixel(At(20) - 3, row), kWhite);
    // At zoom 2 the columns read 37 white, 38 frame, 39 white, 40 fill, 119 frame and 120 white.
    EXPECT_EQ(image->Pixel(At(20) - 2, row), kFrame);
    EXPECT_EQ(image->Pixel(At(20) - 1, row), kWhite);
    EXPECT_EQ(image->Pixel(At(20), row), kFill);
    EXPECT_EQ(image->Pixel(At(60) - 1, row), kFrame);
    EXPECT_EQ(image->Pixel(At(60), row), kWhite);
    EXPECT_EQ(image->Pixel(At(40), At(20) - 2), kFrame);
    EXPECT_EQ(image->Pixel(At(40), At(50) - 1), kFrame);
    // Counting frame pixels over the whole row checks that there is exactly one on the left and
    // one on the right.
    int framed = 0;
    for (int x = 0; x < 160; x++)
        framed += image->Pixel(x, row) == kFrame ? 1 : 0;
    EXPECT_EQ(framed, 2) << "one view pixel on each side at any zoom";

    // A band that lost its button is not painted.
    EXPECT_EQ(Move(tagPOINT{60, 50}, 0), E_NOTIMPL);
    const std::unique_ptr<CairoImage> ended = Paint();
    EXPECT_EQ(ended->Pixel(At(40), row), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Zooms, BandPaintTest, ::testing::Values(1.0f, 2.0f));

// ------------------------------------------------------------ cursor

TEST_F(BandTest, TheCursorIsTheCurrentToolsAndNeverPassesDown)
{
    // The cursor number each tool should set. -1 means SetCursor must not be called at all, which
    // is the case for TOOL_NONE and the raw value 9.
    const std::pair<TOOL, int> cases[] = {
        {TOOL_SELECT, PFCURSOR_ARROW},
        {TOOL_PEN, 11},
        {TOOL_HIGHLIGHTER, 10},
        {TOOL_CREATIVE_PEN, 9},
        {TOOL_TEXT, 13},
        {TOOL_CONNECTOR, 7},
        {TOOL_SHAPE, 12},
        {TOOL_ERASER, 8},
        {TOOL_NONE, -1},
        {static_cast<TOOL>(9), -1},
    };
    // The active stream is 2, and each round gives that stream its tool.
    tools.PutActiveInputStream(2);
    for (const auto& [tool, cursor] : cases) {
        tools.SetTool(2, tool);
        log.clear();
        // The layer returns S_OK even where no cursor is set. below staying empty shows that the
        // call never passes down.
        EXPECT_EQ(layer->SetCursor(&platform, tagPOINT{10, 10}), S_OK);
        // A failure also prints the tool's value.
        EXPECT_EQ(log, cursor < 0 ? CallLog{} : CallLog{"SetCursor " + std::to_string(cursor)}) << tool;
    }
    EXPECT_TRUE(below.empty());
}

// ------------------------------------------------------------ through the whole page

// The view's events through the page's chain: what no upper layer takes
// reaches the band.
TEST_F(BandTest, ThePageSelectsByBandAndAPlainClickSelectsALockedObjectAlone)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    const CComPtr<IAnnotation4Base> locked = Picture(100, 300, 200, 400);
    Lock(locked, LOCK_MODE_MAY_MOVE);
    CURSORACTION cursor = 0;
    // These events go through the page's own layer chain, not the fixture's separate layer.
    EXPECT_EQ(page.OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, tagPOINT{50, 50}, cursor), S_OK);
    // The band from 50,50 to 250,450 wholly covers a and the locked object and misses b. The lock
    // keeps the locked object out, leaving only a.
    EXPECT_EQ(page.OnMouseMove(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, tagPOINT{250, 450}, 0), S_OK);
    EXPECT_EQ(page.OnLButtonUp(kMouseInputStream, ctx, 0, tagPOINT{250, 450}), S_OK);
    EXPECT_EQ(Selected(), Set({a}));

    // A click without moving, inside the locked object, selects it alone, replacing a.
    EXPECT_EQ(page.OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, tagPOINT{150, 350}, cursor), S_OK);
    EXPECT_EQ(page.OnLButtonUp(kMouseInputStream, ctx, 0, tagPOINT{150, 350}), S_OK);
    EXPECT_EQ(Selected(), Set({locked}));

    log.clear();
    EXPECT_EQ(page.SetCursor(tagPOINT{400, 300}), S_OK);
    EXPECT_EQ(log, (CallLog{"SetCursor 0"}));
}

} // namespace
