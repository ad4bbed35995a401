// The page's filter of pointer moves and the redraw lock it holds while
// moves arrive late, through the page and as a value of its own.
#include "pageengine/InputFilter.h"
#include "CairoImage.h"
#include "TestPage.h"

#include <gtest/gtest.h>

namespace {

class InputFilterTest : public ::testing::Test
{
protected:
    // Every test's log starts with what this layer sees, and every one-unit redraw it asks for
    // shows up as a "Refresh" entry that merges with the others while a lock holds.
    InputFilterTest()
    {
        // A layer above the chain that records what passes and asks for a
        // one-unit redraw at every move and button-up.
        p.page.addAbove = [this](CPageLayer* head) { return new CRecordingLayer(p.log, head, &p.page); };
        p.Initialize();
    }
    void Down(tagPOINT pt)
    {
        CURSORACTION action = 0;
        (void)p.page.OnLButtonDown(0, ctx, POINTER_LEFT_BUTTON, pt, action);
    }
    // The age is how late the move arrives; the cases below take the lock from 30 on and use the
    // wider 200 reach from 40 on.
    HRESULT Move(tagPOINT pt, DWORD age) { return p.page.OnMouseMove(0, ctx, POINTER_LEFT_BUTTON, pt, age); }
    void Up(tagPOINT pt) { (void)p.page.OnLButtonUp(0, ctx, POINTER_LEFT_BUTTON, pt); }

