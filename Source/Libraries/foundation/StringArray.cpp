// Growth follows the class library's rule (an eighth of the size, 4 to 1024
// elements, unless a grow-by is set), so capacities match what callers that
// pre-size their arrays expect.
#include "foundation/StringArray.h"

#include "foundation/Exception.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

CAtlString* AllocElements(int64_t count)
{
    // Only raw storage is allocated; callers construct just the live part, so the slots from
    // m_nSize up to m_nMaxSize are never constructed strings.
    void* block = ::operator new(static_cast<size_t>(count) * sizeof(CAtlString), std::nothrow);
    if (block == nullptr)
        AfxThrowMemoryException();
    return static_cast<CAtlString*>(block);
}

void FreeElements(CAtlString* elements)
{
    ::operator delete(static_cast<void*>(elements));
}

// Placement-new fills raw slots with empty strings.
void Construct(CAtlString* elements, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        new (elements + i) CAtlString();
}

void Destroy(CAtlString* elements, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        elements[i].~CAtlString();
}

// Strings are a single pointer and may be relocated bitwise.
void MoveBits(CAtlString* destination, const CAtlString* source, int64_t count)
{
    // memmove is used because InsertEmpty and RemoveAt shift elements within one buffer, where the
    // source and destination overlap.
    if (count > 0)
        std::memmove(static_cast<void*>(destination), static_cast<const void*>(source),
                     static_cast<size_t>(count) * sizeof(CAtlString));
}

} // namespace

CStringArray::~CStringArray()
{
    // Only the first m_nSize slots hold constructed strings, so only those are destroyed before
    // the block is freed.
    Destroy(m_pData, m_nSize);
    FreeElements(m_pData);
}

void CStringArray::CheckIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nSize)
        AfxThrowInvalidArgException();
}

const CAtlString& CStringArray::GetAt(int nIndex) const
{
    CheckIndex(nIndex);
    return m_pData[nIndex];
}

CAtlString& CStringArray::GetAt(int nIndex)
{
    CheckIndex(nIndex);
    return m_pData[nIndex];
}

void CStringArray::SetAt(int nIndex, const CAtlString& newElement)
{
    CheckIndex(nIndex);
    m_pData[nIndex] = newElement;
}

void CStringArray::SetAtGrow(int nIndex, const CAtlString& newElement)
{
    if (nIndex < 0)
        AfxThrowInvalidArgException();
    // The element may live in this array; hold a share of it across a regrow.
    const CAtlString value(newElement);
    if (nIndex >= m_nSize)
        SetSize(nIndex + 1);
    m_pData[nIndex] = value;
}

void CStringArray::SetAtGrow(int nIndex, LPCWSTR newElement)
{
    SetAtGrow(nIndex, CAtlString(newElement));
}

int CStringArray::Add(const CAtlString& newElement)
{
    const int nIndex = m_nSize;
    // Appending is SetAtGrow at the current size, which grows the array by one and keeps
    // SetAtGrow's copy of a value that may live in this array.
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

int CStringArray::Add(LPCWSTR newElement)
{
    return Add(CAtlString(newElement));
}

void CStringArray::SetSize(int nNewSize, int nGrowBy)
{
    if (nNewSize < 0)
        AfxThrowInvalidArgException();
    // A negative nGrowBy, the default, leaves the stored grow-by unchanged.
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;

    // Size 0 frees the buffer entirely and resets the capacity to 0, unlike a shrink to any other
    // size, which keeps the buffer.
    if (nNewSize == 0) {
        Destroy(m_pData, m_nSize);
        FreeElements(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
        return;
    }
    // The first allocation is exactly the requested size, with no spare capacity.
    if (m_pData == nullptr) {
        m_pData = AllocElements(nNewSize);
        Construct(m_pData, nNewSize);
        m_nSize = m_nMaxSize = nNewSize;
        return;
    }
    // Within capacity, the buffer stays put: new slots are constructed empty, or dropped ones
    // destroyed.
    if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize)
            Construct(m_pData + m_nSize, nNewSize - m_nSize);
        else
            Destroy(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
        return;
    }

    int64_t step = m_nGrowBy;
    if (step == 0)
        step = std::clamp(m_nSize / 8, 4, 1024);
    const int64_t newMax = std::max<int64_t>(nNewSize, int64_t{m_nMaxSize} + step);
    // The 64-bit sum avoids int overflow, and a capacity beyond int range is refused.
    if (newMax > INT32_MAX)
        AfxThrowInvalidArgException();
    CAtlString* newData = AllocElements(newMax);
    // The old strings are moved bitwise into the new block, so the old block is freed without
    // destroying them, since they now belong to the new block.
    MoveBits(newData, m_pData, m_nSize);
    Construct(newData + m_nSize, nNewSize - m_nSize);
    FreeElements(m_pData);
    m_pData = newData;
    m_nSize = nNewSize;
    m_nMaxSize = static_cast<int>(newMax);
}

void CStringArray::FreeExtra()
{
    // FreeExtra shrinks the capacity to the size; an empty array ends with no buffer, and the
    // grow-by is kept.
    if (m_nSize == m_nMaxSize)
        return;
    CAtlString* newData = nullptr;
    if (m_nSize != 0) {
        newData = AllocElements(m_nSize);
        MoveBits(newData, m_pData, m_nSize);
    }
    FreeElements(m_pData);
    m_pData = newData;
    m_nMaxSize = m_nSize;
}

void CStringArray::InsertEmpty(int nIndex, int nCount)
{
    if (nIndex < 0 || nCount <= 0)
        AfxThrowInvalidArgException();
    // The size after the insert must fit in an int.
    if (int64_t{std::max(nIndex, m_nSize)} + nCount > INT32_MAX)
        AfxThrowInvalidArgException();
    // Inserting at or past the end only grows the array: for size 2, index 5 and count 3, the size
    // becomes 8 and slots 2 to 7 are empty.
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
        return;
    }
    const int nOldSize = m_nSize;
    SetSize(m_nSize + nCount);
    // The new tail elements are empty; they are overwritten by the shift.
    Destroy(m_pData + nOldSize, nCount);
    // For size 4 with 2 inserted at index 1, elements 1 to 3 move to 3 to 5, leaving slots 1 and 2
    // raw until Construct fills them.
    MoveBits(m_pData + nIndex + nCount, m_pData + nIndex, nOldSize - nIndex);
    Construct(m_pData + nIndex, nCount);
}

