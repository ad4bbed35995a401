// The page controller's operations that rebuild objects instead of moving
// them: property changes applied to a copy, the eraser and its clean-up,
// and the grouping of handwriting. The replaced objects stay registered,
// unchanged, so that the page-state records can bring them back.
#include "annotations/AnnotationManipulator.h"
#include "annotations/TextShape.h"
#include "drawing/KXRegion.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "libVantricaDocument/PageUndoRedo.h"

#include <cmath>
#include <cstdint>

namespace {

tagANNOTATION_ID IdOf(IAnnotation4Base* object)
{
    return static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object));
}

CRect Union(const CRect& a, const CRect& b)
{
    CRect both;
    both.UnionRect(&a, &b);
    return both;
}

// The object's raw rectangle with its edges truncated to integers.
CRect TruncatedRawRect(IAnnotation4Base* object)
{
    float left = 0, top = 0, right = 0, bottom = 0;
    (void)object->get_RawPosition(&left, &top, &right, &bottom);
    return CRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
}

int64_t Area(const CRect& rect)
{
    return static_cast<int64_t>(rect.Width()) * rect.Height();
}

} // namespace

// ------------------------------------------------------------- property changes

bool CNotePageController::PropertyChangeRequiresCloning(IAnnotation4Base* object, CAtlArray<CAnnProp*>& properties)
{
    for (UINT i = 0; i < properties.GetCount(); ++i)
        if (properties[i] != nullptr && ::PropertyChangeRequiresCloning(object, properties[i]->GetPropertyId()))
            return true;
    return false;
}

HRESULT CNotePageController::PutAnnotationProperty(tagANNOTATION_ID id, const CAnnProp& property,
                                                   tagANNOTATION_ID* newID)
{
    CAtlArray<CAnnProp*> properties;
    properties.Add(property.Clone());
    const HRESULT hr = PutAnnotationProperties(id, properties, newID);
    DeleteAnnPropArray(properties);
    return hr;
}

HRESULT CNotePageController::PutAnnotationProperties(tagANNOTATION_ID id, CAtlArray<CAnnProp*>& properties,
                                                     tagANNOTATION_ID* newID)
{
    if (newID != nullptr)
        *newID = kNoAnnotationID;
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object == nullptr)
        return E_INVALIDARG;
    if (PropertyChangeRequiresCloning(object, properties))
        return ReplaceAnnotationWithOneWithCorrectProperties(object, properties, newID);
    LockUIUpdates();
    for (UINT i = 0; i < properties.GetCount(); ++i) {
        if (properties[i] == nullptr)
            continue;
        const CRect before = object->get_RedrawRect(false, 1.0f);
        if (SUCCEEDED(object->PutProperty(*properties[i])))
            RequestRedraw(Union(before, object->get_RedrawRect(false, 1.0f)), false);
    }
    UnlockUIUpdates(true);
    return S_OK;
}

HRESULT CNotePageController::ReplaceAnnotationWithOneWithCorrectProperties(CComPtr<IAnnotation4Base> object,
                                                                           CAtlArray<CAnnProp*>& properties,
                                                                           tagANNOTATION_ID* newID)
{
    if (newID != nullptr)
        *newID = kNoAnnotationID;
    if (object == nullptr || m_pModel == nullptr)
        return E_INVALIDARG;
    const tagANNOTATION_ID oldID = IdOf(object);
    const CComPtr<IAnnotation4List> oldGroup = AsAnnotationList(object);
    CComPtr<IAnnotation4Base> replacement;
    if (oldGroup == nullptr) {
        replacement = CAnnotationManipulator::CloneAnnotation(object, WorkingFolder()).p();
        if (replacement == nullptr)
            return E_FAIL;
        for (UINT i = 0; i < properties.GetCount(); ++i)
            if (properties[i] != nullptr)
                (void)replacement->PutProperty(*properties[i]);
    } else {
        const CComPtr<IAnnotation4List> group = NewGroup();
        replacement = AsAnnotationBase(group).p();
        if (replacement == nullptr)
            return E_FAIL;
        const LONG count = MemberCount(oldGroup);
        for (LONG k = 0; k < count; ++k) {
            CComPtr<IAnnotation4Base> child = MemberAt(oldGroup, k);
            if (PropertyChangeRequiresCloning(child, properties)) {
                child = CAnnotationManipulator::CloneAnnotation(child, WorkingFolder()).p();
                if (child == nullptr)
                    return E_FAIL;
                (void)AddToMasterList(child);
            }
            (void)group->InsertAnnotation(child, k);
        }
        PreserveAnnotationPropertiesAfterReplacement(object, replacement);
        for (UINT i = 0; i < properties.GetCount(); ++i) {
            if (properties[i] == nullptr)
                continue;
            const HRESULT hr = replacement->PutProperty(*properties[i]);
            if (FAILED(hr))
                return hr;
        }
    }
    const tagANNOTATION_ID replacementID = AddToMasterList(replacement);
    (void)AddToForeground(replacementID, m_pModel->GetForegroundAnnotationIndex(oldID));
    RemoveFromForeground(oldID);
    if (newID != nullptr)
        *newID = replacementID;
    return S_OK;
}

