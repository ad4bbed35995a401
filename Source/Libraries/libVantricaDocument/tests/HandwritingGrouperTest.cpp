// Handwriting groups on their own: which strokes join the group being
// written, which start a new one, and which start a new undo step, on a
// page, its controller and a clock the tests move.
#include "libVantricaDocument/HandwritingGrouper.h"

#include "FakeTicks.h"
#include "PageControllerFixture.h"

#include <functional>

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
    EXPECT_EQ(AnnotationIDOf(MemberOf(group, 0)), first);
    EXPECT_EQ(AnnotationIDOf(MemberOf(group, 1)), second);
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

// What the getters say of where an object lies.
tagPLACEMENT PlacementOf(IAnnotation4Base* object)
{
    tagPLACEMENT placement;
    object->IAnnotation4Base::GetPlacement(placement);
    return placement;
}

bool SamePlacement(const tagPLACEMENT& a, const tagPLACEMENT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
           a.rotation == b.rotation && a.lineDirection == b.lineDirection &&
           a.mirroredTopBottom == b.mirroredTopBottom && a.mirroredLeftRight == b.mirroredLeftRight;
}

// Objects of every kind are moved, sized, turned, mirrored and have their
// points changed between strokes, each change an undo step of its own as
// the tools make it; undoing every step puts each object back where it was
// before that step, strokes and changes alike.
TEST_F(HandwritingGrouperTest, UndoAfterStrokesPutsEveryObjectBackWhereItWas)
{
    const std::vector<CComPtr<IAnnotation4Base>> objects = {
        Box(10, 10, 60, 40),
        Stroke("300,300 340,320 360,380"),
        Text(400, 40),
        ObjectFromXml("<line x1=\"500\" y1=\"400\" x2=\"700\" y2=\"450\" stroke=\"#00ff00\" stroke-width=\"4\"/>"),
        GroupOf({Box(600, 10, 20, 20), Stroke("640,10 660,40")}),
    };
    for (const auto& object : objects)
        (void)Show(object);
    const std::vector<std::function<void(IAnnotation4Base*)>> changes = {
        [](IAnnotation4Base* o) { (void)o->OffsetBoundingRect(25.0f, -5.0f); },
        [](IAnnotation4Base* o) {
            float l = 0, t = 0, r = 0, b = 0;
            (void)o->get_RawPosition(&l, &t, &r, &b);
            (void)o->put_RawPosition(l, t, r + 30.0f, b + 12.5f);
        },
        [](IAnnotation4Base* o) { (void)o->put_Rotation(45.0f); },
        [](IAnnotation4Base* o) { (void)o->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true)); },
        [](IAnnotation4Base* o) { (void)o->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, true)); },
        [](IAnnotation4Base* o) {
            CAtlArray<PointF> points;
            points.Add(PointF(100, 500));
            points.Add(PointF(180, 520));
            points.Add(PointF(150, 590));
            (void)o->InitializeAnnotationFromVectorList(points);
        },
    };
    // Before each undo step, where every object lay.
    std::vector<std::vector<tagPLACEMENT>> before;
    auto placements = [&objects] {
        std::vector<tagPLACEMENT> all;
        for (const auto& object : objects)
            all.push_back(PlacementOf(object));
        return all;
    };
    int y = 700;
    for (size_t k = 0; k < changes.size(); ++k) {
        // A stroke far from the last, long after it: a step of its own.
        g_fakeTicks += 5000;
        before.push_back(placements());
        (void)Write("20," + std::to_string(y) + " 90," + std::to_string(y + 30));
        y += 200;
        for (size_t i = 0; i < objects.size(); ++i) {
            before.push_back(placements());
            controller.PushPageStateForUndo(UNDOTYPE_MOVE, false);
            changes[(k + i) % changes.size()](objects[i]);
        }
    }
    ASSERT_EQ(services.undo.GetUndoCount(), before.size());
    for (size_t step = before.size(); step-- > 0;) {
        services.undo.Undo();
        const std::vector<tagPLACEMENT> now = placements();
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_TRUE(SamePlacement(now[i], before[step][i])) << "step " << step << ", object " << i;
    }
}

} // namespace
