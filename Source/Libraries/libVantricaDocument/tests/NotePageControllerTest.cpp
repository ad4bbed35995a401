// The page controller: repaint requests and their locks, showing, moving
// and stacking objects, page settings, pasting and the undo pushes.
#include "PageControllerFixture.h"
#include "annotations/AnnotationArray.h"
#include "annotations/PageSnap.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/PageUndoRedo.h"

#include <tinyxml.h>

namespace {

// The result starts as an empty rectangle, and CRect::UnionRect ignores an empty operand, so the
// result is the bounding box of all rects. An empty vector yields (0, 0, 0, 0).
CRect Union(const std::vector<CRect>& rects)
{
    CRect all(0, 0, 0, 0);
    for (const CRect& rect : rects)
        all.UnionRect(&all, &rect);
    return all;
}

// Turns the raw edges into x, y, width and height. For example, edges 10, 10, 50, 50 give
// RectF(10, 10, 40, 40). A failed read also fails the test.
RectF Raw(IAnnotation4Base* object)
{
    float l = 0, t = 0, r = 0, b = 0;
    EXPECT_EQ(object->get_RawPosition(&l, &t, &r, &b), S_OK);
    return RectF(l, t, r - l, b - t);
}

// Starts at -1, so a failed read shows up in the returned value as well as in the failed
// expectation.
LONG LockFlags(IAnnotation4Base* object)
{
    CLongProp locks(PROP_LOCK_FLAGS, -1);
    EXPECT_EQ(object->GetProperty(&locks), S_OK);
    return locks.m_value;
}

bool Mirrored(IAnnotation4Base* object)
{
    CBoolProp mirrored(PROP_FLIP_HORIZONTAL, false);
    EXPECT_EQ(object->GetProperty(&mirrored), S_OK);
    return mirrored.m_value;
}

// Two nested locks collect the redraw rectangle of each added box, taken without handles at scale
// 1.
TEST_F(PageControllerTest, NestedLocksEndInOneRedrawOfTheUnion)
{
    const CComPtr<IAnnotation4Base> boxes[] = {Box(10, 10, 40, 40), Box(300, 50, 20, 20), Box(100, 400, 60, 30)};
    std::vector<CRect> areas;
    controller.LockUIUpdates();
    controller.LockUIUpdates();
    for (const auto& box : boxes) {
        EXPECT_EQ(controller.AddToForeground(Register(box), kTopOfPage), S_OK);
        areas.push_back(box->get_RedrawRect(false, 1.0f));
    }
    controller.UnlockUIUpdates(true);
    EXPECT_TRUE(services.redraws.empty());
    // Only the outer unlock releases the pending area: one redraw of the union of the three areas
    // and one thumbnail notice.
    controller.UnlockUIUpdates(true);
    ASSERT_EQ(services.redraws.size(), 1u);
    EXPECT_EQ(services.redraws[0], Union(areas));
    EXPECT_EQ(services.thumbnails, 1);
}

// Unlocking with false throws away the area gathered while locked, and the thumbnail notice with
// it.
TEST_F(PageControllerTest, UnlockingWithoutRedrawForgetsThePendingArea)
{
    controller.LockUIUpdates();
    (void)Show(Box(10, 10, 40, 40));
    controller.UnlockUIUpdates(false);
    EXPECT_TRUE(services.redraws.empty());
    EXPECT_EQ(services.thumbnails, 0);
    // Nothing is left over for the next lock.
    controller.LockUIUpdates();
    // A later lock and unlock with true has nothing pending, so it redraws nothing.
    controller.UnlockUIUpdates(true);
    EXPECT_TRUE(services.redraws.empty());
}

// An unlock with no matching lock must not leave the controller deferring. The request after it is
// passed on at once, with its exact rectangle.
TEST_F(PageControllerTest, AnUnbalancedUnlockLeavesLaterRepaintsImmediate)
{
    controller.UnlockUIUpdates(true);
    controller.Repaint().RequestRedraw(CRect(1, 2, 3, 4), true);
    ASSERT_EQ(services.redraws.size(), 1u);
    EXPECT_EQ(services.redraws[0], CRect(1, 2, 3, 4));
}

// The thumbnail lock leaves page redraws immediate. It only holds back the thumbnail notice, which
// comes once on unlock.
TEST_F(PageControllerTest, TheThumbnailLockDefersTheThumbnailOnly)
{
    controller.LockThumbnailUpdates();
    controller.Repaint().RequestRedraw(CRect(0, 0, 10, 10), false);
    EXPECT_EQ(services.redraws.size(), 1u);
    EXPECT_EQ(services.thumbnails, 0);
    controller.UnlockThumbnailUpdates();
    EXPECT_EQ(services.thumbnails, 1);
    // An extra unlock is harmless and redraws the thumbnail again.
    controller.UnlockThumbnailUpdates();
    EXPECT_EQ(services.thumbnails, 2);
    // After the extra unlock, each request notifies the thumbnail at once again. So the surplus
    // unlock did not leave a count that a later lock would have to cancel out.
    controller.Repaint().RequestRedraw(CRect(0, 0, 10, 10), false);
    EXPECT_EQ(services.thumbnails, 3);
}

// A controller built with null services turns redraw requests into no-ops. The model still reports
// to the shared services, but no redraw is recorded.
TEST_F(PageControllerTest, NoServicesMeansNoRepaint)
{
    CNotePageModel page(&services, u"page1.svg", u"Second");
    CNotePageController alone(nullptr, &page);
    alone.Repaint().RequestRedraw(CRect(0, 0, 10, 10), false);
    alone.RequestFullRedraw();
    EXPECT_TRUE(services.redraws.empty());
}

TEST_F(PageControllerTest, FullRedrawCoversThePageHeight)
{
    controller.RequestFullRedraw();
    ASSERT_EQ(services.redraws.size(), 1u);
    // A full redraw spans the page width of 800 and the current height of 600.
    EXPECT_EQ(services.redraws[0], CRect(0, 0, 800, 600));
}

// A box inside the 600-high page leaves the size alone. A box starting at y 900 grows the page
// past 900 and tells the document exactly once.
TEST_F(PageControllerTest, ShowingBelowTheBottomGrowsThePageAndTellsTheDocument)
{
    (void)Show(Box(10, 10, 40, 40));
    EXPECT_EQ(services.sizeChanges, 0);
    (void)Show(Box(10, 900, 40, 40));
    EXPECT_EQ(services.sizeChanges, 1);
    EXPECT_GT(model.GetPageHeight(), 900);
}

// Removal takes the object out of the drawing order, stops its sound and redraws once. The object
// stays in the master list, so it can still be found by id.
TEST_F(PageControllerTest, RemovingStopsTheSoundAndKeepsTheObjectRegistered)
{
    const tagANNOTATION_ID id = Show(Box(10, 10, 40, 40));
    ForgetNotifications();
    controller.RemoveFromForeground(id);
    EXPECT_TRUE(Order().empty());
    EXPECT_EQ(services.stoppedSounds, std::vector<tagANNOTATION_ID>{id});
    EXPECT_EQ(services.redraws.size(), 1u);
    EXPECT_NE(model.FindInMasterList(id), nullptr);
}

// Moving to back takes the ids in list order and puts each at the bottom. From a, b, c, d, moving
// c then d gives d, c, a, b. Moving to front leaves the first listed id uppermost: from d, c, a,
// b, raising a and d gives c, b, d, a.
TEST_F(PageControllerTest, MovingToBackAndFrontKeepsTheListsOrder)
{
    const tagANNOTATION_ID a = Show(Box(0, 0, 10, 10));
    const tagANNOTATION_ID b = Show(Box(0, 0, 10, 10));
    const tagANNOTATION_ID c = Show(Box(0, 0, 10, 10));
    const tagANNOTATION_ID d = Show(Box(0, 0, 10, 10));
    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(c);
    ids.Add(d);
    EXPECT_EQ(controller.DoMoveToBack(ids), S_OK);
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{d, c, a, b}));
    ids.RemoveAll();
    ids.Add(a);
    ids.Add(d);
    EXPECT_EQ(controller.DoMoveToFront(ids), S_OK);
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{c, b, d, a}));
}

