// The eraser's clean-up on its own: the eraser marks through the page's
// controller, the clean-up turns marked objects into their fragments in
// their place and rebuilds the groups that held them.
#include "libVantricaDocument/EraserCleanup.h"

#include "PageControllerFixture.h"

#include <algorithm>

namespace {

class EraserCleanupTest : public PageControllerTest
{
protected:
    void Clean() { CEraserCleanup(controller).CleanupEraserMess(); }
};

TEST_F(EraserCleanupTest, AStrokeCutInTheMiddleLeavesTwoFragmentsTheSecondBelow)
{
    const tagANNOTATION_ID below = Show(Box(300, 300, 10, 10));
    const CComPtr<IAnnotation4Base> stroke = Stroke("0,50 200,50");
    const tagANNOTATION_ID id = Show(stroke);
    const tagANNOTATION_ID above = Show(Box(300, 300, 10, 10));
    ForgetNotifications();
    controller.DoEraseCircleInForegroundList(PointF(100.7f, 50.2f), 10.9f);
    EXPECT_EQ(services.redraws.size(), 1u);
    ForgetNotifications();
    Clean();
    EXPECT_EQ(services.redraws.size(), 1u);
    const std::vector<tagANNOTATION_ID> order = Order();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], below);
    EXPECT_EQ(order[3], above);
    // The piece from the stroke's end lies below the piece from its start.
    float l = 0, t = 0, r = 0, b = 0;
    (void)At(1)->get_RawPosition(&l, &t, &r, &b);
    EXPECT_GE(l, 100.0f);
    (void)At(2)->get_RawPosition(&l, &t, &r, &b);
    EXPECT_EQ(l, 0.0f);
    EXPECT_LE(r, 100.0f);
    EXPECT_FALSE(model.IsInForegroundList(id));
    EXPECT_EQ(model.FindInMasterList(id), stroke);
}

// A group of three short strokes with a long stroke above it; the eraser
// takes the listed members entirely and cuts the long stroke.
struct GroupEraseCase
{
    const char* name;
    std::vector<int> erased;
    // Objects left where the group was: 0 none, 1 the remaining stroke, 2 a
    // new group of the remaining two.
    int left;
};

class GroupEraseTest : public EraserCleanupTest, public ::testing::WithParamInterface<GroupEraseCase>
{};

