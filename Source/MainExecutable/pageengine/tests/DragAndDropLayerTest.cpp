// Drags of the page's own objects and drags from elsewhere, on a real page
// with a real page model, controller and undo list. The view's drag is a
// script: its InvokeDragAndDrop plays enter, over, leave and drop on the
// page before it returns, as the real view's modal drag does.
#include "pageengine/DragAndDropLayer.h"

#include "CairoImage.h"
#include "ScriptedDragParent.h"
#include "SelectionFixtures.h"
#include "TestPage.h"
#include "pageengine/TestSupport/FakeToolManager.h"

#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "libVantricaDocument/PageUndoRedo.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/TestSupport/PageModelDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWhite = 0xFFFFFF;
// Half of the gallery items' offset, which the paste of own objects adds.
constexpr int kPasteOffset = 13;

// The page with its drag-and-drop layer in reach.
class CDragTestPage : public CWhiteboardPage
{
public:
    CDragTestPage() : CWhiteboardPage(tagWBStrings{u"Out of Memory", u"Extend Page"}) {}
    // Gives the tests the layer the page keeps in m_layers, so they can read its state between the
    // scripted steps and after the drag.
    CDragAndDropLayer& DragLayer() { return *m_layers.m_pDragDropLayer; }
};

// A picture of one opaque colour, as the view makes for a drag's feedback.
KXImage* FilledPicture(int width, int height, double red, double green, double blue)
{
    // The cairo context lives only for the one paint that fills the whole bitmap; the bitmap
    // itself goes back to the caller, which in these tests hands it straight to a drag's enter
    // step or to OnDragEnter.
    auto* bitmap = new KXBitmap(width, height);
    cairo_t* cr = cairo_create(bitmap->GetRawImage());
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
    cairo_destroy(cr);
    return bitmap;
}

// Places each Over and Drop step relative to the drag's start, so the move an object should show
// is exactly dx, dy.
tagPOINT Plus(tagPOINT pt, int dx, int dy)
{
    return tagPOINT{pt.x + dx, pt.y + dy};
}

