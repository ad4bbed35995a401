// The page's selection: its order, what it repaints and announces, its hit
// test and decoration for one and several objects, the locks that hold the
// handles, and the events that empty it. Pictures are real page objects on a
// real page behind a real page controller.
#include "pageengine/SelectedAnnotationLayer.h"
#include "CairoImage.h"
#include "LiveFlashObject.h"
#include "SelectionFixtures.h"
#include "TestPage.h"
#include "pageengine/TestSupport/FakeToolManager.h"

#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// A page whose chain holds the real selection layer, driven by a fake tool
// manager.
class SelectionTest : public ::testing::Test, public CPageWithModel
{
protected:
    // Initializes the page with the recording parent, the fake tool manager and the fixture's
    // platform, state, model and controller; the HRESULT is discarded. The selection pointer is
    // taken only afterwards, and the spell-check test re-initializes the page and fetches it
    // again, so each test reaches the layer that the page's chain hands out.
    SelectionTest()
    {
        (void)page.Initialize(nullptr, &platform, &parent, &tools, &state, &model, &controller, nullptr);
        selection = page.GetSelectedAnnotations();
    }
    // A picture on top of the page, its raw frame as given.
    CComPtr<IAnnotation4Base> Picture(float left, float top, float right, float bottom)
    {
        // Uses the shared fixture helper with this test's controller and passes the frame as
        // given. Pictures made later lie above earlier ones, which the order test relies on:
        // stack[3] comes out topmost.
        return PlacePicture(controller, left, top, right, bottom);
    }
    // Puts an object that was not made by Picture (the Flash movie) on the page: it goes into the
    // master list and then into the foreground at kTopOfPage, and both steps must answer S_OK.
    void Show(IAnnotation4Base* object)
    {
        EXPECT_EQ(controller.AddToForeground(controller.AddToMasterList(object), kTopOfPage), S_OK);
    }
    // Builds id arrays for Select and SelectTheseAnnotations, and the expected values that
    // CreateIDArray is compared with.
    static tagANNOTATION_ID Id(IAnnotation4Base* object)
    {
        return static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object));
    }
    // Writes the lock flags straight onto the object; the hit test, the lock questions and the
    // common property read them from there, whether they are set before or after selecting.
    static void Lock(IAnnotation4Base* object, LONG flags) { SetLockFlags(object, flags); }
    // Copies the selection in GetAt order, which the order test shows is topmost first, so a test
    // can compare the whole selection with one vector.
    std::vector<IAnnotation4Base*> Selected()
    {
        std::vector<IAnnotation4Base*> objects;
        for (UINT i = 0; i < selection->GetCount(); i++)
            objects.push_back(selection->GetAt(i));
        return objects;
    }
    // Builds the log line the recording parent is expected to write for a repaint. Redraw uses the
    // same get_RedrawRect(true, 1.0f) arguments for every object, so expected and logged
    // rectangles match exactly.
    static std::string Refresh(const CRect& rect) { return "Refresh " + RectText(rect); }
    static std::string Redraw(IAnnotation4Base* object) { return Refresh(object->get_RedrawRect(true, 1.0f)); }
    // The static_cast assumes that the page's selection is a CSelectedAnnotationLayer; it reaches
    // calls that ISelectedAnnotations lacks, such as CheckForHit, CreateIDArray and GetHitKind.
    CSelectedAnnotationLayer* Layer() { return static_cast<CSelectedAnnotationLayer*>(selection); }

    CFakeToolManager tools;
    // Not owned; it is set by the constructor and refreshed whenever a test re-initializes the
    // page.
    ISelectedAnnotations* selection = nullptr;
};

// ------------------------------------------------------------ order

