// CAtlArray: the engine's general growable array.
//
// Elements live in one C-heap block and are relocated with a plain memory move
// (see ElementTraits.h for which types may be held by value). The first
// growth allocates exactly what is needed; later growth adds an eighth of the
// count, at least 4 and at most 1024 slots, so the capacities of repeated
// Add calls run 1, 5, 9, ..., 41, 46, 51, 57, 64, 72, ... Memory goes back only
// when the count drops to 0 or the array is destroyed.
//
// An index not below the count throws std::exception; a buffer that cannot
// grow is reported through the result (Add returns 0, SetCount false) and
// leaves the array as it was.
#pragma once

#include "foundation/AtlHeap.h"
#include "foundation/ElementTraits.h"
#include "foundation/WinTypes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>

template <typename E, class ETraits = CElementTraits<E>>
requires BitwiseRelocatable<E>
class CAtlArray
{
public:
    using INARGTYPE = typename ETraits::INARGTYPE;
    using OUTARGTYPE = typename ETraits::OUTARGTYPE;

    CAtlArray() = default;
    CAtlArray(const CAtlArray&) = delete;
    CAtlArray& operator=(const CAtlArray&) = delete;

    ~CAtlArray()
    {
        if (m_pData) {
            CallDestructors(m_pData, m_nSize);
            AtlHeapFree(m_pData);
        }
    }

    UINT GetCount() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    UINT GetCapacity() const { return m_nMaxSize; }
    E* GetData() { return m_pData; }
    const E* GetData() const { return m_pData; }

    const E& GetAt(UINT iElement) const
    {
        CheckIndex(iElement);
        return m_pData[iElement];
    }
    E& GetAt(UINT iElement)
    {
        CheckIndex(iElement);
        return m_pData[iElement];
    }
    const E& operator[](UINT iElement) const { return GetAt(iElement); }
    E& operator[](UINT iElement) { return GetAt(iElement); }

    // Index of the new element; 0 with the array unchanged when the buffer
    // cannot grow.
    UINT Add(INARGTYPE element)
    {
        const UINT iElement = m_nSize;
        if (iElement >= m_nMaxSize)
            return AddGrowing(element);
        ::new (static_cast<void*>(m_pData + iElement)) E(element);
        m_nSize++;
        return iElement;
    }

    // Index of the first appended element, the old count. The other array may
    // be this one: its count is taken before the growth.
    UINT Append(const CAtlArray& other)
    {
        const UINT nOldSize = m_nSize;
        const UINT nOther = other.m_nSize;
        if (static_cast<uint64_t>(nOldSize) + nOther > UINT32_MAX)
            return nOldSize;
        if (!SetCount(nOldSize + nOther))
            return nOldSize;
        for (UINT i = 0; i < nOther; i++)
            m_pData[nOldSize + i] = other.m_pData[i];
        return nOldSize;
    }

    void Copy(const CAtlArray& other)
    {
        if (&other == this)
            return;
        if (!SetCount(other.m_nSize))
            return;
        for (UINT i = 0; i < m_nSize; i++)
            m_pData[i] = other.m_pData[i];
    }

    // Afterwards nElements copies of the element stand at iElement onwards.
    // An index past the end first extends the array with default elements.
    // When the buffer cannot grow the array stays as it was.
    void InsertAt(UINT iElement, INARGTYPE element, UINT nElements = 1)
    {
        if (nElements == 0)
            return;
        if (IndexOfOwnElement(std::addressof(element)) >= 0) {
            const E copy(element);
            InsertAt(iElement, copy, nElements);
            return;
        }
        if (static_cast<uint64_t>(std::max(iElement, m_nSize)) + nElements > UINT32_MAX)
            return;
        if (iElement >= m_nSize) {
            if (!SetCount(iElement + nElements))
                return;
        } else {
            const UINT nOldSize = m_nSize;
            if (!SetCount(nOldSize + nElements))
                return;
            CallDestructors(m_pData + nOldSize, nElements);
            RelocateElements(m_pData + iElement + nElements, m_pData + iElement, nOldSize - iElement);
            CallConstructors(m_pData + iElement, nElements);
        }
        for (UINT i = 0; i < nElements; i++)
            m_pData[iElement + i] = element;
    }

    // Removes elements iElement to iElement + nElements - 1 and closes the
    // gap; a range past the end removes nothing.
    void RemoveAt(UINT iElement, UINT nElements = 1)
    {
        if (static_cast<uint64_t>(iElement) + nElements > m_nSize)
            return;
        CallDestructors(m_pData + iElement, nElements);
        const UINT nMoveCount = m_nSize - iElement - nElements;
        if (nMoveCount > 0)
            RelocateElements(m_pData + iElement, m_pData + iElement + nElements, nMoveCount);
        m_nSize -= nElements;
    }

