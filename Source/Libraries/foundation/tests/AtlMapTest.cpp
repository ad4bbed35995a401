/*
 * Pins down CAtlMap's hashing: the prime table s_anPrimes, how AtlMapPickSize picks a bin count
 * for a load of 0.75, the counts at which inserts and removals rehash, and how pairs chain within
 * and across bins. InsertAndLog and RemoveAndLog record each rehash as the count it happened at
 * plus the new bin count. The threshold tests compare these logs against tables. Other tests check
 * node blocks of ten counted by CAtlHeapProbe, agreement of the lookup and iteration forms, and
 * that values, even ones owning maps, are destroyed with their pairs.
 */
#include "foundation/AtlMap.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {
using AtlMapTest = ContainerTest;
using DwordMap = CAtlMap<DWORD, DWORD>;

struct GalleryFileLike
{
    int nId;
};

bool IsPrime(UINT n)
{
    if (n < 2)
        return false;
    for (UINT d = 2; d * d <= n; d++) {
        if (n % d == 0)
            return false;
    }
    return true;
}

TEST(AtlMapPrimes, AreTheSmallestPrimesAboveThePowersOfTheCubeRootOfTwo)
{
    for (int i = 0; i < 60; i++) {
        // Entry i is the smallest prime above 2^(4 + i/3). For i = 0 the bound is 16, giving 17;
        // for i = 20 it is about 1625.5, giving 1627.
        const double bound = std::pow(2.0, 4.0 + i / 3.0);
        UINT expected = static_cast<UINT>(std::floor(bound)) + 1;
        while (!IsPrime(expected))
            expected++;
        EXPECT_EQ(s_anPrimes[i], expected) << "entry " << i;
    }
    // Sixty primes are followed by the largest UINT, which ends the table.
    EXPECT_EQ(s_anPrimes[60], 0xFFFFFFFFu);
    EXPECT_EQ(s_anPrimes[0], 17u);
    EXPECT_EQ(s_anPrimes[20], 1627u);
    EXPECT_EQ(s_anPrimes[59], 13316089u);
}

TEST(AtlMapPickSize, FollowsTheOptimalLoad)
{
    // Each row pairs a count with its bins: the count over 0.75, fraction dropped, raised to the
    // first table prime not below it. 16 gives 21, so 23; 13 gives 17.33, which still maps to 17;
    // 63 gives 84, past 83, so 103.
    const std::pair<UINT, UINT> cases[] = {
        {0, 17},
        {1, 17},
        {12, 17},
        {13, 17},
        {16, 23},
        {39, 53},
        {63, 103},
        {120, 163},
        {367, 521},
        {579, 821},
        {1173, 1627},
        // Past the last prime the estimate itself is the size.
        {9000000, 13316089},
        {10000000, 13333333},
    };
    for (const auto& [nCount, nBins] : cases)
        EXPECT_EQ(AtlMapPickSize(nCount, 0.75f), nBins) << "count " << nCount;
}

// Count at which each rehash happened and the bin count it chose.
using RehashLog = std::vector<std::pair<UINT, UINT>>;

RehashLog InsertAndLog(DwordMap& map, UINT nFirstKey, UINT nLastKey)
{
    RehashLog log;
    UINT nBins = map.GetHashTableSize();
    for (UINT key = nFirstKey; key <= nLastKey; key++) {
        map[key] = key;
        if (map.GetHashTableSize() != nBins) {
            nBins = map.GetHashTableSize();
            log.emplace_back(map.GetCount(), nBins);
        }
    }
    return log;
}

RehashLog RemoveAndLog(DwordMap& map, UINT nFirstKey, UINT nLastKey)
{
    RehashLog log;
    UINT nBins = map.GetHashTableSize();
    // Counts down from nLastKey to nFirstKey. Starting one higher lets the post-decrement test
    // stop without wrapping when nFirstKey is 0.
    for (UINT key = nLastKey + 1; key-- > nFirstKey;) {
        EXPECT_TRUE(map.RemoveKey(key));
        if (map.GetHashTableSize() != nBins) {
            nBins = map.GetHashTableSize();
            log.emplace_back(map.GetCount(), nBins);
        }
    }
    return log;
}

