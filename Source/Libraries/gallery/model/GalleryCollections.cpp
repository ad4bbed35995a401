/*
 * Implements the shared pointer-array list behind the gallery's record lists, plus the few places
 * where particular lists differ. The template reaches the concrete list through Self(), so a
 * list's own GrowByOne and Emptied replace the base ones wherever Add, InsertAt, RemoveAt or
 * RemoveAll call them. EmptyIdentifier and NullRangeResult are looked up through TCollection. The
 * file list grows in capacity steps and sorts by title; the activity and manifest lists add
 * Insert, where MaxIndex means append; removing a manifest first drops the thumbnails of its
 * activities.
 */
#include "gallery/model/GalleryCollections.h"

#include "foundation/SystemCalls.h"
#include "foundation/WinTextConversion.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/model/GalleryOrganization.h"
#include "gallery/model/GalleryRepository.h"

#include <algorithm>
#include <cstring>

// ---- What every list shares ---------------------------------------------------

template <typename TCollection, typename T>
HRESULT CGalleryObjectCollection<TCollection, T>::Initialize()
{
    // Initialize only resets the fields. Calling Emptied also zeroes the file list's capacity, so
    // its first Add grows from 0 to 16 slots.
    m_ppItems = nullptr;
    m_nCount = 0;
    Self().Emptied();
    return S_OK;
}

template <typename TCollection, typename T>
uint32_t CGalleryObjectCollection<TCollection, T>::IndexOf(const T* element) const
{
    // Compares addresses in order, so a pointer stored twice reports its first index.
    for (uint32_t i = 0; i < m_nCount; ++i)
        if (m_ppItems[i] == element)
            return i;
    return CGalleryConstants::MaxIndex;
}

template <typename TCollection, typename T>
uint32_t CGalleryObjectCollection<TCollection, T>::IndexOf(const char16_t* identifier) const
{
    // A null identifier becomes the list's EmptyIdentifier. That is null for most lists, which
    // then return MaxIndex. The manifest list substitutes an empty string, so it finds a record
    // whose identifier compares equal to it.
    if (identifier == nullptr)
        identifier = TCollection::EmptyIdentifier();
    if (identifier == nullptr)
        return CGalleryConstants::MaxIndex;
    // Null slots are skipped rather than dereferenced.
    for (uint32_t i = 0; i < m_nCount; ++i)
        if (m_ppItems[i] != nullptr && CGallery::CompareStrings(m_ppItems[i]->GetIdentifier(), identifier) == 0)
            return i;
    return CGalleryConstants::MaxIndex;
}

template <typename TCollection, typename T>
T* CGalleryObjectCollection<TCollection, T>::GetByIdentifier(const char16_t* identifier) const
{
    return GetAt(IndexOf(identifier));
}

template <typename TCollection, typename T>
bool CGalleryObjectCollection<TCollection, T>::Contains(const char16_t* identifier) const
{
    return IndexOf(identifier) != CGalleryConstants::MaxIndex;
}

template <typename TCollection, typename T>
HRESULT CGalleryObjectCollection<TCollection, T>::GrowByOne()
{
    // The base growth reallocates to exactly count + 1 slots, so n additions cost n reallocations.
    // The file list replaces this with stepped capacity.
    return CGallery::Reallocate(m_nCount, m_nCount + 1, &m_ppItems);
}

template <typename TCollection, typename T>
HRESULT CGalleryObjectCollection<TCollection, T>::Add(T* element)
{
    if (element == nullptr)
        return E_INVALIDARG;
    // Self() dispatches to the concrete list's GrowByOne. The element is stored only after growth
    // succeeds, so a failed allocation leaves the list unchanged.
    const HRESULT hr = Self().GrowByOne();
    if (FAILED(hr))
        return hr;
    m_ppItems[m_nCount++] = element;
    return S_OK;
}

