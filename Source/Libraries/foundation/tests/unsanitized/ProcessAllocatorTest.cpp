// The process allocator's tuning of glibc's malloc. The sanitizers bring an
// allocator of their own, which ignores it: this test runs only in builds
// without them.
#include "foundation/ProcessAllocator.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(ProcessAllocatorTest, BlocksOfSeveralMegabytesComeFromTheHeapAndStayThere)
{
    ASSERT_TRUE(TuneProcessAllocator());
    ASSERT_TRUE(TuneProcessAllocator());
    // An image surface's worth: glibc's default would map it apart and
    // unmap it again on free.
    constexpr size_t kBlock = 8u << 20;
    const struct mallinfo2 before = mallinfo2();
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlock);
    const struct mallinfo2 held = mallinfo2();
    EXPECT_EQ(held.hblkhd, before.hblkhd) << "the block was mapped on its own";
    std::free(block);
    const struct mallinfo2 after = mallinfo2();
    // The freed space stays in the heap for the next page instead of being
    // handed back to the kernel.
    EXPECT_GE(after.arena, held.arena);
    EXPECT_GE(after.fordblks, kBlock);
}

} // namespace
