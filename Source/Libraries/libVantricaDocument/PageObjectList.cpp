// The page's objects: registry, stacking order, grouping, links, and the
// snapshots that undo keeps of a page.
#include "libVantricaDocument/PageObjectList.h"

#include "annotations/AnnotationManipulator.h"
#include "foundation/Check.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageObjectHelpers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Returned by the place lookups for an id that is not shown.
constexpr UINT kNotFound = 0xFFFFFFFFu;
// Up to this many shown objects, a place is found by walking the list.
constexpr UINT kWalkedPlaces = 32;
const char16_t kPageLinkPrefix[] = u"page://";
const char16_t kAttachmentLinkPrefix[] = u"file://attachments";
// The prefix and the slash that follows it.
constexpr int kAttachmentLinkSkip = 19;

// The members of a group in index order, each held by the caller.
std::vector<CComPtr<IAnnotation4Base>> Members(IAnnotation4List* list)
{
    // A failed count gives no members. A member whose fetch fails or yields null is skipped, so
    // positions in the result can differ from the group's own indexes.
    std::vector<CComPtr<IAnnotation4Base>> members;
    LONG count = 0;
    if (list == nullptr || FAILED(list->GetCount(&count)))
        return members;
    for (LONG i = 0; i < count; i++) {
        CComPtr<IAnnotation4Base> member;
        if (SUCCEEDED(list->GetSubAnnotationByIndex(i, &member)) && member != nullptr)
            members.push_back(member);
    }
    return members;
}

tagANNOTATION_ID IdOrNoAnnotation(IAnnotation4Base* object)
{
    CLongProp id(PROP_ANNOTATION_ID, -1);
    // Null and a failed read both give kNoAnnotationID.
    if (object == nullptr || FAILED(object->GetProperty(&id)))
        return kNoAnnotationID;
    return static_cast<tagANNOTATION_ID>(id.m_value);
}

bool StartsWith(const CAtlString& text, const char16_t* prefix, int length)
{
    // The length is checked first, so a text shorter than the prefix never matches.
    return text.GetLength() >= length && text.Left(length) == CAtlString(prefix);
}

} // namespace

tagANNOTATION_ID CPageObjectList::AddToMasterList(IAnnotation4Base* object)
{
    // Without services no id can be handed out, so nothing is registered.
    if (object == nullptr || m_pServices == nullptr)
        return kNoAnnotationID;
    const tagANNOTATION_ID id = m_pServices->GetNextUniqueObjectID();
    IgnoreResult(object->PutProperty(CLongProp(PROP_ANNOTATION_ID, static_cast<LONG>(id))),
                 "a kind without the property keeps its own");
    // The entries stay sorted by id, which FindEntry's binary search needs. A new id lands at its
    // lower_bound place, and an id already present has its object replaced instead of gaining a
    // second entry.
    const auto at = std::lower_bound(m_masterList.begin(), m_masterList.end(), id,
                                     [](const MasterEntry& entry, tagANNOTATION_ID key) { return entry.first < key; });
    if (at != m_masterList.end() && at->first == id)
        at->second = object;
    else
        m_masterList.emplace(at, id, object);
    const ANNOTATION_TYPE kind = object->GetAnnotationType();
    // The flag is set only here and cleared only by Clear, so taking the object off the stacking
    // order leaves it set.
    if (kind == ANNOTATION_FLASH_MOVIE || kind == ANNOTATION_FLASH_VIDEO)
        m_flashRegistered = true;
    if (CAnnotationManipulator::IsCollectionAnnotation(object)) {
        // Members that already carry an id are left alone, even when that id is not in this list;
        // ungrouping registers those later. A new member that is itself a group has its own
        // members registered by the same call.
        for (const CComPtr<IAnnotation4Base>& member : Members(AsAnnotationList(object))) {
            if (IdOrNoAnnotation(member) == kNoAnnotationID)
                IgnoreResult(AddToMasterList(member), "a new object always gets an id");
        }
    }
    return id;
}

