// Whole-object placement helpers: an object's centre, whether it is a
// group, and the placement a member takes over from its group.
#include "annotations/AnnotationManipulator.h"

#include "TestAnnotation.h"

#include <gtest/gtest.h>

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
    const PlacementCase& c = GetParam();
    const CComPtr<CTestAnnotation> group = CTestAnnotation::Make(nullptr, ANNOTATION_GROUP);
    ASSERT_EQ(group->put_RawPosition(0, 0, 100, 40), S_OK);
    ASSERT_EQ(group->put_Rotation(c.rotation), S_OK);
    ASSERT_EQ(group->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, c.mirrorLeftRight)), S_OK);
    ASSERT_EQ(group->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, c.mirrorTopBottom)), S_OK);
    const CComPtr<CTestAnnotation> member = CTestAnnotation::Make();
    ASSERT_EQ(member->put_RawPosition(0, 0, 10, 10), S_OK);
    CAnnotationManipulator::PositionRelativeToParent(group, member);
    float l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(member->get_RawPosition(&l, &t, &r, &b), S_OK);
    EXPECT_NEAR(l, c.left, 1e-3f);
    EXPECT_NEAR(t, c.top, 1e-3f);
    EXPECT_NEAR(r - l, 10.0f, 1e-3f) << "the size is kept";
    EXPECT_NEAR(member->get_Rotation(), c.memberRotation, 1e-3f);
    EXPECT_EQ(member->MirroredLeftRight(), c.mirrorLeftRight);
    EXPECT_EQ(member->MirroredTopBottom(), c.mirrorTopBottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionRelativeToParentTest,
                         ::testing::Values(PlacementCase{"Plain", 0, false, false, 0, 0, 0},
                                           PlacementCase{"MirroredLeftRight", 0, true, false, 90, 0, 0},
                                           PlacementCase{"MirroredTopBottom", 0, false, true, 0, 30, 0},
                                           PlacementCase{"HalfTurn", 180, false, false, 90, 30, 180},
                                           // The centre (5,5) turns a quarter about (50,20).
                                           PlacementCase{"QuarterTurn", 90, false, false, 60, -30, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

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

} // namespace
