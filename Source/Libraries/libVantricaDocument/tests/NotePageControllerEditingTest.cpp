// The page controller's rebuilding operations: property changes applied
// to copies, the eraser (EraserCleanupTest has its clean-up) and the
// handwriting groups it hands to its grouper (HandwritingGrouperTest).
#include "FakeTicks.h"
#include "PageControllerFixture.h"
#include "annotations/AnnotationArray.h"
#include "annotations/TestSupport/PropertyReads.h"
#include "annotations/TextShape.h"
#include "libVantricaDocument/PageUndoRedo.h"

#include <algorithm>
#include <memory>

namespace {

// --------------------------------------------------------------- property changes

TEST_F(PageControllerTest, ATextLayoutChangeReplacesTheTextByACopyInItsPlace)
{
    // Boxes below and above the text let Order() show that the copy takes the text's exact
    // stacking position between them.
    const tagANNOTATION_ID below = Show(Box(0, 0, 10, 10));
    const CComPtr<IAnnotation4Base> text = Text(40, 60);
    const tagANNOTATION_ID id = Show(text);
    const tagANNOTATION_ID above = Show(Box(0, 0, 10, 10));
    tagANNOTATION_ID replaced = 0;
    // Colour on a text needs a copy, so the new object's id comes back through replaced while the
    // old id stays with the old object.
    EXPECT_EQ(controller.PutAnnotationProperty(id, CColorProp(PROP_COLOR, 0x0000FF), &replaced), S_OK);
    ASSERT_NE(replaced, kNoAnnotationID);
    EXPECT_NE(replaced, id);
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{below, replaced, above}));
    const CComPtr<IAnnotation4Base> copy = model.FindInMasterList(replaced);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_EQ(copy->GetAnnotationType(), ANNOTATION_TEXT);
    EXPECT_EQ(ReadProperty<CColorProp>(copy, PROP_COLOR, 0), 0x0000FFu);
    // The old text stays registered and unchanged, for undo.
    EXPECT_EQ(model.FindInMasterList(id), text);
    // The original's colour is untouched, so undo can put it back as it was.
    EXPECT_NE(ReadProperty<CColorProp>(text, PROP_COLOR, 0), 0x0000FFu);
}

// Opacity on a text needs no copy: replaced reports kNoAnnotationID, the same object changes and
// exactly one redraw is requested.
TEST_F(PageControllerTest, AChangeThatNeedsNoCopyIsMadeInPlace)
{
    const CComPtr<IAnnotation4Base> text = Text(40, 60);
    const tagANNOTATION_ID id = Show(text);
    // Drops the redraws caused by Show, so the count below reflects only the property change.
    ForgetNotifications();
    tagANNOTATION_ID replaced = 0;
    EXPECT_EQ(controller.PutAnnotationProperty(id, CLongProp(PROP_ALPHA, 128), &replaced), S_OK);
    EXPECT_EQ(replaced, kNoAnnotationID);
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{id});
    EXPECT_EQ(ReadProperty<CLongProp>(text, PROP_ALPHA, 0), 128);
    EXPECT_EQ(services.redraws.size(), 1u);
}

// A box refuses the empty text-properties value, yet the batch still returns S_OK and the opacity
// after it is applied, with one redraw for the whole batch.
TEST_F(PageControllerTest, ARefusedPropertyIsSkippedSilently)
{
    const tagANNOTATION_ID id = Show(Box(0, 0, 10, 10));
    ForgetNotifications();
    CAtlArray<CAnnProp*> properties;
    properties.Add(new CTextPropertiesPtr());
    properties.Add(new CLongProp(PROP_ALPHA, 10));
    EXPECT_EQ(controller.PutAnnotationProperties(id, properties, nullptr), S_OK);
    // The properties were allocated by the test and are freed by it after the call.
    DeleteAnnPropArray(properties);
    EXPECT_EQ(ReadProperty<CLongProp>(model.FindInMasterList(id), PROP_ALPHA, 0), 10);
    EXPECT_EQ(services.redraws.size(), 1u);
}

