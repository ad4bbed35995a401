// CStringArray: the class-library array of CAtlString values with
// range-checked access. Every bad index or count throws a pointer to the
// static CInvalidArgException; exhausted memory throws the static
// CMemoryException. Strings are one pointer wide, so the array moves them
// with plain memory moves when its buffer grows or elements shift.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

class CStringArray
{
public:
    CStringArray() = default;
    ~CStringArray();
    CStringArray(const CStringArray&) = delete;
    CStringArray& operator=(const CStringArray&) = delete;

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    bool IsEmpty() const { return m_nSize == 0; }
    const CAtlString* GetData() const { return m_pData; }
    CAtlString* GetData() { return m_pData; }

    const CAtlString& GetAt(int nIndex) const;
    CAtlString& GetAt(int nIndex);
    const CAtlString& operator[](int nIndex) const { return GetAt(nIndex); }
    CAtlString& operator[](int nIndex) { return GetAt(nIndex); }
    CAtlString& ElementAt(int nIndex) { return GetAt(nIndex); }

    void SetAt(int nIndex, const CAtlString& newElement);
    void SetAtGrow(int nIndex, const CAtlString& newElement);
    void SetAtGrow(int nIndex, LPCWSTR newElement);
    int Add(const CAtlString& newElement);
    int Add(LPCWSTR newElement);

    // growBy of 0 or above is kept for later growth; -1 keeps the stored one.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void RemoveAll() { SetSize(0); }
    void FreeExtra();

    void InsertEmpty(int nIndex, int nCount);
    void InsertAt(int nIndex, const CAtlString& newElement, int nCount = 1);
    void InsertAt(int nIndex, LPCWSTR newElement, int nCount = 1);
    void InsertAt(int nStartIndex, const CStringArray* pNewArray);
    int RemoveAt(int nIndex, int nCount = 1);

    void Copy(const CStringArray& src);
    // Appending an array to itself throws; returns the old size.
    int Append(const CStringArray& src);

    int GetAllocSize() const { return m_nMaxSize; }
    int GetGrowBy() const { return m_nGrowBy; }

private:
    void CheckIndex(int nIndex) const;

    CAtlString* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};
