// A block larger than any machine has: the C library's allocator refuses it
// (a sanitizer's allocator would end the program instead).
#include "gallery/model/Gallery.h"

#include <gtest/gtest.h>

TEST(GalleryAllocatorLimit, AnImpossibleBlockFailsAndLeavesTheSlot)
{
    void* slot = nullptr;
    EXPECT_EQ(CGallery::AllocateMemory(0xFFFFFFFFu, 0xFFFFFFFFu, &slot), E_OUTOFMEMORY);
    EXPECT_EQ(slot, nullptr);

    ASSERT_EQ(CGallery::AllocateMemory(2, 4, &slot), S_OK);
    void* const block = slot;
    EXPECT_EQ(CGallery::ReallocateMemory(2, 0xFFFFFFFFu, 0xFFFFFFFFu, &slot), E_OUTOFMEMORY);
    EXPECT_EQ(slot, block);
    CGallery::FreeMemory(&slot);
}