TEST_F(AtlMapTest, GrowsAtTheDocumentedInsertions)
{
    DwordMap map;
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    // Each growth comes one past 2.25 times the bin count: 17 gives 38.25, so the 39th pair. It
    // picks the size for that count: 39/0.75 = 52, so 53.
    const RehashLog expected = {{39, 53}, {120, 163}, {367, 521}, {1173, 1627}};
    EXPECT_EQ(InsertAndLog(map, 1, 2000), expected);
    EXPECT_EQ(map.GetCount(), 2000u);
    for (DWORD key = 1; key <= 2000; key++) {
        DWORD value = 0;
        ASSERT_TRUE(map.Lookup(key, value));
        EXPECT_EQ(value, key);
    }
}

TEST_F(AtlMapTest, ShrinksOnceWhenEmptiedFrom163Bins)
{
    DwordMap map;
    InsertAndLog(map, 1, 120);
    ASSERT_EQ(map.GetHashTableSize(), 163u);
    // Removing from 120 pairs, count 39 falls below a quarter of 163 (40.75, so 40) and the map
    // shrinks to 53. 53 bins never shrink, so that is the only rehash.
    const RehashLog expected = {{39, 53}};
    EXPECT_EQ(RemoveAndLog(map, 1, 120), expected);
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(map.GetHashTableSize(), 53u);
}

struct ThresholdCase
{
    UINT nBins;
    UINT nHigh; // more pairs than this grow the map
    UINT nLow;  // fewer pairs than this shrink it; 0: never
};

TEST_F(AtlMapTest, ThresholdsFollowTheFactorsOfTheBinCount)
{
    // nHigh is the bin count times 2.25, fraction dropped, and nLow a quarter of the bin count the
    // same way. nLow is 0 while that quarter is below 17: 67 gives 16 and never shrinks, while 68
    // gives exactly 17.
    const ThresholdCase cases[] = {
        {17, 38, 0},    {53, 119, 0},   {67, 150, 0},     {68, 153, 17},
        {163, 366, 40}, {257, 578, 64}, {521, 1172, 130}, {1627, 3660, 406},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.nBins);
        DwordMap map;
        map.InitHashTable(c.nBins, true);
        RehashLog grown = InsertAndLog(map, 1, c.nHigh + 1);
        ASSERT_EQ(grown.size(), 1u);
        // Only the insertion that passes nHigh grows the map, to the size picked for that count.
        EXPECT_EQ(grown[0].first, c.nHigh + 1);
        EXPECT_EQ(grown[0].second, AtlMapPickSize(c.nHigh + 1, 0.75f));

        map.RemoveAll();
        map.InitHashTable(c.nBins, true);
        EXPECT_TRUE(InsertAndLog(map, 1, c.nHigh).empty());
        RehashLog shrunk = RemoveAndLog(map, 1, c.nHigh);
        if (c.nLow == 0) {
            EXPECT_TRUE(shrunk.empty());
            EXPECT_EQ(map.GetHashTableSize(), c.nBins);
        } else {
            ASSERT_FALSE(shrunk.empty());
            // The shrink happens at the first count below nLow.
            EXPECT_EQ(shrunk[0].first, c.nLow - 1);
            EXPECT_EQ(shrunk[0].second, AtlMapPickSize(c.nLow - 1, 0.75f));
        }
    }
}

TEST_F(AtlMapTest, GalleryFileMapSizedTo257Bins)
{
    std::vector<GalleryFileLike> files(600);
    CAtlMap<GalleryFileLike*, DWORD> map;
    map.InitHashTable(257, true);
    UINT nGrewAt = 0;
    for (UINT i = 0; i < files.size() && nGrewAt == 0; i++) {
        map[&files[i]] = i;
        if (map.GetHashTableSize() != 257)
            nGrewAt = map.GetCount();
    }
    // 257 × 2.25 is 578.25, so the 579th pair grows the map, and 579/0.75 = 772 leads to 821.
    EXPECT_EQ(nGrewAt, 579u);
    EXPECT_EQ(map.GetHashTableSize(), 821u);

    CAtlMap<GalleryFileLike*, DWORD> shrinking;
    shrinking.InitHashTable(257, true);
    for (UINT i = 0; i < 100; i++)
        shrinking[&files[i]] = i;
    UINT nShrankAt = 0;
    for (UINT i = 100; i-- > 0 && nShrankAt == 0;) {
        shrinking.RemoveKey(&files[i]);
        if (shrinking.GetHashTableSize() != 257)
            nShrankAt = shrinking.GetCount();
    }
    // A quarter of 257 is 64.25, so count 63 shrinks the map, and 63/0.75 = 84 leads to 103.
    EXPECT_EQ(nShrankAt, 63u);
    EXPECT_EQ(shrinking.GetHashTableSize(), 103u);
}

