/*
 * Tests the global-memory block functions: allocation with zero fill, and a flags word that holds
 * the allocation flags and a lock count. It also checks how pointers the allocator never made, or
 * has already freed, are reported.
 */
#include "foundation/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(GlobalMemory, ZeroInitBlockAndItsFlags)
{
    HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 16);
    ASSERT_NE(block, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(GlobalSize(block), 16u);
    // The flags word is the low byte of the allocation flags shifted up four bits, with the lock
    // count below it, so two locks turn 0x400 into 0x402.
    EXPECT_EQ(GlobalFlags(block), 0x400u);

    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(GlobalFlags(block), 0x401u);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(GlobalFlags(block), 0x402u);
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFlags(block), 0x400u);
    // An unbalanced unlock does not wrap the count around.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFlags(block), 0x400u);

    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST(GlobalMemory, UnknownBlocksAreReported)
{
    int local = 0;
    EXPECT_EQ(GlobalSize(&local), 0u);
    // A pointer that was never allocated here reports size 0 and flags 0x8000, and it cannot be
    // locked.
    EXPECT_EQ(GlobalFlags(&local), 0x8000u);
    EXPECT_EQ(GlobalLock(&local), nullptr);
    EXPECT_FALSE(GlobalUnlock(&local));
    // Not allocated here: left alone rather than handed to free().
    EXPECT_EQ(GlobalFree(&local), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, FreedBlockCannotBeFreedTwice)
{
    HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalFlags(block), (GHND & 0xFF) << 4);
    GlobalFree(block);
    EXPECT_EQ(GlobalFree(block), nullptr); // the sanitizer build catches a double free
    // After the free the block is no longer known, so it reports flags 0x8000 like any foreign
    // pointer.
    EXPECT_EQ(GlobalFlags(block), 0x8000u);
}

TEST(GlobalMemory, ZeroSizeAndWritableBlocks)
{
    // A zero-byte request still gets a non-null handle.
    HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    GlobalFree(empty);

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_NE(block, nullptr);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    for (int i = 0; i < 64; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(bytes[63], 63);
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST(GlobalMemory, FailedAllocationRecordsNothing)
{
    // An impossible SIZE_MAX request returns nullptr.
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_MAX), nullptr);
}
