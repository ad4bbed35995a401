/*
 * Checks CArray's growth, zero-filling and element lifetimes. PenPointLike stands for plain
 * records and CCountedRef for class elements, whose copies show in the shared g_lifeCounts tally.
 * Each test builds its own array. Where a test measures only its own steps, it clears g_lifeCounts
 * by hand first.
 */
#include "foundation/Array.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using ArrayTest = ContainerTest;

// A point record whose constructor zeroes only its first two fields.
struct PenPointLike
{
    PenPointLike() : x(0), y(0) {}
    PenPointLike(int32_t nx, int32_t ny, int32_t nPressure) : x(nx), y(ny), pressure(nPressure) {}
    int32_t x;
    int32_t y;
    int32_t pressure;
};

TEST_F(ArrayTest, AddGrowsThroughTheSameCapacitiesAsCAtlArray)
{
    CArray<PenPointLike, PenPointLike> points;
    std::vector<INT> capacities;
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(points.Add(PenPointLike(i, i, i)), i);
        if (capacities.empty() || capacities.back() != points.GetMaxSize())
            capacities.push_back(points.GetMaxSize());
    }
    // Each step is an eighth of the old capacity but at least 4: 1+4=5, then on to 41+5=46,
    // 46+5=51, 51+6=57 and 57+7=64.
    const std::vector<INT> expected = {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64};
    EXPECT_EQ(capacities, expected);
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(points[i].pressure, i);
}

TEST_F(ArrayTest, NewElementsAreZeroBytesThenDefaultConstructed)
{
    CArray<PenPointLike, PenPointLike> points;
    points.SetAtGrow(5, PenPointLike(7, 8, 9));
    ASSERT_EQ(points.GetSize(), 6);
    // SetAtGrow(5) creates slots 0 to 4 with the default constructor, which never sets pressure,
    // so a zero there shows the bytes were cleared first.
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(points[i].x, 0);
        EXPECT_EQ(points[i].y, 0);
        EXPECT_EQ(points[i].pressure, 0) << "the zero fill reaches fields the constructor leaves alone";
    }
    EXPECT_EQ(points[5].pressure, 9);

    // Slots reused after shrinking are zeroed again.
    points.SetSize(2);
    // Growing back over slots 2 to 5 must zero them again, so the 9 once stored in slot 5 must not
    // come back.
    points.SetSize(6);
    EXPECT_EQ(points[5].pressure, 0);
}

TEST_F(ArrayTest, NegativeSizesAndIndexesAreIgnored)
{
    CArray<DWORD, DWORD> values;
    values.SetSize(3);
    values[0] = 10;
    values.SetSize(-1);
    EXPECT_EQ(values.GetSize(), 3);
    values.SetAtGrow(-1, 99);
    EXPECT_EQ(values.GetSize(), 3);
    EXPECT_EQ(values[0], 10u);
}

TEST_F(ArrayTest, SetSizeZeroFreesTheBuffer)
{
    CArray<DWORD, DWORD> values;
    values.SetSize(10);
    EXPECT_EQ(values.GetMaxSize(), 10);
    values.SetSize(0);
    EXPECT_EQ(values.GetSize(), 0);
    EXPECT_EQ(values.GetMaxSize(), 0);
    EXPECT_EQ(values.GetData(), nullptr);
}

TEST_F(ArrayTest, FirstAllocationHonoursAGrowthStep)
{
    CArray<DWORD, DWORD> values;
    values.SetSize(2, 8);
    EXPECT_EQ(values.GetMaxSize(), 8);
    values.SetSize(9);
    // The step of 8 from the first call is kept, so needing 9 slots grows 8 by 8 to 16.
    EXPECT_EQ(values.GetMaxSize(), 16);
}

TEST_F(ArrayTest, GrowthMovesClassElementsWithoutCopies)
{
    CArray<CCountedRef, const CCountedRef&> refs;
    for (int i = 0; i < 20; i++)
        refs.Add(CCountedRef(i));
    // Zeroed after the 20 Adds so that only the growth inside SetAtGrow is counted.
    g_lifeCounts = LifeCounts{};
    refs.SetAtGrow(40, CCountedRef(40));
    EXPECT_EQ(g_lifeCounts.nCopies, 0);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(refs[i].Refs(), 1);
    EXPECT_TRUE(refs[30].IsNull());
    EXPECT_EQ(refs[40].Value(), 40);
}

TEST_F(ArrayTest, SetAtGrowOfAnOwnElementSurvivesGrowth)
{
    CArray<CCountedRef, CCountedRef&> refs;
    CCountedRef first(1);
    refs.Add(first);
    for (int i = 1; i < 30; i++)
        refs.SetAtGrow(i, refs[0]);
    EXPECT_EQ(first.Refs(), 31);
}

TEST_F(ArrayTest, DestructionReleasesClassElements)
{
    const CCountedRef shared(3);
    {
        CArray<CCountedRef, const CCountedRef&> refs;
        for (int i = 0; i < 7; i++)
            refs.Add(shared);
        refs.SetSize(4);
        // Three of the seven copies went with SetSize(4); the other four plus shared itself make
        // 5.
        EXPECT_EQ(shared.Refs(), 5);
    }
    EXPECT_EQ(shared.Refs(), 1);
}
} // namespace