TEST_F(SelectionTest, ObjectsAddedInAnyOrderAreKeptTopmostFirst)
{
    // Four overlapping frames, each offset by 10, created from bottom to top, so stack[0] is
    // lowest and stack[3] highest.
    const std::vector<CComPtr<IAnnotation4Base>> stack = {Picture(10, 10, 60, 60), Picture(20, 20, 70, 70),
                                                          Picture(30, 30, 80, 80), Picture(40, 40, 90, 90)};
    const std::vector<IAnnotation4Base*> topFirst = {stack[3], stack[2], stack[1], stack[0]};
    // Starts sorted: next_permutation returns false only after the last order, so the loop visits
    // all 24 insertion orders.
    std::vector<int> order = {0, 1, 2, 3};
    do {
        // Prints the current insertion order, so a failure names the permutation that broke the
        // ordering.
        SCOPED_TRACE(::testing::PrintToString(order));
        // Empties the selection before each pass, so every permutation starts from nothing rather
        // than adding objects that are already selected.
        selection->UnselectAll();
        for (int i : order)
            selection->AddSelection(stack[i]);
        EXPECT_EQ(Selected(), topFirst);

        CAnnotationArray reversed;
        // Despite the interface name, this fills the array bottom first, the reverse of GetAt
        // order: reversed[0] is stack[0].
        selection->GetSelectedAnnotations(reversed);
        ASSERT_EQ(reversed.GetCount(), 4u);
        for (UINT i = 0; i < 4; i++)
            EXPECT_EQ(reversed[i], stack[i]);

        CAtlArray<tagANNOTATION_ID> ids;
        // The id array keeps the topmost-first order of GetAt.
        Layer()->CreateIDArray(ids);
        ASSERT_EQ(ids.GetCount(), 4u);
        for (UINT i = 0; i < 4; i++)
            EXPECT_EQ(ids[i], Id(topFirst[i]));

        CAnnotationArray bottomFirst;
        // Bottom first as well; only the two ends are checked.
        Layer()->CreateAnnotationArray(bottomFirst);
        ASSERT_EQ(bottomFirst.GetCount(), 4u);
        EXPECT_EQ(bottomFirst[0], stack[0]);
        EXPECT_EQ(bottomFirst[3], stack[3]);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(SelectionTest, SelectReplacesTheSelectionAndSkipsUnknownIds)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    const CComPtr<IAnnotation4Base> b = Picture(100, 10, 160, 60);
    const CComPtr<IAnnotation4Base> c = Picture(200, 10, 260, 60);
    selection->AddSelection(a);

    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(Id(b));
    ids.Add(4711);
    ids.Add(Id(c));
    // Select replaces the earlier selection, so a is dropped. The id 4711, which no picture
    // carries, is skipped without failing the rest, and the result is ordered topmost first (c
    // before b) whatever order the ids came in.
    page.SelectionCommands().Select(ids);

    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{c, b}));
    EXPECT_TRUE(selection->IsSelected(b));
    EXPECT_FALSE(selection->IsSelected(a));
    // A null object is never reported as selected.
    EXPECT_FALSE(selection->IsSelected(nullptr));
    // The skipped id adds nothing to the count: two ids matched, so the count is 2.
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 2u);
}

TEST_F(SelectionTest, LookupsAnswerEmptyBeyondTheEndAndNullObjectsAreIgnored)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    selection->AddSelection(a);
    // Clears the log after the real add, so only the calls below can write to it; they must change
    // neither the count nor the log.
    log.clear();
    // One object is selected, so index 1 is past the end and answers nullptr rather than failing.
    EXPECT_EQ(selection->GetAt(1), nullptr);
    selection->AddSelection(nullptr);
    selection->Unselect(nullptr);
    EXPECT_EQ(selection->GetCount(), 1u);
    EXPECT_TRUE(log.empty());
}

// ------------------------------------------------------------ repaints and notices

TEST_F(SelectionTest, FirstObjectBringsTheSelectionToolOfTheActiveStream)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    const CComPtr<IAnnotation4Base> b = Picture(100, 10, 160, 60);
    // With stream 3 active, only the first add reaches the tool manager. The second, made while a
    // selection already exists, adds nothing, as the single-entry log shows.
    tools.PutActiveInputStream(3);
    selection->AddSelection(a);
    selection->AddSelection(b);
    EXPECT_EQ(tools.log, (std::vector<std::string>{"Set 1 3"}));
}

TEST_F(SelectionTest, AddingRepaintsAndAnnounces)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    const CComPtr<IAnnotation4Base> b = Picture(100, 10, 160, 60);
    const CComPtr<IAnnotation4Base> c = Picture(200, 10, 260, 60);
    log.clear();
    selection->AddSelection(a);
    // The first add repaints only the new object and then announces the change, in that order.
    EXPECT_EQ(log, (CallLog{Redraw(a), "OnSelectedAnnotationsChanged"}));

    // The first object loses its resize handle: both are repainted.
    log.clear();
    selection->AddSelection(b);
    CRect both = a->get_RedrawRect(true, 1.0f);
    const CRect second = b->get_RedrawRect(true, 1.0f);
    // The expected single refresh covers the union of both redraw rectangles, since a's rectangle
    // must be repainted without its handle.
    both.UnionRect(&both, &second);
    EXPECT_EQ(log, (CallLog{Refresh(both), "OnSelectedAnnotationsChanged"}));

    log.clear();
    // The third add repaints only c: a and b have already lost their resize handles, so their
    // looks do not change.
    selection->AddSelection(c);
    EXPECT_EQ(log, (CallLog{Redraw(c), "OnSelectedAnnotationsChanged"}));
}

