// CAtlNodePool: the node storage of CAtlList and CAtlMap. Nodes come from
// C-heap blocks of a fixed number of nodes and never move; a destroyed node's
// slot goes on a free list and is handed out again before any new block is
// made. The owning container gives every block back once it holds no node.
#pragma once

#include "foundation/AtlHeap.h"
#include "foundation/WinTypes.h"

#include <cstddef>
#include <new>
#include <utility>

template <class CNode>
class CAtlNodePool
{
public:
    explicit CAtlNodePool(UINT nBlockSize) : m_nBlockSize(nBlockSize) {}
    CAtlNodePool(const CAtlNodePool&) = delete;
    CAtlNodePool& operator=(const CAtlNodePool&) = delete;
    ~CAtlNodePool() { FreeBlocks(); }

    // Makes sure a slot is free: when none is, a new block is put in front of
    // the chain and its slots are handed out in the order in which they lie
    // in it. False when no block can be had.
    bool EnsureFreeSlot()
    {
        static_assert(alignof(CNode) <= alignof(std::max_align_t), "nodes live in malloc'd blocks");
        if (m_pFree)
            return true;
        if (m_nBlockSize == 0)
            return false;
        void* pMemory = AtlHeapAlloc(s_cbNodeOffset + static_cast<size_t>(m_nBlockSize) * sizeof(CNode));
        if (!pMemory)
            return false;
        m_pBlocks = ::new (pMemory) CBlock{m_pBlocks};
        BYTE* pNodes = static_cast<BYTE*>(pMemory) + s_cbNodeOffset;
        for (UINT i = m_nBlockSize; i-- > 0;)
            m_pFree = ::new (static_cast<void*>(pNodes + i * sizeof(CNode))) CFreeSlot{m_pFree};
        return true;
    }

    // A node built from the arguments in a free slot; null when no block can
    // be had. A throwing constructor leaves the slot free.
    template <typename... Args>
    CNode* New(Args&&... args)
    {
        if (!EnsureFreeSlot())
            return nullptr;
        CFreeSlot* pSlot = m_pFree;
        m_pFree = pSlot->m_pNext;
        try {
            return ::new (static_cast<void*>(pSlot)) CNode(std::forward<Args>(args)...);
        } catch (...) {
            m_pFree = ::new (static_cast<void*>(pSlot)) CFreeSlot{m_pFree};
            throw;
        }
    }

    // Destroys the node and recycles its slot.
    void Delete(CNode* pNode)
    {
        pNode->~CNode();
        m_pFree = ::new (static_cast<void*>(pNode)) CFreeSlot{m_pFree};
    }

    // Gives every block back; only once no node is alive.
    void FreeBlocks()
    {
        while (m_pBlocks) {
            CBlock* pNext = m_pBlocks->m_pNext;
            AtlHeapFree(m_pBlocks);
            m_pBlocks = pNext;
        }
        m_pFree = nullptr;
    }

private:
    struct CBlock
    {
        CBlock* m_pNext;
    };
    struct CFreeSlot
    {
        CFreeSlot* m_pNext;
    };

    static constexpr size_t s_cbNodeOffset = (sizeof(CBlock) + alignof(CNode) - 1) / alignof(CNode) * alignof(CNode);

    CBlock* m_pBlocks = nullptr;
    CFreeSlot* m_pFree = nullptr;
    UINT m_nBlockSize;
};
