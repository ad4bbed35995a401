// The page model: stacking order, registry, page height, screen shade,
// links, emptiness, grouping and the snapshots kept for undo.
#include "libVantricaDocument/NotePageModel.h"

#include "ForegroundOrder.h"
#include "ObjectFromXml.h"
#include "TestPageObject.h"
#include "annotations/XMLAnnotationHelper.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Fixture with a fresh page on a recording services object, so each test starts with an empty
// registry and an empty stacking order; Show and Order are shorthands most tests build on.
class NotePageModelTest : public ::testing::Test
{
protected:
    // Registers and shows an object on top; its id.
    tagANNOTATION_ID Show(const CComPtr<IAnnotation4Base>& object)
    {
        // An object must be registered before it can be shown; AddToForeground takes the id handed
        // out here, not the object.
        const tagANNOTATION_ID id = page.Objects().AddToMasterList(object);
        // An index of 0xFFFFFFFF puts the object on top, as the NoIndex case below confirms, so
        // repeated Show calls stack later objects above earlier ones.
        EXPECT_EQ(page.Objects().AddToForeground(id, 0xFFFFFFFFu), S_OK);
        return id;
    }
    // Ids of shown objects, bottom first: index 0 is the lowest object and the last entry is the
    // topmost.
    std::vector<tagANNOTATION_ID> Order() const { return ForegroundOrder(page); }

    // Declared before page, so it is built first and is still alive when page is made with its
    // address.
    CRecordingDocumentServices services;
    // The page's unique id is made from the file name given here (see the check in
    // NewPageIsEmptyAndWhite); the last argument becomes its display name.
    CNotePageModel page{&services, u"page0.svg", u"First"};
};

// The -99 start value means a read that leaves the property alone shows up as -99 rather than as a
// plausible lock flag or id.
LONG ReadLong(IAnnotation4Base* object, PROPERTYID id)
{
    CLongProp value(id, -99);
    EXPECT_EQ(object->GetProperty(&value), S_OK);
    return value.m_value;
}

// Starts the property at false, so a read that does not touch it reads as false.
bool ReadBool(IAnnotation4Base* object, PROPERTYID id)
{
    CBoolProp value(id, false);
    EXPECT_EQ(object->GetProperty(&value), S_OK);
    return value.m_value;
}

// Defaults of a page that has never read a template: 600 high, white background, no screen shade
// and no objects.
TEST_F(NotePageModelTest, NewPageIsEmptyAndWhite)
{
    EXPECT_EQ(page.GetPageHeight(), 600);
    EXPECT_EQ(page.GetBackgroundColor(), 0xFFFFFFu);
    CRect shade(1, 2, 3, 4);
    // The out rectangle is set to 1, 2, 3, 4 first, so the check below proves GetScreenShade
    // writes zeros when no shade is set, not merely that it leaves the argument alone.
    EXPECT_EQ(page.GetScreenShade(shade), 0u);
    EXPECT_EQ(shade, CRect(0, 0, 0, 0));
    EXPECT_EQ(page.GetThumbnailWidth(), 80);
    EXPECT_EQ(page.GetForegroundAnnotationCount(), 0u);
    EXPECT_TRUE(page.IsEmpty(true));
    // The page id comes from the file name, not from the display name.
    EXPECT_EQ(page.GetUniquePageID(), tagPAGEID(u"page0.svg"));
    EXPECT_EQ(page.GetPageName(), CAtlString(u"First"));
}

// Registering assigns an id and writes it into the object, but shows nothing; showing is a
// separate call.
TEST_F(NotePageModelTest, RegisteringGivesTheObjectItsIdWithoutShowingIt)
{
    const CComPtr<IAnnotation4Base> object = CTestPageObject::Make(0, 0, 10, 10);
    // The recording services hand out ids starting at nextObject, so setting it to 40 makes the
    // next registration get 40.
    services.nextObject = 40;
    const tagANNOTATION_ID id = page.Objects().AddToMasterList(object);
    EXPECT_EQ(id, 40u);
    EXPECT_EQ(ReadLong(object, PROP_ANNOTATION_ID), 40);
    // Lookup by id goes through the registry, so it finds the object although it was never shown;
    // an unused id such as 41 finds nothing.
    EXPECT_EQ(page.FindInMasterList(id), object);
    EXPECT_FALSE(page.IsInForegroundList(id));
    EXPECT_EQ(page.FindInMasterList(41), nullptr);
    // A null object gets no id rather than a failure code.
    EXPECT_EQ(page.Objects().AddToMasterList(nullptr), kNoAnnotationID);
}

TEST_F(NotePageModelTest, RegisteringAGroupRegistersItsMembers)
{
    const CComPtr<IAnnotation4Base> a = CTestPageObject::Make(0, 0, 10, 10);
    const CComPtr<IAnnotation4Base> b = CTestPageObject::Make(20, 0, 30, 10);
    // The group takes the first id, 0, and its members follow in their order, so a gets 1 and b
    // gets 2.
    const tagANNOTATION_ID groupId = page.Objects().AddToMasterList(CTestGroup::Make({a, b}));
    EXPECT_EQ(groupId, 0u);
    EXPECT_EQ(page.FindInMasterList(1), a);
    EXPECT_EQ(page.FindInMasterList(2), b);
}

// One insert position to try: a name for the test, the index handed to AddToForeground, and the
// stacking order expected afterwards.
struct ForegroundCase
{
    const char* name;
    UINT index;
    std::vector<tagANNOTATION_ID> order; // ids 0, 1, 2 shown first, then id 3 at the index
};

class ForegroundInsertTest : public NotePageModelTest, public ::testing::WithParamInterface<ForegroundCase>
{};