// Each test gets a fresh page wired to the page doubles; when the page asks the view for a drag,
// the scripted parent plays its steps on the page and only then returns, so every expectation
// after the drag call sees the finished drag.
class DragAndDropTest : public ::testing::Test, public TPageDoubles<CScriptedDragParent>, protected CScratchContext
{
protected:
    DragAndDropTest()
    {
        // The select tool is set before the page is initialised, since a press on the selection's
        // body starts a drag only under it.
        tools.SetTool(kMouseInputStream, TOOL_SELECT);
        model.SetBackgroundColor(kWhite);
        // The parent needs the page before the drag runs: each scripted step calls back into it
        // from inside InvokeDragAndDrop.
        parent.page = &page;
        (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
        // Taken once the page is initialised; the tests add objects to it to choose what a
        // press-started drag carries.
        selection = page.GetSelectedAnnotations();
    }

    CComPtr<IAnnotation4Base> Picture(float left, float top, float right, float bottom)
    {
        return PlacePicture(controller, left, top, right, bottom);
    }
    // An infinite cloner: the flags go on once the object is shown, since
    // showing an object ends its being a cloner.
    CComPtr<IAnnotation4Base> Cloner(float left, float top, float right, float bottom)
    {
        CComPtr<IAnnotation4Base> object = Picture(left, top, right, bottom);
        EXPECT_EQ(object->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
        // The cloner test checks IsClonerSelection after this setup, so both PROP_CLONER and the
        // in-place lock are part of what makes these objects clone.
        SetLockFlags(object, LOCK_MODE_IN_PLACE);
        return object;
    }
    CComPtr<IAnnotation4Base> Filled(float left, float top, float right, float bottom, ARGB colour)
    {
        CComPtr<IAnnotation4Base> object = CFillObject::Make(left, top, right, bottom, colour);
        // Two steps: the value AddToMasterList returns is what AddToForeground places at the top
        // of the page, where its paint covers the white background.
        EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
        return object;
    }
    // The drag a press on the selection's body starts, as the view starts it.
    HRESULT DragSelectionFrom(tagPOINT pt)
    {
        // The view asks WantDragStart first and starts a drag only on a yes, so pt must lie on the
        // selection's body.
        EXPECT_TRUE(page.WantDragStart(pt));
        return page.OnLButtonDragStart(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, pt);
    }
    HRESULT DragObjects(std::vector<IAnnotation4Base*> topmostFirst, tagPOINT pt)
    {
        CAtlArray<tagANNOTATION_ID> ids;
        for (IAnnotation4Base* object : topmostFirst)
            ids.Add(Id(object));
        const HRESULT result = page.DragLayer().StartDragAndDrop(ids, pt);
        idsLeft = ids.GetCount();
        return result;
    }
    bool Shown(IAnnotation4Base* object) { return model.IsInForegroundList(Id(object)); }
    UINT UndoCount() const { return services.undo.GetUndoCount(); }
    CPageStateUndoRedo* LastPageState()
    {
        // Null both when the undo list is empty and when its newest record is not a page-state
        // record.
        return UndoCount() == 0 ? nullptr
                                : dynamic_cast<CPageStateUndoRedo*>(services.undo.GetUndoRecord(UndoCount() - 1));
    }
    // The page painted around pt; the colour of that pixel.
    uint32_t PaintedAt(tagPOINT pt)
    {
        // The visible rect is set to a kSide square centred on pt, so the image's centre pixel is
        // pt; for {600, 400} it is (580, 380, 620, 420). It is then reset to 800 by 600, not to
        // its earlier value.
        state.visible = CRect(pt.x - kSide / 2, pt.y - kSide / 2, pt.x + kSide / 2, pt.y + kSide / 2);
        CairoImage image(kSide);
        KXGraphicsContext paint(image.cr);
        page.DrawPage(paint, state.visible);
        state.visible = CRect(0, 0, 800, 600);
        return image.Pixel(kSide / 2, kSide / 2);
    }

    static constexpr int kSide = 40;
    CFakeToolManager tools;
    CDragTestPage page;
    ISelectedAnnotations* selection = nullptr;
    // The count of the caller's id list after the last DragObjects, to check whether the layer
    // emptied it.
    UINT idsLeft = 0;
};

// ------------------------------------------------------------ own objects within the page

TEST_F(DragAndDropTest, ADragWithinThePageMovesLiveAndLeavesOneMoveRecordThatUndoesIt)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    selection->AddSelection(a);
    selection->AddSelection(b);
    const Frame aBefore = FrameOf(a), bBefore = FrameOf(b);
    const tagPOINT start = HandlesOf(a).body;
    // The Call step runs between the two Overs, so it sees the objects mid-drag at 50, 30; after
    // the drop they sit at 100, 60.
    parent.script = {
        DragStep::Enter(start, false),
        DragStep::Over(Plus(start, 50, 30)),
        DragStep::Call([&] {
            EXPECT_EQ(FrameOf(a), Moved(aBefore, 50, 30)) << "the objects follow the pointer";
            EXPECT_EQ(FrameOf(b), Moved(bBefore, 50, 30));
            EXPECT_TRUE(page.DragLayer().AreObjectsMoved());
            // The drop targets of the page leave these out.
            const CAtlArray<tagANNOTATION_ID>& ids = page.DragLayer().GetIDsOfDraggedAnnotations();
            ASSERT_EQ(ids.GetCount(), 2u);
            EXPECT_EQ(ids[0], Id(a)) << "bottom-most first";
            EXPECT_EQ(ids[1], Id(b));
        }),
        DragStep::Over(Plus(start, 100, 60)),
        DragStep::Drop(Plus(start, 100, 60)),
    };

    EXPECT_EQ(DragSelectionFrom(start), S_OK);

    // Bottom-most first, whatever order the selection was built in.
    EXPECT_EQ(parent.dragged, (std::vector<IAnnotation4Base*>{a, b})) << "bottom-most first";
    EXPECT_TRUE(parent.movedOnPage);
    EXPECT_EQ(FrameOf(a), Moved(aBefore, 100, 60));
    EXPECT_EQ(FrameOf(b), Moved(bBefore, 100, 60));
    EXPECT_TRUE(page.DragLayer().GetIDsOfDraggedAnnotations().IsEmpty());
    ASSERT_EQ(UndoCount(), 1u);
    ASSERT_NE(LastPageState(), nullptr);
    EXPECT_EQ(LastPageState()->GetType(), UNDOTYPE_MOVE);
    EXPECT_TRUE(LastPageState()->GetKeepFlag()) << "the record of the drag's start, from before the drag";

    // One undo takes both objects back to where they were before the drag, not to any point along
    // it.
    services.undo.Undo();
    EXPECT_EQ(FrameOf(a), aBefore);
    EXPECT_EQ(FrameOf(b), bBefore);
}

struct NowhereCase
{
    const char* name;
    // Without a leave the script ends while still over the page, as a cancelled drag does.
    bool leaves; // the drag leaves the page before it ends
};

class DragEndingNowhereTest : public DragAndDropTest, public ::testing::WithParamInterface<NowhereCase>
{};

TEST_P(DragEndingNowhereTest, LeavesNoRecordAndTheObjectsWhereTheyWere)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    selection->AddSelection(a);
    const Frame before = FrameOf(a);
    const tagPOINT start = HandlesOf(a).body;
    // The script has no Drop, and endsAsMove false makes the view report that nothing moved, so
    // the drag ends without a destination.
    parent.script = {DragStep::Enter(start, false), DragStep::Over(Plus(start, 80, 40))};
    if (GetParam().leaves)
        parent.script.push_back(DragStep::Leave());
    parent.endsAsMove = false;