std::vector<CPageObjectList::MasterEntry>::const_iterator CPageObjectList::FindEntry(tagANNOTATION_ID id) const
{
    const auto at = std::lower_bound(m_masterList.begin(), m_masterList.end(), id,
                                     [](const MasterEntry& entry, tagANNOTATION_ID key) { return entry.first < key; });
    // lower_bound gives only the first entry not below id, so the key is checked to tell an exact
    // match from the place where id would go.
    return at != m_masterList.end() && at->first == id ? at : m_masterList.end();
}

CComPtr<IAnnotation4Base> CPageObjectList::FindInMasterList(tagANNOTATION_ID id) const
{
    const auto found = FindEntry(id);
    return found != m_masterList.end() ? found->second : CComPtr<IAnnotation4Base>();
}

HRESULT CPageObjectList::AddToForeground(tagANNOTATION_ID id, UINT index)
{
    if (id == kNoAnnotationID)
        return E_INVALIDARG;
    // Only a registered object may be shown: every shown id must find its
    // object.
    const CComPtr<IAnnotation4Base> object = FindInMasterList(id);
    if (object == nullptr)
        return E_INVALIDARG;
    // Example: with 3 shown, index 5 appends, index 3 also puts the id at the end, and index 0
    // puts it at the bottom.
    if (m_foreground.GetCount() < index)
        ChangeForeground().Add(id);
    else
        ChangeForeground().InsertAt(index, id);
    // An object marked as a cloner loses that mark and its lock flags once shown.
    CBoolProp cloner(PROP_CLONER, false);
    if (SUCCEEDED(object->GetProperty(&cloner)) && cloner.m_value) {
        IgnoreResult(object->PutProperty(CBoolProp(PROP_CLONER, false)), "a kind without the property keeps its own");
        IgnoreResult(object->PutProperty(CLongProp(PROP_LOCK_FLAGS, 0)), "a kind without the property keeps its own");
    }
    return S_OK;
}

void CPageObjectList::RemoveFromForeground(tagANNOTATION_ID id)
{
    // When an id is shown twice, only its lowest place is removed.
    const UINT index = GetForegroundAnnotationIndex(id);
    if (index != kNotFound)
        ChangeForeground().RemoveAt(index);
}

void CPageObjectList::RestorePageStateForUndo(const CAtlArray<tagANNOTATION_ID>& ids)
{
    CAtlArray<tagANNOTATION_ID>& foreground = ChangeForeground();
    // Ids not in the registry are dropped; duplicates and the given order are kept.
    foreground.RemoveAll();
    for (UINT i = 0; i < ids.GetCount(); i++) {
        // An id the page never registered would show nothing and break
        // every reader of the list.
        if (FindEntry(ids[i]) != m_masterList.end())
            foreground.Add(ids[i]);
    }
}

CComPtr<IAnnotation4Base> CPageObjectList::GetForegroundAnnotationByIndex(UINT index) const
{
    // An index past the top gives null instead of an error.
    if (index >= m_foreground.GetCount())
        return CComPtr<IAnnotation4Base>();
    return FindInMasterList(m_foreground[index]);
}

UINT CPageObjectList::GetForegroundAnnotationIndex(IAnnotation4Base* object) const
{
    // The lookup goes by the object's id, so any object carrying that id is found at that id's
    // place.
    return object != nullptr ? GetForegroundAnnotationIndex(IdOrNoAnnotation(object)) : kNotFound;
}

UINT CPageObjectList::GetForegroundAnnotationIndex(tagANNOTATION_ID id) const
{
    const auto walk = [this, id] {
        for (UINT i = 0; i < m_foreground.GetCount(); i++) {
            if (m_foreground[i] == id)
                return i;
        }
        return kNotFound;
    };
    // A short list is walked sooner than a table is made for it.
    if (m_foreground.GetCount() <= kWalkedPlaces)
        return walk();
    const std::lock_guard<std::mutex> hold(m_placesLock);
    if (!m_placesValid) {
        // The first question after a change is answered by a walk, which
        // costs less than the table: most changes are followed by one
        // question. The table is made for the second.
        if (!m_placesAsked) {
            m_placesAsked = true;
            return walk();
        }
        m_places.clear();
        m_places.reserve(m_foreground.GetCount());
        // An id shown twice answers with its lower place, as the walk does.
        for (UINT i = 0; i < m_foreground.GetCount(); i++)
            m_places.emplace(m_foreground[i], i);
        m_placesValid = true;
    }
    // An id absent from the table is not shown.
    const auto found = m_places.find(id);
    return found != m_places.end() ? found->second : kNotFound;
}