TEST_F(SelectionTest, UnselectingTheSecondToLastRepaintsTheOneLeft)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    const CComPtr<IAnnotation4Base> b = Picture(100, 10, 160, 60);
    selection->AddSelection(a);
    selection->AddSelection(b);
    log.clear();
    // Going from two objects to one repaints the remaining a (its resize handle returns) and then
    // b, and only then announces.
    selection->Unselect(b);
    EXPECT_EQ(log, (CallLog{Redraw(a), Redraw(b), "OnSelectedAnnotationsChanged"}));
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{a}));
}

TEST_F(SelectionTest, UnselectAllRepaintsOnceAndAnnouncesOnce)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    const CComPtr<IAnnotation4Base> b = Picture(100, 10, 160, 60);
    selection->AddSelection(a);
    selection->AddSelection(b);
    // Taken before emptying, because afterwards there is no selection left to measure.
    const CRect both = Layer()->GetSelectedBoundingRect();
    log.clear();
    selection->UnselectAll();
    // Unlike adding, emptying announces first and then refreshes once, covering the old bounding
    // rectangle.
    EXPECT_EQ(log, (CallLog{"OnSelectedAnnotationsChanged", Refresh(both)}));
    EXPECT_EQ(selection->GetCount(), 0u);
}

TEST_F(SelectionTest, UnselectAllOfAnEmptySelectionSaysNothing)
{
    (void)Picture(10, 10, 60, 60);
    log.clear();
    selection->UnselectAll();
    EXPECT_EQ(page.UnselectAll(), S_OK);
    EXPECT_TRUE(log.empty());
}

TEST_F(SelectionTest, ReplacingWithoutUnselectingAnnouncesOnlyTheNewObjects)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    const CComPtr<IAnnotation4Base> b = Picture(100, 10, 160, 60);
    selection->AddSelection(a);
    log.clear();
    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(Id(b));
    // a is not unselected on its own: the log holds no line for it, only the announcement and b's
    // repaint.
    Layer()->SelectTheseAnnotations(ids);
    // One repaint (the redraw lock merges them) of the new selection only.
    EXPECT_EQ(log, (CallLog{"OnSelectedAnnotationsChanged", Redraw(b)}));
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{b}));
}

TEST_F(SelectionTest, ForceRedrawAndFocusChangesRepaintTheSelection)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    log.clear();
    // With nothing selected, a forced redraw and a focus loss log nothing.
    selection->ForceRedraw();
    EXPECT_EQ(page.OnPageLoseFocus(), S_OK);
    EXPECT_TRUE(log.empty()) << "nothing selected, nothing repainted";
    selection->AddSelection(a);
    log.clear();
    EXPECT_EQ(page.OnPageLoseFocus(), S_OK);
    EXPECT_EQ(page.OnPageGetFocus(), S_OK);
    // Losing and regaining focus each repaint the selected object once.
    EXPECT_EQ(log, (CallLog{Redraw(a), Redraw(a)}));
}

// ------------------------------------------------------------ hit test

struct SelectionHitCase
{
    // Also used as the test's name by the lambda at instantiation, so each must be unique and made
    // of letters, digits or underscores.
    const char* name;
    int selected;      // 1: the left picture alone; 2: both
    LONG leftLock;     // lock flags of the left picture
    LONG rightLock;    // and of the right one
    const char* where; // "resize", "rotate", "context" or "body" of the left picture
    HITTEST expected;
};

// Combines the selection fixture with the case table, so each case gets a freshly initialized
// page.
class SelectionHitTest : public SelectionTest, public ::testing::WithParamInterface<SelectionHitCase>
{};

TEST_P(SelectionHitTest, FindsThePartUnderThePoint)
{
    const SelectionHitCase& c = GetParam();
    const CComPtr<IAnnotation4Base> left = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> right = Picture(400, 100, 500, 200);
    // Locks are set before selecting; the right picture's flags matter only in cases that select
    // it.
    Lock(left, c.leftLock);
    Lock(right, c.rightLock);
    selection->AddSelection(left);
    if (c.selected == 2)
        selection->AddSelection(right);
    const Handles h = HandlesOf(left);
    const std::string where = c.where;
    // Any string other than the three named parts falls through to the body point.
    const tagPOINT pt = where == "resize"    ? h.resize
                        : where == "rotate"  ? h.rotate
                        : where == "context" ? h.context
                                             : h.body;

    // Starts as BODY so that an expected NONE proves CheckForHit wrote the kind.
    HITTEST kind = HITTEST_BODY;
    const CComPtr<IAnnotation4Base> hit = Layer()->CheckForHit(pt, &kind);
    EXPECT_EQ(kind, c.expected);
    // Whenever something is hit, it is the left picture, also in two-object cases; a miss must
    // return nullptr.
    EXPECT_EQ(hit, c.expected == HITTEST_NONE ? nullptr : left.p());
}