TEST_F(AtlMapTest, NoBinsUntilTheFirstInsertion)
{
    DwordMap map;
    UINT iBin = 0;
    UINT nHash = 0;
    // A sentinel address: if GetNode leaves pPrev alone, pPrev still equals this.
    DwordMap::CNode* const pUntouched = reinterpret_cast<DwordMap::CNode*>(&iBin);
    DwordMap::CNode* pPrev = pUntouched;
    EXPECT_EQ(map.GetNode(20, iBin, nHash, pPrev), nullptr);
    EXPECT_EQ(nHash, 20u);
    // The DWORD key 20 hashes to 20, and with the default 17 bins it falls in bin 3, computed even
    // before any bins exist.
    EXPECT_EQ(iBin, 3u);
    EXPECT_EQ(pPrev, pUntouched) << "without bins the previous node is not written";
    EXPECT_EQ(map.GetStartPosition(), nullptr);

    map[3] = 1;
    pPrev = pUntouched;
    EXPECT_EQ(map.GetNode(20, iBin, nHash, pPrev), nullptr);
    // With bins in place a miss writes null, even though bin 3 now holds key 3.
    EXPECT_EQ(pPrev, nullptr);
}

TEST_F(AtlMapTest, PairsOfOneBinIterateNewestFirstAndBinsInOrder)
{
    DwordMap map;
    for (DWORD key : {5u, 0u, 17u, 1u, 34u, 16u})
        map.SetAt(key, key * 10);
    std::vector<DWORD> order;
    for (POSITION pos = map.GetStartPosition(); pos;)
        order.push_back(map.GetNextKey(pos));
    // Keys 0, 17 and 34 share bin 0 and come out newest first. Bins 1, 5 and 16 then follow in
    // ascending order.
    EXPECT_EQ(order, (std::vector<DWORD>{34, 17, 0, 1, 5, 16}));
}

TEST_F(AtlMapTest, IterationFormsAgree)
{
    DwordMap map;
    for (DWORD key = 0; key < 30; key++)
        map[key] = key + 100;
    const DwordMap& constMap = map;

    POSITION posPair = constMap.GetStartPosition();
    POSITION posValue = map.GetStartPosition();
    POSITION posAssoc = map.GetStartPosition();
    UINT nVisited = 0;
    while (posPair) {
        const DwordMap::CPair* pPair = constMap.GetNext(posPair);
        DWORD& value = map.GetNextValue(posValue);
        DWORD key = 0;
        DWORD assocValue = 0;
        map.GetNextAssoc(posAssoc, key, assocValue);
        EXPECT_EQ(pPair->m_value, pPair->m_key + 100);
        EXPECT_EQ(&value, &pPair->m_value);
        EXPECT_EQ(key, pPair->m_key);
        EXPECT_EQ(assocValue, pPair->m_value);
        // GetNext and GetNextValue advance a position the same way.
        EXPECT_EQ(posValue, posPair);
        nVisited++;
    }
    EXPECT_EQ(posAssoc, nullptr);
    EXPECT_EQ(nVisited, 30u);
}