    CPageWithModel p;
    CairoImage image{4};
    KXGraphicsContext ctx{image.cr};
};

// One move after a button-down at 100,100, given as an offset from it. It passes when the sum of
// |dx| and |dy| is over 2, or over 200 from age 40 on: (2,1) sums to 3 and passes, while (150,-50)
// sums to 200 and is dropped.
struct FilterCase
{
    const char* name;
    DWORD age;
    int dx;
    int dy;
    bool passes;
    bool locked;
};

class InputFilterRuleTest : public InputFilterTest, public ::testing::WithParamInterface<FilterCase>
{};

TEST_P(InputFilterRuleTest, DropsMovesNearTheLastOnePassed)
{
    // The button-down sets the filter's reference, and clearing the log leaves only what this one
    // move causes.
    const FilterCase& c = GetParam();
    Down({100, 100});
    p.log.clear();
    // A dropped move answers 0; a passed one what the chain answers.
    EXPECT_EQ(Move({100 + c.dx, 100 + c.dy}, c.age), c.passes ? E_NOTIMPL : S_OK);
    const CallLog passed{"Move " + PointText({100 + c.dx, 100 + c.dy})};
    if (c.passes) {
        ASSERT_FALSE(p.log.empty());
        EXPECT_EQ(p.log.front(), passed.front());
    } else {
        EXPECT_TRUE(p.log.empty());
    }
    // A dropped move still takes the lock when it is old enough, as Age30Within2 shows.
    EXPECT_EQ(p.page.HoldsInputRedrawLock(), c.locked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputFilterRuleTest,
    ::testing::Values(
        FilterCase{"FreshWithin1", 10, 1, 0, false, false}, FilterCase{"FreshWithin2", 10, 1, 1, false, false},
        FilterCase{"Fresh3Away", 10, 2, 1, true, false}, FilterCase{"FreshBackwards3Away", 0, -3, 0, true, false},
        FilterCase{"Age19Within2", 19, 0, -2, false, false}, FilterCase{"Age20Within2", 20, 2, 0, false, false},
        FilterCase{"Age29ThreeAway", 29, 0, 3, true, false}, FilterCase{"Age30Within2", 30, 1, 1, false, true},
        FilterCase{"Age39ThreeAway", 39, -1, -2, true, true}, FilterCase{"Age40Within200", 40, 3, 0, false, true},
        FilterCase{"Age45At200", 45, 150, -50, false, true}, FilterCase{"Age45At201", 45, 150, 51, true, true},
        FilterCase{"VeryOld", 100000, 0, 300, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFilterTest, APassedMoveBecomesTheNewReference)
{
    Down({100, 100});
    // Only 102,101 (3 from 100,100) and then 104,102 (3 from 102,101) pass. The moves between them
    // are within 2 of the reference at that moment and are dropped.
    for (tagPOINT pt : {tagPOINT{101, 100}, tagPOINT{101, 101}, tagPOINT{102, 101}, tagPOINT{103, 101},
                        tagPOINT{104, 102}, tagPOINT{105, 102}})
        (void)Move(pt, 10);
    EXPECT_EQ(p.log, (CallLog{"OnWhiteboardActivated", "Down 100,100", "Move 102,101", "Refresh 102,101,103,102",
                              "Move 104,102", "Refresh 104,102,105,103"}));
}

TEST_F(InputFilterTest, ADownResetsTheReference)
{
    Down({100, 100});
    (void)Move({110, 100}, 10);
    // A button-down sets the reference again, so 110,100 passes even though it equals the last
    // passed move.
    Down({0, 0});
    p.log.clear();
    (void)Move({110, 100}, 10);
    EXPECT_EQ(p.log.front(), "Move 110,100");
}

TEST_F(InputFilterTest, LateMovesHoldBackRedrawsUntilAFreshOne)
{
    Down({100, 100});
    p.log.clear();
    (void)Move({100, 150}, 45); // dropped, but takes the lock
    EXPECT_TRUE(p.page.HoldsInputRedrawLock());
    (void)Move({400, 100}, 45);
    (void)Move({405, 100}, 45); // dropped
    (void)Move({700, 100}, 50);
    // The refreshes for 400,100 and 700,100 are held and merged into one rectangle, 400,100 to
    // 701,101.
    EXPECT_TRUE(p.page.HoldsInputRedrawLock());
    (void)Move({703, 100}, 5);
    // A fresh move gives the lock back before it reaches the layers. That is why the merged
    // refresh comes before "Move 703,100" in the log.
    EXPECT_FALSE(p.page.HoldsInputRedrawLock());
    EXPECT_EQ(p.log, (CallLog{"Move 400,100", "Move 700,100", "Refresh 400,100,701,101", "Move 703,100",
                              "Refresh 703,100,704,101"}));
}

TEST_F(InputFilterTest, TheLockIsTakenKeptAndGivenBackByAge)
{
    Down({0, 0});
    p.log.clear();
    (void)Move({10, 10}, 35);
    EXPECT_TRUE(p.page.HoldsInputRedrawLock());
    (void)Move({20, 20}, 25);
    EXPECT_TRUE(p.page.HoldsInputRedrawLock());
    (void)Move({30, 30}, 15);
    EXPECT_FALSE(p.page.HoldsInputRedrawLock());
    EXPECT_EQ(p.log, (CallLog{"Move 10,10", "Move 20,20", "Refresh 10,10,21,21", "Move 30,30", "Refresh 30,30,31,31"}));
}

TEST_F(InputFilterTest, AMiddleAgeTakesNoLock)
{
    Down({0, 0});
    (void)Move({10, 10}, 25);
    // At ages 20 to 29 the filter neither takes nor gives back the lock.
    EXPECT_FALSE(p.page.HoldsInputRedrawLock());
}

TEST_F(InputFilterTest, ButtonUpGivesTheLockBackAfterTheLayers)
{
    Down({0, 0});
    p.log.clear();
    (void)Move({10, 10}, 35);
    // The button-up reaches the layers first, and then the lock is given back. The held 10,10
    // refresh and the up's refresh come out merged as 10,10 to 51,61.
    Up({50, 60});
    EXPECT_FALSE(p.page.HoldsInputRedrawLock());
    EXPECT_EQ(p.log, (CallLog{"Move 10,10", "Up 50,60", "Refresh 10,10,51,61"}));
    // Nothing is held back any more.
    Up({1, 1});
    EXPECT_EQ(p.log.back(), "Refresh 1,1,2,2");
}

TEST_F(InputFilterTest, TheFiltersLockNestsWithOthers)
{
    Down({0, 0});
    // The page's own lock sits on top of the filter's, so giving back the filter's lock does not
    // let the refresh out.
    p.page.LockPageRedraw();
    (void)Move({10, 10}, 35);
    (void)Move({20, 20}, 5);
    EXPECT_EQ(p.log.back(), "Move 20,20") << "the outer lock still holds";
    p.page.UnlockPageRedraw();
    EXPECT_EQ(p.log.back(), "Refresh 10,10,21,21");
}

TEST_F(InputFilterTest, AnEmptyRedrawAsksForNothing)
{
    // A rectangle of zero width, or of zero height, asks for no refresh, whether or not a lock is
    // held.
    p.page.RequestPageRedraw(CRect(10, 10, 10, 20));
    p.page.LockPageRedraw();
    p.page.RequestPageRedraw(CRect(10, 10, 20, 10));
    p.page.UnlockPageRedraw();
    EXPECT_TRUE(p.log.empty());
}

TEST_F(InputFilterTest, AHeldLockIsDroppedQuietlyWithThePage)
{
    // A separate page with its own parent and log, and no tool manager or folder, so that only its
    // own refreshes are recorded.
    auto* page = new CTestPage();
    CallLog log;
    CRecordingPageParent parent{log};
    (void)page->Initialize(nullptr, &p.platform, &parent, nullptr, &p.state, &p.model, &p.controller, nullptr);
    ASSERT_TRUE(page->InputFilter().AddRedrawLock());
    // The filter holds only one level, so a second take is refused.
    EXPECT_FALSE(page->InputFilter().AddRedrawLock());
    page->RequestPageRedraw(CRect(0, 0, 5, 5));
    // Deleting the page while the lock holds lets out no refresh.
    page->Delete();
    EXPECT_TRUE(log.empty());
}

} // namespace

// The filter as a value: its decisions without a page.
namespace {

struct LockStepCase
{
    const char* name;
    // Whether the filter holds its lock before the move.
    bool holding;
    DWORD age;
    CInputFilter::eRedrawLockStep step;
    bool holdsAfter;
};

class InputFilterLockStepTest : public ::testing::TestWithParam<LockStepCase>
{};

// The point is far from the default reference, so only the lock step is checked here, not the
// drop.
TEST_P(InputFilterLockStepTest, TakesAndGivesBackItsOneLevelOnce)
{
    const LockStepCase& c = GetParam();
    CInputFilter filter;
    if (c.holding) {
        ASSERT_TRUE(filter.AddRedrawLock());
    }
    // Below 20 a held lock is given back, from 20 to 29 it is kept, and from 30 up it is taken if
    // not already held.
    EXPECT_EQ(filter.ShouldFilterPoint({500, 500}, c.age).lock, c.step);
    EXPECT_EQ(filter.HoldsRedrawLock(), c.holdsAfter);
    // The same age again changes nothing more.
    EXPECT_EQ(filter.ShouldFilterPoint({1000, 1000}, c.age).lock, CInputFilter::REDRAW_LOCK_KEEP);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputFilterLockStepTest,
    ::testing::Values(LockStepCase{"FreshFree", false, 0, CInputFilter::REDRAW_LOCK_KEEP, false},
                      LockStepCase{"FreshHolding", true, 19, CInputFilter::REDRAW_LOCK_GIVE_BACK, false},
                      LockStepCase{"MiddleFree", false, 20, CInputFilter::REDRAW_LOCK_KEEP, false},
                      LockStepCase{"MiddleHolding", true, 29, CInputFilter::REDRAW_LOCK_KEEP, true},
                      LockStepCase{"OldFree", false, 30, CInputFilter::REDRAW_LOCK_TAKE, true},
                      LockStepCase{"OldHolding", true, 39, CInputFilter::REDRAW_LOCK_KEEP, true},
                      LockStepCase{"LateFree", false, 40, CInputFilter::REDRAW_LOCK_TAKE, true},
                      LockStepCase{"LateHolding", true, 0xFFFFFFFFu, CInputFilter::REDRAW_LOCK_KEEP, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputFilterValue, OnlyAPassedMoveMovesTheReference)
{
    CInputFilter filter;
    filter.SetLastInput({100, 100});
    // 101,101 is 2 from the reference and is dropped, so the reference stays at 100,100.
    EXPECT_TRUE(filter.ShouldFilterPoint({101, 101}, 5).drop);
    EXPECT_EQ(filter.GetLastInput(), CPoint(100, 100));
    EXPECT_FALSE(filter.ShouldFilterPoint({103, 100}, 5).drop);
    EXPECT_EQ(filter.GetLastInput(), CPoint(103, 100));
    // Late moves measure 200 from the same reference.
    EXPECT_TRUE(filter.ShouldFilterPoint({303, 100}, 50).drop);
    EXPECT_FALSE(filter.ShouldFilterPoint({304, 100}, 50).drop);
    EXPECT_EQ(filter.GetLastInput(), CPoint(304, 100));
}

TEST(InputFilterValue, DistancesAcrossTheWholeCoordinateRangeDoNotOverflow)
{
    CInputFilter filter;
    filter.SetLastInput({INT32_MIN, INT32_MIN});
    // The distance from the lowest corner to the highest is far beyond 200, so the move passes and
    // becomes the reference. The next move is 2 from it and is dropped.
    EXPECT_FALSE(filter.ShouldFilterPoint({INT32_MAX, INT32_MAX}, 50).drop);
    EXPECT_TRUE(filter.ShouldFilterPoint({INT32_MAX - 1, INT32_MAX - 1}, 5).drop);
    EXPECT_FALSE(filter.ShouldFilterPoint({INT32_MIN, INT32_MAX}, 5).drop);
}

TEST(InputFilterValue, TheLevelIsTakenAndGivenBackOnlyOnce)
{
    CInputFilter filter;
    // Giving back a lock that is not held is refused.
    EXPECT_FALSE(filter.RemoveRedrawLock());
    EXPECT_TRUE(filter.AddRedrawLock());
    EXPECT_FALSE(filter.AddRedrawLock());
    EXPECT_TRUE(filter.RemoveRedrawLock());
    EXPECT_FALSE(filter.HoldsRedrawLock());
}

} // namespace