// Each row's name field becomes the test name through the lambda below.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionHitTest,
    ::testing::Values(SelectionHitCase{"OneResize", 1, 0, 0, "resize", HITTEST_RESIZE},
                      SelectionHitCase{"OneRotate", 1, 0, 0, "rotate", HITTEST_ROTATE},
                      SelectionHitCase{"OneContext", 1, 0, 0, "context", HITTEST_CONTEXT_BUTTON},
                      SelectionHitCase{"OneBody", 1, 0, 0, "body", HITTEST_BODY},
                      // Several objects: no resize handle, the rest stays.
                      SelectionHitCase{"TwoResize", 2, 0, 0, "resize", HITTEST_NONE},
                      SelectionHitCase{"TwoRotate", 2, 0, 0, "rotate", HITTEST_ROTATE},
                      SelectionHitCase{"TwoContext", 2, 0, 0, "context", HITTEST_CONTEXT_BUTTON},
                      SelectionHitCase{"TwoBody", 2, 0, 0, "body", HITTEST_BODY},
                      // A member locked against rotating holds every rotate
                      // handle; the point then hits nothing.
                      SelectionHitCase{"OtherNoRotate", 2, 0, LOCK_NO_ROTATE, "rotate", HITTEST_NONE},
                      SelectionHitCase{"OtherInPlace", 2, 0, LOCK_MODE_IN_PLACE, "rotate", HITTEST_NONE},
                      SelectionHitCase{"OtherMayMove", 2, 0, LOCK_MODE_MAY_MOVE, "rotate", HITTEST_NONE},
                      SelectionHitCase{"OtherMayRotate", 2, 0, LOCK_MODE_MAY_MOVE_AND_ROTATE, "rotate", HITTEST_ROTATE},
                      SelectionHitCase{"OwnNoRotate", 1, LOCK_NO_ROTATE, 0, "rotate", HITTEST_NONE},
                      SelectionHitCase{"OwnNoResize", 1, LOCK_NO_RESIZE, 0, "resize", HITTEST_NONE},
                      SelectionHitCase{"OwnNoRotateKeepsResize", 1, LOCK_NO_ROTATE, 0, "resize", HITTEST_RESIZE},
                      // Locks leave the body and the context button alone.
                      SelectionHitCase{"LockedBody", 2, LOCK_MODE_IN_PLACE, LOCK_MODE_IN_PLACE, "body", HITTEST_BODY},
                      SelectionHitCase{"LockedContext", 2, 0, LOCK_MODE_IN_PLACE, "context", HITTEST_CONTEXT_BUTTON}),
    [](const ::testing::TestParamInfo<SelectionHitCase>& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, TopmostSelectedObjectWins)
{
    const CComPtr<IAnnotation4Base> below = Picture(100, 100, 200, 200);
    // above is created later and so lies higher. The point (175,175) is inside both frames
    // (100..200 and 150..250), and the topmost selected object is returned.
    const CComPtr<IAnnotation4Base> above = Picture(150, 150, 250, 250);
    selection->AddSelection(below);
    selection->AddSelection(above);
    HITTEST kind = HITTEST_NONE;
    EXPECT_EQ(Layer()->CheckForHit(tagPOINT{175, 175}, &kind), above);
    EXPECT_EQ(kind, HITTEST_BODY);
    // Outside every selected object, and with nothing selected.
    EXPECT_EQ(Layer()->CheckForHit(tagPOINT{600, 500}, &kind), nullptr);
    EXPECT_EQ(kind, HITTEST_NONE);
    selection->UnselectAll();
    // Preset to BODY again so that the NONE after UnselectAll comes from this call and not from
    // the previous one.
    kind = HITTEST_BODY;
    EXPECT_EQ(Layer()->CheckForHit(tagPOINT{175, 175}, &kind), nullptr);
    EXPECT_EQ(kind, HITTEST_NONE);
}

// ------------------------------------------------------------ locks and properties