// The id already at the bottom is skipped entirely: there is no redraw and its sound is not
// stopped.
TEST_F(PageControllerTest, MovingTheBottomObjectToBackDoesNothing)
{
    const tagANNOTATION_ID a = Show(Box(0, 0, 10, 10));
    (void)Show(Box(0, 0, 10, 10));
    ForgetNotifications();
    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(a);
    EXPECT_EQ(controller.DoMoveToBack(ids), S_OK);
    EXPECT_TRUE(services.redraws.empty());
    EXPECT_TRUE(services.stoppedSounds.empty());
}

// The topmost object is not skipped by move-to-front. It is taken out and put back, so its sound
// stops even though the order ends the same.
TEST_F(PageControllerTest, MovingTheTopObjectToFrontReaddsIt)
{
    (void)Show(Box(0, 0, 10, 10));
    const tagANNOTATION_ID top = Show(Box(0, 0, 10, 10));
    ForgetNotifications();
    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(top);
    EXPECT_EQ(controller.DoMoveToFront(ids), S_OK);
    EXPECT_EQ(Order().back(), top);
    EXPECT_EQ(services.stoppedSounds, std::vector<tagANNOTATION_ID>{top});
}

// An unchanged height gives no redraw. The new height of 900 redraws the whole page at its new
// size, 800 by 900.
TEST_F(PageControllerTest, SettingTheSamePageHeightDoesNotRepaint)
{
    controller.SetPageHeight(model.GetPageHeight());
    EXPECT_TRUE(services.redraws.empty());
    controller.SetPageHeight(900);
    EXPECT_EQ(model.GetPageHeight(), 900);
    ASSERT_EQ(services.redraws.size(), 1u);
    EXPECT_EQ(services.redraws[0], CRect(0, 0, 800, 900));
}