    EXPECT_EQ(DragSelectionFrom(start), S_OK);

    // The object followed the pointer to 80, 40 and must be put back, with no record left behind.
    EXPECT_EQ(FrameOf(a), before);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(selection->GetCount(), 1u) << "the selection stays";
    EXPECT_FALSE(page.DragLayer().AreObjectsMoved());
}

INSTANTIATE_TEST_SUITE_P(Cases, DragEndingNowhereTest,
                         ::testing::Values(NowhereCase{"AfterLeavingThePage", true},
                                           // Cancelled while over the page: the view sends no leave.
                                           NowhereCase{"WhileOverThePage", false}),
                         [](const ::testing::TestParamInfo<NowhereCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DragAndDropTest, ACopyDroppedOnThePageTakesBackOnlyTheRecordOfTheDragsStart)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    selection->AddSelection(a);
    selection->AddSelection(b);
    const Frame before = FrameOf(a);
    const tagPOINT start = HandlesOf(a).body;
    // The union of both objects' redraw rects; the copies are placed from its top-left corner.
    CRect bounds(0, 0, 0, 0);
    const CRect aRect = a->get_RedrawRect(true, 1.0f), bRect = b->get_RedrawRect(true, 1.0f);
    bounds.UnionRect(&aRect, &bRect);
    // A copy drag from the start, with a 20 by 20 red picture as feedback.
    parent.script = {
        DragStep::Enter(start, true, FilledPicture(20, 20, 1, 0, 0)),
        DragStep::Over(Plus(start, 60, 300), true),
        DragStep::Drop(Plus(start, 60, 300), true),
        // The view pastes the copies under a record of its own.
        DragStep::Call([&] { controller.PushPageStateForUndo(UNDOTYPE_INSERT, false); }),
    };

    EXPECT_EQ(DragSelectionFrom(start), S_OK);

    EXPECT_EQ(FrameOf(a), before);
    // The copies land where the objects' top-left corner would be, less the
    // offset the paste adds.
    ASSERT_EQ(parent.dropPoints.size(), 1u);
    // With the union's left edge at L the x is L + 60 - 13; the pointer's 60, 300 travel is added
    // to the corner, then the paste offset taken off.
    EXPECT_EQ(parent.dropPoints[0], CPoint(bounds.left + 60 - kPasteOffset, bounds.top + 300 - kPasteOffset));
    // The feedback picture is dropped once the drag ends.
    EXPECT_FALSE(page.DragLayer().HasFeedbackImage());
    ASSERT_EQ(UndoCount(), 1u);
    // Only the view's insert record remains; the record pushed at the drag's start was taken back
    // since nothing moved.
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_INSERT);
}