// Three objects shown with ids 0, 1, 2, then a fourth registered as id 3 and placed at the case's
// index.
TEST_P(ForegroundInsertTest, PlacesTheNewObject)
{
    for (int i = 0; i < 3; i++)
        Show(CTestPageObject::Make(0, 0, 10, 10));
    const tagANNOTATION_ID id = page.Objects().AddToMasterList(CTestPageObject::Make(0, 0, 10, 10));
    ASSERT_EQ(id, 3u);
    // Index 0 puts id 3 at the bottom and index 1 just above id 0; an index equal to the count
    // (3), past it (7) or 0xFFFFFFFF all put it on top.
    EXPECT_EQ(page.Objects().AddToForeground(id, GetParam().index), S_OK);
    EXPECT_EQ(Order(), GetParam().order);
}

// The lambda names each instance after its case, so a failure reports, for example,
// Cases/ForegroundInsertTest.Middle.
INSTANTIATE_TEST_SUITE_P(Cases, ForegroundInsertTest,
                         ::testing::Values(ForegroundCase{"Bottom", 0, {3, 0, 1, 2}},
                                           ForegroundCase{"Middle", 1, {0, 3, 1, 2}},
                                           ForegroundCase{"AtTheCount", 3, {0, 1, 2, 3}},
                                           ForegroundCase{"PastTheTop", 7, {0, 1, 2, 3}},
                                           ForegroundCase{"NoIndex", 0xFFFFFFFFu, {0, 1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither the no-object id nor an id never registered is placed; both calls fail and the order
// keeps only the first object.
TEST_F(NotePageModelTest, ForegroundRefusesNoObjectAndUnregisteredIds)
{
    Show(CTestPageObject::Make(0, 0, 10, 10));
    EXPECT_EQ(page.Objects().AddToForeground(kNoAnnotationID, 0), static_cast<HRESULT>(0x80070057));
    // Id 99 was never handed out, so the registry has nothing to show.
    EXPECT_EQ(page.Objects().AddToForeground(99, 0), E_INVALIDARG);
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{0}));
}

// Showing an object that carries the cloner flag turns it into an ordinary object: the flag and
// its lock flags are both reset to false and 0.
TEST_F(NotePageModelTest, PlacingAClonerClearsClonerAndLocks)
{
    const CComPtr<IAnnotation4Base> cloner = CTestPageObject::Make(0, 0, 10, 10);
    ASSERT_EQ(cloner->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    ASSERT_EQ(cloner->PutProperty(CLongProp(PROP_LOCK_FLAGS, LOCK_MODE_IN_PLACE)), S_OK);
    const CComPtr<IAnnotation4Base> locked = CTestPageObject::Make(0, 0, 10, 10);
    ASSERT_EQ(locked->PutProperty(CLongProp(PROP_LOCK_FLAGS, LOCK_MODE_IN_PLACE)), S_OK);
    Show(cloner);
    Show(locked);
    // The cloner flag is cleared on the very object handed in, so reading it after Show sees the
    // change.
    EXPECT_FALSE(ReadBool(cloner, PROP_CLONER));
    EXPECT_EQ(ReadLong(cloner, PROP_LOCK_FLAGS), 0);
    // Without the cloner flag the locks stay.
    EXPECT_EQ(ReadLong(locked, PROP_LOCK_FLAGS), LOCK_MODE_IN_PLACE);
}

// Taking an object off the page only changes the stacking order; the registry keeps it, so undo
// can show it again by id.
TEST_F(NotePageModelTest, RemovingFromTheForegroundKeepsTheObjectRegistered)
{
    const tagANNOTATION_ID a = Show(CTestPageObject::Make(0, 0, 10, 10));
    const tagANNOTATION_ID b = Show(CTestPageObject::Make(0, 0, 10, 10));
    // Removing a is followed by removing id 77, which was never shown; the check below shows that
    // it is ignored and leaves b in place.
    page.Objects().RemoveFromForeground(a);
    page.Objects().RemoveFromForeground(77);
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{b}));
    EXPECT_NE(page.FindInMasterList(a), nullptr);
    // An id that is not shown has no place and reports 0xFFFFFFFF; the place can be asked for by
    // id or, on the next line, by object.
    EXPECT_EQ(page.GetForegroundAnnotationIndex(a), 0xFFFFFFFFu);
    EXPECT_EQ(page.GetForegroundAnnotationIndex(page.FindInMasterList(b)), 0u);

    CAtlArray<tagANNOTATION_ID> restored;
    restored.Add(b);
    restored.Add(a);
    restored.Add(1234); // never registered here
    // Restoring replaces the whole order with the listed ids that are registered: b and a come
    // back in the given order, bottom first, and 1234 is skipped.
    page.Objects().RestorePageStateForUndo(restored);
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{b, a}));
}