CAtlArray<tagANNOTATION_ID>& CPageObjectList::ChangeForeground()
{
    const std::lock_guard<std::mutex> hold(m_placesLock);
    // Both flags are reset under the lock that readers take, so no reader trusts a table from
    // before this change, and the next question walks again.
    m_placesValid = false;
    m_placesAsked = false;
    return m_foreground;
}

bool CPageObjectList::IsInForegroundList(tagANNOTATION_ID id) const
{
    return GetForegroundAnnotationIndex(id) != kNotFound;
}

CComPtr<IAnnotation4Base>
CPageObjectList::GetForegroundAnnotationByPoint(tagPOINT point, float zoom, DWORD flags, HITTEST* result,
                                                const CAtlArray<tagANNOTATION_ID>* exclude) const
{
    // The walk runs from the top down, so the first hit is the topmost object.
    for (UINT i = m_foreground.GetCount(); i-- > 0;) {
        const tagANNOTATION_ID id = m_foreground[i];
        // Each id is checked against the whole exclude list, so the cost grows with both lengths.
        if (exclude != nullptr) {
            bool skipped = false;
            for (UINT k = 0; k < exclude->GetCount() && !skipped; k++)
                skipped = (*exclude)[k] == id;
            if (skipped)
                continue;
        }
        const CComPtr<IAnnotation4Base> object = FindInMasterList(id);
        if (object == nullptr)
            continue;
        CAtlString scratch;
        const HITTEST hit = object->HitTestAnnotationAgainstPoint(point, zoom, flags, scratch);
        // result is overwritten by every object tested. On a hit it holds that hit; when nothing
        // is hit it holds the last answer, from the bottommost object tested. It is left untouched
        // when no object is tested.
        if (result != nullptr)
            *result = hit;
        if (hit != HITTEST_NONE)
            return object;
    }
    return CComPtr<IAnnotation4Base>();
}

HRESULT CPageObjectList::UngroupForegroundAnnotation(tagANNOTATION_ID group, CAtlArray<tagANNOTATION_ID>& members)
{
    // Fails with E_INVALIDARG, changing nothing, when the id is unregistered, not shown, or not a
    // group.
    const CComPtr<IAnnotation4Base> object = FindInMasterList(group);
    const UINT index = GetForegroundAnnotationIndex(group);
    if (object == nullptr || index == kNotFound || !CAnnotationManipulator::IsCollectionAnnotation(object))
        return E_INVALIDARG;
    const CComPtr<IAnnotation4List> list = AsAnnotationList(object);
    if (list == nullptr)
        return E_INVALIDARG;
    // The group leaves its place first, and its members fill upward from that place. Example: a
    // group at 4 with members A, B, C leaves A at 4, B at 5 and C at 6.
    ChangeForeground().RemoveAt(index);
    UINT k = 0;
    for (const CComPtr<IAnnotation4Base>& member : Members(list)) {
        tagANNOTATION_ID id = IdOrNoAnnotation(member);
        // A member added to the group after it was registered has no id yet.
        if (id == kNoAnnotationID || FindEntry(id) == m_masterList.end())
            id = AddToMasterList(member);
        // A member that still gets no id is skipped without taking a place, which is why k counts
        // only the members that are shown.
        if (id == kNoAnnotationID)
            continue;
        CAnnotationManipulator::PositionRelativeToParent(object, member);
        members.Add(id);
        // AddToForeground also clears the cloner mark and lock flags of a member that carries that
        // mark.
        IgnoreResult(AddToForeground(id, index + k), "the object was just put in the master list");
        k++;
    }
    // members is appended to, not cleared, and the group object stays in the registry for undo.
    return S_OK;
}