// A rename changes only what the thumbnail shows, so it sends a thumbnail notice and no page
// redraw.
TEST_F(PageControllerTest, RenamingRedrawsOnlyTheThumbnail)
{
    controller.SetPageName(u"Renamed");
    EXPECT_EQ(model.GetPageName(), CAtlString(u"Renamed"));
    EXPECT_TRUE(services.redraws.empty());
    EXPECT_EQ(services.thumbnails, 1);
}

// An offset of 100 across and 5 down at scale 1 moves the raw corner from (10, 10) to (110, 15).
// The single redraw covers the old and new handle rectangles together.
TEST_F(PageControllerTest, OffsetMovesAndRepaintsBothPlaces)
{
    const CComPtr<IAnnotation4Base> box = Box(10, 10, 40, 40);
    const tagANNOTATION_ID id = Show(box);
    const CRect before = box->get_RedrawRect(true, 1.0f);
    ForgetNotifications();
    controller.OffsetAnnotation(id, 100, 5, 1.0f);
    EXPECT_EQ(Raw(box).X, 110.0f);
    EXPECT_EQ(Raw(box).Y, 15.0f);
    ASSERT_EQ(services.redraws.size(), 1u);
    EXPECT_EQ(services.redraws[0], Union({before, box->get_RedrawRect(true, 1.0f)}));
}

// The box is first turned 30 degrees. PositionRotateHandle answers the angle it turned the object
// by. Once the handle points at (150, 50), the same point again turns by 0.
TEST_F(PageControllerTest, RotateHandleThatDoesNotMoveAnswersZero)
{
    const CComPtr<IAnnotation4Base> box = Box(100, 100, 100, 100);
    const tagANNOTATION_ID id = Show(box);
    controller.DeltaRotation(id, 30.0f);
    EXPECT_FLOAT_EQ(box->get_Rotation(), 30.0f);
    // Putting the handle where it already is turns nothing.
    const float turned = controller.PositionRotateHandle(id, 150, 50, 1.0f);
    const float again = controller.PositionRotateHandle(id, 150, 50, 1.0f);
    EXPECT_NE(turned, 0.0f);
    EXPECT_FLOAT_EQ(again, 0.0f);
}

TEST_F(PageControllerTest, PutPositionPlacesAndTurns)
{
    const CComPtr<IAnnotation4Base> box = Box(0, 0, 10, 10);
    const tagANNOTATION_ID id = Show(box);
    // The position is given as edges: left 20, top 30, right 120, bottom 80 become RectF(20, 30,
    // 100, 50). The rotation is set to 45 outright, not added.
    controller.PutPosition(id, 45.0f, 20, 30, 120, 80);
    EXPECT_TRUE(Raw(box).Equals(RectF(20, 30, 100, 50)));
    EXPECT_FLOAT_EQ(box->get_Rotation(), 45.0f);
}

// Each call flips the flag on every listed object, so two calls bring both back to unmirrored.
TEST_F(PageControllerTest, MirroringTwiceRestores)
{
    const CComPtr<IAnnotation4Base> a = Box(0, 0, 10, 10);
    const CComPtr<IAnnotation4Base> b = Box(20, 0, 10, 10);
    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(Show(a));
    ids.Add(Show(b));
    EXPECT_EQ(controller.MirrorAnnotations(ids, PROP_FLIP_HORIZONTAL), S_OK);
    EXPECT_TRUE(Mirrored(a));
    EXPECT_TRUE(Mirrored(b));
    EXPECT_EQ(controller.MirrorAnnotations(ids, PROP_FLIP_HORIZONTAL), S_OK);
    EXPECT_FALSE(Mirrored(a));
    EXPECT_FALSE(Mirrored(b));
}

