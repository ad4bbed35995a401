// Handwriting groups on their own: which strokes join the group being
// written, which start a new one, and which start a new undo step, on a
// page, its controller and a clock the tests move.
#include "libVantricaDocument/HandwritingGrouper.h"

#include "FakeTicks.h"
#include "PageControllerFixture.h"

namespace {

class HandwritingGrouperTest : public PageControllerTest
{
protected:
    void SetUp() override
    {
        g_fakeTicks = 10000;
        grouper.SetTickSource(FakeTicks);
    }
    tagANNOTATION_ID Write(const std::string& points)
    {
        const tagANNOTATION_ID id = Register(Stroke(points));
        EXPECT_EQ(grouper.AddGroupableWritingToPage(id), S_OK);
        return id;
    }

    // A grouper of its own on the page's controller, as the controller
    // holds one.
    CHandwritingGrouper grouper{controller};
};

TEST_F(HandwritingGrouperTest, AFirstStrokeIsShownAlone)
{
    const tagANNOTATION_ID id = Write("0,0 50,20");
    EXPECT_EQ(Order(), std::vector<tagANNOTATION_ID>{id});
    EXPECT_EQ(services.undo.GetUndoCount(), 1u);
    EXPECT_EQ(services.undo.GetUndoType(), UNDOTYPE_WRITING);
}

TEST_F(HandwritingGrouperTest, TwoNearbyStrokesInQuickSuccessionAreOneGroupAndOneUndoStep)
{
    const tagANNOTATION_ID first = Write("0,0 50,20");
    g_fakeTicks += 800;
    const tagANNOTATION_ID second = Write("150,0 200,20");
    ASSERT_EQ(Order().size(), 1u);
    const CComPtr<IAnnotation4Base> group = At(0);
    ASSERT_EQ(CountOf(group), 2);
    EXPECT_EQ(IdOf(MemberOf(group, 0)), first);
    EXPECT_EQ(IdOf(MemberOf(group, 1)), second);
    EXPECT_EQ(services.undo.GetUndoCount(), 1u);
    services.undo.Undo();
    EXPECT_TRUE(Order().empty());
    EXPECT_FALSE(services.undo.CanUndo());
}

TEST_F(HandwritingGrouperTest, AStrokeLongAfterTheLastStepStartsANewUndoStep)
{
    (void)Write("0,0 50,20");
    g_fakeTicks += 800;
    (void)Write("150,0 200,20");
    g_fakeTicks += 1200; // 2000 ms after the first step
    const tagANNOTATION_ID third = Write("100,30 150,50");
    EXPECT_EQ(services.undo.GetUndoCount(), 2u);
    ASSERT_EQ(Order().size(), 1u);
    EXPECT_EQ(CountOf(At(0)), 3);
    services.undo.Undo();
    // The step before the third stroke: the group of the first two.
    ASSERT_EQ(Order().size(), 1u);
    EXPECT_EQ(CountOf(At(0)), 2);
    EXPECT_NE(model.FindInMasterList(third), nullptr);
    services.undo.Undo();
    EXPECT_TRUE(Order().empty());
}

TEST_F(HandwritingGrouperTest, AStrokeFarAwayStartsANewGroup)
{
    (void)Write("0,0 50,20");
    g_fakeTicks += 300;
    (void)Write("150,0 200,20");
    g_fakeTicks += 300;
    const tagANNOTATION_ID far = Write("1200,0 1250,20");
    const std::vector<tagANNOTATION_ID> order = Order();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(CountOf(At(0)), 2);
    EXPECT_EQ(order[1], far);
    EXPECT_EQ(services.undo.GetUndoCount(), 2u);
    // The next nearby stroke joins the new group.
    g_fakeTicks += 300;
    (void)Write("1300,0 1350,20");
    ASSERT_EQ(Order().size(), 2u);
    EXPECT_EQ(CountOf(At(1)), 2);
}

TEST_F(HandwritingGrouperTest, TheUndoIntervalEndsAfterFifteenHundredMilliseconds)
{
    (void)Write("0,0 50,20");
    g_fakeTicks += 100;
    (void)Write("150,0 200,20");
    g_fakeTicks += kAutoGroupUndoInterval - 100; // exactly the interval after the first step
    (void)Write("100,30 150,50");
    EXPECT_EQ(services.undo.GetUndoCount(), 1u);
    g_fakeTicks += kAutoGroupUndoInterval + 1;
    (void)Write("60,30 90,50");
    EXPECT_EQ(services.undo.GetUndoCount(), 2u);
    ASSERT_EQ(Order().size(), 1u);
    EXPECT_EQ(CountOf(At(0)), 4);
}

TEST_F(HandwritingGrouperTest, AfterAReleaseTheNextStrokeStartsAlone)
{
    const tagANNOTATION_ID first = Write("0,0 50,20");
    grouper.Release();
    g_fakeTicks += 100;
    const tagANNOTATION_ID second = Write("60,0 100,20");
    EXPECT_EQ(Order(), (std::vector<tagANNOTATION_ID>{first, second}));
    EXPECT_EQ(services.undo.GetUndoCount(), 2u);
}

TEST_F(HandwritingGrouperTest, AStrokeThePageDoesNotKnowIsRefused)
{
    EXPECT_EQ(grouper.AddGroupableWritingToPage(12345), E_INVALIDARG);
    CNotePageController alone(&services, nullptr);
    CHandwritingGrouper withoutPage(alone);
    EXPECT_EQ(withoutPage.AddGroupableWritingToPage(1), E_FAIL);
    EXPECT_TRUE(Order().empty());
    EXPECT_EQ(services.undo.GetUndoCount(), 0u);
}

} // namespace
