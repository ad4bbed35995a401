// CSimpleArray: a minimal array whose capacity starts at 1 and doubles, kept
// in one C-heap block resized with realloc. Elements are moved bytewise (see
// ElementTraits.h for which types may be held); the block never shrinks
// until the array is emptied.
#pragma once

#include "foundation/AtlHeap.h"
#include "foundation/ElementTraits.h"
#include "foundation/WinTypes.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>

template <class T>
class CSimpleArrayEqualHelper
{
public:
    static bool IsEqual(const T& t1, const T& t2) { return t1 == t2; }
};

template <class T, class TEqual = CSimpleArrayEqualHelper<T>>
requires BitwiseRelocatable<T>
class CSimpleArray
{
public:
    CSimpleArray() = default;
    CSimpleArray(const CSimpleArray&) = delete;
    CSimpleArray& operator=(const CSimpleArray&) = delete;
    ~CSimpleArray() { RemoveAll(); }

    int GetSize() const { return m_nSize; }
    int GetAllocSize() const { return m_nAllocSize; }
    T* GetData() { return m_aT; }
    const T* GetData() const { return m_aT; }

    // An index outside the array throws std::exception, as CAtlArray does.
    T& operator[](int nIndex)
    {
        CheckIndex(nIndex);
        return m_aT[nIndex];
    }
    const T& operator[](int nIndex) const
    {
        CheckIndex(nIndex);
        return m_aT[nIndex];
    }

    // False with the array unchanged when the block cannot grow.
    bool Add(const T& t)
    {
        // realloc may move the block; an element of this array is found again
        // at its index afterwards.
        const int iOwn = IndexOfOwnElement(std::addressof(t));
        if (m_nSize == m_nAllocSize) {
            if (m_nAllocSize > INT32_MAX / 2)
                return false;
            const int nNewAllocSize = m_nAllocSize == 0 ? 1 : m_nSize * 2;
            void* pNew = AtlHeapRealloc(m_aT, static_cast<size_t>(nNewAllocSize) * sizeof(T));
            if (!pNew)
                return false;
            m_aT = static_cast<T*>(pNew);
            m_nAllocSize = nNewAllocSize;
        }
        InternalSetAtIndex(m_nSize, iOwn >= 0 ? m_aT[iOwn] : t);
        m_nSize++;
        return true;
    }

    // Copy-constructs the element into a slot that holds none, unchecked.
    void InternalSetAtIndex(int nIndex, const T& t) { ::new (static_cast<void*>(m_aT + nIndex)) T(t); }

    bool RemoveAt(int nIndex)
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            return false;
        m_aT[nIndex].~T();
        if (nIndex != m_nSize - 1) {
            std::memmove(static_cast<void*>(m_aT + nIndex), static_cast<const void*>(m_aT + nIndex + 1),
                         static_cast<size_t>(m_nSize - nIndex - 1) * sizeof(T));
        }
        m_nSize--;
        return true;
    }

    // Removes the first element equal to t.
    bool Remove(const T& t)
    {
        const int nIndex = Find(t);
        return nIndex >= 0 && RemoveAt(nIndex);
    }

    void RemoveAll()
    {
        for (int i = 0; i < m_nSize; i++)
            m_aT[i].~T();
        AtlHeapFree(m_aT);
        m_aT = nullptr;
        m_nSize = 0;
        m_nAllocSize = 0;
    }

    int Find(const T& t) const
    {
        for (int i = 0; i < m_nSize; i++) {
            if (TEqual::IsEqual(m_aT[i], t))
                return i;
        }
        return -1;
    }

private:
    void CheckIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            throw std::exception();
    }

    int IndexOfOwnElement(const T* pElement) const
    {
        std::less<const T*> less;
        if (!m_aT || less(pElement, m_aT) || !less(pElement, m_aT + m_nSize))
            return -1;
        return static_cast<int>(pElement - m_aT);
    }

    T* m_aT = nullptr;
    int m_nSize = 0;
    int m_nAllocSize = 0;
};
