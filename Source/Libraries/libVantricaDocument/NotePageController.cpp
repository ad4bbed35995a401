// The page controller's showing, moving and placing of objects, its page
// settings and pasting.
#include "libVantricaDocument/NotePageController.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/AtlStringA.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/ResultCodes.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/PageObjectHelpers.h"
#include "libVantricaDocument/PageRepaint.h"
#include "libVantricaDocument/PageUndoRedo.h"
#include "libVantricaDocument/TemplateInfo.h"

namespace {

// A page read's result: a failure as it is, else the whole page repainted
// and S_OK.
HRESULT RepaintAfterRead(CPageRepaint& repaint, HRESULT read)
{
    // A failed read is passed through with no repaint.
    if (FAILED(read))
        return read;
    repaint.RequestFullRedraw();
    return S_OK;
}

// Moves each object that has a snap hint onto the page's best target for it.
void SnapObjectsIntoPlace(CNotePageModel& page, CPageRepaint& repaint, CAtlArray<tagANNOTATION_ID>& ids)
{
    for (UINT i = 0; i < ids.GetCount(); ++i) {
        // Ids that are no longer in the master list are skipped.
        const CComPtr<IAnnotation4Base> object = page.FindInMasterList(ids[i]);
        if (object == nullptr)
            continue;
        PointF reference;
        // A group is snapped by the centre of the member carrying snap info; when none is found,
        // reference keeps its default value.
        if (object->GetAnnotationType() == ANNOTATION_GROUP) {
            CComPtr<IAnnotation4Base> carrier;
            const CComPtr<IAnnotation4List> list = AsAnnotationList(object);
            if (list != nullptr && SUCCEEDED(list->FindSubAnnWithSnapInfo(&carrier)) && carrier != nullptr)
                reference = CAnnotationManipulator::GetAnnotationCenter(carrier);
        } else {
            reference = CAnnotationManipulator::GetAnnotationCenter(object);
        }
        // The hint is read from the object itself, group or not; an object without one is left in
        // place.
        CStringProp hint(PROP_SNAP_HINT, CAtlString());
        if (FAILED(object->GetProperty(&hint)))
            continue;
        PointF target;
        // SnapObject fills target, and the object moves by target minus reference: reference (100,
        // 50) with target (120, 40) offsets it by (20, -10).
        if (!page.SnapObject(ids[i], reference, MakeUTF8StringFromUnicodeString(hint.m_value), target))
            continue;
        // Redraws are requested before and after the move, so both the old and the new area are
        // repainted.
        repaint.RequestRedraw(ids[i], false);
        IgnoreResult(object->OffsetBoundingRect(target.X - reference.X, target.Y - reference.Y),
                     "an offset only moves the frame");
        repaint.RequestRedraw(ids[i], false);
    }
}

} // namespace

// Members are built in declaration order, so m_properties and m_handwriting are made after
// m_pServices and the other parts are set.
CNotePageController::CNotePageController(IDocumentServicesForSubObjects* services, CNotePageModel* model)
    : m_pModel(model), m_pServices(services), m_repaint(services, model), m_undo(services, model, this)
{}

CNotePageController::~CNotePageController() = default;

CComPtr<IAnnotation4Base> CNotePageController::FindRegistered(tagANNOTATION_ID id) const
{
    return m_pModel != nullptr ? m_pModel->FindInMasterList(id) : nullptr;
}

CComPtr<IAnnotation4List> CNotePageController::NewGroup() const
{
    // Without services, CreateCollectionObject receives a null temp file manager.
    return AsAnnotationList(
        CreateCollectionObject(m_pServices != nullptr ? m_pServices->GetTempFileManager() : nullptr));
}

// --------------------------------------------------- showing and hiding objects

tagANNOTATION_ID CNotePageController::AddToMasterList(IAnnotation4Base* object)
{
    return m_pModel != nullptr ? m_pModel->Objects().AddToMasterList(object) : kNoAnnotationID;
}

HRESULT CNotePageController::AddToForeground(tagANNOTATION_ID id, UINT index)
{
    if (m_pModel == nullptr)
        return E_FAIL;
    // Only a successful placement is repainted and allowed to grow the page.
    const HRESULT hr = m_pModel->Objects().AddToForeground(id, index);
    if (FAILED(hr))
        return hr;
    m_repaint.RequestRedraw(id, false);
    // The document hears of a size change only when GrowPageToInclude reports growth.
    if (m_pModel->Geometry().GrowPageToInclude(id) && m_pServices != nullptr)
        m_pServices->OnPageSizeChanged();
    return S_OK;
}