TEST_F(AtlMapTest, LookupFormsAndSetAt)
{
    CAtlMap<DWORD, std::string> map;
    POSITION pos = map.SetAt(7, "seven");
    ASSERT_NE(pos, nullptr);
    // Setting an existing key reuses its node and returns the same position.
    EXPECT_EQ(map.SetAt(7, "SEVEN"), pos);
    EXPECT_EQ(map.GetCount(), 1u);

    std::string value = "untouched";
    EXPECT_FALSE(map.Lookup(8, value));
    // A failed Lookup leaves the output untouched.
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(map.Lookup(7, value));
    EXPECT_EQ(value, "SEVEN");

    CAtlMap<DWORD, std::string>::CPair* pPair = map.Lookup(7);
    ASSERT_NE(pPair, nullptr);
    EXPECT_EQ(pPair->m_key, 7u);
    pPair->m_value = "changed";
    const auto& constMap = map;
    EXPECT_EQ(constMap.Lookup(7)->m_value, "changed");
    EXPECT_EQ(constMap.Lookup(9), nullptr);

    EXPECT_FALSE(map.RemoveKey(9));
    EXPECT_TRUE(map.RemoveKey(7));
    EXPECT_FALSE(map.RemoveKey(7));
    EXPECT_TRUE(map.IsEmpty());
}

TEST_F(AtlMapTest, IndexingAMissingKeyInsertsADefaultValue)
{
    // Nodes never move, so values may be of any type, standard strings too.
    CAtlMap<DWORD, std::string> map;
    std::string& first = map[42];
    EXPECT_EQ(first, "");
    EXPECT_EQ(map.GetCount(), 1u);
    first = "answer";
    // A second index finds the pair the first one inserted, at the same address.
    EXPECT_EQ(&map[42], &first);
    EXPECT_EQ(map[42], "answer");
    EXPECT_EQ(map.GetCount(), 1u);

    CAtlMap<DWORD, GalleryFileLike*> pointers;
    // Missing values are value-initialised, so a pointer is null and a bool is false.
    EXPECT_EQ(pointers[1], nullptr);
    CAtlMap<DWORD, bool> flags;
    EXPECT_FALSE(flags[1]);
}

TEST_F(AtlMapTest, NodesComeTenAtATimeAndGoBackWhenTheLastPairGoes)
{
    DwordMap map;
    const size_t cbBlock = CAtlHeapProbe::LastRequestSize();
    // An empty map has not asked for memory yet.
    EXPECT_EQ(cbBlock, 0u);
    map[1] = 1;
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 1);
    EXPECT_GE(CAtlHeapProbe::LastRequestSize(), 10 * sizeof(DwordMap::CNode));
    EXPECT_LT(CAtlHeapProbe::LastRequestSize(), 11 * sizeof(DwordMap::CNode));
    for (DWORD key = 2; key <= 10; key++)
        map[key] = key;
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 1);
    map[11] = 11;
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 2);

    // Freed nodes are recycled before a new block is made.
    map.RemoveKey(3);
    map[12] = 12;
    // Key 12 reuses the node freed by key 3, so no third block is made.
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 2);

    for (DWORD key : {1u, 2u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u})
        map.RemoveKey(key);
    EXPECT_EQ(map.GetCount(), 0u);
    // Removing the last pair returns both blocks.
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 0);

    map[5] = 5;
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 1);
}

TEST_F(AtlMapTest, RemoveAllKeepsTheBinCountForTheNextInsertion)
{
    DwordMap map;
    InsertAndLog(map, 1, 150);
    ASSERT_EQ(map.GetHashTableSize(), 163u);
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 0);
    EXPECT_EQ(map.GetHashTableSize(), 163u);
    map[1] = 1;
    EXPECT_EQ(map.GetHashTableSize(), 163u);
    UINT iBin;
    UINT nHash;
    DwordMap::CNode* pPrev;
    ASSERT_NE(map.GetNode(1, iBin, nHash, pPrev), nullptr);
    // The kept 163 bins decide the bin: 1 % 163 is 1.
    EXPECT_EQ(iBin, 1u);
}

TEST_F(AtlMapTest, ClassValuesAreDestroyedWithTheirPairs)
{
    const CCountedRef shared(4);
    {
        CAtlMap<DWORD, CCountedRef> map;
        for (DWORD key = 0; key < 50; key++)
            map[key] = shared;
        EXPECT_EQ(shared.Refs(), 51);
        for (DWORD key = 0; key < 10; key++)
            map.RemoveKey(key);
        EXPECT_EQ(shared.Refs(), 41);
    }
    EXPECT_EQ(shared.Refs(), 1);
}

