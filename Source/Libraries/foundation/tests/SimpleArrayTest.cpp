/*
 * Checks CSimpleArray's rules for growth, removal by index and by value, freeing, failed
 * allocation and bounds. CAtlHeapProbe counts live heap blocks and makes growth fail on demand.
 * CCountedRef counts how many copies of a value are alive.
 */
#include "foundation/SimpleArray.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using SimpleArrayTest = ContainerTest;

// Only the addresses of these matter: they are the pointer elements that Remove compares.
struct Unknown
{
    int nId;
};

// Copies only the elements in use, up to GetSize, not the whole allocated capacity.
std::vector<int> Contents(const CSimpleArray<int>& array)
{
    return std::vector<int>(array.GetData(), array.GetData() + array.GetSize());
}

// Capacity starts at 1 and doubles whenever the array is full. After 33 adds it has passed 32, so
// 64 is the last capacity recorded.
TEST_F(SimpleArrayTest, CapacityStartsAtOneAndDoubles)
{
    CSimpleArray<int> array;
    std::vector<int> capacities;
    for (int i = 0; i < 33; i++) {
        ASSERT_TRUE(array.Add(i));
        if (capacities.empty() || capacities.back() != array.GetAllocSize())
            capacities.push_back(array.GetAllocSize());
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 8, 16, 32, 64}));
}

TEST_F(SimpleArrayTest, RemoveAtChecksTheIndexAndClosesTheGap)
{
    CSimpleArray<int> array;
    for (int i = 0; i < 4; i++)
        array.Add(i);
    EXPECT_FALSE(array.RemoveAt(-1));
    EXPECT_FALSE(array.RemoveAt(4));
    EXPECT_TRUE(array.RemoveAt(1));
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(array.RemoveAt(2));
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 2}));
    // Removal never shrinks the block: capacity stays 4 after two removals.
    EXPECT_EQ(array.GetAllocSize(), 4);
}

// Remove compares elements with == and takes only the first match, keeping the rest in order. It
// returns false when nothing matches.
TEST_F(SimpleArrayTest, RemoveTakesOnlyTheFirstEqualElement)
{
    Unknown a{1};
    Unknown b{2};
    CSimpleArray<Unknown*> members;
    members.Add(&a);
    members.Add(&b);
    members.Add(&a);
    EXPECT_TRUE(members.Remove(&a));
    ASSERT_EQ(members.GetSize(), 2);
    EXPECT_EQ(members[0], &b);
    EXPECT_EQ(members[1], &a);
    Unknown c{3};
    EXPECT_FALSE(members.Remove(&c));
    EXPECT_EQ(members.GetSize(), 2);
}

TEST_F(SimpleArrayTest, EmptyingFreesTheBlock)
{
    CSimpleArray<int> array;
    array.Add(1);
    array.Add(2);
    array.RemoveAll();
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetAllocSize(), 0);
    // RemoveAll frees the block, so no heap block is left alive.
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 0);
}

// The array is full at capacity 2, so Add(3) must grow. With the allocation made to fail, Add
// returns false and the old block, contents and capacity are kept.
TEST_F(SimpleArrayTest, FailedGrowthLeavesTheArrayUnchanged)
{
    CSimpleArray<int> array;
    array.Add(1);
    array.Add(2);
    CAtlHeapProbe::FailAfter(0);
    EXPECT_FALSE(array.Add(3));
    CAtlHeapProbe::Reset();
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2}));
    EXPECT_EQ(array.GetAllocSize(), 2);
}

TEST_F(SimpleArrayTest, InternalSetAtIndexWritesTheSlot)
{
    CSimpleArray<int> array;
    array.Add(1);
    array.Add(2);
    array.InternalSetAtIndex(1, 5);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 5}));
}

// An index outside the array throws rather than reading outside the block, even on an empty array.
TEST_F(SimpleArrayTest, IndexOutsideTheArrayThrows)
{
    CSimpleArray<int> array;
    EXPECT_THROW(array[0], std::exception);
    array.Add(1);
    EXPECT_THROW(array[-1], std::exception);
    EXPECT_THROW(array[1], std::exception);
}

// Each Add passes a reference into the array's own block, which growth moves. The count of 21
// shows that all 21 elements hold live copies after the moves.
TEST_F(SimpleArrayTest, AddOfAnOwnElementSurvivesTheMove)
{
    CSimpleArray<CCountedRef> refs;
    refs.Add(CCountedRef(8));
    for (int i = 0; i < 20; i++)
        ASSERT_TRUE(refs.Add(refs[0]));
    EXPECT_EQ(refs[0].Refs(), 21);
    EXPECT_TRUE(refs.RemoveAt(0));
    EXPECT_EQ(refs[0].Refs(), 20);
}
} // namespace