TEST_F(PageControllerTest, AnUnknownIdChangesNothing)
{
    tagANNOTATION_ID replaced = 0;
    // Id 77 is not on this page, so the call fails with E_INVALIDARG and still reports no
    // replacement.
    EXPECT_EQ(controller.PutAnnotationProperty(77, CLongProp(PROP_ALPHA, 10), &replaced), E_INVALIDARG);
    EXPECT_EQ(replaced, kNoAnnotationID);
}

// Each row is checked three ways: opacity alone never needs a copy, adding the row's property
// gives the expected answer, and the single-property overload agrees. A text needs a copy for
// colour, model and font. A group needs one when it holds text at any depth.
TEST_F(PageControllerTest, WhichChangesNeedACopy)
{
    struct Case
    {
        const char* name;
        CComPtr<IAnnotation4Base> object;
        PROPERTYID property;
        bool copy;
    };
    const Case cases[] = {
        {"text colour", Text(0, 0), PROP_COLOR, true},
        {"text model", Text(0, 0), PROP_TEXT_MODEL, true},
        {"text font", Text(0, 0), PROP_FONT, true},
        {"text opacity", Text(0, 0), PROP_ALPHA, false},
        {"shape colour", Box(0, 0, 5, 5), PROP_COLOR, false},
        {"group holding text", GroupOf({Box(0, 0, 5, 5), Text(0, 0)}), PROP_COLOR, true},
        {"group in group holding text", GroupOf({GroupOf({Text(0, 0)})}), PROP_FONT, true},
        {"group of shapes", GroupOf({Box(0, 0, 5, 5)}), PROP_COLOR, false},
    };
    for (const Case& c : cases) {
        CAtlArray<CAnnProp*> properties;
        // Opacity goes first, so the second check shows that one copy-requiring property anywhere
        // in the list is enough.
        properties.Add(new CLongProp(PROP_ALPHA, 1));
        EXPECT_FALSE(CPagePropertyChanges::PropertyChangeRequiresCloning(c.object, properties)) << c.name;
        properties.Add(new CLongProp(c.property, 1));
        EXPECT_EQ(CPagePropertyChanges::PropertyChangeRequiresCloning(c.object, properties), c.copy) << c.name;
        EXPECT_EQ(PropertyChangeRequiresCloning(c.object, c.property), c.copy) << c.name;
        DeleteAnnPropArray(properties);
    }
}