void CNotePageController::RemoveFromForeground(tagANNOTATION_ID id)
{
    if (m_pModel == nullptr)
        return;
    m_pModel->Objects().RemoveFromForeground(id);
    // Any sound tied to the object is stopped once it is no longer shown.
    if (m_pServices != nullptr)
        m_pServices->StopSoundForAnnotationID(id);
    m_repaint.RequestRedraw(id, false);
}

HRESULT CNotePageController::DoMoveToBack(CAtlArray<tagANNOTATION_ID>& ids)
{
    if (m_pModel == nullptr)
        return E_FAIL;
    for (UINT i = 0; i < ids.GetCount(); ++i) {
        // Objects already at index 0, or for which the model answers kTopOfPage, are left alone.
        // Ids are handled in order and each goes to index 0, so for [A, B] B ends behind A.
        const UINT index = m_pModel->GetForegroundAnnotationIndex(ids[i]);
        if (index == 0 || index == kTopOfPage)
            continue;
        RemoveFromForeground(ids[i]);
        IgnoreResult(AddToForeground(ids[i], 0), "the object was just put in the master list");
    }
    return S_OK;
}

HRESULT CNotePageController::DoMoveToFront(CAtlArray<tagANNOTATION_ID>& ids)
{
    if (m_pModel == nullptr)
        return E_FAIL;
    // Ids are walked from last to first and each is put on top, so for [A, B] A ends frontmost.
    // The i-- > 0 test stops after index 0 without wrapping the unsigned counter.
    for (UINT i = ids.GetCount(); i-- > 0;) {
        // Bringing forward must not show an object that was not shown.
        if (!m_pModel->IsInForegroundList(ids[i]))
            continue;
        RemoveFromForeground(ids[i]);
        IgnoreResult(AddToForeground(ids[i], kTopOfPage), "the object was just put in the master list");
    }
    return S_OK;
}

HRESULT CNotePageController::UngroupForegroundAnnotation(tagANNOTATION_ID id, CAtlArray<tagANNOTATION_ID>& members)
{
    if (m_pModel == nullptr)
        return E_FAIL;
    const HRESULT hr = m_pModel->Objects().UngroupForegroundAnnotation(id, members);
    // The page is repainted only when the ungroup succeeded; the members are filled by the model.
    if (SUCCEEDED(hr))
        RequestFullRedraw();
    return hr;
}

void CNotePageController::ClearAllExceptTemplateAndLocked()
{
    if (m_pModel == nullptr)
        return;
    m_pModel->Objects().ClearAllExceptTemplateAndLocked();
    RequestFullRedraw();
}

// ---------------------------------------------------------------- page settings

void CNotePageController::SetBackgroundColor(DWORD colour)
{
    if (m_pModel == nullptr)
        return;
    m_pModel->SetBackgroundColor(colour);
    RequestFullRedraw();
}

void CNotePageController::SetProtectedNonRepeatingPattern(CComPtr<IAnnotation4Base> pattern)
{
    if (m_pModel == nullptr)
        return;
    m_pModel->SetProtectedNonRepeatingPattern(pattern);
    RequestFullRedraw();
}

void CNotePageController::SetProtectedRepeatingPattern(CComPtr<IAnnotation4Base> pattern)
{
    if (m_pModel == nullptr)
        return;
    m_pModel->SetProtectedRepeatingPattern(pattern);
    RequestFullRedraw();
}

void CNotePageController::SetPageName(const CAtlString& name)
{
    if (m_pModel == nullptr)
        return;
    m_pModel->SetPageName(name);
    // A name change repaints only the thumbnail, not the page.
    RedrawThumbnail();
}

void CNotePageController::SetScreenShade(CRect rect, DWORD type, bool snap)
{
    if (m_pModel == nullptr)
        return;
    m_pModel->Geometry().SetScreenShade(rect, type, snap);
    RedrawThumbnail();
    RequestFullRedraw();
}

void CNotePageController::SetPageHeight(int height)
{
    // An unchanged height returns before any repaint.
    if (m_pModel == nullptr || m_pModel->GetPageHeight() == height)
        return;
    m_pModel->Geometry().SetPageHeight(height);
    RequestFullRedraw();
}

HRESULT CNotePageController::ReadPageFromXML(TiXmlElement* page)
{
    if (page == nullptr || m_pModel == nullptr)
        return E_INVALIDARG;
    return RepaintAfterRead(m_repaint, m_pModel->ReadPageFromXML(page));
}