// Only the object hinted to the "corner" snap moves. Its centre goes from (90, 90) onto the point
// (100, 100), so its raw corner becomes (80, 90). The unhinted twin stays put, and the whole move
// costs one redraw.
TEST_F(PageControllerTest, EndOfMoveSnapsHintedObjectsOntoTheirTargets)
{
    model.GetPageSnap().AddSnap(new CPointSnap("corner", PointF(100, 100), 50));
    const CComPtr<IAnnotation4Base> hinted = Box(70, 80, 40, 20);
    ASSERT_EQ(hinted->PutProperty(CStringProp(PROP_SNAP_HINT, CAtlString(u"corner"))), S_OK);
    const CComPtr<IAnnotation4Base> plain = Box(70, 80, 40, 20);
    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(Show(hinted));
    ids.Add(Show(plain));
    ForgetNotifications();
    EXPECT_FALSE(controller.PositionObjectsAtEndOfMove(PointF(0, 0), ids));
    EXPECT_TRUE(Raw(hinted).Equals(RectF(80, 90, 40, 20)));
    EXPECT_TRUE(Raw(plain).Equals(RectF(70, 80, 40, 20)));
    EXPECT_EQ(services.redraws.size(), 1u);
}

// Three objects whose tight rectangle starts at the origin.
class PasteTest : public PageControllerTest
{
protected:
    // Three 40 by 40 boxes are placed 50 apart across and 10 apart down. Then all are shifted by
    // the tight rectangle's corner so that the set's tight corner is the origin. Their raw
    // positions are kept as the baseline for each test.
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            objects.Add(Box(i * 50, i * 10, 40, 40));
        const CRect bounds = objects.GetTightArrayBoundingRect();
        for (UINT i = 0; i < objects.GetCount(); ++i)
            (void)objects[i]->OffsetBoundingRect(static_cast<float>(-bounds.left), static_cast<float>(-bounds.top));
        ASSERT_EQ(objects.GetTightArrayBoundingRect().TopLeft(), CPoint(0, 0));
        for (UINT i = 0; i < objects.GetCount(); ++i)
            before.push_back(Raw(objects[i]));
    }

    // Pasted into the page by the tests; the paste call moves these same objects.
    CAnnotationArray objects;
    std::vector<RectF> before;
    // Filled by the paste with the ids the pasted objects get.
    CAtlArray<tagANNOTATION_ID> newIDs;
};

// With the cascade flag set, object i moves by the point plus 30 times i: 100, 130 and 160. The
// point comes back advanced past the last step, to 100 + 3 × 30 = 190, so the next paste carries
// on the cascade.
TEST_F(PasteTest, CascadeStepsEachObjectThirtyFurther)
{
    PointF point(100, 100);
    EXPECT_EQ(controller.PasteAnnotationsOnPage(objects, point, false, true, false, false, false, newIDs), S_OK);
    const float offsets[] = {100, 130, 160};
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Raw(objects[i]).X, before[i].X + offsets[i]) << i;
        EXPECT_FLOAT_EQ(Raw(objects[i]).Y, before[i].Y + offsets[i]) << i;
    }
    EXPECT_FLOAT_EQ(point.X, 190.0f);
    EXPECT_FLOAT_EQ(point.Y, 190.0f);
    ASSERT_EQ(newIDs.GetCount(), 3u);
    // The pasted objects stack in paste order, the first at the bottom.
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{newIDs[0], newIDs[1], newIDs[2]}));
    // One repaint for the whole paste.
    EXPECT_EQ(services.redraws.size(), 1u);
}

