/*
 * Tests CMap with int keys over a small vote-like value, and the CPlex blocks that hold its
 * associations. The hash cases show that a key hashes to its value shifted right by four, and that
 * its bucket is that hash modulo the table size. The other tests check several behaviours:
 * iteration order, a table of 17 buckets that stays at 17, insertion of a default value through
 * operator[], a size set by InitHashTable that survives RemoveAll, and class values that are
 * copied in and released again. Walk and Set are shared helpers.
 */
#include "foundation/Map.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A plain 32-bit value whose default is 0, as the vote table holds.
struct VoteItemLike
{
    VoteItemLike() = default;
    explicit VoteItemLike(int32_t n) : nVotes(n) {}
    int32_t nVotes = 0;
};

using VoteMap = CMap<int, int, VoteItemLike, VoteItemLike&>;

// The -1 row shows the shift is unsigned, with no sign extension. 0x0FFFFFFF is 268435455, and
// modulo 17 that is 15. In the same way, 17*16 has hash 17 and lands in bucket 0, and 18*16+3 has
// hash 18 and lands in bucket 1.
TEST(MapTest, KeysHashToTheirValueShiftedRightByFour)
{
    struct HashCase
    {
        int nKey;
        UINT nHash;
        UINT nBucket;
    };
    const HashCase cases[] = {
        {0, 0, 0}, {1, 0, 0}, {15, 0, 0}, {16, 1, 1}, {-1, 0x0FFFFFFF, 15}, {17 * 16, 17, 0}, {18 * 16 + 3, 18, 1},
    };
    VoteMap map;
    // Key 99 goes in first, so the lookups run against a non-empty map; none of the keys looked up
    // is present.
    map[99];
    for (const HashCase& c : cases) {
        // The 999 sentinels show that GetAssocAt writes the bucket and hash through its out
        // parameters even when the key is absent.
        UINT nBucket = 999;
        UINT nHash = 999;
        map.GetAssocAt(c.nKey, nBucket, nHash);
        EXPECT_EQ(nHash, c.nHash) << c.nKey;
        EXPECT_EQ(nBucket, c.nBucket) << c.nKey;
        EXPECT_EQ(HashKey<int>(c.nKey), c.nHash);
    }
}

// Collects (key, votes) pairs in the order GetStartPosition and GetNextAssoc give them;
// GetNextAssoc moves pos on until it becomes null.
std::vector<std::pair<int, int32_t>> Walk(const VoteMap& map)
{
    std::vector<std::pair<int, int32_t>> entries;
    POSITION pos = map.GetStartPosition();
    while (pos) {
        int nKey = 0;
        VoteItemLike item;
        map.GetNextAssoc(pos, nKey, item);
        entries.emplace_back(nKey, item.nVotes);
    }
    return entries;
}

// Stores through SetAt rather than operator[], using a value built from nVotes.
void Set(VoteMap& map, int nKey, int32_t nVotes)
{
    VoteItemLike item(nVotes);
    map.SetAt(nKey, item);
}

TEST(MapTest, IteratesNewestFirstWithinABucketAndBucketsInOrder)
{
    VoteMap map;
    // An empty map gives a null start position, while a non-empty one gives BEFORE_START_POSITION
    // rather than a pointer to its first entry.
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    Set(map, 1, 10);
    Set(map, 2, 20);
    Set(map, 3, 30);
    EXPECT_EQ(map.GetStartPosition(), BEFORE_START_POSITION);
    // Keys 1, 2 and 3 all hash to 0, so they share bucket 0, and the newest one comes first.
    EXPECT_EQ(Walk(map), (std::vector<std::pair<int, int32_t>>{{3, 30}, {2, 20}, {1, 10}}));

    Set(map, 16, 160);
    Set(map, -1, -10);
    Set(map, 2, 21);
    EXPECT_EQ(map.GetCount(), 5);
    // Key 16 is in bucket 1 and key -1 in bucket 15, so both follow bucket 0's chain in bucket
    // order. Setting key 2 again replaces its value in place, so its position holds and the count
    // stays at 5.
    EXPECT_EQ(Walk(map), (std::vector<std::pair<int, int32_t>>{{3, 30}, {2, 21}, {1, 10}, {16, 160}, {-1, -10}}));
}