bool CPageObjectList::IsItemLocked(tagANNOTATION_ID id) const
{
    const CComPtr<IAnnotation4Base> object = FindInMasterList(id);
    if (object == nullptr)
        return false;
    CLongProp locks(PROP_LOCK_FLAGS, 0);
    // Any positive lock flag counts as locked; a kind without the property reads as unlocked.
    return SUCCEEDED(object->GetProperty(&locks)) && locks.m_value > 0;
}

void CPageObjectList::ClearAllExceptTemplateAndLocked()
{
    // The walk runs from the top down, so a removal shifts only places already visited; each
    // removal also invalidates the place table.
    for (UINT i = m_foreground.GetCount(); i-- > 0;) {
        if (!IsItemLocked(m_foreground[i]))
            ChangeForeground().RemoveAt(i);
    }
}

void CPageObjectList::GetAnnotationArray(CAnnotationArray& objects) const
{
    // Ids whose object is missing are skipped, so objects can grow by fewer entries than there are
    // shown ids.
    for (UINT i = 0; i < m_foreground.GetCount(); i++) {
        const CComPtr<IAnnotation4Base> object = FindInMasterList(m_foreground[i]);
        if (object != nullptr)
            objects.Add(object);
    }
}

template <class Visit>
bool CPageObjectList::AnyForegroundLink(Visit visit) const
{
    for (UINT i = m_foreground.GetCount(); i-- > 0;) {
        const CComPtr<IAnnotation4Base> object = FindInMasterList(m_foreground[i]);
        CStringProp link(PROP_LINK, CAtlString());
        // An object that is missing, or whose link cannot be read, is skipped.
        if (object != nullptr && SUCCEEDED(object->GetProperty(&link)) && visit(link.m_value))
            return true;
    }
    return false;
}

bool CPageObjectList::IsPageLinkOnPage(const tagPAGEID& page) const
{
    const int prefix = static_cast<int>(std::char_traits<char16_t>::length(kPageLinkPrefix));
    return AnyForegroundLink([&](const CAtlString& link) {
        if (!StartsWith(link, kPageLinkPrefix, prefix))
            return false;
        // The text after the page prefix must begin with the page's id.
        const CAtlString rest = link.Mid(prefix);
        return StartsWith(rest, page.GetString(), page.GetLength());
    });
}

bool CPageObjectList::IsAttachmentLinkOnPage(const CAtlArray<CAtlString>& names) const
{
    const int prefix = static_cast<int>(std::char_traits<char16_t>::length(kAttachmentLinkPrefix));
    return AnyForegroundLink([&](const CAtlString& link) {
        if (!StartsWith(link, kAttachmentLinkPrefix, prefix))
            return false;
        // A link no longer than the skip gives an empty name. The name then matches when it equals
        // any listed name, ignoring case.
        const CAtlString name = link.GetLength() > kAttachmentLinkSkip ? link.Mid(kAttachmentLinkSkip) : CAtlString();
        for (UINT i = 0; i < names.GetCount(); i++) {
            if (name.CompareNoCase(names[i]) == 0)
                return true;
        }
        return false;
    });
}

void CPageObjectList::AppendUndoPositions(IAnnotation4Base* object, tagANNOTATION_ID id,
                                          CAtlArray<tagUNDOPOS>& positions, bool recurse) const
{
    tagPLACEMENT placement;
    // The caller must pass a non-null object; its placement is copied field by field into the undo
    // record.
    object->GetPlacement(placement);
    tagUNDOPOS position;
    position.id = id;
    position.left = placement.left;
    position.top = placement.top;
    position.right = placement.right;
    position.bottom = placement.bottom;
    position.rotation = placement.rotation;
    position.lineDirection = placement.lineDirection;
    position.mirroredTopBottom = placement.mirroredTopBottom;
    position.mirroredLeftRight = placement.mirroredLeftRight;
    positions.Add(position);
    // Without recurse only the object itself is recorded, so a group's members keep no placement
    // of their own.
    if (!recurse)
        return;
    const CComPtr<IAnnotation4List> list = AsAnnotationList(object);
    // Members follow their group depth first, each with its own id, or kNoAnnotationID when it has
    // none; an object that is not a group yields no members.
    for (const CComPtr<IAnnotation4Base>& member : Members(list))
        AppendUndoPositions(member, IdOrNoAnnotation(member), positions, true);
}

