// Whole-object placement helpers: an object's centre, whether it is a
// group, and the placement a member takes over from its group.
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"

#include "TestAnnotation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(AnnotationPlacementTest, CentreAndGroupKind)
{
    const CComPtr<CTestAnnotation> shape = CTestAnnotation::Make();
    ASSERT_EQ(shape->put_RawPosition(10, 20, 50, 80), S_OK);
    const PointF centre = CAnnotationManipulator::GetAnnotationCenter(shape);
    EXPECT_EQ(centre.X, 30.0f);
    EXPECT_EQ(centre.Y, 50.0f);
    EXPECT_FALSE(CAnnotationManipulator::IsCollectionAnnotation(shape));
    EXPECT_FALSE(CAnnotationManipulator::IsCollectionAnnotation(nullptr));
    EXPECT_TRUE(CAnnotationManipulator::IsCollectionAnnotation(CTestAnnotation::Make(nullptr, ANNOTATION_GROUP)));
}

struct PlacementCase
{
    const char* name;
    float rotation;
    bool mirrorLeftRight;
    bool mirrorTopBottom;
    float left, top; // where the member (0,0)-(10,10) of the group (0,0)-(100,40) lands
    float memberRotation;
};

class PositionRelativeToParentTest : public ::testing::TestWithParam<PlacementCase>
{};

TEST_P(PositionRelativeToParentTest, MemberKeepsItsLook)
{
    // Each row starts from the same group, (0,0)-(100,40), and the same member, (0,0)-(10,10).
    // Only the row's rotation and mirror flags change from one instance to the next.
    const PlacementCase& c = GetParam();
    const CComPtr<CTestAnnotation> group = CTestAnnotation::Make(nullptr, ANNOTATION_GROUP);
    ASSERT_EQ(group->put_RawPosition(0, 0, 100, 40), S_OK);
    ASSERT_EQ(group->put_Rotation(c.rotation), S_OK);
    ASSERT_EQ(group->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, c.mirrorLeftRight)), S_OK);
    ASSERT_EQ(group->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, c.mirrorTopBottom)), S_OK);
    const CComPtr<CTestAnnotation> member = CTestAnnotation::Make();
    ASSERT_EQ(member->put_RawPosition(0, 0, 10, 10), S_OK);
    // PositionRelativeToParent maps the member through the group's mirrors and turn. It also
    // copies the group's rotation and both mirror flags onto the member, and the asserts below
    // check all three.
    CAnnotationManipulator::PositionRelativeToParent(group, member);
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(member->get_RawPosition(&l, &t, &r, &b), S_OK);
    EXPECT_NEAR(l, c.left, 1e-3f);
    EXPECT_NEAR(t, c.top, 1e-3f);
    // Only the width is compared. The member is square, so a kept width together with the expected
    // top-left fixes its whole box.
    EXPECT_NEAR(r - l, 10.0f, 1e-3f) << "the size is kept";
    EXPECT_NEAR(member->get_Rotation(), c.memberRotation, 1e-3f);
    EXPECT_EQ(member->MirroredLeftRight(), c.mirrorLeftRight);
    EXPECT_EQ(member->MirroredTopBottom(), c.mirrorTopBottom);
}

