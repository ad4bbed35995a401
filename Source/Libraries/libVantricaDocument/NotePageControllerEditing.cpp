// The page controller's operations that rebuild objects instead of moving
// them: property changes applied to a copy, and the eraser. The eraser's
// clean-up (CEraserCleanup) and the handwriting groups (CHandwritingGrouper)
// are classes of their own. The replaced objects stay registered,
// unchanged, so that the page-state records can bring them back.
#include "annotations/AnnotationManipulator.h"
#include "annotations/TextShape.h"
#include "drawing/KXRegion.h"
#include "foundation/Check.h"
#include "libVantricaDocument/EraserCleanup.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "libVantricaDocument/PageUndoRedo.h"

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
            RequestRedraw(before | object->get_RedrawRect(false, 1.0f), false);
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
    const tagANNOTATION_ID oldID = AnnotationIDOf(object);
    const CComPtr<IAnnotation4List> oldGroup = AsAnnotationList(object);
    CComPtr<IAnnotation4Base> replacement;
    if (oldGroup == nullptr) {
        replacement = CAnnotationManipulator::CloneAnnotation(object, WorkingFolder()).p();
        if (replacement == nullptr)
            return E_FAIL;
        for (UINT i = 0; i < properties.GetCount(); ++i)
            if (properties[i] != nullptr)
                IgnoreResult(replacement->PutProperty(*properties[i]), "a kind without the property keeps its own");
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
                IgnoreResult(AddToMasterList(child), "a new object always gets an id");
            }
            IgnoreResult(group->InsertAnnotation(child, k), "the group takes any object");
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
    IgnoreResult(AddToForeground(replacementID, m_pModel->GetForegroundAnnotationIndex(oldID)),
                 "the object was just put in the master list");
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
        IgnoreResult(newObject->PutProperty(link), "a kind without the property keeps its own");
    CLongProp opacity(PROP_ALPHA, 255);
    if (oldObject->GetProperty(&opacity) == S_OK)
        IgnoreResult(newObject->PutProperty(opacity), "a kind without the property keeps its own");
    IgnoreResult(newObject->put_Rotation(oldObject->get_Rotation()), "a kind that does not turn ignores it");
    CStringProp sound(PROP_SOUND, CAtlString());
    IgnoreResult(oldObject->GetProperty(&sound), "an object without the property leaves the value as it was set");
    IgnoreResult(newObject->PutProperty(sound), "a kind without the property keeps its own");
    CLongProp soundStart(PROP_SOUND_LAUNCH, 0);
    IgnoreResult(oldObject->GetProperty(&soundStart), "an object without the property leaves the value as it was set");
    IgnoreResult(newObject->PutProperty(soundStart), "a kind without the property keeps its own");
    for (const PROPERTYID mirror : {PROP_FLIP_HORIZONTAL, PROP_FLIP_VERTICAL}) {
        CBoolProp mirrored(mirror, false);
        if (SUCCEEDED(oldObject->GetProperty(&mirrored)))
            IgnoreResult(newObject->PutProperty(mirrored), "a kind without the property keeps its own");
    }
}

bool CNotePageController::CollectionHasNeededText(tagANNOTATION_ID group, tagANNOTATION_ID text)
{
    const CComPtr<IAnnotation4List> list = AsAnnotationList(FindRegistered(group));
    const LONG count = MemberCount(list);
    for (LONG k = 0; k < count; ++k) {
        const tagANNOTATION_ID child = AnnotationIDOf(MemberAt(list, k));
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
        const tagANNOTATION_ID childID = AnnotationIDOf(child);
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
        IgnoreResult(rebuilt->InsertAnnotation(child, k), "the group takes any object");
    }
    CStringProp link(PROP_LINK, CAtlString());
    if (SUCCEEDED(oldObject->GetProperty(&link)))
        IgnoreResult(rebuiltObject->PutProperty(link), "a kind without the property keeps its own");
    const tagANNOTATION_ID rebuiltID = AddToMasterList(rebuiltObject);
    if (m_pModel->IsInForegroundList(group)) {
        IgnoreResult(AddToForeground(rebuiltID, m_pModel->GetForegroundAnnotationIndex(group)),
                     "the object was just put in the master list");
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
            area |= changed;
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
    CEraserCleanup(*this).CleanupEraserMess();
}

// ------------------------------------------------------------ handwriting groups

void CNotePageController::ForceGroupableWritingFinish()
{
    m_handwriting.Release();
}

HRESULT CNotePageController::AddGroupableWritingToPage(tagANNOTATION_ID stroke)
{
    return m_handwriting.AddGroupableWritingToPage(stroke);
}