// Past a few dozen objects the places are looked up in a table made after
// each change; every kind of change must leave it true to the order.
TEST_F(NotePageModelTest, EveryObjectsPlaceFollowsEachChangeOfTheOrderOnALargePage)
{
    std::vector<tagANNOTATION_ID> ids;
    for (int i = 0; i < 80; i++)
        ids.push_back(Show(CTestPageObject::Make(0, 0, 10, 10)));
    // For each id ever shown, the expected place is its position in Order() or 0xFFFFFFFF when it
    // is absent, and GetForegroundAnnotationIndex must agree after each change.
    const auto expectPlacesOfTheOrder = [this, &ids](const char* step) {
        const std::vector<tagANNOTATION_ID> order = Order();
        for (const tagANNOTATION_ID id : ids) {
            const auto at = std::find(order.begin(), order.end(), id);
            const UINT expected = at != order.end() ? static_cast<UINT>(at - order.begin()) : 0xFFFFFFFFu;
            EXPECT_EQ(page.GetForegroundAnnotationIndex(id), expected) << step << ", object " << id;
        }
    };
    // 80 objects are shown first, so the page has more than the few dozen that switch place
    // lookups to the table.
    expectPlacesOfTheOrder("shown");

    const tagANNOTATION_ID inserted = page.Objects().AddToMasterList(CTestPageObject::Make(0, 0, 10, 10));
    ids.push_back(inserted);
    // Placed at index 5, so every object that was at 5 or above moves up one place.
    ASSERT_EQ(page.Objects().AddToForeground(inserted, 5), S_OK);
    expectPlacesOfTheOrder("inserted low");

    // Removing the object at position 40 moves every object above it down one place.
    page.Objects().RemoveFromForeground(ids[40]);
    expectPlacesOfTheOrder("removed");

    const CComPtr<IAnnotation4Base> a = CTestPageObject::Make(0, 0, 10, 10);
    const CComPtr<IAnnotation4Base> b = CTestPageObject::Make(20, 0, 30, 10);
    // The group and its two members are registered together; only the group is shown, at index 10,
    // so the members are tracked in ids but expected to have no place.
    const tagANNOTATION_ID group = page.Objects().AddToMasterList(CTestGroup::Make({a, b}));
    ASSERT_EQ(page.Objects().AddToForeground(group, 10), S_OK);
    ids.insert(ids.end(), {group, static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(a)),
                           static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(b))});
    expectPlacesOfTheOrder("grouped");
    CAtlArray<tagANNOTATION_ID> members;
    // Ungrouping swaps the group for its members in the order, which shifts every place above it
    // by one.
    ASSERT_EQ(page.Objects().UngroupForegroundAnnotation(group, members), S_OK);
    expectPlacesOfTheOrder("ungrouped");

    CAtlArray<tagANNOTATION_ID> reversed;
    // Counts i down from ids.size() to 0, testing before the decrement, so the size_t index never
    // wraps below zero while ids is read from last to first.
    for (size_t i = ids.size(); i-- > 0;)
        reversed.Add(ids[i]);
    // The reversed list also holds the group, which was taken off the page by ungrouping; the
    // check afterwards only requires the places to match whatever order results.
    page.Objects().RestorePageStateForUndo(reversed);
    expectPlacesOfTheOrder("restored for undo");

    // Locks one object so that ClearAllExceptTemplateAndLocked keeps it alone in the order.
    ASSERT_EQ(page.FindInMasterList(ids[3])->PutProperty(CLongProp(PROP_LOCK_FLAGS, LOCK_MODE_IN_PLACE)), S_OK);
    page.Objects().ClearAllExceptTemplateAndLocked();
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{ids[3]}));
    expectPlacesOfTheOrder("cleared");

    // Clear forgets everything, so every id must report 0xFFFFFFFF afterwards.
    page.Objects().Clear();
    expectPlacesOfTheOrder("forgotten");
}

// (60, 60) lies inside both squares; upper was shown later, so it is on top and wins.
TEST_F(NotePageModelTest, HitTestFindsTheTopmostObjectAndHonoursExclusions)
{
    const tagANNOTATION_ID lower = Show(CTestPageObject::Make(0, 0, 100, 100));
    const tagANNOTATION_ID upper = Show(CTestPageObject::Make(50, 50, 150, 150));
    HITTEST hit = HITTEST_PARTIAL;
    EXPECT_EQ(page.GetForegroundAnnotationByPoint({60, 60}, 1.0f, HITTEST_BODY, &hit, nullptr),
              page.FindInMasterList(upper));
    EXPECT_EQ(hit, HITTEST_BODY);
    CAtlArray<tagANNOTATION_ID> exclude;
    exclude.Add(upper);
    // With upper excluded the search continues downwards and finds lower at the same point.
    EXPECT_EQ(page.GetForegroundAnnotationByPoint({60, 60}, 1.0f, HITTEST_BODY, &hit, &exclude),
              page.FindInMasterList(lower));
    // A point outside every object returns null and sets the hit result to HITTEST_NONE.
    EXPECT_EQ(page.GetForegroundAnnotationByPoint({500, 500}, 1.0f, HITTEST_BODY, &hit, nullptr), nullptr);
    EXPECT_EQ(hit, HITTEST_NONE);
    exclude.Add(lower);
    hit = HITTEST_PARTIAL;
    // When every shown object is excluded, no object is tested, so the hit result is left as it
    // was set just above.
    EXPECT_EQ(page.GetForegroundAnnotationByPoint({60, 60}, 1.0f, HITTEST_BODY, &hit, &exclude), nullptr);
    EXPECT_EQ(hit, HITTEST_PARTIAL) << "nothing tested, the answer is untouched";
}

// One height scenario: the template's starting height, the lower edges of 20-high objects to show,
// and the expected used height, return value and page height.
struct PageHeightCase
{
    const char* name;
    int startHeight;            // set through the template reader
    std::vector<float> bottoms; // lowest edges of the objects shown
    // Whether the first RecalculatePageHeight reports a change.
    bool grew;
    int heightAfterRecalculate;
    // What GetUsedPageHeight gives before the page is recalculated.
    int usedHeight;
};

class PageHeightTest : public NotePageModelTest, public ::testing::WithParamInterface<PageHeightCase>
{};

TEST_P(PageHeightTest, GrowsWithContentUpToTheCap)
{
    const PageHeightCase& c = GetParam();
    // The template reader is the way to start the page at a height below the 600 default, which
    // the ShortTemplate case needs.
    CTemplateInfo info(nullptr);
    info.m_nPageHeight = c.startHeight;
    ASSERT_EQ(page.ReadPageFromTemplateInfo(&info), S_OK);
    for (const float bottom : c.bottoms)
        Show(CTestPageObject::Make(10, bottom - 20, 50, bottom));
    EXPECT_EQ(page.GetUsedPageHeight(), c.usedHeight);
    // The first pass grows the page to fit the content; the second must report nothing left to do.
    EXPECT_EQ(page.Geometry().RecalculatePageHeight(), c.grew);
    EXPECT_EQ(page.GetPageHeight(), c.heightAfterRecalculate);
    EXPECT_FALSE(page.Geometry().RecalculatePageHeight()) << "a second pass changes nothing";
}

