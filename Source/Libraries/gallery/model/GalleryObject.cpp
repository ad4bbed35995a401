/*
 * Implements the header shared by all gallery records: identifier and title lookups through the
 * metadata, and title, collection and actions dispatched to the concrete record by static_cast on
 * the kind field. Those casts assume the kind matches the record's real layout, so CreateInstance
 * refuses to make bare headers of kinds that have records of their own. CompareObjects defines the
 * gallery order. Sort applies it through CObjectSorter, which watches a caller's cancel flag.
 * SortRemoveDuplicates drops nulls, sorts, and then keeps one object for each run of equal
 * identifiers.
 */
#include "gallery/model/GalleryObject.h"

#include "foundation/WideCString.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/display/GalleryDisplayResources.h"
#include "gallery/model/GalleryFile.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// The action sets of objects that are no collection records.
constexpr uint32_t kSearchResultsActions = 0x1240;

// The kinds whose metadata orders them (bits 1, 2, 3, 4, 10 and 11).
constexpr uint32_t kManifestObjectModelKinds = 0xC1E;

// Kinds 2 and 11, which GetAncestry and GetManifest both read as CGalleryActivity records.
bool IsFolderKind(eGalleryObjectType type)
{
    return type == eGalleryObjectActivity || type == eGalleryObjectDisconnectedActivity;
}

// The metadata that orders an object: none for kinds without a record.
const CGalleryMetadata* OrderingMetadata(const CGalleryObject* object)
{
    // Other kinds may still carry metadata, since CreateInstance accepts it for them, but it is
    // ignored here, so they sort after records.
    return object->IsManifestObjectModelType() ? object->m_pMetadata : nullptr;
}

const char16_t* SortText(const CGalleryMetadata* metadata)
{
    // A non-empty sort override wins; a missing title compares as EmptyString.
    if (!CGallery::IsEmptyString(metadata->GetSortOverride()))
        return metadata->GetSortOverride();
    return metadata->GetTitle() != nullptr ? metadata->GetTitle()->GetString(nullptr) : CGallery::EmptyString;
}

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Sorts an array of objects by CompareObjects: a quicksort with the middle
// element, or for more than eight the median of the first, middle and last,
// as pivot. The smaller part is sorted first and a part that would go on
// too deep is heap-sorted, so that no order of objects costs quadratic time
// or a deep stack. The cancel flag is read before every comparison of a
// partition and after each; a cancelled sort leaves the array in some order.
class CObjectSorter
{
public:
    // A null cancel pointer means the sort is never cancelled.
    CObjectSorter(CGalleryObject** items, const bool* cancel) : m_items(items), m_cancel(cancel) {}

    bool Sort(ptrdiff_t count)
    {
        // The depth budget is twice the bit width of the count: for 100 objects bit_width is 7, so
        // 14 partition steps are allowed before the heap sort takes over.
        Sort(0, count - 1, 2 * std::bit_width(size_t(count)));
        // Reports the flag as it stands after sorting, so a cancel that arrives just after the
        // last comparison still yields false.
        return !Cancelled();
    }

private:
    bool Cancelled() const { return m_cancel != nullptr && *m_cancel; }

    int Compare(ptrdiff_t a, ptrdiff_t b) const { return CGalleryObject::CompareObjects(m_items[a], m_items[b]); }

    ptrdiff_t MedianOfThree(ptrdiff_t a, ptrdiff_t b, ptrdiff_t c) const
    {
        // Returns the index of the median. For values a=3, b=1, c=2: 3<1 fails, 3<2 fails, 1<2
        // holds, so c is returned.
        if (Compare(a, b) < 0)
            return Compare(b, c) < 0 ? b : (Compare(a, c) < 0 ? c : a);
        return Compare(a, c) < 0 ? a : (Compare(b, c) < 0 ? c : b);
    }