// Without cascade, every object moves by the same 100, so the set keeps its layout and the point
// comes back unchanged.
TEST_F(PasteTest, WithoutCascadeTheSetKeepsItsLayout)
{
    PointF point(100, 100);
    EXPECT_EQ(controller.PasteAnnotationsOnPage(objects, point, false, false, false, false, false, newIDs), S_OK);
    for (UINT i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(Raw(objects[i]).X, before[i].X + 100) << i;
    EXPECT_FLOAT_EQ(point.X, 100.0f);
}

// The third argument pastes the objects locked. They go under the existing object in reverse, so
// the first pasted ends uppermost among them, and each gets kPastedLockFlags.
TEST_F(PasteTest, LockedObjectsLieBelowEverythingFirstUppermost)
{
    const tagANNOTATION_ID existing = Show(Box(500, 500, 10, 10));
    PointF point(0, 0);
    EXPECT_EQ(controller.PasteAnnotationsOnPage(objects, point, true, false, false, false, false, newIDs), S_OK);
    ASSERT_EQ(newIDs.GetCount(), 3u);
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{newIDs[2], newIDs[1], newIDs[0], existing}));
    for (UINT i = 0; i < 3; ++i)
        EXPECT_EQ(LockFlags(objects[i]), kPastedLockFlags) << i;
}

TEST_F(PageControllerTest, CentredPasteCentresTheSetAndKeepsItOnThePage)
{
    CAnnotationArray objects;
    objects.Add(Box(0, 0, 100, 50));
    // Size the box so that its tight rectangle is 200 by 100.
    CRect tight = objects.GetTightArrayBoundingRect();
    (void)objects[0]->put_RawPosition(0, 0, static_cast<float>(100 + 200 - tight.Width()),
                                      static_cast<float>(50 + 100 - tight.Height()));
    tight = objects.GetTightArrayBoundingRect();
    ASSERT_EQ(tight.Width(), 200);
    ASSERT_EQ(tight.Height(), 100);
    PointF point(50, 20);
    CAtlArray<tagANNOTATION_ID> newIDs;
    // The last flag centres the 200 by 100 set on (50, 20), which puts its corner at (-50, -30).
    // The result shows the top clamped to 0 while the left stays at -50.
    EXPECT_EQ(controller.PasteAnnotationsOnPage(objects, point, false, false, false, false, true, newIDs), S_OK);
    EXPECT_EQ(objects.GetTightArrayBoundingRect().TopLeft(), CPoint(-50, 0));
}

// Empty arrays give the zero rectangle for both bounds.
TEST_F(PageControllerTest, BoundingRectanglesOfArrays)
{
    CAnnotationArray none;
    EXPECT_EQ(none.GetTightArrayBoundingRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(none.GetArrayBoundingRect(), CRect(0, 0, 0, 0));
    CAnnotationArray two;
    two.Add(Box(0, 0, 10, 10));
    two.Add(Box(100, 50, 10, 10));
    const CRect a = two[0]->get_RedrawRect(false, 1.0f);
    const CRect b = two[1]->get_RedrawRect(false, 1.0f);
    // The tight bound is the union of the redraw rectangles without handles at scale 1. The other
    // bound, at scale 2, unites the rectangles with handles at that scale.
    EXPECT_EQ(two.GetTightArrayBoundingRect(), Union({a, b}));
    const CRect ha = two[0]->get_RedrawRect(true, 2.0f);
    const CRect hb = two[1]->get_RedrawRect(true, 2.0f);
    EXPECT_EQ(two.GetArrayBoundingRect(2.0f), Union({ha, hb}));
}

// The page-state record is taken before the removal, the colour change and the add. Undo brings
// back kept alone and the white background. Redo brings back the page as it stood when undone:
// only added, with the new colour.
TEST_F(PageControllerTest, PageStateUndoRestoresObjectsAndColour)
{
    const tagANNOTATION_ID kept = Show(Box(0, 0, 10, 10));
    controller.PushPageStateForUndo(UNDOTYPE_DELETE, false);
    controller.RemoveFromForeground(kept);
    controller.SetBackgroundColor(0x123456);
    const tagANNOTATION_ID added = Show(Box(50, 50, 10, 10));
    services.undo.Undo();
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{kept});
    EXPECT_EQ(model.GetBackgroundColor(), 0xFFFFFFu);
    services.undo.Redo();
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{added});
    EXPECT_EQ(model.GetBackgroundColor(), 0x123456u);
}

// Undo puts the box back at x 0 and repaints the whole restore once.
TEST_F(PageControllerTest, PageStateUndoPutsPositionsBack)
{
    const CComPtr<IAnnotation4Base> box = Box(0, 0, 10, 10);
    const tagANNOTATION_ID id = Show(box);
    controller.PushPageStateForUndo(UNDOTYPE_MOVE, false);
    controller.OffsetAnnotation(id, 40, 40, 1.0f);
    ForgetNotifications();
    services.undo.Undo();
    EXPECT_EQ(Raw(box).X, 0.0f);
    // The whole restore is one repaint.
    EXPECT_EQ(services.redraws.size(), 1u);
}