// Growth is the lowest edge plus 30, with the fraction dropped, held to a cap of 2200: 750 becomes
// 780, 700.75 becomes 730, 2170 becomes exactly 2200 and 2500 is cut to 2200. A page is never
// shrunk (1000 stays with content at 800), and a template below 600 is raised to 600.
INSTANTIATE_TEST_SUITE_P(Cases, PageHeightTest,
                         ::testing::Values(PageHeightCase{"EmptyPage", 600, {}, false, 600, 600},
                                           PageHeightCase{"ContentAboveTheFold", 600, {400}, false, 600, 600},
                                           PageHeightCase{"ContentBelowTheFold", 600, {750}, true, 780, 780},
                                           PageHeightCase{"FractionDropped", 600, {700.75f}, true, 730, 730},
                                           PageHeightCase{"ContentFarBelow", 600, {2500}, true, 2200, 2200},
                                           PageHeightCase{"JustInsideTheCap", 600, {2170}, true, 2200, 2200},
                                           PageHeightCase{"TallPageLowContent", 1000, {800}, false, 1000, 800},
                                           PageHeightCase{"TallPageEmpty", 1000, {}, false, 1000, 600},
                                           PageHeightCase{"ShortTemplate", 300, {}, false, 600, 600},
                                           PageHeightCase{"TallTemplate", 900, {}, false, 900, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

// SetPageHeight takes the larger of the request and the content's need: with an object ending at
// 900, a request for 700 gives 930, the same lower edge plus 30 as recalculation.
TEST_F(NotePageModelTest, SetPageHeightTakesTheLargerOfRequestAndContent)
{
    page.Geometry().SetPageHeight(700);
    EXPECT_EQ(page.GetPageHeight(), 700);
    Show(CTestPageObject::Make(0, 800, 10, 900));
    // The request is the same as before, but content now reaches 900, so the page grows past it.
    page.Geometry().SetPageHeight(700);
    EXPECT_EQ(page.GetPageHeight(), 930);
    // A request is not held to the cap; growth by content is.
    page.Geometry().SetPageHeight(3000);
    EXPECT_EQ(page.GetPageHeight(), 3000);
}

// One shade request: the rectangle and type passed in, whether snapping is asked for, and the
// rectangle and type expected back.
struct ShadeCase
{
    const char* name;
    CRect rect;
    DWORD type;
    bool snap;
    CRect storedRect;
    DWORD storedType;
};

class ScreenShadeTest : public NotePageModelTest, public ::testing::WithParamInterface<ShadeCase>
{};

// With snapping on, the edge the type names snaps to the page's edge when it is less than 15 from
// it, and the stored type then becomes 15.
TEST_P(ScreenShadeTest, StoresAndSnaps)
{
    const ShadeCase& c = GetParam();
    page.Geometry().SetScreenShade(c.rect, c.type, c.snap);
    CRect stored;
    EXPECT_EQ(page.GetScreenShade(stored), c.storedType);
    EXPECT_EQ(stored, c.storedRect);
}

// Top 14 snaps to 0 but 15 stays; bottom 586 snaps to the page height 600 but 585 stays; left 14
// snaps and 15 stays; right 786 snaps to 800 and 785 stays. In this table type 2 goes with the top
// edge, 1 the bottom, 8 the left and 4 the right.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenShadeTest,
    ::testing::Values(ShadeCase{"TopSnaps", CRect(0, 10, 800, 600), 2, true, CRect(0, 0, 800, 600), 15},
                      ShadeCase{"TopWithoutSnap", CRect(0, 10, 800, 600), 2, false, CRect(0, 10, 800, 600), 2},
                      ShadeCase{"TopAt14Snaps", CRect(0, 14, 800, 600), 2, true, CRect(0, 0, 800, 600), 15},
                      ShadeCase{"TopAt15Stays", CRect(0, 15, 800, 600), 2, true, CRect(0, 15, 800, 600), 2},
                      ShadeCase{"BottomSnaps", CRect(0, 0, 800, 586), 1, true, CRect(0, 0, 800, 600), 15},
                      ShadeCase{"BottomAt585Stays", CRect(0, 0, 800, 585), 1, true, CRect(0, 0, 800, 585), 1},
                      ShadeCase{"LeftSnaps", CRect(14, 0, 800, 600), 8, true, CRect(0, 0, 800, 600), 15},
                      ShadeCase{"LeftAt15Stays", CRect(15, 0, 800, 600), 8, true, CRect(15, 0, 800, 600), 8},
                      ShadeCase{"RightSnaps", CRect(0, 0, 786, 600), 4, true, CRect(0, 0, 800, 600), 15},
                      ShadeCase{"RightAt785Stays", CRect(0, 0, 785, 600), 4, true, CRect(0, 0, 785, 600), 4},
                      // Only the edge the type names snaps.
                      ShadeCase{"OtherEdgeIgnored", CRect(5, 5, 795, 595), 2, true, CRect(5, 0, 795, 595), 15},
                      ShadeCase{"AllHandlesNeverSnap", CRect(5, 5, 795, 595), 15, true, CRect(5, 5, 795, 595), 15}),
    [](const auto& info) { return std::string(info.param.name); });

// The bottom edge snaps to the page's current height, not to the 600 default: at 1000, an edge at
// 990 is within 15 and moves to 1000.
TEST_F(NotePageModelTest, BottomShadeSnapsToATallPage)
{
    page.Geometry().SetPageHeight(1000);
    page.Geometry().SetScreenShade(CRect(0, 0, 800, 990), SHADE_BOTTOM, true);
    CRect stored;
    EXPECT_EQ(page.GetScreenShade(stored), SHADE_ALL);
    EXPECT_EQ(stored.bottom, 1000);
}

// Makes a page object at the given bounds whose comment property holds the given text.
CComPtr<IAnnotation4Base> Commented(float left, float top, float right, float bottom, const char16_t* comment)
{
    CComPtr<IAnnotation4Base> object = CTestPageObject::Make(left, top, right, bottom);
    EXPECT_EQ(object->PutProperty(CStringProp(PROP_COMMENT, CAtlString(comment))), S_OK);
    return object;
}

// Comments on shown objects turn into named snap targets at their objects' centres; objects with
// no comment add none.
TEST_F(NotePageModelTest, CommentsOfShownObjectsBecomeSnapPointsAtTheirCentres)
{
    Show(Commented(100, 100, 200, 200, u"dock"));
    Show(CTestPageObject::Make(300, 300, 320, 320));
    Show(Commented(400, 300, 500, 400, u"left, right"));
    // Registered but not shown: no target.
    (void)page.Objects().AddToMasterList(Commented(0, 0, 40, 40, u"hidden"));
    // Only the two commented objects that are shown add targets: the plain square has no comment
    // and the hidden one is not in the order.
    page.DebugSaveSnapToPoints(nullptr);
    ASSERT_EQ(page.GetPageSnap().GetCount(), 2u);

    struct Probe
    {
        PointF point;
        const char* hint;
        bool snaps;
        PointF target;
    };
    // dock's centre is (150, 150): (180, 150) is 30 away and (150, 199) is 49, both inside; (200,
    // 150) is 50, outside. The hint must match a target's name, so left never reaches dock.
    const Probe probes[] = {
        {PointF(180, 150), "dock", true, PointF(150, 150)},
        {PointF(150, 199), "dock", true, PointF(150, 150)},
        // The catch distance is 50, exclusive.
        {PointF(200, 150), "dock", false, PointF()},
        {PointF(150, 150), "left", false, PointF()},
        // Each comma-separated piece of a comment is a hint of its own.
        {PointF(460, 350), "right", true, PointF(450, 350)},
        {PointF(440, 340), "left", true, PointF(450, 350)},
        {PointF(20, 20), "hidden", false, PointF()},
    };
    for (const Probe& p : probes) {
        PointF target(-1, -1);
        // Object 0 is passed as the object being moved; target starts at (-1, -1) so a match that
        // leaves it unset would show.
        EXPECT_EQ(page.SnapObject(0, p.point, p.hint, target), p.snaps) << p.hint << " " << p.point.X;
        if (p.snaps) {
            EXPECT_EQ(target.X, p.target.X) << p.hint;
            EXPECT_EQ(target.Y, p.target.Y) << p.hint;
        }
    }
    // Each call adds the targets again: it is a development aid that
    // records what is on the page when it is asked.
    page.DebugSaveSnapToPoints(nullptr);
    // Two more targets from the same two objects, giving four.
    EXPECT_EQ(page.GetPageSnap().GetCount(), 4u);
}

// IsEmpty(false) ignores locked objects while IsEmpty(true) counts them; a changed background or a
// protected pattern also makes a page not empty.
TEST_F(NotePageModelTest, EmptinessCountsLockedObjectsOnlyWhenStrict)
{
    const CComPtr<IAnnotation4Base> locked = CTestPageObject::Make(0, 0, 10, 10);
    ASSERT_EQ(locked->PutProperty(CLongProp(PROP_LOCK_FLAGS, LOCK_LOCKED)), S_OK);
    const tagANNOTATION_ID id = Show(locked);
    EXPECT_TRUE(page.Objects().IsItemLocked(id));
    EXPECT_TRUE(page.IsEmpty(false));
    EXPECT_FALSE(page.IsEmpty(true));

    const tagANNOTATION_ID free = Show(CTestPageObject::Make(0, 0, 10, 10));
    EXPECT_FALSE(page.Objects().IsItemLocked(free));
    EXPECT_FALSE(page.IsEmpty(false));
    // The clear keeps the locked object, so the page is empty again in the lenient sense.
    page.Objects().ClearAllExceptTemplateAndLocked();
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{id}));
    EXPECT_TRUE(page.IsEmpty(false));

    // Any colour but white counts as content, so the background is set back to white before the
    // pattern checks.
    page.SetBackgroundColor(0x00FF00);
    EXPECT_FALSE(page.IsEmpty(false));
    page.SetBackgroundColor(0xFFFFFF);
    page.SetProtectedRepeatingPattern(CTestGroup::Make({}));
    EXPECT_FALSE(page.IsEmpty(false));
    // The repeating pattern is reset first, so the next check is decided by the non-repeating
    // pattern alone.
    page.SetProtectedRepeatingPattern(nullptr);
    page.SetProtectedNonRepeatingPattern(CTestGroup::Make({}));
    EXPECT_FALSE(page.IsEmpty(false));
}