// Worked rows. Mirrored left-right, the member's span 0..10 reflects about the group's centre x of
// 50 to 90..100, so left is 90. Mirrored top-bottom, 0..10 reflects about y 20 to 30..40, so top
// is 30. The half turn does both and hands the member a rotation of 180. In the quarter turn, the
// offset (-45,-15) from (50,20) becomes (15,-45), giving centre (65,-25) and top-left (60,-30).
// The lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(Cases, PositionRelativeToParentTest,
                         ::testing::Values(PlacementCase{"Plain", 0, false, false, 0, 0, 0},
                                           PlacementCase{"MirroredLeftRight", 0, true, false, 90, 0, 0},
                                           PlacementCase{"MirroredTopBottom", 0, false, true, 0, 30, 0},
                                           PlacementCase{"HalfTurn", 180, false, false, 90, 30, 180},
                                           // The centre (5,5) turns a quarter about (50,20).
                                           PlacementCase{"QuarterTurn", 90, false, false, 60, -30, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

// If either the parent or the member is null, PositionRelativeToParent returns without moving
// anything. The member's left edge therefore stays at the 1 it was given.
TEST(AnnotationPlacementTest, NullObjectsAreLeftAlone)
{
    const CComPtr<CTestAnnotation> member = CTestAnnotation::Make();
    ASSERT_EQ(member->put_RawPosition(1, 2, 3, 4), S_OK);
    CAnnotationManipulator::PositionRelativeToParent(nullptr, member);
    CAnnotationManipulator::PositionRelativeToParent(member, nullptr);
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(member->get_RawPosition(&l, &t, &r, &b), S_OK);
    EXPECT_EQ(l, 1.0f);
}

// GetPlacement of every kind must give what the getters give one by one
// (undo snapshots are taken with it), after each way an object is placed.
struct PlacementChange
{
    // The name labels failure messages. The step's HRESULTs are discarded, so a change that a kind
    // turns down still leads on to the comparison for that step.
    const char* name;
    std::function<void(IAnnotation4Base*)> apply;
};

// The plain call reaches whatever GetPlacement the object's kind overrides. The qualified call
// runs IAnnotation4Base's own body without virtual dispatch, and every field of the two results
// must agree.
void ExpectSamePlacement(IAnnotation4Base* object, const std::string& what)
{
    tagPLACEMENT quick;
    quick.lineDirection = 99; // every field must be written
    quick.mirroredTopBottom = true;
    quick.mirroredLeftRight = true;
    object->GetPlacement(quick);
    // Only quick is seeded. A field that the override leaves unwritten therefore keeps a seed
    // value that the base result does not share.
    tagPLACEMENT asked;
    object->IAnnotation4Base::GetPlacement(asked);
    EXPECT_EQ(quick.left, asked.left) << what;
    EXPECT_EQ(quick.top, asked.top) << what;
    EXPECT_EQ(quick.right, asked.right) << what;
    EXPECT_EQ(quick.bottom, asked.bottom) << what;
    EXPECT_EQ(quick.rotation, asked.rotation) << what;
    EXPECT_EQ(quick.lineDirection, asked.lineDirection) << what;
    EXPECT_EQ(quick.mirroredTopBottom, asked.mirroredTopBottom) << what;
    EXPECT_EQ(quick.mirroredLeftRight, asked.mirroredLeftRight) << what;
}

// There are eleven kinds, and each goes through twelve changes in order on one object. The changes
// accumulate, so each comparison sees the state left by all earlier steps, for example a turn that
// is still in place when the object is mirrored.
TEST(AnnotationPlacementTest, OneCallGivesWhatTheGettersGiveForEveryKind)
{
    const ANNOTATION_TYPE kinds[] = {ANNOTATION_TEXT,        ANNOTATION_SHAPE,       ANNOTATION_STRAIGHT_LINE,
                                     ANNOTATION_FLASH_MOVIE, ANNOTATION_FLASH_VIDEO, ANNOTATION_RASTER_IMAGE,
                                     ANNOTATION_GROUP,       ANNOTATION_METAFILE,    ANNOTATION_PEN,
                                     ANNOTATION_HILIGHTER,   ANNOTATION_FANCY_PEN};
    const PlacementChange changes[] = {
        {"as made", [](IAnnotation4Base*) {}},
        {"moved and sized", [](IAnnotation4Base* o) { (void)o->put_RawPosition(12.5f, 30.0f, 140.25f, 96.0f); }},
        {"offset", [](IAnnotation4Base* o) { (void)o->OffsetBoundingRect(-7.0f, 3.5f); }},
        {"turned", [](IAnnotation4Base* o) { (void)o->put_Rotation(33.0f); }},
        {"mirrored left-right",
         [](IAnnotation4Base* o) { (void)o->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true)); }},
        {"mirrored top-bottom", [](IAnnotation4Base* o) { (void)o->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, true)); }},
        {"unmirrored", [](IAnnotation4Base* o) { (void)o->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, false)); }},
        {"direction", [](IAnnotation4Base* o) { (void)o->PutProperty(CLongProp(PROP_LINE_DIRECTION, 1)); }},
        {"points edited",
         [](IAnnotation4Base* o) {
             // Three points replace the object's geometry through the same path that point editing
             // uses.
             CAtlArray<PointF> points;
             points.Add(PointF(5, 5));
             points.Add(PointF(60, 40));
             points.Add(PointF(20, 90));
             (void)o->InitializeAnnotationFromVectorList(points);
         }},
        {"drawn",
         [](IAnnotation4Base* o) {
             // This receives the repaint area from each move. The sequence stands in for drawing
             // an object by mouse: down at (100,100), two moves, then up at (200,120).
             tagRECT dirty{};
             (void)o->OnCreateButtonDown(nullptr, 100, 100, 0, 1.0f);
             (void)o->OnCreateMouseMove(nullptr, 130, 90, 0, 1.0f, &dirty);
             (void)o->OnCreateMouseMove(nullptr, 170, 140, 0, 1.0f, &dirty);
             (void)o->OnCreateButtonUp(nullptr, 200, 120, 1.0f);
         }},
        {"resized in a group",
         [](IAnnotation4Base* o) { (void)o->ResizeAnnotationAsPartOfGroup(0, 0, 200, 200, 10, 10, 110, 310, 0); }},
        {"mirrored both",
         [](IAnnotation4Base* o) {
             (void)o->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true));
             (void)o->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, true));
         }},
    };
    for (ANNOTATION_TYPE kind : kinds) {
        const CComPtr<IAnnotation4Base> object = CreateAnnotationObject(kind, nullptr);
        ASSERT_NE(object, nullptr) << kind;
        // A group is given one 50x50 shape member first, so the group's placement is compared with
        // a list that is not empty.
        if (kind == ANNOTATION_GROUP) {
            CComPtr<IAnnotation4List> list;
            ASSERT_EQ(object->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list)), S_OK);
            const CComPtr<IAnnotation4Base> member = CreateAnnotationObject(ANNOTATION_SHAPE, nullptr);
            (void)member->put_RawPosition(0, 0, 50, 50);
            (void)list->InsertAnnotation(member, -1);
        }
        // Each change applies to the same object as the one before. A failure message names both
        // the kind number and the change.
        for (const PlacementChange& change : changes) {
            change.apply(object);
            ExpectSamePlacement(object, "kind " + std::to_string(kind) + ", " + change.name);
        }
    }
    // A kind of the tests' own that names itself a straight line.
    const CComPtr<CTestAnnotation> line = CTestAnnotation::Make(nullptr, ANNOTATION_STRAIGHT_LINE);
    (void)line->put_Rotation(90.0f);
    // CTestAnnotation is made with the straight-line type and turned 90 degrees. The comparison
    // must also hold for an object from outside the factory that reports itself as a straight
    // line.
    ExpectSamePlacement(line, "a test object named a straight line");
}

} // namespace