// Popping the last record removes the background-colour record and leaves the move under it. The
// named pop at position 0 then removes the move, which leaves nothing to undo.
TEST_F(PageControllerTest, NothingHappenedTakesTheRecordBack)
{
    controller.PushPageStateForUndo(UNDOTYPE_MOVE, false);
    controller.PushBackgroundColorForUndo();
    controller.PopLastUndoBecauseNothingHappened();
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_MOVE);
    controller.PopNamedUndoBecauseNothingHappened(0);
    EXPECT_FALSE(services.undo.CanUndo());
    // Popping from an empty history is harmless.
    controller.PopLastUndoBecauseNothingHappened();
}

// A record's position is the number of records below it: the colour record sits at 0 and the drag
// at 1. Popping by position 1 removes the drag from under the later insert record, leaving the
// colour and insert records, insert on top.
TEST_F(PageControllerTest, APageStateRecordIsTakenBackByItsPositionUnderLaterRecords)
{
    controller.PushBackgroundColorForUndo();
    const UINT drag = controller.PushPageStateForUndo(UNDOTYPE_MOVE, true);
    EXPECT_EQ(drag, 1u);
    controller.PushPageStateForUndo(UNDOTYPE_INSERT, false);
    controller.PopNamedUndoBecauseNothingHappened(drag);
    ASSERT_EQ(services.undo.GetUndoCount(), 2u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_INSERT);
    // Without a document nothing is recorded, and its position pops nothing.
    CNotePageController alone(nullptr, &model);
    EXPECT_EQ(alone.PushPageStateForUndo(UNDOTYPE_MOVE, true), kNoUndoPosition);
    controller.PopNamedUndoBecauseNothingHappened(kNoUndoPosition);
    EXPECT_EQ(services.undo.GetUndoCount(), 2u);
}

// Each push saves the current value before the setter changes it. Undo then runs in reverse: flip,
// shade, rename, background colour. Each undo restores the starting value: unmirrored, no shade,
// "First", white. Redo reapplies them in the order they were made.
TEST_F(PageControllerTest, SettingsRecordsUndoAndRedo)
{
    controller.PushBackgroundColorForUndo();
    controller.SetBackgroundColor(0x00FF00);
    controller.PushPageNameForUndo();
    controller.SetPageName(u"New");
    controller.PushShadeStateForUndo();
    controller.SetScreenShade(CRect(0, 0, 800, 300), SHADE_BOTTOM, false);
    CAtlArray<tagANNOTATION_ID> ids;
    const CComPtr<IAnnotation4Base> box = Box(0, 0, 10, 10);
    ids.Add(Show(box));
    controller.PushMirrorForUndo(ids, PROP_FLIP_HORIZONTAL);
    EXPECT_EQ(controller.MirrorAnnotations(ids, PROP_FLIP_HORIZONTAL), S_OK);

    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_FLIP);
    services.undo.Undo();
    EXPECT_FALSE(Mirrored(box));
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_SCREEN_SHADE);
    services.undo.Undo();
    CRect shade;
    EXPECT_EQ(model.GetScreenShade(shade), SHADE_NONE);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_RENAME_PAGE);
    services.undo.Undo();
    EXPECT_EQ(model.GetPageName(), CAtlString(u"First"));
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_BACKGROUND_COLOR);
    services.undo.Undo();
    EXPECT_EQ(model.GetBackgroundColor(), 0xFFFFFFu);

    services.undo.Redo();
    EXPECT_EQ(model.GetBackgroundColor(), 0x00FF00u);
    services.undo.Redo();
    EXPECT_EQ(model.GetPageName(), CAtlString(u"New"));
    services.undo.Redo();
    EXPECT_EQ(model.GetScreenShade(shade), SHADE_BOTTOM);
    services.undo.Redo();
    EXPECT_TRUE(Mirrored(box));
}

// The record saves the box's opacity before the change: 255, then 100 after. Its undo type comes
// from the property, so opacity gives UNDOTYPE_TRANSPARENCY.
TEST_F(PageControllerTest, PropertyRecordUndoesAChangeInPlace)
{
    const CComPtr<IAnnotation4Base> box = Box(0, 0, 10, 10);
    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(Show(box));
    const CLongProp opacity(PROP_ALPHA, 100);
    controller.PushPropertyForUndo(ids, opacity);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_TRANSPARENCY);
    EXPECT_EQ(controller.PutAnnotationProperty(ids[0], opacity, nullptr), S_OK);
    services.undo.Undo();
    CLongProp now(PROP_ALPHA, 0);
    EXPECT_EQ(box->GetProperty(&now), S_OK);
    EXPECT_EQ(now.m_value, 255);
    services.undo.Redo();
    EXPECT_EQ(box->GetProperty(&now), S_OK);
    EXPECT_EQ(now.m_value, 100);
}