    void Sort(ptrdiff_t lo, ptrdiff_t hi, int depth)
    {
        while (lo < hi && !Cancelled()) {
            // Every partition step counts against depth, including the iterations that continue in
            // place on the larger part.
            if (depth-- == 0) {
                HeapSort(lo, hi - lo + 1);
                return;
            }
            const ptrdiff_t middle = lo + (hi - lo) / 2;
            const ptrdiff_t pivot = hi - lo + 1 > 8 ? MedianOfThree(lo, middle, hi) : middle;
            std::swap(m_items[pivot], m_items[hi]);
            ptrdiff_t store = lo;
            for (ptrdiff_t i = lo; i < hi; ++i) {
                if (Cancelled())
                    return; // the array is left in some order
                if (Compare(i, hi) <= 0)
                    std::swap(m_items[i], m_items[store++]);
            }
            std::swap(m_items[store], m_items[hi]);
            // Recursing into the smaller part and looping on the larger keeps the stack within
            // log2(count) frames. For lo=0, hi=9 and store=3, positions 0..2 are recursed into and
            // lo becomes 4.
            if (store - lo < hi - store) {
                Sort(lo, store - 1, depth);
                lo = store + 1;
            } else {
                Sort(store + 1, hi, depth);
                hi = store - 1;
            }
        }
    }

    void HeapSort(ptrdiff_t first, ptrdiff_t count)
    {
        // Builds a max-heap over the count items starting at first, with indices relative to
        // first. This phase is stopped by the flag only inside SiftDown.
        for (ptrdiff_t root = count / 2 - 1; root >= 0; --root)
            SiftDown(first, root, count);
        // Each step swaps the largest item to the end and re-heaps the shrinking prefix, which
        // leaves the range ascending.
        for (ptrdiff_t end = count - 1; end > 0 && !Cancelled(); --end) {
            std::swap(m_items[first], m_items[first + end]);
            SiftDown(first, 0, end);
        }
    }

    void SiftDown(ptrdiff_t first, ptrdiff_t root, ptrdiff_t count)
    {
        for (ptrdiff_t child = 2 * root + 1; child < count && !Cancelled(); child = 2 * root + 1) {
            // Takes the larger child, so the max-heap property holds after the swap.
            if (child + 1 < count && Compare(first + child, first + child + 1) < 0)
                ++child;
            if (Compare(first + root, first + child) >= 0)
                return;
            std::swap(m_items[first + root], m_items[first + child]);
            root = child;
        }
    }

    CGalleryObject** m_items;
    const bool* m_cancel;
};

} // namespace

HRESULT CGalleryObject::CreateInstance(CGalleryObject** pp)
{
    return CreateInstance(eGalleryObjectNone, nullptr, pp);
}

HRESULT CGalleryObject::CreateInstance(eGalleryObjectType type, CGalleryMetadata* metadata, CGalleryObject** pp)
{
    // The slot must be empty, so an object already held there is never overwritten.
    if (pp == nullptr || *pp != nullptr)
        return E_INVALIDARG;
    // A bare header of a kind that has a record of its own would be read as
    // that record, past its end.
    CGalleryObject header{nullptr, type};
    // The kind is tested on a temporary header before anything is allocated.
    if (header.IsManifestObjectModelType())
        return E_INVALIDARG;
    CGalleryObject* object = nullptr;
    const HRESULT hr = CGallery::Allocate(1, &object);
    if (FAILED(hr))
        return hr;
    // Both fields are set explicitly, whatever Allocate leaves in the memory.
    object->m_eType = type;
    object->m_pMetadata = metadata;
    *pp = object;
    return S_OK;
}

void CGalleryObject::DeleteInstance(CGalleryObject** pp)
{
    if (pp == nullptr || *pp == nullptr)
        return;
    // The metadata goes first, because the pointer to it lives in the memory freed next.
    CGalleryMetadata::DeleteInstance(&(*pp)->m_pMetadata);
    CGallery::Free(pp);
}

const char16_t* CGalleryObject::GetIdentifier() const
{
    // Returns the shared EmptyString rather than null, so callers can compare the result without a
    // null check.
    return m_pMetadata != nullptr ? m_pMetadata->GetIdentifier() : CGallery::EmptyString;
}

const char16_t* CGalleryObject::GetTitle() const
{
    if (m_pMetadata == nullptr || m_pMetadata->GetTitle() == nullptr)
        return CGallery::EmptyString;
    return m_pMetadata->GetTitle()->GetString(nullptr);
}

