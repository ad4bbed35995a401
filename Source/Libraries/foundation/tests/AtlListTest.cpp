/*
 * Pins down CAtlList's node handling. Nodes come from blocks of ten that CAtlHeapProbe counts,
 * freed nodes are reused first, and removing the last node returns every block. A POSITION is the
 * node's own address, so tests cast it to CNode to inspect m_pPrev and m_pNext. Contents walks the
 * list head to tail with GetNext to turn it into a vector.
 */
#include "foundation/AtlList.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using AtlListTest = ContainerTest;
using IntList = CAtlList<int>;

std::vector<int> Contents(const IntList& list)
{
    std::vector<int> values;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        values.push_back(list.GetNext(pos));
    return values;
}

TEST_F(AtlListTest, NodesComeInBlocksOfTenAndGoBackWhenEmptied)
{
    IntList list;
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 0);
    list.AddTail(0);
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 1);
    // A block request is at least ten nodes and less than eleven, leaving room for no more than a
    // small extra.
    EXPECT_GE(CAtlHeapProbe::LastRequestSize(), 10 * sizeof(IntList::CNode));
    EXPECT_LT(CAtlHeapProbe::LastRequestSize(), 11 * sizeof(IntList::CNode));
    for (int i = 1; i < 10; i++)
        list.AddTail(i);
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 1);
    // The eleventh node needs a second block.
    list.AddTail(10);
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 2);
    EXPECT_EQ(list.GetCount(), 11u);

    while (!list.IsEmpty())
        list.RemoveAt(list.GetHeadPosition());
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 0);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);

    list.AddTail(1);
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 1);
}

TEST_F(AtlListTest, FreedNodesAreReusedBeforeANewBlock)
{
    IntList list;
    for (int i = 0; i < 10; i++)
        list.AddTail(i);
    POSITION pos = list.Find(4);
    void* pFreed = pos;
    list.RemoveAt(pos);
    // The POSITION freed by RemoveAt comes back for the next AddTail.
    EXPECT_EQ(static_cast<void*>(list.AddTail(99)), pFreed);
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 1);
}

TEST_F(AtlListTest, NodesAreHandedOutInBlockOrder)
{
    IntList list;
    POSITION first = list.AddTail(0);
    POSITION second = list.AddTail(1);
    // Consecutive nodes of one block lie one CNode apart, in ascending address order.
    EXPECT_EQ(reinterpret_cast<BYTE*>(second) - reinterpret_cast<BYTE*>(first),
              static_cast<ptrdiff_t>(sizeof(IntList::CNode)));
}

TEST_F(AtlListTest, RemoveAtRelinksTheNeighbours)
{
    IntList list;
    POSITION positions[5];
    for (int i = 0; i < 5; i++)
        positions[i] = list.AddTail(i);
    list.RemoveAt(positions[2]);
    EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 3, 4}));
    list.RemoveAt(positions[0]);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 3, 4}));
    list.RemoveAt(positions[4]);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetAt(list.GetTailPosition()), 3);
    EXPECT_EQ(list.GetCount(), 2u);

    // Walking backwards over the previous links sees the same elements.
    IntList::CNode* pTail = static_cast<IntList::CNode*>(list.GetTailPosition());
    // After removing 2, 0 and 4, the previous node of tail 3 is 1, which must now be the head.
    EXPECT_EQ(pTail->m_pPrev->m_element, 1);
    EXPECT_EQ(pTail->m_pPrev->m_pPrev, nullptr);
}

TEST_F(AtlListTest, RemovingTheOnlyNodeLeavesAnEmptyList)
{
    IntList list;
    list.RemoveAt(list.AddTail(5));
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 0);
}

TEST_F(AtlListTest, FindStartsAfterTheGivenPositionAndPrefersTheHead)
{
    IntList list;
    POSITION first7 = nullptr;
    for (int value : {1, 7, 3, 7, 5}) {
        POSITION pos = list.AddTail(value);
        if (value == 7 && !first7)
            first7 = pos;
    }
    EXPECT_EQ(list.Find(7), first7);
    // Find skips the position it is given and searches only after it.
    POSITION second7 = list.Find(7, first7);
    ASSERT_NE(second7, nullptr);
    EXPECT_NE(second7, first7);
    EXPECT_EQ(list.Find(7, second7), nullptr);
    // 1 lies before first7, so a search started there misses it.
    EXPECT_EQ(list.Find(1, first7), nullptr);
    EXPECT_EQ(list.Find(42), nullptr);
}

TEST_F(AtlListTest, PointerListsCompareByIdentityAndNeverDelete)
{
    struct Memory
    {
        int nId;
    };
    Memory a{1};
    Memory b{1};
    CAtlList<Memory*> list;
    list.AddTail(&a);
    POSITION posB = list.AddTail(&b);
    // a and b hold equal data, yet Find matches only b's address.
    EXPECT_EQ(list.Find(&b), posB);
    list.RemoveAll();
    EXPECT_EQ(a.nId, 1);
    EXPECT_EQ(b.nId, 1);
}

TEST_F(AtlListTest, ElementsAreCopiedInAndDestroyedOnRemoval)
{
    const CCountedRef shared(6);
    {
        CAtlList<CCountedRef> list;
        for (int i = 0; i < 15; i++)
            list.AddTail(shared);
        // One reference for each of the 15 copies, plus shared's own.
        EXPECT_EQ(shared.Refs(), 16);
        list.RemoveAt(list.GetHeadPosition());
        EXPECT_EQ(shared.Refs(), 15);
    }
    EXPECT_EQ(shared.Refs(), 1);

    // Nodes never move, so any copyable type may be held.
    CAtlList<std::string> names;
    names.AddTail("first");
    names.AddTail(std::string(100, 'x'));
    EXPECT_EQ(names.GetAt(names.GetHeadPosition()), "first");
}

TEST_F(AtlListTest, WithoutANodeBlockNothingIsAdded)
{
    IntList list;
    CAtlHeapProbe::FailAfter(0);
    EXPECT_EQ(list.AddTail(1), nullptr);
    // NewNode also reports failure with null, leaving the count at 0.
    EXPECT_EQ(list.NewNode(1, nullptr, nullptr), nullptr);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    CAtlHeapProbe::Reset();
    list.AddTail(2);
    EXPECT_EQ(Contents(list), (std::vector<int>{2}));
}

TEST_F(AtlListTest, NewNodeLinksOnlyTheNewNode)
{
    IntList list;
    POSITION head = list.AddTail(1);
    IntList::CNode* pHead = static_cast<IntList::CNode*>(head);
    IntList::CNode* pNode = list.NewNode(2, pHead, nullptr);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->m_pPrev, pHead);
    EXPECT_EQ(pNode->m_pNext, nullptr);
    // NewNode sets only the new node's links; the head still ends the chain until the caller links
    // it.
    EXPECT_EQ(pHead->m_pNext, nullptr);
    EXPECT_EQ(list.GetCount(), 2u);
    // Link it by hand the way callers append.
    pHead->m_pNext = pNode;
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0u);
    // RemoveAll empties the list and returns its only block.
    EXPECT_EQ(CAtlHeapProbe::LiveBlocks(), 0);
}
} // namespace