TEST_P(GroupEraseTest, CleanUpRebuildsTheGroupAndGoesOn)
{
    const GroupEraseCase& c = GetParam();
    const int xs[] = {100, 200, 300};
    CComPtr<IAnnotation4Base> members[3];
    for (int i = 0; i < 3; ++i)
        members[i] = Stroke(std::to_string(xs[i] - 5) + ",50 " + std::to_string(xs[i] + 5) + ",50").p();
    const CComPtr<IAnnotation4Base> group = GroupOf({members[0], members[1], members[2]});
    const tagANNOTATION_ID groupID = Show(group);
    const tagANNOTATION_ID longID = Show(Stroke("0,500 400,500"));
    for (const int i : c.erased)
        controller.DoEraseCircleInForegroundList(PointF(static_cast<float>(xs[i]), 50), 20);
    controller.DoEraseCircleInForegroundList(PointF(200, 500), 20);
    Clean();

    const std::vector<tagANNOTATION_ID> order = Order();
    EXPECT_FALSE(model.IsInForegroundList(groupID));
    EXPECT_FALSE(model.IsInForegroundList(longID));
    // The long stroke above was still examined: two pieces on top.
    ASSERT_EQ(order.size(), static_cast<size_t>(c.left == 0 ? 2 : 3)) << c.name;
    if (c.left == 1) {
        EXPECT_EQ(At(0)->GetAnnotationType(), ANNOTATION_PEN);
        EXPECT_NE(model.FindInMasterList(order[0]), nullptr);
    } else if (c.left == 2) {
        const CComPtr<IAnnotation4Base> rebuilt = At(0);
        ASSERT_EQ(CountOf(rebuilt), 2);
        int m = 0;
        for (int i = 0; i < 3; ++i)
            if (std::find(c.erased.begin(), c.erased.end(), i) == c.erased.end()) {
                EXPECT_EQ(MemberOf(rebuilt, m++), members[i]) << c.name;
            }
        EXPECT_EQ(model.FindInMasterList(order[0]), rebuilt);
    }
    for (size_t k = order.size() - 2; k < order.size(); ++k)
        EXPECT_EQ(At(static_cast<UINT>(k))->GetAnnotationType(), ANNOTATION_PEN);
    // The old group is kept whole, for undo.
    EXPECT_EQ(CountOf(group), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupEraseTest,
                         ::testing::Values(GroupEraseCase{"one of three", {1}, 2},
                                           GroupEraseCase{"two of three", {0, 2}, 1},
                                           GroupEraseCase{"all three", {0, 1, 2}, 0}));

TEST_F(EraserCleanupTest, AGroupWithACutMemberHoldsItsFragmentsInPlace)
{
    const CComPtr<IAnnotation4Base> first = Stroke("0,0 10,10");
    const CComPtr<IAnnotation4Base> cut = Stroke("0,50 200,50");
    const CComPtr<IAnnotation4Base> last = Stroke("0,100 10,110");
    const tagANNOTATION_ID groupID = Show(GroupOf({first, GroupOf({cut}), last}));
    controller.DoEraseCircleInForegroundList(PointF(100, 50), 10);
    Clean();
    ASSERT_EQ(Order().size(), 1u);
    EXPECT_NE(Order()[0], groupID);
    const CComPtr<IAnnotation4Base> rebuilt = At(0);
    // The inner group of two fragments sits between the untouched strokes.
    ASSERT_EQ(CountOf(rebuilt), 3);
    EXPECT_EQ(MemberOf(rebuilt, 0), first);
    EXPECT_EQ(CountOf(MemberOf(rebuilt, 1)), 2);
    EXPECT_EQ(MemberOf(rebuilt, 2), last);
}

TEST_F(EraserCleanupTest, CleanUpWithNothingErasedChangesNothing)
{
    const tagANNOTATION_ID a = Show(Stroke("0,50 200,50"));
    const tagANNOTATION_ID g = Show(GroupOf({Stroke("0,0 10,10"), Stroke("20,0 30,10")}));
    ForgetNotifications();
    Clean();
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{a, g}));
    EXPECT_TRUE(services.redraws.empty());
}

TEST_F(EraserCleanupTest, WhollyErasedStrokesGoAndTheNextIsStillCleaned)
{
    const tagANNOTATION_ID first = Show(Stroke("0,50 10,50"));
    const tagANNOTATION_ID second = Show(Stroke("100,50 110,50"));
    const tagANNOTATION_ID kept = Show(Box(300, 300, 10, 10));
    controller.DoEraseCircleInForegroundList(PointF(5, 50), 40);
    controller.DoEraseCircleInForegroundList(PointF(105, 50), 40);
    Clean();
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{kept});
    EXPECT_NE(model.FindInMasterList(first), nullptr) << "kept registered for undo";
    EXPECT_NE(model.FindInMasterList(second), nullptr);
}

TEST_F(EraserCleanupTest, AGroupOfOneLeftMemberGivesWayToThatMember)
{
    const CComPtr<IAnnotation4Base> gone = Stroke("0,50 10,50");
    const CComPtr<IAnnotation4Base> left = Stroke("300,50 310,50");
    const tagANNOTATION_ID below = Show(Box(500, 500, 10, 10));
    const tagANNOTATION_ID groupID = Show(GroupOf({gone, left}));
    const tagANNOTATION_ID above = Show(Box(500, 500, 10, 10));
    controller.DoEraseCircleInForegroundList(PointF(5, 50), 40);
    Clean();
    // The remaining stroke takes the group's place in the stacking order.
    const std::vector<tagANNOTATION_ID> order = Order();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], below);
    EXPECT_EQ(At(1), left);
    EXPECT_EQ(order[2], above);
    EXPECT_FALSE(model.IsInForegroundList(groupID));
}

TEST_F(EraserCleanupTest, AnEmptyPageOrNoPageIsLeftAlone)
{
    Clean();
    EXPECT_TRUE(Order().empty());
    EXPECT_TRUE(services.redraws.empty());
    CNotePageController alone(&services, nullptr);
    CEraserCleanup(alone).CleanupEraserMess();
}

} // namespace