CAtlString CGalleryObject::GetDisplayTitle() const
{
    CAtlString title;
    const bool hasTitle =
        m_pMetadata != nullptr && m_pMetadata->GetTitle() != nullptr && m_pMetadata->GetTitle()->GetCount() > 0;
    switch (m_eType) {
    case eGalleryObjectActivity:
    case eGalleryObjectDisconnectedActivity:
        // My Content is recognised by its address, not by its title.
        if (this == CGallery::GetMyContent())
            return CGallery::GetDisplayResources().GetString(eGalleryStringMyContent);
        [[fallthrough]];
    case eGalleryObjectFile:
    case eGalleryObjectOrganization:
        if (hasTitle)
            title = GetTitle();
        break;
    case eGalleryObjectManifest:
    case eGalleryObjectDisconnectedManifest: {
        // Kinds 4 and 10 are read as CGalleryManifest records. The title is the name of the folder
        // holding the XML file, so C:\Lib\Art\index.xml gives Art.
        const COrvelFilePath xmlPath(CAtlString(static_cast<const CGalleryManifest*>(this)->GetXmlPath()));
        title = xmlPath.GetDirectoryPath().GetLastDirectoryName();
        break;
    }
    default:
        // Repositories are titled by their folders, which come with them;
        // the other kinds have no title.
        break;
    }
    // Only kinds 2 and 3 fall back to the untitled string. A disconnected folder, an item or a
    // collection with an empty title stays empty.
    if (CGallery::IsEmptyString(title) && (m_eType == eGalleryObjectActivity || m_eType == eGalleryObjectOrganization))
        return CGallery::GetDisplayResources().GetString(eGalleryStringUntitled);
    return title;
}

CGalleryManifest* CGalleryObject::GetManifest() const
{
    // Kind 11 is read as a folder and kind 10 returns itself; kinds without a collection give
    // null.
    switch (m_eType) {
    case eGalleryObjectFile:
        return static_cast<const CGalleryFile*>(this)->GetManifest();
    case eGalleryObjectActivity:
    case eGalleryObjectDisconnectedActivity:
        return static_cast<const CGalleryActivity*>(this)->GetManifest();
    case eGalleryObjectOrganization:
        return static_cast<const CGalleryOrganization*>(this)->GetManifest();
    case eGalleryObjectManifest:
    case eGalleryObjectDisconnectedManifest:
        return const_cast<CGalleryManifest*>(static_cast<const CGalleryManifest*>(this));
    default:
        return nullptr;
    }
}

eGalleryAction CGalleryObject::GetActions() const
{
    // Disconnected kinds 10 and 11 fall to the default and allow nothing.
    switch (m_eType) {
    case eGalleryObjectFile:
        return static_cast<const CGalleryFile*>(this)->GetActions();
    case eGalleryObjectActivity:
        return static_cast<const CGalleryActivity*>(this)->GetActions();
    case eGalleryObjectOrganization:
        return static_cast<const CGalleryOrganization*>(this)->GetActions();
    case eGalleryObjectManifest:
        return static_cast<const CGalleryManifest*>(this)->GetActions();
    case eGalleryObjectSearchResults:
        return eGalleryAction(kSearchResultsActions);
    default:
        return eGalleryActionNone;
    }
}

bool CGalleryObject::GetAction(uint32_t mask) const
{
    // An empty mask succeeds for every kind, even one that allows nothing.
    if (mask == 0)
        return true;
    switch (m_eType) {
    case eGalleryObjectActivity: {
        // A folder of a collection whose file is gone allows nothing.
        const CGalleryManifest* manifest = GetManifest();
        // This file-system check runs on every call for kind 2. Kind 11 never reaches it and
        // returns false below.
        if (manifest == nullptr || !COrvelFilePath(CAtlString(manifest->GetXmlPath())).FileExists())
            return false;
        [[fallthrough]];
    }
    case eGalleryObjectFile:
    case eGalleryObjectOrganization:
    case eGalleryObjectManifest:
        // Every bit of the mask must be set: GetActions 0x4100 with mask 0x4004 fails.
        return (uint32_t(GetActions()) & mask) == mask;
    default:
        return false;
    }
}

bool CGalleryObject::IsManifestObjectModelType() const
{
    // The range check keeps the shift between 0 and 31, because shifting a 32-bit value by a
    // negative amount or by 32 or more is undefined.
    return m_eType >= 0 && m_eType < 32 && ((kManifestObjectModelKinds >> m_eType) & 1) != 0;
}