TEST_F(SelectionTest, LockQuestionsLookAtEverySelectedObject)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    const CComPtr<IAnnotation4Base> b = Picture(100, 10, 160, 60);
    Lock(b, LOCK_MODE_MAY_MOVE);
    // An empty selection answers false for any mask.
    EXPECT_FALSE(selection->IsLockedSelection(LOCK_LOCKED, false)) << "nothing selected";
    selection->AddSelection(a);
    EXPECT_FALSE(selection->IsLockedSelection(LOCK_MODE_IN_PLACE, false));
    // With exact set and mask 0, the single unlocked object matches, since its flags equal 0.
    EXPECT_TRUE(selection->IsLockedSelection(0, true)) << "the unlocked object's flags equal 0";
    selection->AddSelection(b);
    struct
    {
        int mask;
        bool exact;
        bool expected;
    } const cases[] = {
        {LOCK_LOCKED, false, true},        {LOCK_NO_MOVE, false, false},
        {LOCK_MODE_IN_PLACE, false, true}, {LOCK_MODE_MAY_MOVE, true, true},
        {LOCK_MODE_IN_PLACE, true, false}, {LOCK_MODE_MAY_MOVE_AND_ROTATE, true, false},
    };
    // Every row is asked both of the layer and through the page's selection commands, and the two
    // answers must agree.
    for (const auto& c : cases) {
        EXPECT_EQ(selection->IsLockedSelection(c.mask, c.exact), c.expected) << c.mask << " " << c.exact;
        EXPECT_EQ(page.SelectionCommands().IsLockedSelection(c.mask, c.exact), c.expected) << "through the chain";
    }
    // Leaves only the MAY_MOVE object selected; with it no hyperlink may be inserted, while the
    // unlocked a alone allows one.
    selection->Unselect(a);
    EXPECT_FALSE(page.CanInsertHyperlink()) << "a locked object takes no link";
    selection->UnselectAll();
    selection->AddSelection(a);
    EXPECT_TRUE(page.CanInsertHyperlink());
}

TEST_F(SelectionTest, ClonerAndCommonProperties)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    const CComPtr<IAnnotation4Base> b = Picture(100, 10, 160, 60);
    // Carries the lock-flags property in and receives the common value out; it starts at 0.
    CLongProp lock(PROP_LOCK_FLAGS, 0);
    // With nothing selected there is no common value, and the call answers E_UNEXPECTED.
    EXPECT_EQ(page.SelectionCommands().GetSelectedItemsProperty(&lock), E_UNEXPECTED);
    EXPECT_FALSE(selection->IsClonerSelection());

    // The cloner flag is set before selecting, and a selection of a alone then counts as a cloner
    // selection.
    ASSERT_EQ(a->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    selection->AddSelection(a);
    EXPECT_TRUE(selection->IsClonerSelection());
    EXPECT_TRUE(page.SelectionCommands().IsClonerSelection());

    // A cloner beside an ordinary object is no cloner selection.
    selection->AddSelection(b);
    EXPECT_FALSE(selection->IsClonerSelection());
    Lock(b, LOCK_MODE_IN_PLACE);
    // b is in place but a is still 0, so the flags differ and the call answers S_FALSE.
    EXPECT_EQ(page.SelectionCommands().GetSelectedItemsProperty(&lock), S_FALSE);
    Lock(a, LOCK_MODE_IN_PLACE);
    // Once both hold LOCK_MODE_IN_PLACE, the call answers S_OK and writes the shared value into
    // lock.m_value.
    EXPECT_EQ(page.SelectionCommands().GetSelectedItemsProperty(&lock), S_OK);
    EXPECT_EQ(lock.m_value, LOCK_MODE_IN_PLACE);
}

// ------------------------------------------------------------ decoration

class SelectionPaintTest : public SelectionTest
{
protected:
    SelectionPaintTest()
    {
        // COLORREF keeps blue in its third byte, which is why 0xFF0000 is blue here. kBlue below
        // is the same colour as the image reports it, with alpha in the top byte and blue in the
        // lowest, so any unpainted spot reads kBlue.
        model.SetBackgroundColor(0xFF0000); // blue, as a COLORREF
    }
    // Paints into a fresh image each time, so one paint never shows through in another. The
    // default dirty rectangle covers the whole image.
    std::unique_ptr<CairoImage> Paint(CRect dirty = CRect(0, 0, 500, 500))
    {
        auto image = std::make_unique<CairoImage>(500);
        KXGraphicsContext ctx(image->cr);
        page.DrawPage(ctx, dirty);
        return image;
    }
    static uint32_t At(CairoImage& image, tagPOINT pt) { return image.Pixel(pt.x, pt.y); }

    static constexpr uint32_t kBlue = 0xFF0000FF;
    static constexpr uint32_t kWhite = 0xFFFFFFFF;
    // Member initializers run after the SelectionTest constructor, so the page is already
    // initialized when these pictures are placed.
    CComPtr<IAnnotation4Base> left = Picture(100, 100, 200, 200);
    CComPtr<IAnnotation4Base> right = Picture(300, 100, 400, 200);
};

TEST_F(SelectionPaintTest, NothingSelectedPaintsNoDecoration)
{
    const std::unique_ptr<CairoImage> image = Paint();
    // With nothing selected, the handle spots show only the background.
    EXPECT_EQ(At(*image, HandlesOf(left).resize), kBlue);
    EXPECT_EQ(At(*image, HandlesOf(left).rotate), kBlue);
}