// A group holding text is rebuilt as a new group. Its text member is a registered copy and its
// shape member is the same object. The group-level link, opacity, sound, sound launch, flip and
// rotation carry over. The old group stays registered with both members, for undo.
TEST_F(PageControllerTest, AGroupWithTextIsRebuiltWithACopiedTextAndTheSameShape)
{
    const CComPtr<IAnnotation4Base> text = Text(40, 60);
    const CComPtr<IAnnotation4Base> shape = Box(200, 50, 40, 40);
    const CComPtr<IAnnotation4Base> group = GroupOf({text, shape});
    (void)group->PutProperty(CStringProp(PROP_LINK, CAtlString(u"http://example.org/")));
    (void)group->PutProperty(CLongProp(PROP_ALPHA, 120));
    (void)group->PutProperty(CStringProp(PROP_SOUND, CAtlString(u"ding.wav")));
    (void)group->PutProperty(CLongProp(PROP_SOUND_LAUNCH, 1));
    (void)group->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true));
    (void)group->put_Rotation(10.0f);
    const tagANNOTATION_ID id = Show(group);
    tagANNOTATION_ID replaced = kNoAnnotationID;
    EXPECT_EQ(controller.PutAnnotationProperty(id, CColorProp(PROP_COLOR, 0x00FF00), &replaced), S_OK);
    ASSERT_NE(replaced, kNoAnnotationID);
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{replaced});
    const CComPtr<IAnnotation4Base> rebuilt = model.FindInMasterList(replaced);
    ASSERT_EQ(CountOf(rebuilt), 2);
    const CComPtr<IAnnotation4Base> copiedText = MemberOf(rebuilt, 0);
    EXPECT_NE(copiedText, text);
    EXPECT_EQ(copiedText->GetAnnotationType(), ANNOTATION_TEXT);
    // The copied text is registered under its own id, not only reachable through the group.
    EXPECT_NE(model.FindInMasterList(AnnotationIDOf(copiedText)), nullptr);
    EXPECT_EQ(MemberOf(rebuilt, 1), shape);
    EXPECT_EQ(ReadProperty<CStringProp>(rebuilt, PROP_LINK, CAtlString()), CAtlString(u"http://example.org/"));
    EXPECT_EQ(ReadProperty<CLongProp>(rebuilt, PROP_ALPHA, 0), 120);
    EXPECT_EQ(ReadProperty<CStringProp>(rebuilt, PROP_SOUND, CAtlString()), CAtlString(u"ding.wav"));
    EXPECT_EQ(ReadProperty<CLongProp>(rebuilt, PROP_SOUND_LAUNCH, 0), 1);
    // Compared with the original group's reading rather than a fixed value, so the check is that
    // the rebuild preserves whatever the group reports.
    EXPECT_EQ(ReadProperty<CBoolProp>(rebuilt, PROP_FLIP_HORIZONTAL, false),
              ReadProperty<CBoolProp>(group, PROP_FLIP_HORIZONTAL, false));
    EXPECT_FLOAT_EQ(rebuilt->get_Rotation(), group->get_Rotation());
    EXPECT_EQ(model.FindInMasterList(id), group);
    // The rebuild does not empty the old group; it still holds both members.
    EXPECT_EQ(CountOf(group), 2);
}

TEST_F(PageControllerTest, PropertyUndoOfACopiedTextBringsTheOldTextBack)
{
    const tagANNOTATION_ID id = Show(Text(40, 60));
    CAtlArray<tagANNOTATION_ID> ids;
    ids.Add(id);
    const CColorProp colour(PROP_COLOR, 0x0000FF);
    // The undo record must be pushed before the change, and its type follows the property, here
    // colour.
    controller.PushPropertyForUndo(ids, colour);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_COLOR);
    tagANNOTATION_ID replaced = kNoAnnotationID;
    EXPECT_EQ(controller.PutAnnotationProperty(id, colour, &replaced), S_OK);
    // Undo swaps the copy back out for the original id; Redo swaps the copy back in, so the record
    // exchanges objects rather than recolouring one.
    services.undo.Undo();
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{id});
    services.undo.Redo();
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{replaced});
}

// ------------------------------------------------------- text inside a group