TEST_F(DragAndDropTest, TurningIntoACopySendsTheObjectsBackAndShowsTheirPictureAndBackAgain)
{
    // Filled objects, so that the paint shows what lies where.
    const CComPtr<IAnnotation4Base> a = Filled(100, 100, 200, 200, 0xFF0000FF);
    const Frame before = FrameOf(a);
    const tagPOINT start{150, 150};
    // inPicture is start plus away, (550, 450), which the object reaches in a move and the 100 by
    // 100 picture covers in a copy.
    const CSize away(400, 300);
    // Inside the picture once it follows the pointer to start + away.
    const tagPOINT inPicture = Plus(start, away.cx, away.cy);
    uint32_t copyPixel = 0, movePixel = 0;
    parent.script = {
        DragStep::Enter(start, false, FilledPicture(100, 100, 1, 0, 0)),
        DragStep::Over(inPicture, false),
        DragStep::Call([&] {
            EXPECT_EQ(FrameOf(a), Moved(before, 400, 300));
            movePixel = PaintedAt(inPicture);
        }),
        DragStep::Over(inPicture, true),
        DragStep::Call([&] {
            EXPECT_EQ(FrameOf(a), before) << "a copy leaves the objects where they were";
            EXPECT_FALSE(page.DragLayer().AreObjectsMoved());
            copyPixel = PaintedAt(inPicture);
        }),
        DragStep::Over(Plus(start, 10, 20), false),
        DragStep::Call([&] { EXPECT_EQ(FrameOf(a), Moved(before, 10, 20)) << "and a move takes them along again"; }),
        DragStep::Drop(Plus(start, 10, 20)),
    };

    EXPECT_EQ(DragObjects({a}, start), S_OK);

    // While the objects follow the pointer their own paint shows, not the
    // picture; while they stay, the picture shows at half opacity.
    EXPECT_EQ(movePixel, 0xFF0000FFu);
    // Red over white keeps red at 255 while green blends from white, so green is 255 times one
    // less the picture's opacity, taken as (255 - kFeedbackTransparency) / 256; 1.5 allows for
    // rounding.
    const int red = static_cast<int>((copyPixel >> 16) & 0xFF), green = static_cast<int>((copyPixel >> 8) & 0xFF);
    EXPECT_EQ(red, 255);
    EXPECT_NEAR(green, 255 * (1.0 - (255 - kFeedbackTransparency) / 256.0), 1.5) << std::hex << copyPixel;
    EXPECT_EQ(FrameOf(a), Moved(before, 10, 20));
    // The switches between copy and move leave just the one record of the drop.
    EXPECT_EQ(UndoCount(), 1u);
}

// ------------------------------------------------------------ infinite cloners and other destinations

TEST_F(DragAndDropTest, AnInfiniteClonerIsOnlyEverCopiedAndNeverMoved)
{
    const CComPtr<IAnnotation4Base> cloner = Cloner(100, 100, 200, 200);
    selection->AddSelection(cloner);
    ASSERT_TRUE(page.SelectionCommands().IsClonerSelection());
    const Frame before = FrameOf(cloner);
    const tagPOINT start = HandlesOf(cloner).body;
    parent.script = {
        DragStep::Enter(start, false),
        DragStep::Over(Plus(start, 90, 90)),
        DragStep::Call([&] { EXPECT_EQ(FrameOf(cloner), before); }),
        DragStep::Drop(Plus(start, 90, 90)),
    };
    // The parent is told to end as a move, yet the cloner stays, since the view offers only a
    // copy.
    parent.endsAsMove = true;

    EXPECT_EQ(DragSelectionFrom(start), S_OK);

    EXPECT_FALSE(parent.movedOnPage) << "the view offers only a copy";
    // The one drop point is where the view places the copy.
    EXPECT_EQ(parent.dropPoints.size(), 1u);
    EXPECT_EQ(FrameOf(cloner), before);
    EXPECT_TRUE(Shown(cloner));
    // Nothing on the page changed, so no record is kept.
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(DragAndDropTest, AClonerDraggedAmongOtherObjectsStaysWhileTheyMove)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> cloner = Cloner(300, 100, 400, 200);
    const Frame aBefore = FrameOf(a), clonerBefore = FrameOf(cloner);
    // From 150, 150 to 190, 170 is a move of 40, 20, which a follows and the cloner ignores.
    parent.script = {DragStep::Enter({150, 150}, false), DragStep::Over({190, 170}), DragStep::Drop({190, 170})};

    EXPECT_EQ(DragObjects({cloner, a}, {150, 150}), S_OK);

    EXPECT_EQ(FrameOf(a), Moved(aBefore, 40, 20));
    EXPECT_EQ(FrameOf(cloner), clonerBefore);
}