HRESULT CNotePageController::ReadPageFrom_PWL_or_ZRK_File(TiXmlElement* page)
{
    if (page == nullptr || m_pModel == nullptr)
        return E_INVALIDARG;
    return RepaintAfterRead(m_repaint, m_pModel->ReadPageFrom_PWL_or_ZRK_File(page));
}

HRESULT CNotePageController::LoadPageFromTemplateInfo(CTemplateInfo* info)
{
    if (info == nullptr || m_pModel == nullptr)
        return E_INVALIDARG;
    return RepaintAfterRead(m_repaint, m_pModel->ReadPageFromTemplateInfo(info));
}

// --------------------------------------------- moving, resizing, rotating, mirroring

void CNotePageController::OffsetAnnotation(tagANNOTATION_ID id, float dx, float dy, float zoom)
{
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object == nullptr)
        return;
    // The area is taken before and after the offset at the given zoom, and their union is
    // repainted, so the vacated area is cleared too.
    const CRect before = object->get_RedrawRect(true, zoom);
    IgnoreResult(object->OffsetBoundingRect(dx, dy), "an offset only moves the frame");
    m_repaint.RequestRedraw(before | object->get_RedrawRect(true, zoom), false);
}

float CNotePageController::PositionResizeHandle(tagANNOTATION_ID id, int x, int y, bool proportional, float zoom)
{
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object == nullptr)
        return 0.0f;
    float value = 0.0f;
    // The repaint areas here are taken at zoom 1.0, while the handle is placed at the given zoom.
    // The returned value is whatever PositionHandle wrote, and 0 when the object is missing.
    const CRect before = object->get_RedrawRect(true, 1.0f);
    IgnoreResult(object->PositionHandle(HITTEST_RESIZE, zoom, x, y, proportional, &value),
                 "a change that cannot be made leaves the object as it was");
    m_repaint.RequestRedraw(before | object->get_RedrawRect(true, 1.0f), false);
    return value;
}

float CNotePageController::PositionRotateHandle(tagANNOTATION_ID id, int x, int y, float zoom)
{
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object == nullptr)
        return 0.0f;
    const float rotation = object->get_Rotation();
    const CRect before = object->get_RedrawRect(true, zoom);
    IgnoreResult(object->PositionHandle(HITTEST_ROTATE, zoom, x, y, true, nullptr),
                 "a change that cannot be made leaves the object as it was");
    m_repaint.RequestRedraw(before | object->get_RedrawRect(true, zoom), false);
    // The answer is the change in rotation: 30 degrees before and 75 after returns 45.
    return object->get_Rotation() - rotation;
}

void CNotePageController::DeltaRotation(tagANNOTATION_ID id, float delta)
{
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object == nullptr)
        return;
    m_repaint.RequestRedraw(id, true);
    IgnoreResult(object->put_Rotation(object->get_Rotation() + delta), "a kind that does not turn ignores it");
    m_repaint.RequestRedraw(id, true);
}

void CNotePageController::PutPosition(tagANNOTATION_ID id, float rotation, float left, float top, float right,
                                      float bottom)
{
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object == nullptr)
        return;
    m_repaint.RequestRedraw(id, false);
    // The frame is set before the rotation.
    IgnoreResult(object->put_RawPosition(left, top, right, bottom), "a kind without a frame of its own ignores it");
    IgnoreResult(object->put_Rotation(rotation), "a kind that does not turn ignores it");
    m_repaint.RequestRedraw(id, false);
}

HRESULT CNotePageController::MirrorAnnotations(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property)
{
    for (UINT i = 0; i < ids.GetCount(); ++i) {
        const CComPtr<IAnnotation4Base> object = FindRegistered(ids[i]);
        // Objects whose GetProperty fails for this property are skipped and not repainted.
        CBoolProp mirrored(property, false);
        if (object == nullptr || FAILED(object->GetProperty(&mirrored)))
            continue;
        // Each object toggles its own flag, so objects in mixed states stay mixed.
        mirrored.m_value = !mirrored.m_value;
        IgnoreResult(object->PutProperty(mirrored), "a kind without the property keeps its own");
        m_repaint.RequestRedraw(ids[i], false);
    }
    return S_OK;
}

bool CNotePageController::PositionObjectsAtEndOfMove(PointF, CAtlArray<tagANNOTATION_ID>& ids)
{
    if (m_pModel == nullptr)
        return false;
    // The held object spans both the snapping and the growth check.
    const CRepaintsHeld held(*this);
    SnapObjectsIntoPlace(*m_pModel, m_repaint, ids);
    const bool grew = m_repaint.GrowPageIfNeeded();
    return grew;
}

