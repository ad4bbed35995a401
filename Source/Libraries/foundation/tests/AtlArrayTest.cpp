/*
 * Pins down CAtlArray: which element types it accepts, the capacities it grows through, how it
 * bounds indexes, and how InsertAt, RemoveAt, Append and Copy move elements. It also checks what
 * is left when the heap refuses memory. Class elements use CCountedRef, whose reference counts and
 * the g_lifeCounts tally reveal every copy, assignment and destruction. CAtlHeapProbe makes
 * allocations fail on demand and is reset before any later allocation must succeed. Contents and
 * CapacitiesOfAdds turn an array into plain vectors so expectations can be written as literals.
 */
#include "foundation/AtlArray.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <typeinfo>
#include <vector>

namespace {
using AtlArrayTest = ContainerTest;

// Its default constructor zeroes both coordinates, which InsertAt past the end is expected to use
// for the gap.
struct PointLike
{
    PointLike() = default;
    PointLike(float fx, float fy) : x(fx), y(fy) {}
    float x = 0;
    float y = 0;
};

// An aggregate with no initialisers, standing for plain records that the array must accept.
struct PlainRecord
{
    int nId;
    void* pOwner;
};

// True when naming the specialisation CAtlArray<T> compiles, so the asserts below test the array's
// constraint on its element type without building any array.
template <typename T>
concept ArrayCanHold = requires
{
    typename CAtlArray<T>;
};

// Types held by value must survive a plain memory move.
static_assert(ArrayCanHold<int>);
static_assert(ArrayCanHold<PointLike>);
static_assert(ArrayCanHold<PlainRecord>);
static_assert(ArrayCanHold<void*>);
static_assert(ArrayCanHold<CCountedRef>);
// Standard containers are rejected even though they are copyable.
static_assert(!ArrayCanHold<std::string>);
static_assert(!ArrayCanHold<std::list<int>>);
static_assert(!ArrayCanHold<std::vector<int>>);

// Every capacity that a run of single Add calls passes through.
std::vector<UINT> CapacitiesOfAdds(UINT nAdds)
{
    CAtlArray<int> array;
    std::vector<UINT> capacities;
    for (UINT i = 0; i < nAdds; i++) {
        array.Add(static_cast<int>(i));
        // A capacity is recorded only when it changes, so the result lists each growth once.
        if (capacities.empty() || capacities.back() != array.GetCapacity())
            capacities.push_back(array.GetCapacity());
    }
    return capacities;
}

TEST_F(AtlArrayTest, AddGrowsThroughTheDocumentedCapacities)
{
    // From 1, each growth adds an eighth of the old capacity but at least 4: 1, 5, ..., 41+5=46,
    // 46+5=51, 51+6=57, 57+7=64, 64+8=72.
    const std::vector<UINT> expected = {1,  5,  9,  13, 17, 21,  25,  29,  33,  37,  41,  46, 51,
                                        57, 64, 72, 81, 91, 102, 114, 128, 144, 162, 182, 204};
    EXPECT_EQ(CapacitiesOfAdds(204), expected);
}

TEST_F(AtlArrayTest, GrowthStepIsCappedAt1024Slots)
{
    const std::vector<UINT> capacities = CapacitiesOfAdds(20000);
    ASSERT_GE(capacities.size(), 3u);
    // Below 8192 elements the step is an eighth of the count ...
    for (size_t i = 1; i < capacities.size(); i++) {
        const UINT nCount = capacities[i - 1];
        // An eighth of 8192 is 1024, so from a capacity of 8192 on the step stops rising.
        const UINT nStep = std::clamp<UINT>(nCount / 8, 4, 1024);
        EXPECT_EQ(capacities[i], nCount + nStep) << "after capacity " << nCount;
    }
    // ... and above it exactly 1024.
    EXPECT_EQ(capacities[capacities.size() - 1] - capacities[capacities.size() - 2], 1024u);
}

TEST_F(AtlArrayTest, FirstGrowthTakesExactlyWhatIsNeeded)
{
    CAtlArray<int> array;
    EXPECT_EQ(array.GetCapacity(), 0u);
    EXPECT_EQ(array.GetData(), nullptr);
    // The first allocation is sized to the request alone, with no step added.
    ASSERT_TRUE(array.SetCount(10));
    EXPECT_EQ(array.GetCapacity(), 10u);
    array.Add(1);
    EXPECT_EQ(array.GetCount(), 11u);
    // The next growth follows the usual rule: 10/8 is 1, raised to the minimum of 4, giving 14.
    EXPECT_EQ(array.GetCapacity(), 14u);
}

TEST_F(AtlArrayTest, SetCountZeroFreesTheBufferAndTheNextAddTakesOneSlot)
{
    CAtlArray<int> array;
    for (int i = 0; i < 20; i++)
        array.Add(i);
    ASSERT_TRUE(array.SetCount(0));
    EXPECT_EQ(array.GetCapacity(), 0u);
    EXPECT_EQ(array.GetData(), nullptr);
    array.Add(7);
    // After the free, growth restarts as for a new array, at capacity 1.
    EXPECT_EQ(array.GetCapacity(), 1u);
}

TEST_F(AtlArrayTest, LoweringTheCountKeepsTheBuffer)
{
    CAtlArray<int> array;
    ASSERT_TRUE(array.SetCount(30));
    ASSERT_TRUE(array.SetCount(3));
    EXPECT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(array.GetCapacity(), 30u);
    // Unlike SetCount(3), RemoveAll gives the buffer back.
    array.RemoveAll();
    EXPECT_EQ(array.GetCapacity(), 0u);
}

TEST_F(AtlArrayTest, IndexNotBelowCountThrowsStdException)
{
    CAtlArray<int> array;
    const CAtlArray<int>& constArray = array;
    EXPECT_THROW(array[0], std::exception);
    EXPECT_THROW(constArray.GetAt(0), std::exception);
    array.Add(1);
    array.Add(2);
    EXPECT_EQ(array[1], 2);
    EXPECT_THROW(array[2], std::exception);
    EXPECT_THROW(array.GetAt(2), std::exception);
    EXPECT_THROW(constArray[2], std::exception);
    // Minus one cast to UINT is a huge index and must throw like any other out-of-range one.
    EXPECT_THROW(array.GetAt(static_cast<UINT>(-1)), std::exception);
    try {
        array[5];
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        // The base type itself, not a subclass such as out_of_range.
        EXPECT_EQ(typeid(e), typeid(std::exception));
    }
    EXPECT_EQ(array.GetCount(), 2u);
}

struct RemoveCase
{
    UINT iFirst;
    UINT nCount;
    std::vector<int> expected;
};

TEST_F(AtlArrayTest, RemoveAtClosesTheGapOrIgnoresARangePastTheEnd)
{
    // Every case starts from {0, 1, 2, 3}. A range reaching past the end, such as first 2 with
    // count 3, removes nothing rather than being clipped. The same holds for a count so large that
    // first plus count wraps, and a zero count is a no-op.
    const RemoveCase cases[] = {
        {2, 3, {0, 1, 2, 3}}, {1, 3, {0}}, {0, 1, {1, 2, 3}},    {3, 1, {0, 1, 2}},
        {4, 1, {0, 1, 2, 3}}, {0, 4, {}},  {1, 0, {0, 1, 2, 3}}, {1, UINT32_MAX, {0, 1, 2, 3}},
    };
    for (const RemoveCase& c : cases) {
        CAtlArray<int> array;
        for (int i = 0; i < 4; i++)
            array.Add(i);
        array.RemoveAt(c.iFirst, c.nCount);
        std::vector<int> actual(array.GetData(), array.GetData() + array.GetCount());
        EXPECT_EQ(actual, c.expected) << "RemoveAt(" << c.iFirst << ", " << c.nCount << ")";
        // Four Adds leave capacity 5 (1, then 5), and removal never shrinks the buffer.
        EXPECT_EQ(array.GetCapacity(), 5u);
    }
}

TEST_F(AtlArrayTest, InsertAtPastTheEndFillsWithDefaults)
{
    CAtlArray<CCountedRef> refs;
    refs.Add(CCountedRef(1));
    refs.Add(CCountedRef(2));
    // Index 5 is three past the count of 2, so slots 2 to 4 get default CCountedRef values before
    // the new one goes in.
    refs.InsertAt(5, CCountedRef(9));
    ASSERT_EQ(refs.GetCount(), 6u);
    EXPECT_EQ(refs[0].Value(), 1);
    EXPECT_EQ(refs[1].Value(), 2);
    for (UINT i = 2; i < 5; i++)
        EXPECT_TRUE(refs[i].IsNull()) << i;
    EXPECT_EQ(refs[5].Value(), 9);

    CAtlArray<PointLike> points;
    points.Add(PointLike(1, 2));
    points.Add(PointLike(3, 4));
    points.InsertAt(5, PointLike(5, 6));
    ASSERT_EQ(points.GetCount(), 6u);
    for (UINT i = 2; i < 5; i++) {
        EXPECT_EQ(points[i].x, 0.0f);
        EXPECT_EQ(points[i].y, 0.0f);
    }
    EXPECT_EQ(points[5].x, 5.0f);

    // Plain elements start as zero rather than stray bits.
    CAtlArray<PlainRecord*> pointers;
    PlainRecord record{};
    pointers.Add(&record);
    pointers.InsertAt(3, &record);
    // The gap slots 1 and 2 must be null pointers.
    EXPECT_EQ(pointers[1], nullptr);
    EXPECT_EQ(pointers[2], nullptr);
    EXPECT_EQ(pointers[3], &record);
}

TEST_F(AtlArrayTest, InsertAtShiftsElementsWithoutCopyingThem)
{
    CAtlArray<CCountedRef> refs;
    for (int i = 0; i < 5; i++)
        refs.Add(CCountedRef(i));
    const CCountedRef inserted(100);
    // Zeroed so only InsertAt's own work is counted.
    g_lifeCounts = LifeCounts{};

    refs.InsertAt(0, inserted);

    ASSERT_EQ(refs.GetCount(), 6u);
    EXPECT_EQ(refs[0].Value(), 100);
    for (UINT i = 1; i < 6; i++) {
        EXPECT_EQ(refs[i].Value(), static_cast<int>(i) - 1);
        EXPECT_EQ(refs[i].Refs(), 1) << "element " << i << " was copied";
    }
    EXPECT_EQ(g_lifeCounts.nCopies, 0);
    // The five old elements shift without copies, so the only copy is one assignment into slot 0,
    // which raises inserted's count to 2.
    EXPECT_EQ(g_lifeCounts.nAssigns, 1);
    EXPECT_EQ(inserted.Refs(), 2);
}

TEST_F(AtlArrayTest, InsertAtInTheMiddlePlacesSeveralCopies)
{
    CAtlArray<int> array;
    for (int i = 0; i < 4; i++)
        array.Add(i);
    // Three copies of 7 go in at index 2, pushing 2 and 3 back by three.
    array.InsertAt(2, 7, 3);
    const std::vector<int> expected = {0, 1, 7, 7, 7, 2, 3};
    EXPECT_EQ(std::vector<int>(array.GetData(), array.GetData() + array.GetCount()), expected);
}

TEST_F(AtlArrayTest, RemoveAtDestroysOnlyTheRemovedElements)
{
    CAtlArray<CCountedRef> refs;
    for (int i = 0; i < 5; i++)
        refs.Add(CCountedRef(i));
    g_lifeCounts = LifeCounts{};
    refs.RemoveAt(1, 2);
    EXPECT_EQ(g_lifeCounts.nDestroys, 2);
    // Closing the gap moves 3 and 4 down without assigning or copying them.
    EXPECT_EQ(g_lifeCounts.nCopies + g_lifeCounts.nAssigns, 0);
    ASSERT_EQ(refs.GetCount(), 3u);
    EXPECT_EQ(refs[0].Value(), 0);
    EXPECT_EQ(refs[1].Value(), 3);
    EXPECT_EQ(refs[2].Value(), 4);
}

TEST_F(AtlArrayTest, GrowthRelocatesWithoutCopies)
{
    CAtlArray<CCountedRef> refs;
    const CCountedRef shared(5);
    for (int i = 0; i < 100; i++)
        refs.Add(shared);
    // After 100 Adds the capacity has passed through many values up to 102, yet the only copies
    // are the 100 made by Add and nothing is destroyed.
    EXPECT_EQ(g_lifeCounts.nCopies, 100);
    EXPECT_EQ(g_lifeCounts.nDestroys, 0);
    EXPECT_EQ(shared.Refs(), 101);
}

// Records the order in which elements are destroyed.
std::vector<int> g_destroyed;
struct DestroyRecorder
{
    int nId = -1;
    ~DestroyRecorder() { g_destroyed.push_back(nId); }
};
} // namespace

