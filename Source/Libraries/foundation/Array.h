// CArray: the older array template kept for the reader of the legacy binary
// document format. Sizes are signed; new elements are zero bytes first and
// then default-constructed; the buffer comes from the array allocator, so a
// failed allocation throws std::bad_alloc and leaves the array unchanged.
// Growth follows the same step as CAtlArray (an eighth of the size, at least
// 4 and at most 1024 slots). Elements are moved bytewise, so only types that
// ElementTraits.h admits may be held. Indexing is not checked.
#pragma once

#include "foundation/ElementTraits.h"
#include "foundation/WinTypes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>

template <class TYPE, class ARG_TYPE = const TYPE&>
requires BitwiseRelocatable<TYPE>
class CArray
{
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    ~CArray()
    {
        DestroyElements(m_pData, m_nSize);
        delete[] reinterpret_cast<BYTE*>(m_pData);
    }

    INT GetSize() const { return m_nSize; }
    INT GetCount() const { return m_nSize; }
    INT GetUpperBound() const { return m_nSize - 1; }
    INT GetMaxSize() const { return m_nMaxSize; }
    TYPE* GetData() { return m_pData; }
    const TYPE* GetData() const { return m_pData; }
    TYPE& operator[](INT nIndex) { return m_pData[nIndex]; }
    const TYPE& operator[](INT nIndex) const { return m_pData[nIndex]; }

    // A negative size is ignored; a step of -1 keeps the current one.
    void SetSize(INT nNewSize, INT nGrowBy = -1)
    {
        if (nNewSize < 0)
            return;
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;

        if (nNewSize == 0) {
            DestroyElements(m_pData, m_nSize);
            delete[] reinterpret_cast<BYTE*>(m_pData);
            m_pData = nullptr;
            m_nSize = m_nMaxSize = 0;
        } else if (!m_pData) {
            const INT nAllocSize = std::max(nNewSize, m_nGrowBy);
            TYPE* pNewData = AllocSlots(nAllocSize);
            std::memset(static_cast<void*>(pNewData), 0, static_cast<size_t>(nAllocSize) * sizeof(TYPE));
            ConstructElements(pNewData, nNewSize);
            m_pData = pNewData;
            m_nSize = nNewSize;
            m_nMaxSize = nAllocSize;
        } else if (nNewSize <= m_nMaxSize) {
            if (nNewSize > m_nSize)
                ZeroAndConstruct(m_pData + m_nSize, nNewSize - m_nSize);
            else
                DestroyElements(m_pData + nNewSize, m_nSize - nNewSize);
            m_nSize = nNewSize;
        } else {
            const INT nGrowBy = m_nGrowBy != 0 ? m_nGrowBy : std::clamp(m_nSize / 8, 4, 1024);
            const int64_t nStepped = static_cast<int64_t>(m_nMaxSize) + nGrowBy;
            const INT nNewMax = std::max(nNewSize, static_cast<INT>(std::min<int64_t>(nStepped, INT32_MAX)));
            TYPE* pNewData = AllocSlots(nNewMax);
            std::memcpy(static_cast<void*>(pNewData), static_cast<const void*>(m_pData),
                        static_cast<size_t>(m_nSize) * sizeof(TYPE));
            ZeroAndConstruct(pNewData + m_nSize, nNewSize - m_nSize);
            delete[] reinterpret_cast<BYTE*>(m_pData);
            m_pData = pNewData;
            m_nSize = nNewSize;
            m_nMaxSize = nNewMax;
        }
    }

    // A negative index is ignored; an index at or past the end first extends
    // the array to index + 1 elements.
    void SetAtGrow(INT nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            return;
        if (nIndex < m_nSize) {
            m_pData[nIndex] = newElement;
            return;
        }
        if (nIndex == INT32_MAX)
            return;
        // Growing frees the old block; an element of this array is found
        // again at its index afterwards.
        const INT iOwn = IndexOfOwnElement(std::addressof(newElement));
        SetSize(nIndex + 1, -1);
        if (iOwn >= 0)
            m_pData[nIndex] = m_pData[iOwn];
        else
            m_pData[nIndex] = newElement;
    }

    INT Add(ARG_TYPE newElement)
    {
        const INT nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }

private:
    static TYPE* AllocSlots(INT nSlots)
    {
        return reinterpret_cast<TYPE*>(new BYTE[static_cast<size_t>(nSlots) * sizeof(TYPE)]);
    }

    static void ZeroAndConstruct(TYPE* pElements, INT nCount)
    {
        std::memset(static_cast<void*>(pElements), 0, static_cast<size_t>(nCount) * sizeof(TYPE));
        ConstructElements(pElements, nCount);
    }

    static void ConstructElements(TYPE* pElements, INT nCount)
    {
        for (INT i = 0; i < nCount; i++)
            ::new (static_cast<void*>(pElements + i)) TYPE;
    }

    static void DestroyElements(TYPE* pElements, INT nCount)
    {
        for (INT i = 0; i < nCount; i++)
            pElements[i].~TYPE();
    }

    template <typename P>
    INT IndexOfOwnElement(const P* pElement) const
    {
        if constexpr (std::is_same_v<std::remove_cv_t<P>, TYPE>) {
            std::less<const TYPE*> less;
            if (!m_pData || less(pElement, m_pData) || !less(pElement, m_pData + m_nSize))
                return -1;
            return static_cast<INT>(pElement - m_pData);
        } else {
            return -1;
        }
    }

    TYPE* m_pData = nullptr;
    INT m_nSize = 0;
    INT m_nMaxSize = 0;
    INT m_nGrowBy = 0;
};