void CNotePageController::RestorePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions)
{
    if (m_pModel == nullptr)
        return;
    // Any open handwriting group is finished (the same call ForceGroupableWritingFinish makes)
    // before the page is changed.
    m_handwriting.Release();
    const CRepaintsHeld held(*this);
    // The model restores the object set first, so the positions below land on the restored
    // objects.
    m_pModel->Objects().RestorePageStateForUndo(ids);
    for (UINT i = 0; i < positions.GetCount(); ++i) {
        const tagUNDOPOS& place = positions[i];
        const CComPtr<IAnnotation4Base> object = FindRegistered(place.id);
        if (object == nullptr)
            continue;
        // PutPosition requests its own before and after redraws.
        PutPosition(place.id, place.rotation, place.left, place.top, place.right, place.bottom);
        // Line direction is put back only on straight lines; both flip flags are written on every
        // restored object.
        if (object->GetAnnotationType() == ANNOTATION_STRAIGHT_LINE)
            IgnoreResult(object->PutProperty(CLongProp(PROP_LINE_DIRECTION, place.lineDirection)),
                         "a kind without the property keeps its own");
        IgnoreResult(object->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, place.mirroredTopBottom)),
                     "a kind without the property keeps its own");
        IgnoreResult(object->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, place.mirroredLeftRight)),
                     "a kind without the property keeps its own");
    }
    RequestFullRedraw();
}

// ------------------------------------------------------------------ pasting

HRESULT CNotePageController::PasteAnnotationsOnPage(CAnnotationArray& objects, PointF& point, bool lock, bool cascade,
                                                    bool, bool, bool centre, CAtlArray<tagANNOTATION_ID>& newIDs)
{
    if (m_pModel == nullptr)
        return E_FAIL;
    // An open handwriting group is finished first, so pasted objects cannot join it.
    m_handwriting.Release();
    const CRepaintsHeld held(*this);
    const CRect bounds = objects.GetTightArrayBoundingRect();
    // origin is the top-left of all pasted objects together, and each is moved by the same offset
    // from it.
    const PointF origin(static_cast<float>(bounds.left), static_cast<float>(bounds.top));
    // Centring makes point the top-left that centres the bounds on it; only Y is clamped. Point
    // (500, 300) with bounds 200 by 800 gives (400, -100), then (400, 0).
    if (centre) {
        point.X -= static_cast<float>(bounds.Width()) / 2.0f;
        point.Y -= static_cast<float>(bounds.Height()) / 2.0f;
        if (point.Y < 0.0f)
            point.Y = 0.0f;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    for (UINT i = 0; i < objects.GetCount(); ++i) {
        IAnnotation4Base* object = objects[i];
        if (object == nullptr)
            continue;
        IgnoreResult(object->OffsetBoundingRect(point.X - origin.X + dx, point.Y - origin.Y + dy),
                     "an offset only moves the frame");
        // With cascading, kPasteCascadeStep is added after each object. dx returns to 0 once it
        // passes 400, at 420; when dy passes 1500, dy restarts at 0 and dx at 200.
        if (cascade) {
            dx += kPasteCascadeStep;
            dy += kPasteCascadeStep;
            if (dx > 400.0f)
                dx = 0.0f;
            if (dy > 1500.0f) {
                dy = 0.0f;
                dx = 200.0f;
            }
        }
        const tagANNOTATION_ID id = m_pModel->Objects().AddToMasterList(object);
        // An object that cannot be shown stays in the master list but is left out of newIDs.
        if (FAILED(m_pModel->Objects().AddToForeground(id, kTopOfPage)))
            continue;
        newIDs.Add(id);
        m_repaint.RequestRedraw(id, false);
    }
    // On return, point holds an offset from the original top-left, including the cascade step
    // already advanced past the last object, not a position.
    point = PointF(point.X - origin.X + dx, point.Y - origin.Y + dy);
    if (lock) {
        // The lock is written on every non-null object passed in, including any that could not be
        // shown.
        for (UINT i = 0; i < objects.GetCount(); ++i)
            if (objects[i] != nullptr)
                IgnoreResult(objects[i]->PutProperty(CLongProp(PROP_LOCK_FLAGS, kPastedLockFlags)),
                             "a kind without the property keeps its own");
        // Locked pastes are sent behind the other objects.
        IgnoreResult(DoMoveToBack(newIDs), "pasted objects that cannot move back stay on top");
    }
    // The page grows to take in the pasted objects, and the document is told when it does.
    IgnoreResult(m_repaint.GrowPageIfNeeded(), "the document has been told when it grew");
    return S_OK;
}