TEST_F(DragAndDropTest, AMoveToAnotherDocumentTakesTheObjectsOffThePageButAnInfiniteCloner)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> cloner = Cloner(300, 100, 400, 200);
    selection->AddSelection(a);
    const Frame before = FrameOf(a);
    // The drag leaves the page and the view ends it as a move, which here means the objects went
    // to another document.
    parent.script = {DragStep::Enter({150, 150}, false), DragStep::Over({180, 150}), DragStep::Leave()};
    parent.endsAsMove = true;

    EXPECT_EQ(DragObjects({cloner, a}, {150, 150}), S_OK);

    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(Shown(cloner));
    EXPECT_EQ(selection->GetCount(), 0u);
    // The layer empties the list DragObjects passed in, read back through idsLeft.
    EXPECT_EQ(idsLeft, 0u) << "the caller's list is emptied";
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_MOVE);
    // The one move record puts a back on the page at its old frame.
    services.undo.Undo();
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(FrameOf(a), before);
}

struct OtherPageCase
{
    const char* name;
    bool endsAsMove;
};

class DragToAnotherPageTest : public DragAndDropTest, public ::testing::WithParamInterface<OtherPageCase>
{};

TEST_P(DragToAnotherPageTest, KeepsTheOneRecordOfBothPagesWhateverTheDragAnswers)
{
    // A second page on the same services, so its record goes to the same undo list as this page's.
    CNotePageModel otherModel{&services, u"page1.svg", u"Page 2"};
    CNotePageController otherController{&services, &otherModel};
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> cloner = Cloner(300, 100, 400, 200);
    selection->AddSelection(a);
    parent.script = {
        DragStep::Enter({150, 150}, false),
        DragStep::Leave(),
        // The side panel drops the objects on another page, which records
        // its state, and has this page let them go.
        DragStep::Call([&] {
            // The other page records its state first, then this page is told to let the dragged
            // objects go, as the side panel does.
            otherController.PushPageStateForUndo(UNDOTYPE_MOVE, false);
            page.RemoveDraggedAnnotationsFromCurrentPage();
        }),
    };
    // Both answers must leave the same single CDragOffPageUndo, which undoes the objects' removal
    // from this page.
    parent.endsAsMove = GetParam().endsAsMove;

    EXPECT_EQ(DragObjects({cloner, a}, {150, 150}), S_OK);

    EXPECT_FALSE(Shown(a));
    EXPECT_FALSE(Shown(cloner)) << "to another page the cloner goes too";
    EXPECT_EQ(selection->GetCount(), 0u);
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_NE(dynamic_cast<CDragOffPageUndo*>(services.undo.GetUndoRecord(0)), nullptr);
    services.undo.Undo();
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(cloner));
}

INSTANTIATE_TEST_SUITE_P(Cases, DragToAnotherPageTest,
                         ::testing::Values(OtherPageCase{"EndingAsAMove", true}, OtherPageCase{"EndingAsACopy", false}),
                         [](const ::testing::TestParamInfo<OtherPageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DragAndDropTest, ObjectsLeaveThePageForAnotherOnlyWhileADragRuns)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    // Outside a drag RemoveDraggedAnnotationsFromCurrentPage leaves the page alone: the object
    // stays and the newest record is still this insert.
    controller.PushPageStateForUndo(UNDOTYPE_INSERT, false);
    page.RemoveDraggedAnnotationsFromCurrentPage();
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_INSERT);
}

