// The page's redraw lock on its own: what it collects while held, what the
// last unlock hands back, and unbalanced unlocks.
#include "pageengine/RedrawLock.h"

#include <gtest/gtest.h>

namespace {

TEST(RedrawLock, UnheldCollectsNothing)
{
    CRedrawLock lock;
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_FALSE(lock.Collect(CRect(0, 0, 10, 10)));
    lock.Lock();
    EXPECT_TRUE(lock.Unlock().IsRectEmpty()) << "a request made before the lock is not kept";
}

TEST(RedrawLock, TheLastUnlockHandsBackTheUnionOnce)
{
    CRedrawLock lock;
    lock.Lock();
    lock.Lock();
    EXPECT_TRUE(lock.Collect(CRect(10, 10, 20, 20)));
    EXPECT_TRUE(lock.Collect(CRect(50, 5, 60, 15)));
    EXPECT_TRUE(lock.Unlock().IsRectEmpty()) << "the outer level still holds";
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(lock.Collect(CRect(0, 30, 1, 31)));
    EXPECT_TRUE(lock.Unlock() == CRect(0, 5, 60, 31));
    EXPECT_FALSE(lock.IsHeld());
    lock.Lock();
    EXPECT_TRUE(lock.Unlock().IsRectEmpty()) << "a new lock starts an empty collection";
}

TEST(RedrawLock, EmptyAreasAddNothing)
{
    CRedrawLock lock;
    lock.Lock();
    EXPECT_TRUE(lock.Collect(CRect(10, 10, 10, 20)));
    EXPECT_TRUE(lock.Collect(CRect(10, 10, 20, 10)));
    EXPECT_TRUE(lock.Unlock().IsRectEmpty());
    lock.Lock();
    EXPECT_TRUE(lock.Collect(CRect(-5, -5, -5, 100)));
    EXPECT_TRUE(lock.Collect(CRect(3, 4, 5, 6)));
    EXPECT_TRUE(lock.Unlock() == CRect(3, 4, 5, 6)) << "an empty area does not stretch the union";
}

TEST(RedrawLock, AnUnlockWithoutALockDoesNothing)
{
    CRedrawLock lock;
    EXPECT_TRUE(lock.Unlock().IsRectEmpty());
    EXPECT_TRUE(lock.Unlock().IsRectEmpty());
    // The count did not go below zero: one lock and one unlock balance.
    lock.Lock();
    EXPECT_TRUE(lock.Collect(CRect(1, 1, 2, 2)));
    EXPECT_TRUE(lock.Unlock() == CRect(1, 1, 2, 2));
    EXPECT_FALSE(lock.Collect(CRect(1, 1, 2, 2)));
}

} // namespace