TEST(MapTest, BucketCountNeverGrows)
{
    VoteMap map;
    for (int nKey = 0; nKey < 2000; nKey++)
        map[nKey].nVotes = nKey;
    EXPECT_EQ(map.GetCount(), 2000);
    // After 2000 insertions the table still has 17 buckets, so the chains grow longer instead of
    // the table growing.
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    for (int nKey = 0; nKey < 2000; nKey++)
        EXPECT_EQ(map[nKey].nVotes, nKey);
    EXPECT_EQ(map.GetCount(), 2000);
}

TEST(MapTest, MissingKeysGetTheDefaultValue)
{
    VoteMap map;
    // operator[] on a missing key inserts a default value, nVotes 0, and the count goes up; a
    // later access finds that same entry.
    EXPECT_EQ(map[5].nVotes, 0);
    EXPECT_EQ(map.GetCount(), 1);
    map[5].nVotes = 3;
    EXPECT_EQ(map[5].nVotes, 3);
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(MapTest, RemoveAllKeepsATableSizeSetByInitHashTable)
{
    VoteMap map;
    // Key 100 hashes to 100>>4 = 6, so with 31 buckets it lands in bucket 6. The test checks this
    // again after RemoveAll.
    map.InitHashTable(31, TRUE);
    Set(map, 100, 1);
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_EQ(map.GetHashTableSize(), 31u);
    Set(map, 100, 2);
    UINT nBucket;
    UINT nHash;
    ASSERT_NE(map.GetAssocAt(100, nBucket, nHash), nullptr);
    EXPECT_EQ(nBucket, (100u >> 4) % 31);
}

TEST(MapTest, InitHashTableKeepsAssociationsAlreadyHeld)
{
    VoteMap map;
    for (int nKey = 0; nKey < 100; nKey++)
        Set(map, nKey, nKey);
    // Resizing a map that already holds 100 entries keeps all of them reachable, both by walking
    // and by key.
    map.InitHashTable(7, FALSE);
    EXPECT_EQ(map.GetHashTableSize(), 7u);
    EXPECT_EQ(Walk(map).size(), 100u);
    for (int nKey = 0; nKey < 100; nKey++)
        EXPECT_EQ(map[nKey].nVotes, nKey);
}

TEST(MapTest, AssociationsAreRecycledAndClassValuesReleased)
{
    const CCountedRef shared(2);
    {
        CMap<int, int, CCountedRef, const CCountedRef&> map(10);
        for (int nKey = 0; nKey < 25; nKey++)
            map.SetAt(nKey, shared);
        // 25 copies held by the map plus the original one give 26.
        EXPECT_EQ(shared.Refs(), 26);
        map.RemoveAll();
        // RemoveAll releases every copy stored in the map, not just the associations.
        EXPECT_EQ(shared.Refs(), 1);
        map.SetAt(1, shared);
        EXPECT_EQ(shared.Refs(), 2);
    }
    // The map's destructor releases the one copy that SetAt(1) added after RemoveAll.
    EXPECT_EQ(shared.Refs(), 1);
}

TEST(PlexTest, CreateChainsBlocksAndRefusesEmptyRequests)
{
    CPlex* pHead = nullptr;
    // A zero count or a zero element size makes Create return null and leaves the head untouched.
    EXPECT_EQ(CPlex::Create(pHead, 0, 8), nullptr);
    EXPECT_EQ(CPlex::Create(pHead, 8, 0), nullptr);
    EXPECT_EQ(pHead, nullptr);
    CPlex* pFirst = CPlex::Create(pHead, 10, 16);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pHead, pFirst);
    EXPECT_EQ(pFirst->pNext, nullptr);
    CPlex* pSecond = CPlex::Create(pHead, 10, 16);
    EXPECT_EQ(pHead, pSecond);
    // Each new block is pushed at the head and links to the block made before it. Its data area is
    // aligned for any scalar type.
    EXPECT_EQ(pSecond->pNext, pFirst);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pSecond->data()) % alignof(std::max_align_t), 0u);
    // One FreeDataChain call on the head frees both blocks.
    pHead->FreeDataChain();
}
} // namespace