// Only links on top-level shown objects are found: the group is shown, yet the link inside it does
// not count.
TEST_F(NotePageModelTest, PageLinksAreFoundOnShownObjectsOnly)
{
    const CComPtr<IAnnotation4Base> linked = CTestPageObject::Make(0, 0, 10, 10);
    ASSERT_EQ(linked->PutProperty(CStringProp(PROP_LINK, u"page://page3.svg")), S_OK);
    const CComPtr<IAnnotation4Base> inGroup = CTestPageObject::Make(0, 0, 10, 10);
    ASSERT_EQ(inGroup->PutProperty(CStringProp(PROP_LINK, u"page://page5.svg")), S_OK);
    Show(linked);
    Show(CTestGroup::Make({inGroup}));
    // The page name is compared against the part of the link after its scheme.
    EXPECT_TRUE(page.IsPageLinkOnPage(u"page3.svg"));
    EXPECT_FALSE(page.IsPageLinkOnPage(u"page4.svg"));
    EXPECT_FALSE(page.IsPageLinkOnPage(u"page5.svg"));
}

TEST_F(NotePageModelTest, AttachmentLinksCompareNamesWithoutCase)
{
    const CComPtr<IAnnotation4Base> linked = CTestPageObject::Make(0, 0, 10, 10);
    ASSERT_EQ(linked->PutProperty(CStringProp(PROP_LINK, u"file://attachments/Report.PDF")), S_OK);
    Show(linked);
    CAtlArray<CAtlString> names;
    names.Add(u"other.doc");
    // A list holding no name from the page's links finds nothing.
    EXPECT_FALSE(page.IsAttachmentLinkOnPage(names));
    names.Add(u"report.pdf");
    EXPECT_TRUE(page.IsAttachmentLinkOnPage(names));
}