TEST_F(SelectionPaintTest, OneObjectShowsItsResizeAndRotateHandles)
{
    selection->AddSelection(left);
    const std::unique_ptr<CairoImage> image = Paint();
    EXPECT_EQ(At(*image, HandlesOf(left).resize), kWhite) << "the resize handle is a white disc";
    // The rotate handle's exact colour is not fixed; the test only requires that something is
    // painted over the background.
    EXPECT_NE(At(*image, HandlesOf(left).rotate), kBlue);
    EXPECT_EQ(At(*image, HandlesOf(right).rotate), kBlue) << "the other object is not selected";
}

TEST_F(SelectionPaintTest, SeveralObjectsLoseTheResizeHandleButKeepTheRest)
{
    selection->AddSelection(left);
    selection->AddSelection(right);
    const std::unique_ptr<CairoImage> image = Paint();
    for (IAnnotation4Base* object : {left.p(), right.p()}) {
        // With two objects selected, each resize spot shows the background while each rotate
        // handle is still drawn.
        EXPECT_EQ(At(*image, HandlesOf(object).resize), kBlue);
        EXPECT_NE(At(*image, HandlesOf(object).rotate), kBlue);
    }
    // Back to one: the handle returns.
    selection->Unselect(right);
    const std::unique_ptr<CairoImage> again = Paint();
    EXPECT_EQ(At(*again, HandlesOf(left).resize), kWhite);
    EXPECT_EQ(At(*again, HandlesOf(right).rotate), kBlue);
}

TEST_F(SelectionPaintTest, ObjectsOutsideTheDirtyRectangleAreNotDecorated)
{
    selection->AddSelection(left);
    selection->AddSelection(right);
    // The dirty rectangle starts at x 280, which leaves out the left frame (100..200) but covers
    // the right one (300..400). Only the right picture's handle is repainted, even though both are
    // selected.
    const std::unique_ptr<CairoImage> image = Paint(CRect(280, 0, 500, 500));
    EXPECT_EQ(At(*image, HandlesOf(left).rotate), kBlue);
    EXPECT_NE(At(*image, HandlesOf(right).rotate), kBlue);
}

// Selecting headless from pointer events alone, through the whole chain:
// the view's clicks reach the objects, and the selection shows.
TEST_F(SelectionPaintTest, ClicksThroughThePageSelectAndThePaintShowsIt)
{
    // The mouse stream must hold the select tool, or the click would not select.
    tools.SetTool(kMouseInputStream, TOOL_SELECT);
    // The 2-pixel scratch image only supplies a context for OnLButtonDown; nothing reads it.
    CairoImage scratch(2);
    KXGraphicsContext ctx(scratch.cr);
    CURSORACTION action = 0;
    EXPECT_EQ(page.OnLButtonDown(kMouseInputStream, ctx, POINTER_LEFT_BUTTON, HandlesOf(left).body, action), S_OK);
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{left}));
    const std::unique_ptr<CairoImage> one = Paint();
    EXPECT_EQ(At(*one, HandlesOf(left).resize), kWhite);

    // A right click on the other object selects it alone.
    EXPECT_EQ(page.OnRButtonDown(POINTER_RIGHT_BUTTON, HandlesOf(right).body), S_OK);
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{right}));
    const std::unique_ptr<CairoImage> other = Paint();
    EXPECT_EQ(At(*other, HandlesOf(left).resize), kBlue);
    EXPECT_EQ(At(*other, HandlesOf(right).resize), kWhite);

    // Picking another tool takes the selection away.
    page.OnCurrentToolChanged(TOOL_PEN, kMouseInputStream);
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
    const std::unique_ptr<CairoImage> none = Paint();
    EXPECT_EQ(At(*none, HandlesOf(right).resize), kBlue);
}

// The spelling check's text keeps its frame while nothing is selected.
class SpellCheckingParent : public CRecordingPageParent
{
public:
    using CRecordingPageParent::CRecordingPageParent;
    HRESULT GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID& id) override
    {
        // Answers the configured id with S_OK; by default this is kNoAnnotationID.
        id = checked;
        return S_OK;
    }
    tagANNOTATION_ID checked = kNoAnnotationID;
};

TEST_F(SelectionPaintTest, TheTextBeingSpellCheckedIsFramedWhileNothingIsSelected)
{
    SpellCheckingParent spelling(log);
    spelling.checked = Id(left);
    (void)page.Initialize(nullptr, &platform, &spelling, &tools, &state, &model, &controller, nullptr);
    selection = page.GetSelectedAnnotations();
    const std::unique_ptr<CairoImage> image = Paint();
    // Nothing is selected, yet the spell-checked picture shows a white disc at its resize spot.
    EXPECT_EQ(At(*image, HandlesOf(left).resize), kWhite);
    // A selection takes its place.
    selection->AddSelection(right);
    const std::unique_ptr<CairoImage> selected = Paint();
    // Once something is selected, the spell-check frame is no longer drawn and only the selection
    // is decorated.
    EXPECT_EQ(At(*selected, HandlesOf(left).resize), kBlue);
    EXPECT_EQ(At(*selected, HandlesOf(right).resize), kWhite);
}