void CNotePageController::PreserveAnnotationPropertiesAfterReplacement(CComPtr<IAnnotation4Base> oldObject,
                                                                       CComPtr<IAnnotation4Base> newObject)
{
    if (oldObject == nullptr || newObject == nullptr)
        return;
    CStringProp link(PROP_LINK, CAtlString());
    if (SUCCEEDED(oldObject->GetProperty(&link)))
        (void)newObject->PutProperty(link);
    CLongProp opacity(PROP_ALPHA, 255);
    if (oldObject->GetProperty(&opacity) == S_OK)
        (void)newObject->PutProperty(opacity);
    (void)newObject->put_Rotation(oldObject->get_Rotation());
    CStringProp sound(PROP_SOUND, CAtlString());
    (void)oldObject->GetProperty(&sound);
    (void)newObject->PutProperty(sound);
    CLongProp soundStart(PROP_SOUND_LAUNCH, 0);
    (void)oldObject->GetProperty(&soundStart);
    (void)newObject->PutProperty(soundStart);
    for (const PROPERTYID mirror : {PROP_FLIP_HORIZONTAL, PROP_FLIP_VERTICAL}) {
        CBoolProp mirrored(mirror, false);
        if (SUCCEEDED(oldObject->GetProperty(&mirrored)))
            (void)newObject->PutProperty(mirrored);
    }
}

bool CNotePageController::CollectionHasNeededText(tagANNOTATION_ID group, tagANNOTATION_ID text)
{
    const CComPtr<IAnnotation4List> list = AsAnnotationList(FindRegistered(group));
    const LONG count = MemberCount(list);
    for (LONG k = 0; k < count; ++k) {
        const tagANNOTATION_ID child = IdOf(MemberAt(list, k));
        if (child == text)
            return true;
        // A group never holds itself, but a damaged registry must not turn
        // that into an endless walk.
        if (child != group && CollectionHasNeededText(child, text))
            return true;
    }
    return false;
}