void CPageObjectList::SavePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions,
                                           bool recurse) const
{
    // ids is replaced by the shown order, while positions is appended to.
    ids.Copy(m_foreground);
    IgnoreResult(positions.GrowBuffer(positions.GetCount() + ids.GetCount()),
                 "growing is only a reservation; the adds grow it anyway");
    // Objects are mostly stacked in the order they were made, which is the
    // order of their ids: the next one is then the master list's next
    // entry, and a page of thousands of strokes is walked once instead of
    // searched per object (this runs for every stroke drawn).
    constexpr ptrdiff_t kFetchAhead = 12;
    auto next = m_masterList.cbegin();
    for (UINT i = 0; i < ids.GetCount(); i++) {
        // Example: shown ids 5, 6, 9 over entries 5, 6, 7, 9. 5 and 6 match the hint; for 9 the
        // hint points at 7, so a binary search finds 9 and the hint moves past it.
        const auto found = next != m_masterList.cend() && next->first == ids[i] ? next : FindEntry(ids[i]);
        // An id not in the registry gets no position, so positions can gain fewer entries than
        // there are ids.
        if (found == m_masterList.cend())
            continue;
        // The objects lie all over the heap: the start of the ones a few
        // steps ahead (where an object keeps its placement) is fetched now,
        // so that their reads overlap instead of each waiting for memory in
        // turn.
        if (m_masterList.cend() - found > kFetchAhead && (found + kFetchAhead)->second != nullptr) {
            const char* ahead = reinterpret_cast<const char*>((found + kFetchAhead)->second.p());
            __builtin_prefetch(ahead);
            // The byte 63 past the start is touched too, so an object start that straddles a cache
            // line boundary arrives in full.
            __builtin_prefetch(ahead + 63);
        }
        if (found->second != nullptr)
            AppendUndoPositions(found->second, ids[i], positions, recurse);
        next = std::next(found);
    }
}

tagANNOTATION_ID CPageObjectList::AddShown(IAnnotation4Base* object)
{
    // The id goes straight onto the stacking order, bypassing AddToForeground, so the object is
    // shown with its cloner mark and lock flags unchanged.
    const tagANNOTATION_ID id = AddToMasterList(object);
    if (id != kNoAnnotationID)
        ChangeForeground().Add(id);
    return id;
}

void CPageObjectList::Clear()
{
    // Going through ChangeForeground drops the place table too; clearing the registry releases its
    // reference to every object.
    ChangeForeground().RemoveAll();
    m_masterList.clear();
    m_flashRegistered = false;
}

bool CPageObjectList::HasShownObjects(bool strict) const
{
    if (strict)
        return !m_foreground.IsEmpty();
    for (UINT i = 0; i < m_foreground.GetCount(); i++) {
        // Example: a page that shows only locked objects counts as empty unless strict is set.
        if (!IsItemLocked(m_foreground[i]))
            return true;
    }
    return false;
}

int CPageObjectList::LowestContent(int start) const
{
    // Example: start 100 and bottoms of 80 and 250.7 give 250, because the float is truncated. A
    // NaN or infinite bottom is ignored, and a bottom past 1e9 counts as 1e9.
    int lowest = start;
    for (UINT i = 0; i < m_foreground.GetCount(); i++) {
        const CComPtr<IAnnotation4Base> object = FindInMasterList(m_foreground[i]);
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        // An object that cannot report its raw position is skipped.
        if (object == nullptr || FAILED(object->get_RawPosition(&left, &top, &right, &bottom)))
            continue;
        // Objects far below any page must not overflow the integer.
        if (std::isfinite(bottom) && bottom > static_cast<float>(lowest))
            lowest = static_cast<int>(std::min(bottom, 1e9f));
    }
    return lowest;
}