template <typename TCollection, typename T>
HRESULT CGalleryObjectCollection<TCollection, T>::InsertAt(uint32_t index, T* element)
{
    if (element == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = Self().GrowByOne();
    if (FAILED(hr))
        return hr;
    // Shifts the count - index pointers from index onward up one slot. For example, count 3 and
    // index 1 moves items 1 and 2 to slots 2 and 3. With index equal to the count nothing moves
    // and the element is appended; callers keep index at or below the count.
    std::memmove(m_ppItems + index + 1, m_ppItems + index, (m_nCount - index) * sizeof(T*));
    m_ppItems[index] = element;
    ++m_nCount;
    return S_OK;
}

template <typename TCollection, typename T>
HRESULT CGalleryObjectCollection<TCollection, T>::AddRange(const TCollection* other)
{
    // The null-list result comes from the list type: E_INVALIDARG by default, E_FAIL for files.
    if (other == nullptr)
        return TCollection::NullRangeResult();
    if (other->m_nCount == 0)
        return S_FALSE;
    // The count first: the other list may be this one.
    const uint32_t count = other->m_nCount;
    // Each element passes through Add, so null rejection and growth apply one at a time. A failure
    // returns with the earlier elements already appended. other->m_ppItems is read again on each
    // pass, which keeps the loop on the current array when other is this list and Add has moved
    // it.
    for (uint32_t i = 0; i < count; ++i) {
        const HRESULT hr = Add(other->m_ppItems[i]);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

template <typename TCollection, typename T>
HRESULT CGalleryObjectCollection<TCollection, T>::RemoveAt(uint32_t index)
{
    const HRESULT hr =
        CGallery::RemoveListItem(index, &m_nCount, sizeof(T*), reinterpret_cast<void**>(&m_ppItems));
    // Once the last element is gone, Emptied brings the file list's capacity back to zero as well.
    if (m_nCount == 0)
        Self().Emptied();
    return hr;
}

template <typename TCollection, typename T>
void CGalleryObjectCollection<TCollection, T>::RemoveAll()
{
    // Frees only the pointer array; the records themselves stay alive.
    CGallery::Free(&m_ppItems);
    m_nCount = 0;
    Self().Emptied();
}

template <typename TCollection, typename T>
void CGalleryObjectCollection<TCollection, T>::Dispose()
{
    // Each non-null record is disposed and its slot nulled before RemoveAll frees the array.
    // Unlike RemoveAll, this ends the records' lives.
    for (uint32_t i = 0; i < m_nCount; ++i) {
        T* element = m_ppItems[i];
        if (element == nullptr)
            continue;
        CGallery::DisposeRecord(&element);
        m_ppItems[i] = nullptr;
    }
    RemoveAll();
}

template <typename TCollection, typename T>
bool CGalleryObjectCollection<TCollection, T>::PerformSanityChecks(const TCollection* collection, bool deep)
{
    if (collection == nullptr)
        return false;
    // A shallow check only confirms the list exists. A deep one also requires an array whenever
    // the count is positive, and runs each element's own deep check.
    if (!deep)
        return true;
    if (collection->m_nCount > 0 && collection->m_ppItems == nullptr)
        return false;
    for (uint32_t i = 0; i < collection->m_nCount; ++i)
        if (!T::PerformSanityChecks(collection->m_ppItems[i], true))
            return false;
    return true;
}

// ---- Files ------------------------------------------------------------------

uint32_t CGalleryFileCollection::NextCapacity(uint32_t capacity)
{
    // Capacity climbs 0, 16, 64, 256, 4096, 16384 and then 4096 at a time, so 16384 becomes 20480.
    // A capacity off this ladder, such as 100, also gains 4096.
    switch (capacity) {
    case 0:
        return 16;
    case 16:
        return 64;
    case 64:
        return 256;
    case 256:
        return 4096;
    case 4096:
        return 16384;
    default:
        return capacity + 4096;
    }
}

HRESULT CGalleryFileCollection::GrowByOne()
{
    // Reallocates only when the array is full. For example, capacity 16 with count 16 makes the
    // next Add reallocate to 64 slots; capacity is updated only on success.
    if (m_nCount < m_nCapacity)
        return S_OK;
    const uint32_t capacity = NextCapacity(m_nCapacity);
    const HRESULT hr = CGallery::Reallocate(m_nCount, capacity, &m_ppItems);
    if (FAILED(hr))
        return hr;
    m_nCapacity = capacity;
    return S_OK;
}

void CGalleryFileCollection::Sort()
{
    if (m_nCount == 0)
        return;
    // std::sort is not stable, so files with equal titles may change their relative order.
    std::sort(m_ppItems, m_ppItems + m_nCount, [](const CGalleryFile* a, const CGalleryFile* b) {
        return CGallery::CompareStrings(a->GetTitle(), b->GetTitle()) < 0;
    });
}

CGalleryFileEnumerator CGalleryFileCollection::GetEnumerator(const CGalleryFileCollection* collection)
{
    // A null list yields an enumerator over nothing, whose first MoveNext returns false.
    return collection != nullptr ? collection->GetEnumerator() : CGalleryFileEnumerator(nullptr, 0);
}

// ---- Folders and collections ----------------------------------------------------

namespace {

// The failure of an insertion past the end: the last error, as the list's
// callers have always been told.
HRESULT InsertionFailure()
{
    // Turns the thread's last error into an HRESULT, or E_FAIL when no error is set.
    const DWORD error = GetLastError();
    return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

} // namespace

CGalleryActivity* CGalleryActivityCollection::SetAt(uint32_t index, CGalleryActivity* element)
{
    // The list owns nothing, so the replaced pointer goes back to the caller to keep or dispose.
    if (element == nullptr || index >= m_nCount)
        return nullptr;
    CGalleryActivity* old = m_ppItems[index];
    m_ppItems[index] = element;
    return old;
}

HRESULT CGalleryActivityCollection::Insert(uint32_t index, CGalleryActivity* element)
{
    // MaxIndex appends. Any index up to the count inserts there, with the count itself also
    // appending. A larger index fails without touching the list.
    if (index == CGalleryConstants::MaxIndex)
        return Add(element);
    if (index > m_nCount)
        return InsertionFailure();
    return InsertAt(index, element);
}

uint32_t CGalleryManifestCollection::IndexOf(const COrvelFilePath& xmlPath) const
{
    // Both paths are standardized so that different spellings of one path match. Each element's
    // path is standardized again on every call.
    const COrvelFilePath wanted = CGallery::StandardizePath(xmlPath);
    for (uint32_t i = 0; i < m_nCount; ++i) {
        const COrvelFilePath path = CGallery::StandardizePath(COrvelFilePath(CAtlString(m_ppItems[i]->GetXmlPath())));
        if (path.IsEqualPath(wanted))
            return i;
    }
    return CGalleryConstants::MaxIndex;
}

HRESULT CGalleryManifestCollection::Insert(uint32_t index, CGalleryManifest* element)
{
    if (index == CGalleryConstants::MaxIndex)
        return Add(element);
    if (index > m_nCount)
        return InsertionFailure();
    return InsertAt(index, element);
}

HRESULT CGalleryManifestCollection::RemoveAt(uint32_t index)
{
    // For an index out of range GetAt gives null, so no thumbnails are deleted and the base
    // RemoveAt reports the index. Otherwise the thumbnails of every activity in every organization
    // go before the pointer leaves the list.
    if (CGalleryManifest* manifest = GetAt(index)) {
        CGalleryOrganizationEnumerator organizations = manifest->GetOrganizations()->GetEnumerator();
        while (organizations.MoveNext()) {
            CGalleryActivityEnumerator folders = organizations.GetCurrent()->GetActivities()->GetEnumerator();
            while (folders.MoveNext())
                CGallery::GetDisplayResources().DeleteActivityThumbnails(folders.GetCurrent());
        }
    }
    return CGalleryObjectCollection::RemoveAt(index);
}

// These instantiations emit the template's bodies for the five lists, since the header declares
// them without definitions.
template class CGalleryObjectCollection<CGalleryFileCollection, CGalleryFile>;
template class CGalleryObjectCollection<CGalleryActivityCollection, CGalleryActivity>;
template class CGalleryObjectCollection<CGalleryOrganizationCollection, CGalleryOrganization>;
template class CGalleryObjectCollection<CGalleryManifestCollection, CGalleryManifest>;
template class CGalleryObjectCollection<CGalleryRepositoryCollection, CGalleryRepository>;