HRESULT CNotePageController::ReplaceTextAnnotationInsideGroup(tagANNOTATION_ID group, tagANNOTATION_ID text,
                                                              const CTextPropertiesPtr& richText,
                                                              tagANNOTATION_ID* newGroup, tagANNOTATION_ID* newText)
{
    if (newGroup != nullptr)
        *newGroup = kNoAnnotationID;
    const CComPtr<IAnnotation4Base> oldObject = FindRegistered(group);
    const CComPtr<IAnnotation4List> oldGroup = AsAnnotationList(oldObject);
    if (oldGroup == nullptr)
        return E_UNEXPECTED;
    const CComPtr<IAnnotation4List> rebuilt = NewGroup();
    const CComPtr<IAnnotation4Base> rebuiltObject = AsAnnotationBase(rebuilt);
    if (rebuiltObject == nullptr)
        return E_FAIL;
    bool handled = false;
    const LONG count = MemberCount(oldGroup);
    for (LONG k = 0; k < count; ++k) {
        CComPtr<IAnnotation4Base> child = MemberAt(oldGroup, k);
        const tagANNOTATION_ID childID = IdOf(child);
        if (!handled && childID == text) {
            child = CAnnotationManipulator::CloneAnnotation(child, WorkingFolder()).p();
            if (child == nullptr)
                return E_FAIL;
            const HRESULT hr = child->PutProperty(richText);
            if (FAILED(hr))
                return hr;
            const tagANNOTATION_ID cloneID = AddToMasterList(child);
            if (newText != nullptr)
                *newText = cloneID;
            handled = true;
        } else if (!handled && AsAnnotationList(child) != nullptr && CollectionHasNeededText(childID, text)) {
            tagANNOTATION_ID innerID = kNoAnnotationID;
            const HRESULT hr = ReplaceTextAnnotationInsideGroup(childID, text, richText, &innerID, newText);
            if (FAILED(hr))
                return hr;
            child = FindRegistered(innerID).p();
            handled = true;
        }
        (void)rebuilt->InsertAnnotation(child, k);
    }
    CStringProp link(PROP_LINK, CAtlString());
    if (SUCCEEDED(oldObject->GetProperty(&link)))
        (void)rebuiltObject->PutProperty(link);
    const tagANNOTATION_ID rebuiltID = AddToMasterList(rebuiltObject);
    if (m_pModel->IsInForegroundList(group)) {
        (void)AddToForeground(rebuiltID, m_pModel->GetForegroundAnnotationIndex(group));
        RemoveFromForeground(group);
    }
    if (newGroup != nullptr)
        *newGroup = rebuiltID;
    return S_OK;
}

// ---------------------------------------------------------------------- erasing

void CNotePageController::EraseEach(const std::function<HRESULT(IAnnotation4Base*, CRect*)>& erase, CRect area)
{
    if (m_pModel == nullptr)
        return;
    for (UINT i = 0; i < m_pModel->GetForegroundAnnotationCount(); ++i) {
        const CComPtr<IAnnotation4Base> object = m_pModel->GetForegroundAnnotationByIndex(i);
        CLongProp locks(PROP_LOCK_FLAGS, 0);
        if (object == nullptr || FAILED(object->GetProperty(&locks)) || locks.m_value != 0)
            continue;
        CRect changed(0, 0, 0, 0);
        if (SUCCEEDED(erase(object, &changed)) && !changed.IsRectEmpty())
            area = Union(area, changed);
    }
    if (!area.IsRectEmpty())
        RequestRedraw(area, false);
}

void CNotePageController::DoEraseCircleInForegroundList(PointF centre, float radius)
{
    const tagPOINT at{static_cast<LONG>(centre.X), static_cast<LONG>(centre.Y)};
    const int reach = static_cast<int>(radius);
    EraseEach([&](IAnnotation4Base* object, CRect* changed) { return object->EraseCircle(at, reach, changed); },
              CRect(at.x, at.y, at.x, at.y));
}

void CNotePageController::DoErasePolygonInForegroundList(const PointF* points, UINT count)
{
    if (points == nullptr || count == 0)
        return;
    CAtlArray<PointF> polygon;
    for (UINT i = 0; i < count; ++i)
        polygon.Add(points[i]);
    const int x = static_cast<int>(points[0].X);
    const int y = static_cast<int>(points[0].Y);
    EraseEach([&](IAnnotation4Base* object, CRect* changed) { return object->ErasePolygon(polygon, changed); },
              CRect(x, y, x, y));
}

void CNotePageController::DoEraseRegionInForegroundList(KXRegion& region)
{
    EraseEach([&](IAnnotation4Base* object, CRect* changed) { return object->EraseRegion(region, changed); },
              CRect(0, 0, 0, 0));
}

