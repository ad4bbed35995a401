// The input filter on a page: its level of the redraw lock is taken and
// given back through the page, once each.
#include "pageengine/PageInputFilter.h"

#include "RecordingPageUtilities.h"

#include <gtest/gtest.h>

TEST(PageInputFilterTest, TheFiltersLevelIsTakenAndGivenBackOnce)
{
    CallLog log;
    CRecordingPageUtilities page{log};
    CPageInputFilter filter{page};
    EXPECT_FALSE(filter.RemoveRedrawLock()) << "nothing held yet";
    EXPECT_TRUE(filter.AddRedrawLock());
    EXPECT_FALSE(filter.AddRedrawLock());
    EXPECT_TRUE(filter.HoldsRedrawLock());
    EXPECT_TRUE(filter.RemoveRedrawLock());
    EXPECT_FALSE(filter.RemoveRedrawLock());
    EXPECT_EQ(log, (CallLog{"LockPageRedraw", "UnlockPageRedraw"}));
}

TEST(PageInputFilterTest, OldMovesTakeTheLockAndFreshOnesGiveItBack)
{
    CallLog log;
    CRecordingPageUtilities page{log};
    CPageInputFilter filter{page};
    filter.SetLastInput({0, 0});
    // A move 30 ms old: the view lags, and the page holds its repaints.
    EXPECT_FALSE(filter.ShouldFilterPoint({500, 500}, 30));
    EXPECT_TRUE(filter.HoldsRedrawLock());
    EXPECT_EQ(log, (CallLog{"LockPageRedraw"}));
    // A fresh one: it has caught up.
    EXPECT_FALSE(filter.ShouldFilterPoint({1000, 1000}, 0));
    EXPECT_FALSE(filter.HoldsRedrawLock());
    EXPECT_EQ(log, (CallLog{"LockPageRedraw", "UnlockPageRedraw"}));
}