void CGalleryObject::GetAncestry(const CGalleryObject* object, CAtlArray<CGalleryObject*>& ancestry)
{
    if (object == nullptr)
        return;
    const CGalleryOrganization* organization = nullptr;
    const CGalleryActivity* folder = nullptr;
    if (object->m_eType == eGalleryObjectFile) {
        folder = static_cast<const CGalleryFile*>(object)->GetParent();
        // An item without a folder adds nothing at all.
        if (folder == nullptr)
            return;
        ancestry.Add(const_cast<CGalleryActivity*>(folder));
    } else if (IsFolderKind(object->m_eType)) {
        folder = static_cast<const CGalleryActivity*>(object);
    } else if (object->m_eType == eGalleryObjectOrganization) {
        organization = static_cast<const CGalleryOrganization*>(object);
    } else {
        return;
    }
    if (folder != nullptr) {
        for (CGalleryActivity* parent = folder->GetParent(); parent != nullptr; parent = parent->GetParent())
            ancestry.Add(parent);
        organization = folder->GetOrganization();
        // A folder without an organization stops after its folders, so no collection is added.
        if (organization == nullptr)
            return;
        ancestry.Add(const_cast<CGalleryOrganization*>(organization));
    }
    if (organization->GetManifest() != nullptr)
        ancestry.Add(organization->GetManifest());
}

int CGalleryObject::CompareObjects(const CGalleryObject* a, const CGalleryObject* b)
{
    // A null sorts after any object, and two nulls are equal.
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? 1 : -1);
    const CGalleryMetadata* metadataA = OrderingMetadata(a);
    const CGalleryMetadata* metadataB = OrderingMetadata(b);
    if (metadataA == nullptr || metadataB == nullptr)
        return metadataA == metadataB ? 0 : (metadataA == nullptr ? 1 : -1);
    const int byText = CGallery::CompareStrings(SortText(metadataA), SortText(metadataB));
    if (byText != 0)
        return byText;
    if (metadataA->GetCreationDateTime() != metadataB->GetCreationDateTime())
        return metadataA->GetCreationDateTime() < metadataB->GetCreationDateTime() ? -1 : 1;
    // Sign reduces ucacmp's result to -1, 0 or 1, so CompareObjects returns only those values.
    const int byIdentifier = Sign(ucacmp(metadataA->GetIdentifier(), metadataB->GetIdentifier()));
    if (byIdentifier != 0)
        return byIdentifier;
    // std::less gives a total order on pointers, even between unrelated records, where the
    // built-in < does not. Distinct records therefore never compare equal.
    return std::less<>()(a, b) ? -1 : (a == b ? 0 : 1);
}

bool CGalleryObject::Sort(CGalleryObject** objects, size_t count, const bool* cancel)
{
    // Nothing is sorted for zero or one object; the result only reflects the cancel flag.
    if (count < 2)
        return cancel == nullptr || !*cancel;
    return CObjectSorter(objects, cancel).Sort(ptrdiff_t(count));
}

HRESULT CGalleryObject::SortRemoveDuplicates(CAtlArray<CGalleryObject*>& objects, const bool* cancel)
{
    const auto cancelled = [cancel] { return cancel != nullptr && *cancel; };
    UINT count = 0;
    // The compaction keeps non-null entries in their order. The write index never passes the read
    // index.
    for (UINT i = 0; i < objects.GetCount(); ++i)
        if (objects[i] != nullptr)
            objects[count++] = objects[i];
    objects.SetCount(count);
    if (objects.GetCount() < 2) {
        if (cancelled())
            return E_ABORT;
        return objects.IsEmpty() ? S_FALSE : S_OK;
    }
    // Sort's return value is not used; the cancel flag is read again below.
    Sort(objects.GetData(), objects.GetCount(), cancel);
    // One pass: each object that differs from the last kept one moves down
    // behind it. A cancelled pass keeps the objects not reached yet, so that
    // the array holds every object at most once either way.
    UINT kept = 0;
    UINT next = 1;
    // Trace for identifiers A, A, B: kept=0; at next=1 A equals A and is skipped; at next=2 B
    // differs, so objects[1]=B and kept=1. The count becomes 2.
    for (; next < objects.GetCount() && !cancelled(); ++next)
        if (ucacmp(objects[next]->GetIdentifier(), objects[kept]->GetIdentifier()) != 0)
            objects[++kept] = objects[next];
    // True only when the cancel flag ended the loop early. The objects not yet reached are then
    // copied unchanged.
    const bool stopped = next < objects.GetCount();
    for (; next < objects.GetCount(); ++next)
        objects[++kept] = objects[next];
    objects.SetCount(kept + 1);
    // E_ABORT also when the flag was set after a completed pass, although the duplicates are gone
    // by then.
    return stopped || cancelled() ? E_ABORT : S_OK;
}