TEST_F(PageControllerTest, EditingATextInsideNestedGroupsRebuildsEachLevel)
{
    // The text sits two levels down, inside the inner group inside the outer one.
    const CComPtr<IAnnotation4Base> text = Text(40, 60);
    const CComPtr<IAnnotation4Base> inner = GroupOf({Box(0, 0, 5, 5), text});
    const CComPtr<IAnnotation4Base> shape = Box(100, 100, 5, 5);
    const CComPtr<IAnnotation4Base> outer = GroupOf({inner, shape});
    (void)outer->PutProperty(CStringProp(PROP_LINK, CAtlString(u"http://example.org/")));
    const tagANNOTATION_ID outerID = Show(outer);
    tagANNOTATION_ID newGroup = 0, newText = 0;
    // A copy of another text's rich text; the caller owns it.
    const CComPtr<IAnnotation4Base> source = Text(0, 0, u"Changed");
    CTextPropertiesPtr richText;
    ASSERT_EQ(source->GetProperty(&richText), S_OK);
    // The unique_ptr frees the rich text at scope end, after the replace call has used it.
    const std::unique_ptr<CTextProperties> owned(richText.m_value);
    ASSERT_NE(owned, nullptr);
    // The call takes the outer group and the nested text's id and returns the new top-level group
    // and the new text's id.
    ASSERT_EQ(controller.ReplaceTextAnnotationInsideGroup(outerID, AnnotationIDOf(text), richText, &newGroup, &newText), S_OK);
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{newGroup});
    const CComPtr<IAnnotation4Base> rebuilt = model.FindInMasterList(newGroup);
    ASSERT_EQ(CountOf(rebuilt), 2);
    const CComPtr<IAnnotation4Base> rebuiltInner = MemberOf(rebuilt, 0);
    // The inner group is rebuilt too, while the untouched shape at the outer level is reused as
    // is.
    EXPECT_NE(rebuiltInner, inner);
    EXPECT_EQ(MemberOf(rebuilt, 1), shape);
    // The new text keeps the original's position, index 1 of the rebuilt inner group.
    EXPECT_EQ(AnnotationIDOf(MemberOf(rebuiltInner, 1)), newText);
    EXPECT_NE(MemberOf(rebuiltInner, 1), text);
    CStringProp plain(PROP_PLAIN_TEXT, CAtlString());
    EXPECT_EQ(MemberOf(rebuiltInner, 1)->GetProperty(&plain), S_OK);
    EXPECT_EQ(plain.m_value, CAtlString(u"Changed"));
    EXPECT_EQ(ReadProperty<CStringProp>(rebuilt, PROP_LINK, CAtlString()), CAtlString(u"http://example.org/"));
    // The search reaches through nested groups: the old outer group still holds the old text's id,
    // and the new group does not.
    EXPECT_TRUE(CPagePropertyChanges::CollectionHasNeededText(model, outerID, AnnotationIDOf(text)));
    EXPECT_FALSE(CPagePropertyChanges::CollectionHasNeededText(model, newGroup, AnnotationIDOf(text)));
}

// A target that is a text rather than a group and an unknown id (999) both fail with the same
// error. In both cases no new group is reported and the page keeps its one object.
TEST_F(PageControllerTest, EditingATextInsideSomethingThatIsNoGroupIsUnexpected)
{
    const tagANNOTATION_ID text = Show(Text(0, 0));
    tagANNOTATION_ID newGroup = 0, newText = 0;
    const CTextPropertiesPtr richText;
    EXPECT_EQ(controller.ReplaceTextAnnotationInsideGroup(text, text, richText, &newGroup, &newText),
              static_cast<HRESULT>(0x8000FFFF));
    EXPECT_EQ(newGroup, kNoAnnotationID);
    EXPECT_EQ(controller.ReplaceTextAnnotationInsideGroup(999, text, richText, &newGroup, &newText),
              static_cast<HRESULT>(0x8000FFFF));
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{text});
}

// -------------------------------------------------------------------- erasing

TEST_F(PageControllerTest, TheEraserLeavesALockedObjectAlone)
{
    // A horizontal stroke whose middle, (100, 50), is where the eraser circle lands.
    const CComPtr<IAnnotation4Base> stroke = Stroke("0,50 200,50");
    (void)stroke->PutProperty(CLongProp(PROP_LOCK_FLAGS, 1));
    const tagANNOTATION_ID id = Show(stroke);
    ForgetNotifications();
    controller.DoEraseCircleInForegroundList(PointF(100, 50), 10);
    // The lock flag stops the eraser entirely: no redraw is requested and the clean-up leaves the
    // stroke whole.
    EXPECT_TRUE(services.redraws.empty());
    controller.CleanupEraserMess(0);
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{id});
}

TEST_F(PageControllerTest, ErasingByPolygonAndRegionReachesTheStroke)
{
    const tagANNOTATION_ID id = Show(Stroke("0,50 200,50"));
    const PointF square[] = {PointF(90, 40), PointF(110, 40), PointF(110, 60), PointF(90, 60)};
    // The square spans 90 to 110 across the stroke's line, so it cuts the middle out of the
    // stroke.
    controller.DoErasePolygonInForegroundList(square, 4);
    controller.DoErasePolygonInForegroundList(nullptr, 0);
    controller.CleanupEraserMess(0);
    // After clean-up the stroke is split into two pieces, and the original id has left the
    // foreground list. A call with no points between the erase and the clean-up does not change
    // that result.
    EXPECT_EQ(Order().size(), 2u);
    EXPECT_FALSE(model.IsInForegroundList(id));
}

