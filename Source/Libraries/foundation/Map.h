// CMap: the older hash map kept for the legacy document reader's vote table.
// Its bucket count is fixed (17 unless InitHashTable sets another) whatever
// the count; a key hashes to its own value shifted right by 4, so keys 0 to
// 15 share bucket 0. Associations come from CPlex blocks of the block size
// and are recycled through a free list; all go back on RemoveAll.
#pragma once

#include "foundation/ElementTraits.h"
#include "foundation/HashChains.h"
#include "foundation/Plex.h"
#include "foundation/WinTypes.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

// The start mark of a CMap iteration: all bits set.
inline const POSITION BEFORE_START_POSITION = reinterpret_cast<POSITION>(~static_cast<uintptr_t>(0));

template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    using Key = std::remove_cvref_t<ARG_KEY>;
    static_assert(std::is_integral_v<Key> || std::is_enum_v<Key> || std::is_pointer_v<Key>,
                  "CMap keys hash through their numeric value");
    if constexpr (std::is_pointer_v<Key>)
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key)) >> 4;
    else
        return static_cast<UINT>(key) >> 4;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap
{
public:
    class CAssoc
    {
    public:
        explicit CAssoc(ARG_KEY keyIn) : key(keyIn), value() {}

        KEY key;
        VALUE value;
        CAssoc* pNext = nullptr;
        UINT nHashValue = 0;
    };

    explicit CMap(INT nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() { RemoveAll(); }

    INT GetCount() const { return m_nCount; }
    INT GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }

    // A missing key is inserted with the default value.
    VALUE& operator[](ARG_KEY key)
    {
        UINT nHashBucket;
        UINT nHashValue;
        CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
        if (!pAssoc) {
            if (!m_pHashTable)
                InitHashTable(m_nHashTableSize, TRUE);
            pAssoc = NewAssoc(key);
            pAssoc->nHashValue = nHashValue;
            pAssoc->pNext = m_pHashTable[nHashBucket];
            m_pHashTable[nHashBucket] = pAssoc;
        }
        return pAssoc->value;
    }

    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const
    {
        nHashValue = HashKey<ARG_KEY>(key);
        nHashBucket = nHashValue % m_nHashTableSize;
        if (!m_pHashTable)
            return nullptr;
        for (CAssoc* pAssoc = m_pHashTable[nHashBucket]; pAssoc; pAssoc = pAssoc->pNext) {
            if (pAssoc->nHashValue == nHashValue && pAssoc->key == key)
                return pAssoc;
        }
        return nullptr;
    }

    // An association from the free list (a new block when it is empty):
    // zero bytes first, then the key and a default value. Not yet linked.
    CAssoc* NewAssoc(ARG_KEY key)
    {
        if (!m_pFreeList) {
            CPlex* pBlock =
                CPlex::Create(m_pBlocks, m_nBlockSize > 0 ? static_cast<size_t>(m_nBlockSize) : 0, sizeof(CAssoc));
            if (!pBlock)
                throw std::bad_alloc();
            BYTE* pSlots = static_cast<BYTE*>(pBlock->data());
            for (INT i = m_nBlockSize; i-- > 0;)
                m_pFreeList = ::new (static_cast<void*>(pSlots + i * sizeof(CAssoc))) CFreeSlot{m_pFreeList};
        }
        CFreeSlot* pSlot = m_pFreeList;
        m_pFreeList = pSlot->pNext;
        std::memset(static_cast<void*>(pSlot), 0, sizeof(CAssoc));
        CAssoc* pAssoc;
        try {
            pAssoc = ::new (static_cast<void*>(pSlot)) CAssoc(key);
        } catch (...) {
            m_pFreeList = ::new (static_cast<void*>(pSlot)) CFreeSlot{m_pFreeList};
            throw;
        }
        m_nCount++;
        return pAssoc;
    }

    // Frees the table and takes the new size, making a zeroed table when
    // asked. Associations already held are moved into the new table rather
    // than dropped.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        if (nHashSize == 0)
            nHashSize = 1;
        CAssoc** pNewTable = (bAllocNow || m_nCount > 0) ? new CAssoc*[nHashSize]() : nullptr;
        if (m_pHashTable) {
            MoveHashChains<CAssoc, &CAssoc::pNext, &CAssoc::nHashValue>(m_pHashTable, m_nHashTableSize, pNewTable,
                                                                        nHashSize);
            delete[] m_pHashTable;
        }
        m_pHashTable = pNewTable;
        m_nHashTableSize = nHashSize;
    }

    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        CAssoc* pAssoc = reinterpret_cast<CAssoc*>(rNextPosition);
        if (rNextPosition == BEFORE_START_POSITION)
            pAssoc = FirstAssocFrom(0);
        CAssoc* pNext = pAssoc->pNext;
        if (!pNext)
            pNext = FirstAssocFrom(pAssoc->nHashValue % m_nHashTableSize + 1);
        rNextPosition = reinterpret_cast<POSITION>(pNext);
        rKey = pAssoc->key;
        rValue = pAssoc->value;
    }

    // Frees the table and every block; the table size stays.
    void RemoveAll()
    {
        if (m_pHashTable) {
            for (UINT iBucket = 0; iBucket < m_nHashTableSize; iBucket++) {
                for (CAssoc* pAssoc = m_pHashTable[iBucket]; pAssoc;) {
                    CAssoc* pNext = pAssoc->pNext;
                    pAssoc->~CAssoc();
                    pAssoc = pNext;
                }
            }
            delete[] m_pHashTable;
            m_pHashTable = nullptr;
        }
        m_nCount = 0;
        m_pFreeList = nullptr;
        if (m_pBlocks)
            m_pBlocks->FreeDataChain();
        m_pBlocks = nullptr;
    }

private:
    struct CFreeSlot
    {
        CFreeSlot* pNext;
    };

    CAssoc* FirstAssocFrom(UINT iBucket) const
    {
        for (; iBucket < m_nHashTableSize; iBucket++) {
            if (m_pHashTable[iBucket])
                return m_pHashTable[iBucket];
        }
        return nullptr;
    }

    CAssoc** m_pHashTable = nullptr;
    UINT m_nHashTableSize = 17;
    INT m_nCount = 0;
    CFreeSlot* m_pFreeList = nullptr;
    CPlex* m_pBlocks = nullptr;
    INT m_nBlockSize;
};