TEST_F(DragAndDropTest, ASecondDragCannotStartWhileOneRuns)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    HRESULT inner = S_OK;
    // The script's only step tries a second drag from inside the running one; it must fail with
    // E_UNEXPECTED while the outer drag, with no moves, returns S_OK and leaves no record.
    parent.script = {DragStep::Call([&] {
        CAtlArray<tagANNOTATION_ID> ids;
        ids.Add(Id(a));
        inner = page.DragLayer().StartDragAndDrop(ids, {10, 10});
    })};
    EXPECT_EQ(DragObjects({a}, {150, 150}), S_OK);
    EXPECT_EQ(inner, E_UNEXPECTED);
    EXPECT_EQ(UndoCount(), 0u);
}

// ------------------------------------------------------------ the drop of own objects

TEST_F(DragAndDropTest, ADropThatExtendsThePageScrollsToItsNewBottom)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const int heightBefore = model.GetPageHeight();
    const CRect visible = state.visible;
    // The + 100 - 100 cancel, so down is the page's height; for a 600 tall page the object's top
    // goes from 100 to 700, below the page's bottom, and the page must grow.
    const int down = heightBefore + 100 - 100;
    parent.script = {DragStep::Enter({150, 150}, false), DragStep::Over({150, 150 + down}),
                     DragStep::Drop({150, 150 + down})};

    EXPECT_EQ(DragObjects({a}, {150, 150}), S_OK);

    ASSERT_GT(model.GetPageHeight(), heightBefore);
    // The view scrolls so the new bottom is in sight, keeping its height rather than growing.
    EXPECT_EQ(state.visible.bottom, model.GetPageHeight());
    EXPECT_EQ(state.visible.Height(), visible.Height());
}

TEST_F(DragAndDropTest, ADropOfOwnObjectsWithoutADragAnswersFalseAndKeepsItsRecord)
{
    // The other page of a side-by-side view receives the drop of this one's
    // drag: its record of the drop stays for the drag to join.
    EXPECT_FALSE(page.OnDropMoveMyAnnotations({10, 10}));
    ASSERT_EQ(UndoCount(), 1u);
    ASSERT_NE(LastPageState(), nullptr);
    EXPECT_FALSE(LastPageState()->GetKeepFlag());
}

// ------------------------------------------------------------ feedback of data from elsewhere

struct FeedbackCase
{
    const char* name;
    // Also the picture's size before any scaling.
    int width, height; // 0: no picture
    tagPOINT at;
    CRect shown;   // where the picture is shown
    // The top-left corner where the dropped data is to go.
    CPoint placed; // what the drop answers
};

class FeedbackTest : public DragAndDropTest, public ::testing::WithParamInterface<FeedbackCase>
{};