void CNotePageController::CleanupEraserMess(float)
{
    if (m_pModel == nullptr)
        return;
    LockUIUpdates();
    for (int64_t i = 0; i < static_cast<int64_t>(m_pModel->GetForegroundAnnotationCount()); ++i) {
        CComPtr<IAnnotation4Base> object = m_pModel->GetForegroundAnnotationByIndex(static_cast<UINT>(i));
        if (object == nullptr)
            continue;
        if (AsAnnotationList(object) == nullptr) {
            i += CleanUpSingleAnnotationEraserMess(object);
            continue;
        }
        const UINT index = static_cast<UINT>(i);
        CComPtr<IAnnotation4List> rebuilt = NewGroup();
        if (rebuilt == nullptr)
            continue;
        bool changed = false;
        const UINT placed = CleanupCompoundAnnotationEraserMess(object, rebuilt, changed);
        const tagANNOTATION_ID oldID = IdOf(object);
        if (placed >= 2) {
            (void)AddToForeground(AddToMasterList(AsAnnotationBase(rebuilt)), index);
            RemoveFromForeground(oldID);
        } else if (placed == 1) {
            const CComPtr<IAnnotation4Base> item = MemberAt(rebuilt, 0);
            tagANNOTATION_ID itemID = IdOf(item);
            if (FindRegistered(itemID) != item)
                itemID = AddToMasterList(item);
            (void)AddToForeground(itemID, index);
            RemoveFromForeground(oldID);
        } else if (changed) {
            RemoveFromForeground(oldID);
            --i; // the next object has moved into this place
        }
    }
    UnlockUIUpdates(true);
}

int CNotePageController::CleanUpSingleAnnotationEraserMess(CComPtr<IAnnotation4Base>& object)
{
    const UINT index = m_pModel->GetForegroundAnnotationIndex(object);
    CAnnotationArray fragments;
    bool changed = false;
    if (FAILED(CAnnotationManipulator::TurnErasedAnnotationIntoFragments(object, fragments, &changed)) || !changed)
        return 0;
    for (UINT i = 0; i < fragments.GetCount(); ++i)
        (void)AddToForeground(AddToMasterList(fragments[i]), index);
    RemoveFromForeground(IdOf(object));
    return static_cast<int>(fragments.GetCount()) - 1;
}

UINT CNotePageController::CleanupCompoundAnnotationEraserMess(CComPtr<IAnnotation4Base>& group,
                                                              CComPtr<IAnnotation4List>& newGroup, bool& changed)
{
    const CComPtr<IAnnotation4List> list = AsAnnotationList(group);
    const LONG count = MemberCount(list);
    LONG placed = 0;
    // The unchanged members before the first change are copied only once a
    // change shows that the group must be rebuilt.
    const auto firstChange = [&](LONG at) {
        if (changed)
            return;
        (void)CreatePartialCollection(newGroup, list, static_cast<UINT>(at), group);
        changed = true;
        placed = at;
    };
    const auto place = [&](IAnnotation4Base* item) {
        CAnnotationManipulator::PositionRelativeToParent(group, item);
        (void)newGroup->InsertAnnotation(item, placed++);
    };
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IAnnotation4Base> child = MemberAt(list, i);
        if (child == nullptr)
            continue;
        if (AsAnnotationList(child) != nullptr) {
            CComPtr<IAnnotation4List> inner = NewGroup();
            if (inner == nullptr)
                continue;
            bool innerChanged = false;
            const UINT innerPlaced = CleanupCompoundAnnotationEraserMess(child, inner, innerChanged);
            if (innerChanged)
                firstChange(i);
            if (innerPlaced == 0) {
                if (!innerChanged && changed)
                    place(child);
            } else if (innerPlaced == 1) {
                place(MemberAt(inner, 0));
            } else {
                const CComPtr<IAnnotation4Base> innerObject = AsAnnotationBase(inner);
                (void)AddToMasterList(innerObject);
                place(innerObject);
            }
            continue;
        }
        CAnnotationArray fragments;
        bool childChanged = false;
        if (SUCCEEDED(CAnnotationManipulator::TurnErasedAnnotationIntoFragments(child, fragments, &childChanged)) &&
            childChanged) {
            firstChange(i);
            for (UINT f = 0; f < fragments.GetCount(); ++f) {
                CAnnotationManipulator::PositionRelativeToParent(group, fragments[f]);
                (void)AddToMasterList(fragments[f]);
                (void)newGroup->InsertAnnotation(fragments[f], placed++);
            }
        } else if (changed) {
            place(child);
        }
    }
    return static_cast<UINT>(placed);
}

bool CNotePageController::CreatePartialCollection(IAnnotation4List* newGroup, IAnnotation4List* oldGroup, UINT count,
                                                  IAnnotation4Base* parent)
{
    for (UINT i = 0; i < count; ++i) {
        const CComPtr<IAnnotation4Base> child = MemberAt(oldGroup, static_cast<LONG>(i));
        if (child == nullptr)
            continue;
        CAnnotationManipulator::PositionRelativeToParent(parent, child);
        (void)newGroup->InsertAnnotation(child, static_cast<LONG>(i));
    }
    return true;
}