// ------------------------------------------------------------ Flash content

TEST_F(SelectionTest, ActiveSelectionHandsTheClickToTheMovie)
{
    CComPtr<IAnnotation4Base> movie;
    // Attach takes over the reference that new created without adding another, so the CComPtr's
    // release ends the object.
    movie.Attach(new CLiveFlashObject(log));
    (void)movie->put_RawPosition(100, 100, 300, 300);
    Show(movie);
    log.clear();

    // Selects the movie and passes it the click: the log shows activation at the point, then the
    // button-down at the same point.
    selection->AddSelectionActive(movie, POINTER_LEFT_BUTTON, tagPOINT{150, 160});
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{movie}));
    EXPECT_EQ(Layer()->GetHitKind(), HITTEST_FLASH_CONTENT);
    // Keeps only log lines that begin with "Flash" (rfind at 0 is a prefix test), dropping the
    // repaint and announcement lines around them.
    const std::vector<std::string> flash = [this] {
        std::vector<std::string> lines;
        std::copy_if(log.begin(), log.end(), std::back_inserter(lines),
                     [](const std::string& l) { return l.rfind("Flash", 0) == 0; });
        return lines;
    }();
    EXPECT_EQ(flash, (std::vector<std::string>{"Flash active 150,160", "Flash down 1 150,160"}));

    log.clear();
    selection->UnselectAll();
    // Emptying the selection deactivates the movie before anything else is logged.
    EXPECT_EQ(log.front(), "Flash inactive 0,0");
    selection->AddSelection(movie);
    log.clear();
    selection->Unselect(movie);
    // A plain AddSelection followed by Unselect also deactivates the movie first.
    EXPECT_EQ(log.front(), "Flash inactive 0,0");
}

TEST_F(SelectionTest, ActiveSelectionOfAnObjectWithoutContentOnlySelects)
{
    const CComPtr<IAnnotation4Base> a = Picture(10, 10, 60, 60);
    selection->AddSelectionActive(a, POINTER_LEFT_BUTTON, tagPOINT{20, 20});
    EXPECT_EQ(Selected(), (std::vector<IAnnotation4Base*>{a}));
    // An ordinary picture is selected, but no content takes the click, so the hit kind stays NONE.
    EXPECT_EQ(Layer()->GetHitKind(), HITTEST_NONE);
}

// ------------------------------------------------------------ emptying

// Sits below a selection layer and writes down how many objects were
// selected when each call reached it.
class CProbeLayer : public CPageLayer
{
public:
    // The count is read through the callback when each call arrives, so every note records the
    // selection size at that moment.
    CProbeLayer(CallLog& log, std::function<UINT()> count) : CPageLayer(nullptr), m_log(log), m_count(std::move(count))
    {}
    void OnCurrentToolChanged(TOOL tool, int stream) override
    {
        Note("tool " + std::to_string(tool) + " " + std::to_string(stream));
    }
    bool OnOverrideUndo() override
    {
        Note("undo");
        return true;
    }
    bool OnOverrideRedo() override
    {
        Note("redo");
        // Answers false, unlike undo, so a test can tell that the lower layer's answer is passed
        // back up.
        return false;
    }
    HRESULT OnRButtonDown(UINT, tagPOINT pt) override
    {
        Note("right " + PointText(pt));
        return rightAnswer;
    }
    // Lets a test change what the probe answers to a right click.
    HRESULT rightAnswer = S_OK;

private:
    void Note(const std::string& what) { m_log.push_back(what + " with " + std::to_string(m_count())); }
    CallLog& m_log;
    std::function<UINT()> m_count;
};

class SelectionOverProbeTest : public SelectionTest
{
protected:
    SelectionOverProbeTest()
    {
        // The lambda captures this and reads layer, which is still unset here; it runs only when a
        // call reaches the probe, by which time layer exists.
        probe = new CProbeLayer(seen, [this] { return layer->GetCount(); });
        layer = std::make_unique<CSelectedAnnotationLayer>(&tools, &state, &page, nullptr, probe);
        // The constructor body runs after all member initializers, so a and b exist when they are
        // selected.
        layer->AddSelection(a);
        layer->AddSelection(b);
        log.clear();
    }
    CallLog seen;
    CProbeLayer* probe = nullptr;
    std::unique_ptr<CSelectedAnnotationLayer> layer;
    CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
};