void CStringArray::InsertAt(int nIndex, const CAtlString& newElement, int nCount)
{
    // newElement may be an element of this array, whose slot the shift refills, so its value is
    // copied first.
    const CAtlString value(newElement);
    InsertEmpty(nIndex, nCount);
    for (int i = 0; i < nCount; ++i)
        m_pData[nIndex + i] = value;
}

void CStringArray::InsertAt(int nIndex, LPCWSTR newElement, int nCount)
{
    InsertAt(nIndex, CAtlString(newElement), nCount);
}

void CStringArray::InsertAt(int nStartIndex, const CStringArray* pNewArray)
{
    if (pNewArray == nullptr || nStartIndex < 0)
        AfxThrowInvalidArgException();
    if (pNewArray->GetSize() == 0)
        return;
    if (pNewArray == this) {
        // Inserting an array into itself reads the elements it is moving.
        CStringArray copy;
        copy.Copy(*this);
        InsertAt(nStartIndex, &copy);
        return;
    }
    // The room for the whole array is made in one shift, filled with copies of its first element,
    // and then each slot is overwritten with its own element.
    InsertAt(nStartIndex, pNewArray->GetAt(0), pNewArray->GetSize());
    for (int i = 0; i < pNewArray->GetSize(); ++i)
        SetAt(nStartIndex + i, pNewArray->GetAt(i));
}

int CStringArray::RemoveAt(int nIndex, int nCount)
{
    // The end is computed in 64 bits against overflow; a count of 0 is allowed, changes nothing
    // and returns 0.
    if (nIndex < 0 || nCount < 0 || int64_t{nIndex} + nCount > m_nSize)
        AfxThrowInvalidArgException();
    // The removed strings are destroyed before the tail is shifted over them, so no live string is
    // overwritten; the capacity is unchanged.
    Destroy(m_pData + nIndex, nCount);
    MoveBits(m_pData + nIndex, m_pData + nIndex + nCount, m_nSize - (nIndex + nCount));
    m_nSize -= nCount;
    return nCount;
}

void CStringArray::Copy(const CStringArray& src)
{
    if (&src == this)
        return;
    // SetSize may shrink and destroy the surplus, or grow with empty strings, before every element
    // is assigned.
    SetSize(src.m_nSize);
    for (int i = 0; i < src.m_nSize; ++i)
        m_pData[i] = src.m_pData[i];
}

int CStringArray::Append(const CStringArray& src)
{
    if (&src == this)
        AfxThrowInvalidArgException();
    const int nOldSize = m_nSize;
    // The combined size must fit in an int before anything grows.
    if (int64_t{m_nSize} + src.m_nSize > INT32_MAX)
        AfxThrowInvalidArgException();
    SetSize(m_nSize + src.m_nSize);
    for (int i = 0; i < src.m_nSize; ++i)
        m_pData[nOldSize + i] = src.m_pData[i];
    return nOldSize;
}