TEST_P(FeedbackTest, ThePictureIsCentredOnThePointerAndTheDropAnswersWhereTheDataLands)
{
    const FeedbackCase& c = GetParam();
    // A width of 0 means no picture at all.
    KXImage* picture = c.width != 0 ? new KXBitmap(c.width, c.height) : nullptr;
    page.OnDragEnter(ZRK_DRAG_TYPE_OTHER, picture, true, c.at);
    EXPECT_EQ(page.DragLayer().GetFeedbackImageRect(), c.shown);
    // A point within the page's width answers 1.
    EXPECT_EQ(page.OnDragOver(ZRK_DRAG_TYPE_OTHER, true, c.at), 1);
    // Clearing the feedback answers where the data lands and drops the picture; none of this
    // leaves a record.
    EXPECT_EQ(page.RemoveDragDropFeedback(c.at), c.placed);
    EXPECT_FALSE(page.DragLayer().HasFeedbackImage());
    EXPECT_EQ(UndoCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedbackTest,
    ::testing::Values(FeedbackCase{"Small", 100, 60, {400, 300}, CRect(350, 270, 450, 330), CPoint(350, 270)},
                      FeedbackCase{"OddSize", 31, 17, {40, 30}, CRect(25, 22, 56, 39), CPoint(25, 22)},
                      // Wider than the page: scaled to 800 wide, so 400 tall,
                      // and placed from the page's left edge.
                      FeedbackCase{
                          "WiderThanThePage", 1000, 500, {400, 300}, CRect(-100, 50, 900, 550), CPoint(0, 100)},
                      FeedbackCase{"FlatAndWide", 1600, 300, {500, 300}, CRect(-300, 150, 1300, 450), CPoint(100, 225)},
                      FeedbackCase{"WithoutAPicture", 0, 0, {400, 300}, CRect(0, 0, 0, 0), CPoint(400, 300)}),
    [](const ::testing::TestParamInfo<FeedbackCase>& info) { return std::string(info.param.name); });

TEST_F(DragAndDropTest, APictureFromElsewhereIsPaintedAtHalfOpacity)
{
    // A 40 by 40 red picture centred on (600, 400), so it spans 580 to 620 and 380 to 420.
    page.OnDragEnter(ZRK_DRAG_TYPE_OTHER, FilledPicture(40, 40, 1, 0, 0), true, {600, 400});
    const uint32_t pixel = PaintedAt({600, 400});
    EXPECT_EQ((pixel >> 16) & 0xFF, 255u);
    EXPECT_NEAR(static_cast<double>((pixel >> 8) & 0xFF), 255 * (1.0 - (255 - kFeedbackTransparency) / 256.0), 1.5);
    // 80 below the pointer is beyond the picture's bottom at 420, where only the white page shows.
    EXPECT_EQ(PaintedAt({600, 480}), 0xFFFFFFFFu) << "beside the picture";
    page.OnDragLeave();
    EXPECT_FALSE(page.DragLayer().HasFeedbackImage());
    // After the leave the picture is gone and the page paints plain white.
    EXPECT_EQ(PaintedAt({600, 400}), 0xFFFFFFFFu);
}

TEST_F(DragAndDropTest, PointsBeyondThePagesWidthAnswerZeroAndChangeNothing)
{
    page.OnDragEnter(ZRK_DRAG_TYPE_OTHER, new KXBitmap(100, 60), true, {400, 300});
    const CRect shown = page.DragLayer().GetFeedbackImageRect();
    // Cleared so that only the calls below can add to the log.
    log.clear();
    // -1 and 801 lie beyond the 0 to 800 width; they answer 0, leave the picture where it was and
    // log nothing.
    EXPECT_EQ(page.OnDragOver(ZRK_DRAG_TYPE_OTHER, true, {-1, 310}), 0);
    EXPECT_EQ(page.OnDragOver(ZRK_DRAG_TYPE_OTHER, true, {801, 310}), 0);
    EXPECT_EQ(page.DragLayer().GetFeedbackImageRect(), shown);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
    // Both edges, 0 and 800, count as on the page, and the 100 by 60 picture recentres on them
    // even where it then sticks out.
    EXPECT_EQ(page.OnDragOver(ZRK_DRAG_TYPE_OTHER, true, {0, 310}), 1);
    EXPECT_EQ(page.DragLayer().GetFeedbackImageRect(), CRect(-50, 280, 50, 340));
    EXPECT_EQ(page.OnDragOver(ZRK_DRAG_TYPE_OTHER, true, {800, 310}), 1);
    EXPECT_EQ(page.DragLayer().GetFeedbackImageRect(), CRect(750, 280, 850, 340));
}

TEST_F(DragAndDropTest, OwnObjectsStayPutWhileThePointerIsBeyondThePagesWidth)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const Frame before = FrameOf(a);
    // The second Over goes past the left edge, so the object stays at the 10, 0 it reached, and
    // the Leave puts it back.
    parent.script = {DragStep::Enter({150, 150}, false), DragStep::Over({160, 150}), DragStep::Over({-20, 150}),
                     DragStep::Call([&] { EXPECT_EQ(FrameOf(a), Moved(before, 10, 0)); }), DragStep::Leave()};
    EXPECT_EQ(DragObjects({a}, {150, 150}), S_OK);
    // The over answers recorded by the parent: 1 on the page, 0 beyond its width.
    EXPECT_EQ(parent.overAnswers, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(FrameOf(a), before);
}

} // namespace