TEST_F(SelectionOverProbeTest, AToolChangeOnAnyStreamEmptiesAfterTheLowerLayers)
{
    // Different tools and streams, including TOOL_NONE and a large stream number, show that a
    // change on any stream empties the selection.
    const std::pair<TOOL, int> changes[] = {{TOOL_PEN, 0}, {TOOL_SELECT, 0}, {TOOL_ERASER, 0x103}, {TOOL_NONE, 7}};
    // Empties the selection first, so each pass selects a alone and the probe's expected count is
    // 1.
    layer->UnselectAll();
    for (const auto& [tool, stream] : changes) {
        seen.clear();
        layer->AddSelection(a);
        layer->OnCurrentToolChanged(tool, stream);
        // "with 1" means the lower layers hear of the change while a is still selected; only
        // afterwards is the selection emptied.
        EXPECT_EQ(seen, (CallLog{"tool " + std::to_string(tool) + " " + std::to_string(stream) + " with 1"}));
        EXPECT_EQ(layer->GetCount(), 0u);
    }
}

TEST_F(SelectionOverProbeTest, UndoAndRedoEmptyTheSelectionFirst)
{
    // The probe saw 0 objects, so undo empties the selection before passing the call down, and the
    // probe's true comes back up.
    EXPECT_TRUE(layer->OnOverrideUndo()) << "the lower layer's answer";
    layer->AddSelection(a);
    // a was selected again just before, and redo also empties it before the probe answers false.
    EXPECT_FALSE(layer->OnOverrideRedo());
    EXPECT_EQ(seen, (CallLog{"undo with 0", "redo with 0"}));
}

TEST_F(SelectionOverProbeTest, RightClickOnEmptySpaceIsOfferedDownFirst)
{
    // A click on empty space is offered to the lower layers first, and their S_OK is returned.
    EXPECT_EQ(layer->OnRButtonDown(POINTER_RIGHT_BUTTON, tagPOINT{600, 500}), S_OK);
    probe->rightAnswer = E_NOTIMPL;
    // When the lower layer answers E_NOTIMPL, the layer still answers S_OK for the click. The
    // probe still sees both objects selected each time, so this click does not empty the
    // selection.
    EXPECT_EQ(layer->OnRButtonDown(POINTER_RIGHT_BUTTON, tagPOINT{600, 500}), S_OK) << "the selection's menu";
    // On the selection the click stays here.
    EXPECT_EQ(layer->OnRButtonDown(POINTER_RIGHT_BUTTON, HandlesOf(a).body), S_OK);
    // Only two probe lines: the click on a's body is never passed down.
    EXPECT_EQ(seen, (CallLog{"right 600,500 with 2", "right 600,500 with 2"}));
    EXPECT_EQ(layer->GetCount(), 2u);
}

TEST_F(SelectionTest, PageToolChangeUndoAndRedoEmptyThePageSelection)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    // Each page event starts from a selection of one object; each must empty it and announce
    // exactly once.
    std::function<void()> events[] = {
        [this] { page.OnCurrentToolChanged(TOOL_PEN, 2); },
        [this] { (void)page.OnOverrideUndo(); },
        [this] { (void)page.OnOverrideRedo(); },
        [this] { (void)page.UnselectAll(); },
    };
    for (auto& event : events) {
        selection->AddSelection(a);
        ASSERT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 1u);
        log.clear();
        event();
        EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 0u);
        EXPECT_EQ(std::count(log.begin(), log.end(), "OnSelectedAnnotationsChanged"), 1);
    }
}

TEST_F(SelectionTest, ThePageHandsOutTheSelectionOfItsChain)
{
    const CComPtr<IAnnotation4Base> a = Picture(100, 100, 200, 200);
    const CComPtr<IAnnotation4Base> b = Picture(300, 100, 400, 200);
    ASSERT_NE(selection, nullptr);
    selection->AddSelection(b);
    // a is added after b but lies below it. The page still hands them out bottom first (a then b),
    // whatever order they were added in.
    selection->AddSelection(a);
    CAnnotationArray objects;
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotations(objects), S_OK);
    ASSERT_EQ(objects.GetCount(), 2u);
    EXPECT_EQ(objects[0], a);
    EXPECT_EQ(objects[1], b);
    // The page's commands on a selection reach the selection layer.
    EXPECT_TRUE(page.SelectionCommands().CanGroup());
    EXPECT_FALSE(page.SelectionCommands().CanUngroup());
    // Grouping two objects leaves one selected group, which can then be ungrouped.
    EXPECT_EQ(page.SelectionCommands().DoGroup(), S_OK);
    EXPECT_TRUE(page.SelectionCommands().CanUngroup());
    EXPECT_EQ(page.SelectionCommands().GetSelectedAnnotationCount(), 1u);
}

} // namespace
