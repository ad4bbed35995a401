// CGalleryStringCollection: the gallery's plain ordered list of UTF-16
// strings (an organization's languages, the search history, spelling
// suggestions), kept in gallery memory. The list does not copy strings: an
// owned entry holds a gallery-allocated string that the list frees when the
// entry goes; any other entry's string must outlive it.
// CGalleryStringEnumerator walks it.
#pragma once

#include "gallery/GalleryConstants.h"
#include "gallery/text/GalleryAllocator.h"

struct CGalleryStringCollectionItem
{
    const char16_t* m_pwszString; // never null: EmptyString for none
    bool m_bOwned;
};

class CGalleryStringEnumerator
{
public:
    CGalleryStringEnumerator(const CGalleryStringCollectionItem* first, uint32_t count);

    // Back to before the first entry.
    void Reset();
    // To the first or next entry; false past the end, and every time after
    // until Reset.
    bool MoveNext();
    // EmptyString before the first entry and after the end.
    const char16_t* GetCurrent() const;

private:
    const CGalleryStringCollectionItem* m_pBegin;
    const CGalleryStringCollectionItem* m_pEnd;
    const CGalleryStringCollectionItem* m_pCurrent = nullptr;
    bool m_bStarted = false;
};

// Made through CreateInstance; DeleteInstance clears the list and frees it
// unless it lies in managed memory.
class CGalleryStringCollection : public CGalleryRecordFactory<CGalleryStringCollection>
{
public:
    HRESULT Initialize();
    void Finalize() { Clear(); }
    // Frees every owned string and the entries.
    void Clear();

    uint32_t GetCount() const { return m_nCount; }
    // EmptyString for an index not below the count.
    const char16_t* GetAt(uint32_t index) const;
    // Appends (null: the empty string).
    [[nodiscard]] HRESULT Add(const char16_t* text, bool owned);
    // Inserts at index, or appends when index is not below the count.
    [[nodiscard]] HRESULT InsertAt(uint32_t index, const char16_t* text, bool owned);
    // S_FALSE for an index not below the count.
    [[nodiscard]] HRESULT RemoveAt(uint32_t index);
    // The first entry equal to the text (null: empty) by the engine's
    // collation, or MaxIndex.
    uint32_t IndexOf(const char16_t* text) const;
    bool Contains(const char16_t* text) const { return IndexOf(text) != CGalleryConstants::MaxIndex; }
    // The same count and pairwise equal strings by the gallery's comparison.
    bool Equals(const CGalleryStringCollection* other) const;
    // Sorts by the gallery's comparison (the current language's order,
    // empty strings last).
    void Sort();
    // Removes every later entry equal to an earlier one by the gallery's
    // comparison; the new count.
    uint32_t FilterDuplicates();
    CGalleryStringEnumerator GetEnumerator() const;

    CGalleryStringCollectionItem* m_pItems; // null when there are none
    uint32_t m_nCount;

private:
    // Grows the entries by one at the end, uninitialised there.
    HRESULT Grow();
};