// The group holds three boxes, one already filled with the colour being set.
TEST_F(PageControllerTest, PropertyRecordOfAGroupSavesItsMembersOnly)
{
    const CComPtr<IAnnotation4Base> red = Box(0, 0, 10, 10);
    (void)red->PutProperty(CColorProp(PROP_FILL_COLOR, 0x0000FF));
    const CComPtr<IAnnotation4Base> group = GroupOf({red, Box(20, 0, 10, 10), Box(40, 0, 10, 10)});
    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(Show(group));
    CAtlArray<CAnnProp*> properties;
    properties.Add(new CColorProp(PROP_FILL_COLOR, 0x0000FF));
    bool copies = true;
    // The record is built directly from the property list, which is deleted at once; the record is
    // still queried afterwards. The constructor clears the flag passed in here.
    CItemPropertyUndoRedo record(&model, &controller, ids, properties, &copies);
    DeleteAnnPropArray(properties);
    EXPECT_FALSE(copies);
    EXPECT_EQ(record.GetType(), UNDOTYPE_FILL_COLOR);
    // The member already red is not saved; the group itself never is.
    ASSERT_EQ(record.GetSavedObjects().GetCount(), 2u);
    for (UINT i = 0; i < 2; ++i)
        EXPECT_NE(record.GetSavedObjects()[i], ids[0]);
    EXPECT_NE(record.GetSavedObjects()[0], AnnotationIDOf(red));
}

// A drop record pushed by the same page on top of its move record is removed, leaving one record.
TEST_F(PageControllerTest, DropOnTheSamePageRemovesTheLastRecord)
{
    controller.PushPageStateForUndo(UNDOTYPE_MOVE, false);
    controller.PushPageStateForUndo(UNDOTYPE_DROP, false);
    controller.ChangeDragMoveUndoToDragOffPageUndo();
    EXPECT_EQ(services.undo.GetUndoCount(), 1u);
}

// A page-state record pushed with true stays as it is and keeps its type.
TEST_F(PageControllerTest, KeptRecordIsLeftAsItWas)
{
    controller.PushPageStateForUndo(UNDOTYPE_MOVE, true);
    controller.ChangeDragMoveUndoToDragOffPageUndo();
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_MOVE);
}

// This page records the drag and the other page records the drop. The change joins both into one
// drag-and-drop step. One undo then restores both pages: the object returns here and the other
// page is empty again.
TEST_F(PageControllerTest, DropOnAnotherPageJoinsBothStatesInOneStep)
{
    CNotePageModel otherModel(&services, u"page1.svg", u"Second");
    CNotePageController other(&services, &otherModel);
    const tagANNOTATION_ID dragged = Show(Box(0, 0, 10, 10));
    controller.PushPageStateForUndo(UNDOTYPE_DRAG_AND_DROP, false);
    other.PushPageStateForUndo(UNDOTYPE_DROP, false);
    // The drop: the object leaves this page and a copy lands on the other.
    controller.RemoveFromForeground(dragged);
    const tagANNOTATION_ID landed = other.AddToMasterList(Box(0, 0, 10, 10));
    EXPECT_EQ(other.AddToForeground(landed, kTopOfPage), S_OK);
    controller.ChangeDragMoveUndoToDragOffPageUndo();
    ASSERT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_DRAG_AND_DROP);
    services.undo.Undo();
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{dragged});
    EXPECT_EQ(otherModel.GetForegroundAnnotationCount(), 0u);
}

// Nothing is joined when the record under the other page's drop is not a page-state record from
// this page (here a background colour). Both records stay, with the drop on top.
TEST_F(PageControllerTest, AnotherRecordBelowTheDestinationLeavesTheHistory)
{
    CNotePageModel otherModel(&services, u"page1.svg", u"Second");
    CNotePageController other(&services, &otherModel);
    controller.PushBackgroundColorForUndo();
    other.PushPageStateForUndo(UNDOTYPE_DROP, false);
    controller.ChangeDragMoveUndoToDragOffPageUndo();
    ASSERT_EQ(services.undo.GetUndoCount(), 2u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_DROP);
}