TEST_F(AtlMapTest, WithoutNodeMemoryNothingIsInserted)
{
    DwordMap map;
    CAtlHeapProbe::FailAfter(0);
    EXPECT_EQ(map.SetAt(1, 1), nullptr);
    // SetAt reports the failure with null, while indexing throws std::bad_alloc; neither inserts.
    EXPECT_THROW(map[1], std::bad_alloc);
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    CAtlHeapProbe::Reset();
    map[1] = 10;
    EXPECT_EQ(map.GetCount(), 1u);
    EXPECT_EQ(map[1], 10u);
}

TEST_F(AtlMapTest, InitHashTableKeepsPairsAlreadyHeld)
{
    CAtlMap<DWORD, CCountedRef> map;
    const CCountedRef shared(1);
    for (DWORD key = 0; key < 20; key++)
        map[key] = shared;
    // Rebinning to 257 keeps all 20 pairs findable.
    map.InitHashTable(257, true);
    EXPECT_EQ(map.GetHashTableSize(), 257u);
    EXPECT_EQ(map.GetCount(), 20u);
    for (DWORD key = 0; key < 20; key++)
        EXPECT_NE(map.Lookup(key), nullptr) << key;
    map.RemoveAll();
    // RemoveAll released all 20 value copies.
    EXPECT_EQ(shared.Refs(), 1);
}

TEST_F(AtlMapTest, SetOptimalLoadRehashesWhenAsked)
{
    DwordMap map;
    InsertAndLog(map, 1, 30);
    ASSERT_EQ(map.GetHashTableSize(), 17u);
    map.SetOptimalLoad(0.75f, 0.25f, 1.0f, false);
    // Without the rehash flag the bin count stays at 17, even though 30 pairs are far above a load
    // of 0.75.
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    map.SetOptimalLoad(0.75f, 0.25f, 1.0f, true);
    // With the flag the map rehashes: 30/0.75 = 40, and the next table prime is 41.
    EXPECT_EQ(map.GetHashTableSize(), 41u);
    for (DWORD key = 1; key <= 30; key++)
        EXPECT_NE(map.Lookup(key), nullptr);
}

TEST_F(AtlMapTest, RemoveNodeUnlinksFromTheMiddleOfAChain)
{
    DwordMap map;
    for (DWORD key : {0u, 17u, 34u})
        map[key] = key;
    UINT iBin;
    UINT nHash;
    DwordMap::CNode* pPrev = nullptr;
    DwordMap::CNode* pNode = map.GetNode(17, iBin, nHash, pPrev);
    ASSERT_NE(pNode, nullptr);
    ASSERT_NE(pPrev, nullptr);
    // The chain in bin 0 runs 34, 17, 0, newest first, so 17's predecessor is 34.
    EXPECT_EQ(pPrev->m_key, 34u);
    map.RemoveNode(pNode, pPrev);
    std::vector<DWORD> order;
    for (POSITION pos = map.GetStartPosition(); pos;)
        order.push_back(map.GetNextKey(pos));
    // Unlinking 17 leaves 34 pointing straight at 0.
    EXPECT_EQ(order, (std::vector<DWORD>{34, 0}));
}

// A value that owns a map of its own, built with the usual arguments.
struct ManifestLike
{
    ManifestLike() { nLive++; }
    ~ManifestLike() { nLive--; }
    CAtlMap<DWORD, std::string> entries;
    static inline int nLive = 0;
};

TEST_F(AtlMapTest, ValuesOwningMapsAreBuiltAndDestroyedWithTheirPairs)
{
    {
        CAtlMap<DWORD, ManifestLike> manifests;
        manifests[1].entries[10] = "ten";
        manifests[2].entries[20] = "twenty";
        EXPECT_EQ(ManifestLike::nLive, 2);
        // The nested map was built with its default of 17 bins.
        EXPECT_EQ(manifests.Lookup(1)->m_value.entries.GetHashTableSize(), 17u);
        manifests.RemoveKey(2);
        // Removing key 2 destroyed its ManifestLike along with the map inside it.
        EXPECT_EQ(ManifestLike::nLive, 1);
    }
    EXPECT_EQ(ManifestLike::nLive, 0);
}
} // namespace