// Marks DestroyRecorder as movable by plain memory copy so the array can hold it despite its
// user-written destructor.
template <>
struct IsBitwiseRelocatable<DestroyRecorder> : std::true_type
{};

namespace {
TEST_F(AtlArrayTest, ElementsAreDestroyedInAscendingOrder)
{
    g_destroyed.clear();
    {
        CAtlArray<DestroyRecorder> array;
        ASSERT_TRUE(array.SetCount(4));
        for (UINT i = 0; i < 4; i++)
            array[i].nId = static_cast<int>(i);
        ASSERT_TRUE(array.SetCount(2));
        // Shrinking from 4 to 2 destroys the tail, lowest index first.
        EXPECT_EQ(g_destroyed, (std::vector<int>{2, 3}));
        g_destroyed.clear();
    }
    // The array's destructor also goes from index 0 upward.
    EXPECT_EQ(g_destroyed, (std::vector<int>{0, 1}));
}

std::vector<int> Contents(const CAtlArray<int>& array)
{
    return std::vector<int>(array.GetData(), array.GetData() + array.GetCount());
}

TEST_F(AtlArrayTest, AppendReturnsTheOldCountAndAssignsInOrder)
{
    CAtlArray<int> a;
    CAtlArray<int> b;
    a.Add(1);
    a.Add(2);
    b.Add(3);
    b.Add(4);
    b.Add(5);
    // Append returns the index where the appended elements start, which is the old count.
    EXPECT_EQ(a.Append(b), 2u);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3, 4, 5}));

    CAtlArray<int> empty;
    EXPECT_EQ(a.Append(empty), 5u);
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(AtlArrayTest, AppendingAnEmptyArrayToAnEmptyOneDropsTheBuffer)
{
    CAtlArray<int> a;
    a.Add(1);
    a.RemoveAt(0);
    // RemoveAt keeps the single slot, leaving count 0 with capacity 1.
    EXPECT_EQ(a.GetCapacity(), 1u);
    CAtlArray<int> empty;
    EXPECT_EQ(a.Append(empty), 0u);
    // Appending nothing to an array left empty drops even that slot.
    EXPECT_EQ(a.GetCapacity(), 0u);
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST_F(AtlArrayTest, AppendOfItselfDoublesTheContents)
{
    CAtlArray<CCountedRef> refs;
    for (int i = 0; i < 5; i++)
        refs.Add(CCountedRef(i));
    // The source is the array itself, so its five elements must be read even though growth moves
    // them. refs[0] and its copy in slot 5 share one reference count, hence 2.
    EXPECT_EQ(refs.Append(refs), 5u);
    ASSERT_EQ(refs.GetCount(), 10u);
    for (UINT i = 0; i < 10; i++)
        EXPECT_EQ(refs[i].Value(), static_cast<int>(i % 5));
    EXPECT_EQ(refs[0].Refs(), 2);
}

TEST_F(AtlArrayTest, CopyMakesTheArrayEqualToTheOther)
{
    CAtlArray<int> a;
    CAtlArray<int> b;
    for (int i = 0; i < 8; i++)
        a.Add(i);
    b.Add(42);
    a.Copy(b);
    EXPECT_EQ(Contents(a), (std::vector<int>{42}));
    // Copying an array onto itself keeps its contents.
    b.Copy(b);
    EXPECT_EQ(Contents(b), (std::vector<int>{42}));
    CAtlArray<int> empty;
    a.Copy(empty);
    EXPECT_EQ(a.GetCount(), 0u);
    // Copying an empty array frees the buffer, just as SetCount(0) does.
    EXPECT_EQ(a.GetCapacity(), 0u);
}

TEST_F(AtlArrayTest, AddOfAnOwnElementSurvivesGrowth)
{
    CAtlArray<CCountedRef> refs;
    refs.Add(CCountedRef(11));
    for (int i = 0; i < 40; i++)
        refs.Add(refs[0]);
    ASSERT_EQ(refs.GetCount(), 41u);
    for (UINT i = 0; i < refs.GetCount(); i++)
        EXPECT_EQ(refs[i].Value(), 11);
    // One reference for each of the 41 slots; the temporary added first is gone by now.
    EXPECT_EQ(refs[0].Refs(), 41);
}

TEST_F(AtlArrayTest, InsertAtOfAnOwnElementInsertsItsValue)
{
    CAtlArray<CCountedRef> refs;
    for (int i = 0; i < 5; i++)
        refs.Add(CCountedRef(i));
    refs.InsertAt(0, refs[4]);
    // Trace: 4 goes to the front, giving {4,0,1,2,3}. refs[1] is then 0, and two copies of it
    // enter at index 2, giving {4,0,0,0,1,2,3,4}.
    refs.InsertAt(2, refs[1], 2);
    std::vector<int> values;
    for (UINT i = 0; i < refs.GetCount(); i++)
        values.push_back(refs[i].Value());
    EXPECT_EQ(values, (std::vector<int>{4, 0, 0, 0, 1, 2, 3, 4}));
}

TEST_F(AtlArrayTest, FreeExtraShrinksTheBufferToTheCountAndKeepsTheElements)
{
    CAtlArray<int> array;
    ASSERT_TRUE(array.SetCount(30));
    for (UINT i = 0; i < 30; i++)
        array[i] = static_cast<int>(i);
    ASSERT_TRUE(array.SetCount(3));

    // With allocation failing, FreeExtra cannot make a smaller buffer and must keep the old one
    // and its elements.
    CAtlHeapProbe::FailAfter(0);
    array.FreeExtra();
    CAtlHeapProbe::Reset();
    EXPECT_EQ(array.GetCapacity(), 30u);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 1, 2}));

    array.FreeExtra();
    EXPECT_EQ(array.GetCapacity(), 3u);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 1, 2}));
    // The exact fit leaves no spare slot, so this Add grows the array and returns index 3.
    EXPECT_EQ(array.Add(3), 3u);

    ASSERT_TRUE(array.SetCount(0));
    array.FreeExtra();
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST_F(AtlArrayTest, FailedGrowthLeavesTheArrayUnchanged)
{
    CAtlArray<int> array;
    array.Add(1);
    array.Add(2);
    CAtlArray<int> other;
    for (int i = 0; i < 10; i++)
        other.Add(i);
    const int* pBuffer = array.GetData();

    CAtlHeapProbe::FailAfter(0);
    // Two Adds leave capacity 5 (1, then 5), so GrowBuffer(20) and SetCount(20) both need memory
    // and fail.
    EXPECT_FALSE(array.GrowBuffer(20));
    EXPECT_FALSE(array.SetCount(20));
    EXPECT_EQ(array.Add(3), 2u); // room left from the first growth
    EXPECT_EQ(array.Add(4), 3u);
    EXPECT_EQ(array.Add(5), 4u);
    // The sixth element needs growth, and the failed Add returns 0 while adding nothing.
    EXPECT_EQ(array.Add(6), 0u);
    // Neither insert fits in 5 slots, so both are dropped.
    array.InsertAt(0, 9);
    array.InsertAt(10, 9);
    // Append still returns the old count, 5, though nothing was appended. Copying ten elements
    // likewise leaves the array as it was.
    EXPECT_EQ(array.Append(other), 5u);
    array.Copy(other);
    CAtlHeapProbe::Reset();

    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(array.GetCapacity(), 5u);
    // No failed call replaced or moved the buffer.
    EXPECT_EQ(array.GetData(), pBuffer);

    CAtlArray<int> fresh;
    CAtlHeapProbe::FailAfter(0);
    // This 0 is the failure value, not the index of a new element, since the count stays 0.
    EXPECT_EQ(fresh.Add(1), 0u);
    EXPECT_EQ(fresh.GetCount(), 0u);
    EXPECT_EQ(fresh.GetData(), nullptr);
}

TEST_F(AtlArrayTest, AnExplicitGrowthStepIsKept)
{
    CAtlArray<int> array;
    ASSERT_TRUE(array.SetCount(1, 16));
    EXPECT_EQ(array.GetCapacity(), 16u);
    // Passing -1 keeps the step of 16 set before, so 16 grows by 16 to 32.
    ASSERT_TRUE(array.SetCount(17, -1));
    EXPECT_EQ(array.GetCapacity(), 32u);
}

TEST_F(AtlArrayTest, ArraysOfCountedElementsReleaseEverything)
{
    const CCountedRef shared(3);
    {
        CAtlArray<CCountedRef> refs;
        for (int i = 0; i < 30; i++)
            refs.Add(shared);
        refs.InsertAt(40, shared);
        refs.RemoveAt(0, 5);
        // 30 copies, plus one from InsertAt at 40 after ten default slots, less five removed from
        // the front, leave 26 in the array; shared itself adds 1.
        EXPECT_EQ(shared.Refs(), 1 + 26);
    }
    EXPECT_EQ(shared.Refs(), 1);
}
} // namespace