// ------------------------------------------------------------ handwriting groups

void CNotePageController::ReleaseAutoGroup()
{
    m_pAutoGroup.Release();
}

void CNotePageController::ForceGroupableWritingFinish()
{
    ReleaseAutoGroup();
}

void CNotePageController::ValidateAutoGroup()
{
    if (m_pAutoGroup != nullptr && MemberCount(m_pAutoGroup) != 1 && FindRegistered(m_autoGroupID) == nullptr)
        ReleaseAutoGroup();
}

void CNotePageController::FinishCurrentAutoGroupIfAppropriate(IAnnotation4Base* stroke)
{
    const CComPtr<IAnnotation4Base> group = AsAnnotationBase(m_pAutoGroup);
    if (group == nullptr || stroke == nullptr)
        return;
    float left = 0, top = 0, right = 0, bottom = 0;
    (void)group->get_RawPosition(&left, &top, &right, &bottom);
    const CRect groupRect = TruncatedRawRect(group);
    CRect reach = TruncatedRawRect(stroke);
    reach.InflateRect(kAutoGroupReachAcross, kAutoGroupReachDown);
    CRect overlap(0, 0, 0, 0);
    if (!overlap.IntersectRect(&groupRect, &reach))
        overlap.SetRectEmpty();
    const int64_t overlapTimesFour = 4 * Area(overlap);
    const int64_t groupArea =
        static_cast<int64_t>(static_cast<int>(right - left)) * static_cast<int64_t>(static_cast<int>(bottom - top));
    if (overlapTimesFour <= Area(reach) && overlapTimesFour <= groupArea) {
        ReleaseAutoGroup();
        m_dwAutoGroupTime = Now();
    }
}

void CNotePageController::PushAutoGroupUndoStateIfAppropriate()
{
    if (m_pAutoGroup == nullptr) {
        PushPageStateForUndo(UNDOTYPE_WRITING, false);
        m_dwAutoGroupTime = Now();
        return;
    }
    if (MemberCount(m_pAutoGroup) <= 1 || Now() - m_dwAutoGroupTime <= kAutoGroupUndoInterval)
        return;
    PushPageStateForUndo(UNDOTYPE_WRITING, false);
    // The group on the page stays as the undo record saw it; the strokes
    // that follow go into a copy holding the same members.
    RemoveFromForeground(IdOf(AsAnnotationBase(m_pAutoGroup)));
    const CComPtr<IAnnotation4List> successor = NewGroup();
    if (successor == nullptr) {
        ReleaseAutoGroup();
        return;
    }
    (void)successor->InsertAnnotations(m_pAutoGroup);
    m_pAutoGroup = successor;
    (void)AddToForeground(AddToMasterList(AsAnnotationBase(successor)), kTopOfPage);
    m_dwAutoGroupTime = Now();
}

HRESULT CNotePageController::AddGroupableWritingToPage(tagANNOTATION_ID strokeID)
{
    if (m_pModel == nullptr)
        return E_FAIL;
    const CComPtr<IAnnotation4Base> stroke = FindRegistered(strokeID);
    if (stroke == nullptr)
        return E_INVALIDARG;
    ValidateAutoGroup();
    FinishCurrentAutoGroupIfAppropriate(stroke);
    PushAutoGroupUndoStateIfAppropriate();
    if (m_pAutoGroup != nullptr && MemberCount(m_pAutoGroup) == 1) {
        RemoveFromForeground(IdOf(MemberAt(m_pAutoGroup, 0)));
        m_autoGroupID = AddToMasterList(AsAnnotationBase(m_pAutoGroup));
        (void)AddToForeground(m_autoGroupID, kTopOfPage);
    } else if (m_pAutoGroup == nullptr) {
        m_pAutoGroup = NewGroup().p();
        (void)AddToForeground(strokeID, kTopOfPage);
        if (m_pAutoGroup == nullptr)
            return S_OK;
    }
    (void)m_pAutoGroup->InsertAnnotation(stroke, -1);
    RequestRedraw(strokeID, false);
    return S_OK;
}
