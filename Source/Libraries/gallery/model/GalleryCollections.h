// The lists of the gallery's records: files, folders, organizations and
// collections, each a plain record holding an array of record pointers (the
// list does not own what it points to until it is disposed), and an
// enumerator that walks the array in place. Files grow their array in
// steps (16, 64, 256, 4096, 16384, then 4096 at a time); the other lists by
// exactly one slot per addition.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "gallery/GalleryConstants.h"
#include "gallery/text/GalleryAllocator.h"

struct CGalleryFile;
struct CGalleryActivity;
struct CGalleryOrganization;
struct CGalleryManifest;

// Walks an array of records, which must not change meanwhile. A new or reset
// enumerator stands before the first element.
template <typename T>
class CGalleryObjectEnumerator
{
public:
    CGalleryObjectEnumerator(T* const* items, uint32_t count)
        : m_ppBegin(items), m_ppEnd(items != nullptr ? items + count : nullptr)
    {
    }

    void Reset()
    {
        m_ppCurrent = nullptr;
        m_bStarted = false;
    }
    // To the first or next element; false past the end, and every time after
    // until Reset.
    bool MoveNext()
    {
        if (!m_bStarted) {
            m_bStarted = true;
            m_ppCurrent = m_ppBegin;
        } else if (m_ppCurrent != nullptr) {
            ++m_ppCurrent;
        }
        if (m_ppCurrent == m_ppEnd)
            m_ppCurrent = nullptr;
        return m_ppCurrent != nullptr;
    }
    // Null before the first element and after the end.
    T* GetCurrent() const { return m_ppCurrent != nullptr ? *m_ppCurrent : nullptr; }

private:
    T* const* m_ppBegin;
    T* const* m_ppEnd;
    T* const* m_ppCurrent = nullptr;
    bool m_bStarted = false;
};

using CGalleryFileEnumerator = CGalleryObjectEnumerator<CGalleryFile>;
using CGalleryActivityEnumerator = CGalleryObjectEnumerator<CGalleryActivity>;
using CGalleryOrganizationEnumerator = CGalleryObjectEnumerator<CGalleryOrganization>;
using CGalleryManifestEnumerator = CGalleryObjectEnumerator<CGalleryManifest>;

// What the four lists share; TCollection is the list itself, which may
// replace GrowByOne (how the array grows), EmptyIdentifier (what a null
// identifier stands for) and Emptied (after the array was freed).
template <typename TCollection, typename T>
class CGalleryObjectCollection : public CGalleryRecordFactory<TCollection>
{
public:
    // CreateInstance makes an empty list; DeleteInstance frees the array
    // (not the elements) and the list, unless managed.
    HRESULT Initialize();
    void Finalize() { RemoveAll(); }

    uint32_t GetCount() const { return m_nCount; }
    // Null for an index not below the count.
    T* GetAt(uint32_t index) const { return index < m_nCount ? m_ppItems[index] : nullptr; }
    // By address; MaxIndex when absent.
    uint32_t IndexOf(const T* element) const;
    // The first element whose identifier equals the text by the gallery's
    // comparison; MaxIndex when none does.
    uint32_t IndexOf(const char16_t* identifier) const;
    T* GetByIdentifier(const char16_t* identifier) const;
    bool Contains(const char16_t* identifier) const;
    bool Contains(const T* element) const { return IndexOf(element) != CGalleryConstants::MaxIndex; }
    // E_INVALIDARG for null.
    [[nodiscard]] HRESULT Add(T* element);
    // Appends every element of the other list: S_FALSE when it is empty;
    // a null list is E_INVALIDARG (E_FAIL for files).
    [[nodiscard]] HRESULT AddRange(const TCollection* other);
    // Closes the gap; S_FALSE (and nothing changed) for an index not below
    // the count. The last element's removal frees the array.
    [[nodiscard]] HRESULT RemoveAt(uint32_t index);
    // Frees the array; the elements are not touched.
    void RemoveAll();
    // Disposes and deletes every element, then empties the list.
    void Dispose();
    CGalleryObjectEnumerator<T> GetEnumerator() const { return CGalleryObjectEnumerator<T>(m_ppItems, m_nCount); }
    // False for a null list; deep also checks every element.
    static bool PerformSanityChecks(const TCollection* collection, bool deep);

    T** m_ppItems;
    uint32_t m_nCount;

protected:
    HRESULT GrowByOne();
    static const char16_t* EmptyIdentifier() { return nullptr; }
    static HRESULT NullRangeResult() { return E_INVALIDARG; }
    void Emptied() {}
    // Opens a slot at index (not above the count) and stores the element.
    HRESULT InsertAt(uint32_t index, T* element);

private:
    TCollection& Self() { return static_cast<TCollection&>(*this); }
    const TCollection& Self() const { return static_cast<const TCollection&>(*this); }
};

class CGalleryFileCollection : public CGalleryObjectCollection<CGalleryFileCollection, CGalleryFile>
{
public:
    // Sorts by title in the current language's order.
    void Sort();
    uint32_t GetCapacity() const { return m_nCapacity; }
    // The capacity after the next growth of a full list of that capacity.
    static uint32_t NextCapacity(uint32_t capacity);
    // The enumerator of a list that may be null (it finds nothing then).
    static CGalleryFileEnumerator GetEnumerator(const CGalleryFileCollection* collection);
    using CGalleryObjectCollection::GetEnumerator;

    uint32_t m_nCapacity;

private:
    friend class CGalleryObjectCollection<CGalleryFileCollection, CGalleryFile>;
    HRESULT GrowByOne();
    static HRESULT NullRangeResult() { return E_FAIL; }
    void Emptied() { m_nCapacity = 0; }
};

class CGalleryActivityCollection : public CGalleryObjectCollection<CGalleryActivityCollection, CGalleryActivity>
{
public:
    // Replaces element index and returns the old one; null (and nothing
    // changed) for a null element or an index not below the count.
    CGalleryActivity* SetAt(uint32_t index, CGalleryActivity* element);
    // At index, or at the end for MaxIndex; an index above the count fails
    // and changes nothing.
    [[nodiscard]] HRESULT Insert(uint32_t index, CGalleryActivity* element);
};

class CGalleryOrganizationCollection
    : public CGalleryObjectCollection<CGalleryOrganizationCollection, CGalleryOrganization>
{};

class CGalleryManifestCollection : public CGalleryObjectCollection<CGalleryManifestCollection, CGalleryManifest>
{
public:
    using CGalleryObjectCollection::IndexOf;
    // The first collection whose standardized XML path is the standardized
    // path; MaxIndex when none is.
    uint32_t IndexOf(const COrvelFilePath& xmlPath) const;
    [[nodiscard]] HRESULT Insert(uint32_t index, CGalleryManifest* element);
    // Drops the thumbnails of the collection's folders first.
    [[nodiscard]] HRESULT RemoveAt(uint32_t index);

private:
    friend class CGalleryObjectCollection<CGalleryManifestCollection, CGalleryManifest>;
    // A null identifier asks for a collection without identifier.
    static const char16_t* EmptyIdentifier() { return u""; }
};
