// CAtlList: a doubly linked list whose nodes come from C-heap blocks of a
// fixed number of nodes (10 in every list of the engine), for sequences that
// are walked and cut in the middle. Removed nodes are recycled through a free
// list; when the list becomes empty by any removal, every block goes back at
// once. Nodes never move, so elements may be of any copyable type; a list of
// pointers never deletes what they point to.
#pragma once

#include "foundation/AtlNodePool.h"
#include "foundation/ElementTraits.h"
#include "foundation/WinTypes.h"

#include <cstddef>
#include <new>

template <typename E, class ETraits = CElementTraits<E>>
class CAtlList
{
public:
    using INARGTYPE = typename ETraits::INARGTYPE;

    class CNode : public __POSITION
    {
    public:
        CNode(INARGTYPE element, CNode* pPrev, CNode* pNext) : m_pNext(pNext), m_pPrev(pPrev), m_element(element) {}
        CNode(const CNode&) = delete;
        CNode& operator=(const CNode&) = delete;

        CNode* m_pNext;
        CNode* m_pPrev;
        E m_element;
    };

    explicit CAtlList(UINT nBlockSize = 10) : m_nodes(nBlockSize) {}
    CAtlList(const CAtlList&) = delete;
    CAtlList& operator=(const CAtlList&) = delete;
    ~CAtlList() { RemoveAll(); }

    UINT GetCount() const { return m_nElements; }
    bool IsEmpty() const { return m_nElements == 0; }
    POSITION GetHeadPosition() const { return m_pHead; }
    POSITION GetTailPosition() const { return m_pTail; }

    E& GetAt(POSITION pos) { return static_cast<CNode*>(pos)->m_element; }
    const E& GetAt(POSITION pos) const { return static_cast<const CNode*>(pos)->m_element; }

    // The element at pos; pos moves to the next node or to null.
    E& GetNext(POSITION& pos)
    {
        CNode* pNode = static_cast<CNode*>(pos);
        pos = pNode->m_pNext;
        return pNode->m_element;
    }
    const E& GetNext(POSITION& pos) const
    {
        const CNode* pNode = static_cast<const CNode*>(pos);
        pos = pNode->m_pNext;
        return pNode->m_element;
    }

    // Links a copy of the element behind the tail. Null, with the list
    // unchanged, when no node block can be had.
    POSITION AddTail(INARGTYPE element)
    {
        CNode* pNode = NewNode(element, m_pTail, nullptr);
        if (!pNode)
            return nullptr;
        if (m_pTail)
            m_pTail->m_pNext = pNode;
        else
            m_pHead = pNode;
        m_pTail = pNode;
        return pNode;
    }

    // A node holding a copy of the element, linked to the given neighbours
    // (which are not touched); null, with the list unchanged, when no node
    // block can be had.
    CNode* NewNode(INARGTYPE element, CNode* pPrev, CNode* pNext)
    {
        CNode* pNode = m_nodes.New(element, pPrev, pNext);
        if (pNode)
            m_nElements++;
        return pNode;
    }

    // Makes sure a node is free for the next insertion; a block that cannot
    // be had leaves none free.
    void GetFreeNode() { m_nodes.EnsureFreeSlot(); }

    // Destroys the element and recycles the node; the last one to go frees
    // every block.
    void FreeNode(CNode* pNode)
    {
        m_nodes.Delete(pNode);
        m_nElements--;
        if (m_nElements == 0)
            RemoveAll();
    }

    void RemoveAt(POSITION pos)
    {
        CNode* pNode = static_cast<CNode*>(pos);
        if (pNode == m_pHead)
            m_pHead = pNode->m_pNext;
        else
            pNode->m_pPrev->m_pNext = pNode->m_pNext;
        if (pNode == m_pTail)
            m_pTail = pNode->m_pPrev;
        else
            pNode->m_pNext->m_pPrev = pNode->m_pPrev;
        FreeNode(pNode);
    }

    void RemoveAll()
    {
        while (m_nElements > 0) {
            CNode* pNode = m_pHead;
            m_pHead = pNode->m_pNext;
            FreeNode(pNode);
        }
        m_pHead = nullptr;
        m_pTail = nullptr;
        m_nodes.FreeBlocks();
    }

    // The first node after posStartAfter (from the head when null) whose
    // element equals the given one; null when there is none.
    POSITION Find(INARGTYPE element, POSITION posStartAfter = nullptr) const
    {
        CNode* pNode = posStartAfter ? static_cast<CNode*>(posStartAfter)->m_pNext : m_pHead;
        for (; pNode; pNode = pNode->m_pNext) {
            if (ETraits::CompareElements(pNode->m_element, element))
                return pNode;
        }
        return nullptr;
    }

private:
    CAtlNodePool<CNode> m_nodes;
    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    UINT m_nElements = 0;
};