TEST_F(PageControllerTest, ReplacingAPictureKeepsThePlaceAndProperties)
{
    const CComPtr<IAnnotation4Base> box = Box(10, 20, 100, 50);
    const tagANNOTATION_ID below = Show(Box(0, 0, 5, 5));
    const tagANNOTATION_ID id = Show(box);
    const tagANNOTATION_ID above = Show(Box(0, 0, 5, 5));
    (void)box->PutProperty(CLongProp(PROP_ALPHA, 90));
    (void)box->PutProperty(CStringProp(PROP_LINK, CAtlString(u"http://example.org/")));
    // The path holds quotes and angle brackets, which have meaning in XML.
    const tagANNOTATION_ID replaced = controller.ReplaceImageFile(id, COrvelFilePath(u"/tmp/a \"quoted\" <name>.png"));
    ASSERT_NE(replaced, kNoAnnotationID);
    // The picture takes the old object's place in the stacking order, between below and above.
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{below, replaced, above}));
    const CComPtr<IAnnotation4Base> picture = model.FindInMasterList(replaced);
    EXPECT_EQ(picture->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
    // The replacement also keeps the raw rectangle, the opacity and the link of the object it
    // replaces.
    EXPECT_TRUE(Raw(picture).Equals(RectF(10, 20, 100, 50)));
    CLongProp opacity(PROP_ALPHA, 0);
    EXPECT_EQ(picture->GetProperty(&opacity), S_OK);
    EXPECT_EQ(opacity.m_value, 90);
    CStringProp link(PROP_LINK, CAtlString());
    EXPECT_EQ(picture->GetProperty(&link), S_OK);
    EXPECT_EQ(link.m_value, CAtlString(u"http://example.org/"));
}

TEST_F(PageControllerTest, ClearingAndUngroupingRepaintTheWholePage)
{
    const CComPtr<IAnnotation4Base> group = GroupOf({Box(0, 0, 10, 10), Box(20, 0, 10, 10)});
    const tagANNOTATION_ID id = Show(group);
    ForgetNotifications();
    CAtlArray<tagANNOTATION_ID> members;
    // Ungrouping yields the two member ids and repaints the full 800 by 600 page once, not each
    // member.
    EXPECT_EQ(controller.UngroupForegroundAnnotation(id, members), S_OK);
    EXPECT_EQ(members.GetCount(), 2u);
    ASSERT_EQ(services.redraws.size(), 1u);
    EXPECT_EQ(services.redraws[0], CRect(0, 0, 800, 600));
    // Clearing removes the plain, unlocked members just made.
    controller.ClearAllExceptTemplateAndLocked();
    EXPECT_TRUE(Order().empty());
}

} // namespace

// Reading a page element through the controller fills the model and repaints
// the whole page once; a reader's failure leaves both as they were.
TEST_F(PageControllerTest, ReadingAPageFillsTheModelAndRepaintsOnce)
{
    using Reader = HRESULT (CNotePageController::*)(TiXmlElement*);
    // The same checks run for both readers through a member-function pointer. Each pass builds its
    // own services, model and controller, so the counts start from zero.
    for (const Reader read :
         {&CNotePageController::ReadPageFromXML, &CNotePageController::ReadPageFrom_PWL_or_ZRK_File}) {
        CRedrawRecordingServices pageServices;
        CNotePageModel pageModel{&pageServices, u"page0.svg", u"First"};
        CNotePageController pageController{&pageServices, &pageModel};

        TiXmlDocument page;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&page, "<svg><g class=\"foreground\"><rect x=\"10\" y=\"20\" "
                                                         "width=\"30\" height=\"40\" fill=\"#00ff00\"/><line x1=\"5\" "
                                                         "y1=\"5\" x2=\"60\" y2=\"70\" stroke=\"#ff0000\"/></g></svg>"),
                  S_OK);
        // The SVG's foreground group holds one rect and one line, so the model gains two objects,
        // with one redraw for the whole read.
        EXPECT_EQ((pageController.*read)(page.RootElement()), S_OK);
        EXPECT_EQ(pageModel.GetForegroundAnnotationCount(), 2u);
        EXPECT_EQ(pageServices.redraws.size(), 1u);

        // A null element is rejected with E_INVALIDARG and no further redraw.
        EXPECT_EQ((pageController.*read)(nullptr), E_INVALIDARG);
        EXPECT_EQ(pageServices.redraws.size(), 1u);
    }
}
