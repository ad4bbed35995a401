// The delayed move of a toolbar back to the bottom, on a test clock.
#include "docwindow/toolbar/ToolbarRedock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ToolbarRedockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the redock's clock at the fixture's now, so each test moves time by adding to now
        // instead of waiting.
        redock.setClock([this] { return now; });
    }

    std::chrono::steady_clock::time_point now{};
    int moves = 0;
    // Declared after now and moves, so both exist when this callback captures this; the callback
    // counts each move the redock makes.
    CToolbarRedock redock{[this] { ++moves; }};
};

TEST_F(ToolbarRedockTest, MovesOnceWhenTheDelayHasPassed)
{
    EXPECT_FALSE(redock.isRedockPending());
    // A check with nothing scheduled must not move the toolbar.
    redock.checkRedockDeadline();
    EXPECT_EQ(moves, 0);

    redock.Schedule();
    EXPECT_TRUE(redock.isRedockPending());
    // One millisecond short of kRedockDelay is still too early; the next 1ms lands exactly on the
    // deadline, which counts as passed.
    now += CToolbarRedock::kRedockDelay - 1ms;
    redock.checkRedockDeadline();
    EXPECT_EQ(moves, 0);
    now += 1ms;
    redock.checkRedockDeadline();
    // A second check after the move finds nothing pending, so the count stays at 1.
    redock.checkRedockDeadline();
    EXPECT_EQ(moves, 1);
    EXPECT_FALSE(redock.isRedockPending());
}

TEST_F(ToolbarRedockTest, ASecondChangeStartsTheDelayAgain)
{
    redock.Schedule();
    now += 200ms;
    // Scheduling again at 200ms restarts the delay from there, so 300ms in total is still short of
    // the new deadline at 200ms plus kRedockDelay.
    redock.Schedule();
    now += 100ms;
    redock.checkRedockDeadline();
    EXPECT_EQ(moves, 0);
    now += CToolbarRedock::kRedockDelay;
    redock.checkRedockDeadline();
    EXPECT_EQ(moves, 1);
}

} // namespace