TEST_F(PageControllerTest, ErasingUndoesAsOneStep)
{
    const tagANNOTATION_ID id = Show(Stroke("0,50 200,50"));
    // The page state is pushed before erasing, so the erase and its clean-up form one undo step.
    controller.PushPageStateForUndo(UNDOTYPE_ERASING, false);
    controller.DoEraseCircleInForegroundList(PointF(100, 50), 10);
    controller.CleanupEraserMess(0);
    ASSERT_EQ(Order().size(), 2u);
    services.undo.Undo();
    // One Undo restores the single original stroke under its own id, even though erasing left two
    // pieces.
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{id});
}

// --------------------------------------------------------- handwriting groups

// The controller hands handwriting to its grouper (HandwritingGrouperTest
// has the grouping rules); pasting and undo end the group being written.
class HandwritingTest : public PageControllerTest
{
protected:
    void SetUp() override
    {
        // Starting the fake clock at a fixed value and routing the grouper's ticks through it lets
        // each test set the time between strokes by adding to g_fakeTicks.
        g_fakeTicks = 10000;
        controller.Handwriting().SetTickSource(FakeTicks);
    }
    // Registers the stroke without showing it, then leaves its placement on the page to the
    // grouper.
    tagANNOTATION_ID Write(const std::string& points)
    {
        const tagANNOTATION_ID id = Register(Stroke(points));
        EXPECT_EQ(controller.AddGroupableWritingToPage(id), S_OK);
        return id;
    }
};

TEST_F(HandwritingTest, NearbyStrokesThroughTheControllerAreOneGroup)
{
    (void)Write("0,0 50,20");
    // A short gap in time; the second stroke also starts 10 units right of the first one's end.
    g_fakeTicks += 100;
    (void)Write("60,0 100,20");
    ASSERT_EQ(Order().size(), 1u);
    // Both strokes are joined into the single page object.
    EXPECT_EQ(CountOf(At(0)), 2);
}

TEST_F(HandwritingTest, PastingEndsTheGroupBeingWritten)
{
    (void)Write("0,0 50,20");
    CAnnotationArray pasted;
    pasted.Add(Box(500, 500, 10, 10));
    PointF at(500, 500);
    CAtlArray<tagANNOTATION_ID> ids;
    // The pasted box, followed by a stroke that is close in time and place, still yields three
    // objects: pasting closed the first group.
    ASSERT_EQ(controller.PasteAnnotationsOnPage(pasted, at, false, false, false, false, false, ids), S_OK);
    g_fakeTicks += 100;
    (void)Write("60,0 100,20");
    EXPECT_EQ(Order().size(), 3u);
}

TEST_F(HandwritingTest, FinishingForcesANewGroup)
{
    (void)Write("0,0 50,20");
    controller.ForceGroupableWritingFinish();
    g_fakeTicks += 100;
    (void)Write("60,0 100,20");
    EXPECT_EQ(Order().size(), 2u);
    // Each finished group is its own undo step.
    EXPECT_EQ(services.undo.GetUndoCount(), 2u);
}

TEST_F(HandwritingTest, WritingNeedsAPageAndARegisteredStroke)
{
    // A controller built without a page cannot take writing at all. On the real page, an id that
    // was never registered is refused with E_INVALIDARG, and nothing is added.
    CNotePageController alone(&services, nullptr);
    EXPECT_EQ(alone.AddGroupableWritingToPage(1), static_cast<HRESULT>(0x80004005));
    EXPECT_EQ(controller.AddGroupableWritingToPage(12345), E_INVALIDARG);
    EXPECT_TRUE(Order().empty());
}

} // namespace