// Two objects are shown below the group and one above, so the group sits at place 2.
TEST_F(NotePageModelTest, UngroupingPutsTheMembersInTheGroupsPlace)
{
    Show(CTestPageObject::Make(0, 0, 10, 10));
    Show(CTestPageObject::Make(0, 0, 10, 10));
    const CComPtr<IAnnotation4Base> a = CTestPageObject::Make(0, 0, 10, 10);
    const CComPtr<IAnnotation4Base> b = CTestPageObject::Make(20, 0, 30, 10);
    const CComPtr<IAnnotation4Base> c = CTestPageObject::Make(40, 0, 50, 10);
    const tagANNOTATION_ID group = Show(CTestGroup::Make({a, b, c}));
    const tagANNOTATION_ID top = Show(CTestPageObject::Make(0, 0, 10, 10));
    // The group is at place 2 because the two objects below it were shown first.
    ASSERT_EQ(page.GetForegroundAnnotationIndex(group), 2u);

    CAtlArray<tagANNOTATION_ID> members;
    EXPECT_EQ(page.Objects().UngroupForegroundAnnotation(group, members), S_OK);
    const tagANNOTATION_ID idA = GetAnnotationIDForAnn(a), idB = GetAnnotationIDForAnn(b),
                           idC = GetAnnotationIDForAnn(c);
    ASSERT_EQ(members.GetCount(), 3u);
    EXPECT_EQ(members[0], idA);
    EXPECT_EQ(members[2], idC);
    // The three members take the group's place in their own order, with the two objects below and
    // top above unchanged.
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{0, 1, idA, idB, idC, top}));
    EXPECT_NE(page.FindInMasterList(group), nullptr) << "the group stays registered for undo";
}

// Ungrouping needs a group that is shown: a plain object, a registered but hidden group and an
// unknown id each fail and leave members and the order untouched.
TEST_F(NotePageModelTest, UngroupingRefusesWhatIsNoShownGroup)
{
    const tagANNOTATION_ID plain = Show(CTestPageObject::Make(0, 0, 10, 10));
    const tagANNOTATION_ID hidden =
        page.Objects().AddToMasterList(CTestGroup::Make({CTestPageObject::Make(0, 0, 1, 1)}));
    CAtlArray<tagANNOTATION_ID> members;
    EXPECT_EQ(page.Objects().UngroupForegroundAnnotation(plain, members), E_INVALIDARG);
    EXPECT_EQ(page.Objects().UngroupForegroundAnnotation(hidden, members), E_INVALIDARG);
    EXPECT_EQ(page.Objects().UngroupForegroundAnnotation(555, members), E_INVALIDARG);
    EXPECT_EQ(members.GetCount(), 0u);
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{plain}));
}

// The group spans 0 to 100 across and 0 to 10 down, so its centre is (50, 5), and its rotation and
// mirroring pass to each member.
TEST_F(NotePageModelTest, UngroupingHandsTheMembersTheGroupsRotationAndMirroring)
{
    const CComPtr<IAnnotation4Base> left = CTestPageObject::Make(0, 0, 10, 10);
    const CComPtr<IAnnotation4Base> right = CTestPageObject::Make(90, 0, 100, 10);
    const CComPtr<IAnnotation4Base> group = CTestGroup::Make({left, right});
    ASSERT_EQ(group->put_Rotation(180.0f), S_OK);
    ASSERT_EQ(group->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true)), S_OK);
    CAtlArray<tagANNOTATION_ID> members;
    // Show returns the group's id, which is handed straight to the ungroup call.
    ASSERT_EQ(page.Objects().UngroupForegroundAnnotation(Show(group), members), S_OK);
    // Mirrored left to right and then turned half round about (50, 5):
    // the left member ends up on the left again, upside down.
    float l = 0, t = 0, r = 0, b = 0;
    // Mirroring moves left from 0..10 to 90..100, and turning half round about (50, 5) moves it
    // back to 0..10, with its top still at 0.
    ASSERT_EQ(left->get_RawPosition(&l, &t, &r, &b), S_OK);
    EXPECT_NEAR(l, 0.0f, 1e-3f);
    EXPECT_NEAR(t, 0.0f, 1e-3f);
    EXPECT_NEAR(left->get_Rotation(), 180.0f, 1e-3f);
    EXPECT_TRUE(ReadBool(left, PROP_FLIP_HORIZONTAL));
}

