/*
 * Manages a growable array of string items. Each item is a pointer plus a flag saying whether the
 * collection owns the string and must free it with CGalleryAllocator::FreeString. The array grows
 * by one item per insertion through CGalleryAllocator::Reallocate, and items are removed through
 * RemoveListItem. Equals, Sort and FilterDuplicates compare with CGalleryLanguage::CompareStrings,
 * so they follow the current language's collator, while IndexOf uses ucacmp.
 * CGalleryStringEnumerator walks a raw pointer range over the items, so it is valid only while the
 * array is not reallocated.
 */
#include "gallery/text/GalleryStringCollection.h"

#include "foundation/Check.h"
#include "foundation/WideCString.h"
#include "gallery/text/GalleryAllocator.h"
#include "gallery/GalleryConstants.h"
#include "gallery/text/GalleryLanguage.h"

#include <algorithm>
#include <cstring>

namespace {

// Items never hold null, so GetAt, the comparisons and the enumerator can read any item.
const char16_t* OrEmptyString(const char16_t* text)
{
    return text != nullptr ? text : CGalleryConstants::EmptyString;
}

// Unowned strings are left alone. For owned ones, the pointer FreeString leaves behind is stored
// back into the item.
void FreeOwnedString(CGalleryStringCollectionItem& item)
{
    if (!item.m_bOwned)
        return;
    // An owned string was made by the gallery allocator for this entry.
    auto* string = const_cast<char16_t*>(item.m_pwszString);
    CGalleryAllocator::FreeString(&string);
    item.m_pwszString = string;
}

} // namespace

HRESULT CGalleryStringCollection::Initialize()
{
    // Sets the fields without freeing anything, so it suits only a fresh collection; Clear is what
    // frees.
    m_pItems = nullptr;
    m_nCount = 0;
    return S_OK;
}

void CGalleryStringCollection::Clear()
{
    // Owned strings are freed first, while the item array still exists.
    for (uint32_t i = 0; i < m_nCount; ++i)
        FreeOwnedString(m_pItems[i]);
    m_nCount = 0;
    CGalleryAllocator::Free(&m_pItems);
}

const char16_t* CGalleryStringCollection::GetAt(uint32_t index) const
{
    return index < m_nCount ? m_pItems[index].m_pwszString : CGalleryConstants::EmptyString;
}

HRESULT CGalleryStringCollection::Grow()
{
    // Grows by one item per call, so n insertions cost n reallocations.
    return CGalleryAllocator::Reallocate(m_nCount, m_nCount + 1, &m_pItems);
}

HRESULT CGalleryStringCollection::Add(const char16_t* text, bool owned)
{
    const HRESULT hr = Grow();
    if (FAILED(hr))
        return hr;
    // The count rises only after Grow succeeds, so a failed Grow leaves the collection unchanged.
    m_pItems[m_nCount++] = {OrEmptyString(text), owned};
    return S_OK;
}

HRESULT CGalleryStringCollection::InsertAt(uint32_t index, const char16_t* text, bool owned)
{
    // An index at or past the end appends.
    if (index >= m_nCount)
        return Add(text, owned);
    const HRESULT hr = Grow();
    if (FAILED(hr))
        return hr;
    // After Grow there is room for one more item, so the count - index items from the index onward
    // shift up by one.
    std::memmove(m_pItems + index + 1, m_pItems + index, (m_nCount - index) * sizeof(CGalleryStringCollectionItem));
    m_pItems[index] = {OrEmptyString(text), owned};
    ++m_nCount;
    return S_OK;
}

HRESULT CGalleryStringCollection::RemoveAt(uint32_t index)
{
    // An out-of-range index skips the free, and RemoveListItem decides the result.
    if (index < m_nCount)
        FreeOwnedString(m_pItems[index]);
    return CGalleryAllocator::RemoveListItem(index, &m_nCount, sizeof(CGalleryStringCollectionItem),
                                             reinterpret_cast<void**>(&m_pItems));
}

uint32_t CGalleryStringCollection::IndexOf(const char16_t* text) const
{
    const char16_t* wanted = text != nullptr ? text : u"";
    for (uint32_t i = 0; i < m_nCount; ++i)
        if (ucacmp(m_pItems[i].m_pwszString, wanted) == 0)
            return i;
    return CGalleryConstants::MaxIndex;
}

bool CGalleryStringCollection::Equals(const CGalleryStringCollection* other) const
{
    // Equality is by position: the same items in another order are unequal.
    if (other == nullptr || other->m_nCount != m_nCount)
        return false;
    for (uint32_t i = 0; i < m_nCount; ++i)
        if (CGalleryLanguage::CompareStrings(m_pItems[i].m_pwszString, other->m_pItems[i].m_pwszString) != 0)
            return false;
    return true;
}

void CGalleryStringCollection::Sort()
{
    if (m_nCount == 0)
        return;
    // std::sort is not stable, so items the collator counts as equal may change their relative
    // order.
    std::sort(m_pItems, m_pItems + m_nCount,
              [](const CGalleryStringCollectionItem& a, const CGalleryStringCollectionItem& b) {
                  return CGalleryLanguage::CompareStrings(a.m_pwszString, b.m_pwszString) < 0;
              });
}

uint32_t CGalleryStringCollection::FilterDuplicates()
{
    // j runs down from the end, so a removal shifts only items already checked, and the first of
    // equal items is kept. For a, b, A, where a and A are equal by collator, i=0 removes j=2,
    // leaving a, b.
    for (uint32_t i = 0; i < m_nCount; ++i)
        for (uint32_t j = m_nCount - 1; j > i; --j)
            if (CGalleryLanguage::CompareStrings(m_pItems[j].m_pwszString, m_pItems[i].m_pwszString) == 0)
                CantFail(RemoveAt(j)); // j is below the count
    return m_nCount;
}

CGalleryStringEnumerator CGalleryStringCollection::GetEnumerator() const
{
    return CGalleryStringEnumerator(m_pItems, m_nCount);
}

CGalleryStringEnumerator::CGalleryStringEnumerator(const CGalleryStringCollectionItem* first, uint32_t count)
    : m_pBegin(first), m_pEnd(first != nullptr ? first + count : nullptr)
{}

void CGalleryStringEnumerator::Reset()
{
    m_pCurrent = nullptr;
    m_bStarted = false;
}

bool CGalleryStringEnumerator::MoveNext()
{
    // The first call moves to the first item. After the end, m_pCurrent stays null, so later calls
    // keep returning false until Reset.
    if (!m_bStarted) {
        m_bStarted = true;
        m_pCurrent = m_pBegin;
    } else if (m_pCurrent != nullptr) {
        ++m_pCurrent;
    }
    if (m_pCurrent == m_pEnd)
        m_pCurrent = nullptr;
    return m_pCurrent != nullptr;
}

const char16_t* CGalleryStringEnumerator::GetCurrent() const
{
    // Before the first MoveNext and after the end, the result is EmptyString.
    return m_pCurrent != nullptr ? m_pCurrent->m_pwszString : CGalleryConstants::EmptyString;
}