    void RemoveAll() { SetCount(0, -1); }

    // A step of -1 keeps the current growth step.
    bool SetCount(UINT nNewSize, int nGrowBy = -1)
    {
        if (nGrowBy != -1)
            m_nGrowBy = nGrowBy;
        if (nNewSize == 0) {
            if (m_pData) {
                CallDestructors(m_pData, m_nSize);
                AtlHeapFree(m_pData);
                m_pData = nullptr;
            }
            m_nSize = 0;
            m_nMaxSize = 0;
            return true;
        }
        if (nNewSize > m_nMaxSize && !GrowBuffer(nNewSize))
            return false;
        if (nNewSize > m_nSize)
            CallConstructors(m_pData + m_nSize, nNewSize - m_nSize);
        else if (nNewSize < m_nSize)
            CallDestructors(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
        return true;
    }

    // Gives back the room beyond the elements. A failed shrink keeps the
    // larger block and the elements in it.
    void FreeExtra()
    {
        if (m_nSize == m_nMaxSize)
            return;
        if (m_nSize == 0) {
            SetCount(0);
            return;
        }
        void* pNewData = AtlHeapRealloc(m_pData, static_cast<size_t>(m_nSize) * sizeof(E));
        if (!pNewData)
            return;
        m_pData = static_cast<E*>(pNewData);
        m_nMaxSize = m_nSize;
    }

    bool GrowBuffer(UINT nNewSize)
    {
        if (nNewSize <= m_nMaxSize)
            return true;
        const UINT nGrowBy = m_nGrowBy > 0 ? static_cast<UINT>(m_nGrowBy) : 0;
        if (!m_pData) {
            const UINT nAllocSize = std::max(nNewSize, nGrowBy);
            E* pNewData = static_cast<E*>(AllocSlots(nAllocSize));
            if (!pNewData)
                return false;
            m_pData = pNewData;
            m_nMaxSize = nAllocSize;
            return true;
        }
        const UINT nStep = nGrowBy != 0 ? nGrowBy : std::clamp<UINT>(m_nSize / 8, 4, 1024);
        const uint64_t nStepped = static_cast<uint64_t>(m_nMaxSize) + nStep;
        const UINT nNewMax = std::max(nNewSize, static_cast<UINT>(std::min<uint64_t>(nStepped, UINT32_MAX)));
        // Elements move bitwise, so realloc may move them with the block (or
        // remap a large block without copying). A failure keeps the old block.
        void* pNewData = AtlHeapRealloc(m_pData, static_cast<size_t>(nNewMax) * sizeof(E));
        if (!pNewData)
            return false;
        m_pData = static_cast<E*>(pNewData);
        m_nMaxSize = nNewMax;
        return true;
    }

    // New slots are value-initialised: class elements run their default
    // constructor, plain ones start as zero rather than as stray bits.
    static void CallConstructors(E* pElements, UINT nElements)
    {
        for (UINT i = 0; i < nElements; i++)
            ::new (static_cast<void*>(pElements + i)) E();
    }

    static void CallDestructors(E* pElements, UINT nElements)
    {
        for (UINT i = 0; i < nElements; i++)
            pElements[i].~E();
    }

private:
    UINT AddGrowing(INARGTYPE element)
    {
        // Growing frees the old buffer; an element of this very array is
        // found again at its index afterwards.
        const INT_PTR iOwn = IndexOfOwnElement(std::addressof(element));
        const UINT iElement = m_nSize;
        if (iElement == UINT32_MAX || !GrowBuffer(iElement + 1))
            return 0;
        ::new (static_cast<void*>(m_pData + iElement)) E(iOwn >= 0 ? m_pData[iOwn] : element);
        m_nSize++;
        return iElement;
    }

    static void CheckIndex(UINT iElement, UINT nSize)
    {
        if (iElement >= nSize)
            throw std::exception();
    }
    void CheckIndex(UINT iElement) const { CheckIndex(iElement, m_nSize); }

    static void* AllocSlots(UINT nSlots) { return AtlHeapAlloc(static_cast<size_t>(nSlots) * sizeof(E)); }

    static void RelocateElements(E* pDest, E* pSource, UINT nElements)
    {
        std::memmove(static_cast<void*>(pDest), static_cast<const void*>(pSource),
                     static_cast<size_t>(nElements) * sizeof(E));
    }

    INT_PTR IndexOfOwnElement(const E* pElement) const
    {
        std::less<const E*> less;
        if (!m_pData || less(pElement, m_pData) || !less(pElement, m_pData + m_nSize))
            return -1;
        return pElement - m_pData;
    }

    E* m_pData = nullptr;
    UINT m_nSize = 0;
    UINT m_nMaxSize = 0;
    int m_nGrowBy = 0;
};