// With grouping on, the snapshot lists the shown group's id once, but records a position for the
// group and then each member in order.
TEST_F(NotePageModelTest, UndoSnapshotOfAGroupRecordsTheGroupAndItsMembers)
{
    const CComPtr<IAnnotation4Base> a = CTestPageObject::Make(0, 0, 10, 10);
    const CComPtr<IAnnotation4Base> b = CTestPageObject::Make(20, 30, 40, 50, ANNOTATION_STRAIGHT_LINE);
    ASSERT_EQ(b->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, true)), S_OK);
    const tagANNOTATION_ID group = Show(CTestGroup::Make({a, b}));

    CAtlArray<tagANNOTATION_ID> ids;
    CAtlArray<tagUNDOPOS> positions;
    page.SavePageStateForUndo(ids, positions, true);
    ASSERT_EQ(ids.GetCount(), 1u);
    EXPECT_EQ(ids[0], group);
    // The group's position is the union of its members, so it ends at 40 across and 50 down from
    // b.
    ASSERT_EQ(positions.GetCount(), 3u);
    EXPECT_EQ(positions[0].id, group);
    EXPECT_EQ(positions[1].id, static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(a)));
    EXPECT_EQ(positions[2].id, static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(b)));
    // b spans 20, 30 to 40, 50, and these are the group's right and bottom edges.
    EXPECT_EQ(positions[0].right, 40.0f);
    EXPECT_EQ(positions[0].bottom, 50.0f);
    EXPECT_EQ(positions[2].left, 20.0f);
    EXPECT_EQ(positions[2].top, 30.0f);
    EXPECT_TRUE(positions[2].mirroredTopBottom);
    EXPECT_FALSE(positions[2].mirroredLeftRight);

    CAtlArray<tagANNOTATION_ID> flatIds;
    CAtlArray<tagUNDOPOS> flat;
    // With grouping off only the shown top-level group gets a position, so one entry results.
    page.SavePageStateForUndo(flatIds, flat, false);
    EXPECT_EQ(flat.GetCount(), 1u);
}

// Ids handed out out of order and objects stacked out of id order: every
// object is still found, and each recorded position is its own.
TEST_F(NotePageModelTest, UndoSnapshotFollowsTheStackingOrderWhateverTheIds)
{
    // Ids are handed out as 50, 10, 30, 11, 90, 12, and each object's left edge equals its own id,
    // so a position can be matched to its object.
    std::vector<CComPtr<IAnnotation4Base>> objects;
    std::vector<tagANNOTATION_ID> ids;
    for (const tagANNOTATION_ID next : {50u, 10u, 30u, 11u, 90u, 12u}) {
        services.nextObject = next;
        objects.push_back(CTestPageObject::Make(float(next), 0, float(next) + 5, 5));
        ids.push_back(page.Objects().AddToMasterList(objects.back()));
        EXPECT_EQ(ids.back(), next);
    }
    // Shown in the order ids[3], ids[0], ids[5], ids[1], ids[4], ids[2], which gives the stack 11,
    // 50, 12, 10, 90, 30 from the bottom.
    for (const size_t at : {3u, 0u, 5u, 1u, 4u, 2u})
        ASSERT_EQ(page.Objects().AddToForeground(ids[at], 0xFFFFFFFFu), S_OK);
    for (size_t i = 0; i < objects.size(); i++)
        EXPECT_EQ(page.FindInMasterList(ids[i]), objects[i]);
    EXPECT_EQ(page.FindInMasterList(20u), nullptr);

    CAtlArray<tagANNOTATION_ID> stacked;
    CAtlArray<tagUNDOPOS> positions;
    page.SavePageStateForUndo(stacked, positions, false);
    ASSERT_EQ(stacked.GetCount(), 6u);
    ASSERT_EQ(positions.GetCount(), 6u);
    for (UINT i = 0; i < stacked.GetCount(); i++) {
        EXPECT_EQ(positions[i].id, stacked[i]);
        // Since each left edge equals its id, this proves every position belongs to the object
        // listed at the same index.
        EXPECT_EQ(positions[i].left, static_cast<float>(stacked[i]));
    }
    // Bottom is 11 and top is 30, following the stacking order rather than the order of the ids.
    EXPECT_EQ(stacked[0], ids[3]);
    EXPECT_EQ(stacked[5], ids[2]);
}

// Only a Flash movie or video answers for live content, so a page that
// never registered one spares its hit tests the walk; one inside a group
// counts too.
TEST_F(NotePageModelTest, APageMayHoldFlashObjectsOnlyOnceOneIsRegistered)
{
    // An empty page and one with only plain objects and pen strokes report no Flash objects.
    EXPECT_FALSE(page.MayHoldFlashObjects());
    Show(CTestPageObject::Make(0, 0, 10, 10));
    Show(CTestPageObject::Make(0, 0, 10, 10, ANNOTATION_PEN));
    EXPECT_FALSE(page.MayHoldFlashObjects());
    for (const ANNOTATION_TYPE kind : {ANNOTATION_FLASH_MOVIE, ANNOTATION_FLASH_VIDEO}) {
        CNotePageModel other{&services, u"page1.svg", u"Other"};
        EXPECT_FALSE(other.MayHoldFlashObjects());
        (void)other.Objects().AddToMasterList(CTestPageObject::Make(0, 0, 10, 10, kind));
        EXPECT_TRUE(other.MayHoldFlashObjects()) << kind;
    }
    const CComPtr<IAnnotation4Base> movie = CTestPageObject::Make(0, 0, 10, 10, ANNOTATION_FLASH_MOVIE);
    // The movie sits inside a group, and the page still reports it.
    Show(CTestGroup::Make({CTestPageObject::Make(0, 0, 10, 10), movie}));
    EXPECT_TRUE(page.MayHoldFlashObjects());
}

// Copying a page into template info and reading it into another page carries over colour, name,
// height, shade, snap targets, pattern and objects, but not the page id.
TEST_F(NotePageModelTest, PageInTransitRoundTrip)
{
    page.SetBackgroundColor(0x123456);
    page.SetPageName(u"Shapes");
    page.Geometry().SetScreenShade(CRect(0, 100, 800, 600), SHADE_TOP, false);
    page.GetPageSnap().AddSnap(new CPointSnap("corner", PointF(5, 5), 20));
    const CComPtr<IAnnotation4Base> pattern = CTestGroup::Make({});
    page.SetProtectedNonRepeatingPattern(pattern);
    Show(CTestPageObject::Make(0, 0, 10, 10));
    Show(CTestPageObject::Make(0, 700, 10, 800));
    ASSERT_TRUE(page.Geometry().RecalculatePageHeight());

    CTemplateInfo* info = nullptr;
    // The caller owns the returned info and deletes it once the copy has read it.
    ASSERT_EQ(page.GetTemplateInfoFromPage(&info), S_OK);
    ASSERT_NE(info, nullptr);
    // The object ending at 800 grew the page to 830 in the recalculation above.
    EXPECT_EQ(info->m_nPageHeight, 830);
    EXPECT_EQ(info->m_Annotations.GetCount(), 2u);
    EXPECT_EQ(info->m_PageID, tagPAGEID()) << "the page id is not copied";

    // The copy has its own file name, so it keeps its own page id.
    CNotePageModel copy(&services, u"page1.svg", u"");
    ASSERT_EQ(copy.ReadPageFromTemplateInfo(info), S_OK);
    delete info;
    EXPECT_EQ(copy.GetBackgroundColor(), 0x123456u);
    EXPECT_EQ(copy.GetPageName(), CAtlString(u"Shapes"));
    EXPECT_EQ(copy.GetPageHeight(), 830);
    CRect shade;
    EXPECT_EQ(copy.GetScreenShade(shade), SHADE_TOP);
    EXPECT_EQ(shade, CRect(0, 100, 800, 600));
    EXPECT_EQ(copy.GetProtectedNonRepeatingPattern(), pattern);
    EXPECT_EQ(copy.GetForegroundAnnotationCount(), 2u);
    PointF target;
    // The corner target at (5, 5) with catch 20 was copied: (10, 10) is about 7.07 away.
    EXPECT_TRUE(copy.SnapObject(0, PointF(10, 10), "corner", target));
    EXPECT_EQ(target.X, 5.0f);
    EXPECT_EQ(copy.GetUniquePageID(), tagPAGEID(u"page1.svg"));
    // The objects were registered anew in the copy.
    EXPECT_NE(GetAnnotationIDForAnn(copy.GetForegroundAnnotationByIndex(0)), 0);
}

// Objects with these lock flags that are groupable leave the stacking order and form a new
// non-repeating pattern; the remaining objects are registered again under new ids.
TEST_F(NotePageModelTest, LockedBackgroundObjectsMoveIntoTheProtectedLayer)
{
    page.Geometry().SetPageHeight(900);
    page.SetBackgroundColor(0x00FF00);
    const CComPtr<IAnnotation4Base> background =
        ObjectFromXml("<rect x=\"0\" y=\"0\" width=\"800\" height=\"100\" fill=\"#ff0000\" stroke=\"none\"/>");
    // The lock flags value 30 and the groupable flag make this object one that is folded.
    ASSERT_EQ(background->PutProperty(CLongProp(PROP_LOCK_FLAGS, 30)), S_OK);
    (void)background->PutProperty(CBoolProp(PROP_GROUPABLE, true));
    const tagANNOTATION_ID backgroundId = Show(background);
    const CComPtr<IAnnotation4Base> shown =
        ObjectFromXml("<ellipse cx=\"300\" cy=\"300\" rx=\"40\" ry=\"20\" fill=\"none\" stroke=\"#0000ff\"/>");
    const tagANNOTATION_ID shownId = Show(shown);

    // Both old ids find nothing afterwards, so any id held from before this call must be looked up
    // again.
    ASSERT_EQ(page.MoveAnnotationsToProtectedLayer(), S_OK);
    // The registry was rebuilt: the object that stays shown has a new id, and
    // the old ids find nothing.
    ASSERT_EQ(page.GetForegroundAnnotationCount(), 1u);
    EXPECT_EQ(page.GetForegroundAnnotationByIndex(0), shown);
    EXPECT_NE(GetAnnotationIDForAnn(shown), shownId);
    EXPECT_EQ(page.FindInMasterList(backgroundId), nullptr);
    EXPECT_EQ(page.FindInMasterList(shownId), nullptr);
    // The locked object is folded into the new non-repeating pattern, unlocked.
    const CComPtr<IAnnotation4Base> layer = page.GetProtectedNonRepeatingPattern();
    ASSERT_NE(layer, nullptr);
    CComPtr<IAnnotation4List> members;
    ASSERT_EQ(layer->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&members)), S_OK);
    LONG count = 0;
    ASSERT_EQ(members->GetCount(&count), S_OK);
    ASSERT_EQ(count, 1);
    CComPtr<IAnnotation4Base> member;
    ASSERT_EQ(members->GetSubAnnotationByIndex(0, &member), S_OK);
    // The folded object itself is the pattern's only member, and its lock flags are reset to 0.
    EXPECT_EQ(member, background);
    EXPECT_EQ(ReadLong(background, PROP_LOCK_FLAGS), 0);
    EXPECT_EQ(page.GetProtectedRepeatingPattern(), nullptr);
    // What is not folded is kept.
    EXPECT_EQ(page.GetPageHeight(), 900);
    EXPECT_EQ(page.GetBackgroundColor(), 0x00FF00u);
    EXPECT_FALSE(page.IsEmpty(false));
}

// Even with nothing to fold, the registry is rebuilt, so the old id no longer finds the shown
// object and no pattern is made.
TEST_F(NotePageModelTest, APageWithNothingToFoldKeepsItsLayers)
{
    const tagANNOTATION_ID id =
        Show(ObjectFromXml("<rect x=\"10\" y=\"10\" width=\"50\" height=\"50\" fill=\"#ff0000\"/>"));
    ASSERT_EQ(page.MoveAnnotationsToProtectedLayer(), S_OK);
    EXPECT_EQ(page.GetForegroundAnnotationCount(), 1u);
    EXPECT_EQ(page.GetProtectedNonRepeatingPattern(), nullptr);
    EXPECT_EQ(page.FindInMasterList(id), nullptr);
}

} // namespace
