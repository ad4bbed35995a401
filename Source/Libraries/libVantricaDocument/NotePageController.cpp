// The page controller's repaint requests, the showing, moving and placing
// of objects, page settings, pasting and the undo pushes.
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
#include "libVantricaDocument/PageUndoRedo.h"
#include "libVantricaDocument/TemplateInfo.h"

CNotePageController::CNotePageController(IDocumentServicesForSubObjects* services, CNotePageModel* model)
    : m_pModel(model), m_pServices(services)
{}

CNotePageController::~CNotePageController() = default;

CComPtr<IAnnotation4Base> CNotePageController::FindRegistered(tagANNOTATION_ID id) const
{
    return m_pModel != nullptr ? m_pModel->FindInMasterList(id) : nullptr;
}

ITempFileManager* CNotePageController::WorkingFolder() const
{
    return m_pServices != nullptr ? m_pServices->GetTempFileManager() : nullptr;
}

CComPtr<IAnnotation4List> CNotePageController::NewGroup() const
{
    return AsAnnotationList(CreateCollectionObject(WorkingFolder()));
}

void CNotePageController::GrowPageIfNeeded()
{
    if (m_pModel != nullptr && m_pModel->RecalculatePageHeight() && m_pServices != nullptr)
        m_pServices->OnPageSizeChanged();
}

// ------------------------------------------------------------ repaint requests

void CNotePageController::RequestRedraw(CRect rect, bool noThumbnail)
{
    if (m_pServices == nullptr)
        return;
    if (m_iUILockCount != 0) {
        m_pendingRedraw = m_pendingRedraw.IsRectEmpty() ? rect : m_pendingRedraw | rect;
        return;
    }
    m_pServices->RedrawPage(rect);
    if (m_iThumbnailLockCount == 0 && !noThumbnail)
        RedrawThumbnail();
}

void CNotePageController::RequestRedraw(tagANNOTATION_ID id, bool noThumbnail)
{
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object != nullptr)
        RequestRedraw(object->get_RedrawRect(false, 1.0f), noThumbnail);
}

void CNotePageController::RequestFullRedraw()
{
    if (m_pModel != nullptr)
        RequestRedraw(CRect(0, 0, kPageWidth, m_pModel->GetPageHeight()), false);
}

void CNotePageController::RedrawThumbnail()
{
    if (m_pModel == nullptr)
        return;
    m_pModel->InvalidateThumbnailBitmap();
    if (m_pServices != nullptr)
        m_pServices->OnThumbnailChanged(m_pModel->GetUniquePageID());
}

void CNotePageController::LockUIUpdates()
{
    ++m_iUILockCount;
}

void CNotePageController::UnlockUIUpdates(bool redraw)
{
    // An unlock without a lock breaks the callers' contract; it must not
    // drive the depth below zero and lose every later repaint.
    if (m_iUILockCount == 0)
        return;
    if (--m_iUILockCount != 0 || m_pendingRedraw.IsRectEmpty())
        return;
    const CRect pending = m_pendingRedraw;
    m_pendingRedraw.SetRectEmpty();
    if (redraw)
        RequestRedraw(pending, false);
}

void CNotePageController::LockThumbnailUpdates()
{
    ++m_iThumbnailLockCount;
}

void CNotePageController::UnlockThumbnailUpdates()
{
    if (--m_iThumbnailLockCount <= 0) {
        m_iThumbnailLockCount = 0;
        RedrawThumbnail();
    }
}

// --------------------------------------------------- showing and hiding objects

tagANNOTATION_ID CNotePageController::AddToMasterList(IAnnotation4Base* object)
{
    return m_pModel != nullptr ? m_pModel->AddToMasterList(object) : kNoAnnotationID;
}

HRESULT CNotePageController::AddToForeground(tagANNOTATION_ID id, UINT index)
{
    if (m_pModel == nullptr)
        return E_FAIL;
    const HRESULT hr = m_pModel->AddToForeground(id, index);
    if (FAILED(hr))
        return hr;
    RequestRedraw(id, false);
    if (m_pModel->GrowPageToInclude(id) && m_pServices != nullptr)
        m_pServices->OnPageSizeChanged();
    return S_OK;
}

void CNotePageController::RemoveFromForeground(tagANNOTATION_ID id)
{
    if (m_pModel == nullptr)
        return;
    m_pModel->RemoveFromForeground(id);
    if (m_pServices != nullptr)
        m_pServices->StopSoundForAnnotationID(id);
    RequestRedraw(id, false);
}

HRESULT CNotePageController::DoMoveToBack(CAtlArray<tagANNOTATION_ID>& ids)
{
    if (m_pModel == nullptr)
        return E_FAIL;
    for (UINT i = 0; i < ids.GetCount(); ++i) {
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
    const HRESULT hr = m_pModel->UngroupForegroundAnnotation(id, members);
    if (SUCCEEDED(hr))
        RequestFullRedraw();
    return hr;
}

void CNotePageController::ClearAllExceptTemplateAndLocked()
{
    if (m_pModel == nullptr)
        return;
    m_pModel->ClearAllExceptTemplateAndLocked();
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
    RedrawThumbnail();
}

void CNotePageController::SetScreenShade(CRect rect, DWORD type, bool snap)
{
    if (m_pModel == nullptr)
        return;
    m_pModel->SetScreenShade(rect, type, snap);
    RedrawThumbnail();
    RequestFullRedraw();
}

void CNotePageController::SetPageHeight(int height)
{
    if (m_pModel == nullptr || m_pModel->GetPageHeight() == height)
        return;
    m_pModel->SetPageHeight(height);
    RequestFullRedraw();
}

HRESULT CNotePageController::RepaintAfterRead(HRESULT read)
{
    if (FAILED(read))
        return read;
    RequestFullRedraw();
    return S_OK;
}

HRESULT CNotePageController::ReadPageFromXML(TiXmlElement* page)
{
    if (page == nullptr || m_pModel == nullptr)
        return E_INVALIDARG;
    return RepaintAfterRead(m_pModel->ReadPageFromXML(page));
}

HRESULT CNotePageController::ReadPageFrom_PWL_or_ZRK_File(TiXmlElement* page)
{
    if (page == nullptr || m_pModel == nullptr)
        return E_INVALIDARG;
    return RepaintAfterRead(m_pModel->ReadPageFrom_PWL_or_ZRK_File(page));
}

HRESULT CNotePageController::LoadPageFromTemplateInfo(CTemplateInfo* info)
{
    if (info == nullptr || m_pModel == nullptr)
        return E_INVALIDARG;
    return RepaintAfterRead(m_pModel->ReadPageFromTemplateInfo(info));
}

// --------------------------------------------- moving, resizing, rotating, mirroring

void CNotePageController::OffsetAnnotation(tagANNOTATION_ID id, float dx, float dy, float zoom)
{
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object == nullptr)
        return;
    const CRect before = object->get_RedrawRect(true, zoom);
    IgnoreResult(object->OffsetBoundingRect(dx, dy), "an offset only moves the frame");
    RequestRedraw(before | object->get_RedrawRect(true, zoom), false);
}

float CNotePageController::PositionResizeHandle(tagANNOTATION_ID id, int x, int y, bool proportional, float zoom)
{
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object == nullptr)
        return 0.0f;
    float value = 0.0f;
    const CRect before = object->get_RedrawRect(true, 1.0f);
    IgnoreResult(object->PositionHandle(HITTEST_RESIZE, zoom, x, y, proportional, &value),
                 "a change that cannot be made leaves the object as it was");
    RequestRedraw(before | object->get_RedrawRect(true, 1.0f), false);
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
    RequestRedraw(before | object->get_RedrawRect(true, zoom), false);
    return object->get_Rotation() - rotation;
}

void CNotePageController::DeltaRotation(tagANNOTATION_ID id, float delta)
{
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object == nullptr)
        return;
    RequestRedraw(id, true);
    IgnoreResult(object->put_Rotation(object->get_Rotation() + delta), "a kind that does not turn ignores it");
    RequestRedraw(id, true);
}

void CNotePageController::PutPosition(tagANNOTATION_ID id, float rotation, float left, float top, float right,
                                      float bottom)
{
    const CComPtr<IAnnotation4Base> object = FindRegistered(id);
    if (object == nullptr)
        return;
    RequestRedraw(id, false);
    IgnoreResult(object->put_RawPosition(left, top, right, bottom), "a kind without a frame of its own ignores it");
    IgnoreResult(object->put_Rotation(rotation), "a kind that does not turn ignores it");
    RequestRedraw(id, false);
}

HRESULT CNotePageController::MirrorAnnotations(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property)
{
    for (UINT i = 0; i < ids.GetCount(); ++i) {
        const CComPtr<IAnnotation4Base> object = FindRegistered(ids[i]);
        CBoolProp mirrored(property, false);
        if (object == nullptr || FAILED(object->GetProperty(&mirrored)))
            continue;
        mirrored.m_value = !mirrored.m_value;
        IgnoreResult(object->PutProperty(mirrored), "a kind without the property keeps its own");
        RequestRedraw(ids[i], false);
    }
    return S_OK;
}

void CNotePageController::SnapObjectsIntoPlace(CAtlArray<tagANNOTATION_ID>& ids)
{
    for (UINT i = 0; i < ids.GetCount(); ++i) {
        const CComPtr<IAnnotation4Base> object = FindRegistered(ids[i]);
        if (object == nullptr)
            continue;
        PointF reference;
        if (object->GetAnnotationType() == ANNOTATION_GROUP) {
            CComPtr<IAnnotation4Base> carrier;
            const CComPtr<IAnnotation4List> list = AsAnnotationList(object);
            if (list != nullptr && SUCCEEDED(list->FindSubAnnWithSnapInfo(&carrier)) && carrier != nullptr)
                reference = CAnnotationManipulator::GetAnnotationCenter(carrier);
        } else {
            reference = CAnnotationManipulator::GetAnnotationCenter(object);
        }
        CStringProp hint(PROP_SNAP_HINT, CAtlString());
        if (FAILED(object->GetProperty(&hint)))
            continue;
        PointF target;
        if (!m_pModel->SnapObject(ids[i], reference, MakeUTF8StringFromUnicodeString(hint.m_value), target))
            continue;
        RequestRedraw(ids[i], false);
        IgnoreResult(object->OffsetBoundingRect(target.X - reference.X, target.Y - reference.Y),
                     "an offset only moves the frame");
        RequestRedraw(ids[i], false);
    }
}

bool CNotePageController::PositionObjectsAtEndOfMove(PointF, CAtlArray<tagANNOTATION_ID>& ids)
{
    if (m_pModel == nullptr)
        return false;
    LockUIUpdates();
    SnapObjectsIntoPlace(ids);
    const bool grew = m_pModel->RecalculatePageHeight();
    if (grew && m_pServices != nullptr)
        m_pServices->OnPageSizeChanged();
    UnlockUIUpdates(true);
    return grew;
}

void CNotePageController::RestorePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions)
{
    if (m_pModel == nullptr)
        return;
    m_handwriting.Release();
    LockUIUpdates();
    m_pModel->RestorePageStateForUndo(ids);
    for (UINT i = 0; i < positions.GetCount(); ++i) {
        const tagUNDOPOS& place = positions[i];
        const CComPtr<IAnnotation4Base> object = FindRegistered(place.id);
        if (object == nullptr)
            continue;
        PutPosition(place.id, place.rotation, place.left, place.top, place.right, place.bottom);
        if (object->GetAnnotationType() == ANNOTATION_STRAIGHT_LINE)
            IgnoreResult(object->PutProperty(CLongProp(PROP_LINE_DIRECTION, place.lineDirection)),
                         "a kind without the property keeps its own");
        IgnoreResult(object->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, place.mirroredTopBottom)),
                     "a kind without the property keeps its own");
        IgnoreResult(object->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, place.mirroredLeftRight)),
                     "a kind without the property keeps its own");
    }
    RequestFullRedraw();
    UnlockUIUpdates(true);
}

// ------------------------------------------------------------------ pasting

HRESULT CNotePageController::PasteAnnotationsOnPage(CAnnotationArray& objects, PointF& point, bool lock, bool cascade,
                                                    bool, bool, bool centre, CAtlArray<tagANNOTATION_ID>& newIDs)
{
    if (m_pModel == nullptr)
        return E_FAIL;
    m_handwriting.Release();
    LockUIUpdates();
    const CRect bounds = objects.GetTightArrayBoundingRect();
    const PointF origin(static_cast<float>(bounds.left), static_cast<float>(bounds.top));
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
        const tagANNOTATION_ID id = m_pModel->AddToMasterList(object);
        if (FAILED(m_pModel->AddToForeground(id, kTopOfPage)))
            continue;
        newIDs.Add(id);
        RequestRedraw(id, false);
    }
    point = PointF(point.X - origin.X + dx, point.Y - origin.Y + dy);
    if (lock) {
        for (UINT i = 0; i < objects.GetCount(); ++i)
            if (objects[i] != nullptr)
                IgnoreResult(objects[i]->PutProperty(CLongProp(PROP_LOCK_FLAGS, kPastedLockFlags)),
                             "a kind without the property keeps its own");
        IgnoreResult(DoMoveToBack(newIDs), "pasted objects that cannot move back stay on top");
    }
    GrowPageIfNeeded();
    UnlockUIUpdates(true);
    return S_OK;
}

tagANNOTATION_ID CNotePageController::ReplaceImageFile(tagANNOTATION_ID id, const COrvelFilePath& path)
{
    const CComPtr<IAnnotation4Base> old = FindRegistered(id);
    if (old == nullptr)
        return kNoAnnotationID;
    float left = 0, top = 0, right = 0, bottom = 0;
    IgnoreResult(old->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    // A picture object reads only files of the working folder, so an
    // outside file is copied in and named by its token.
    CAtlString href = path.GetFilePathString();
    CAtlString token;
    ITempFileManager* folder = WorkingFolder();
    if (folder != nullptr && path.FileExists() && SUCCEEDED(folder->CopyFileToWorkingSet(path, CAtlString(), token)))
        href = token;
    // The writer escapes the path, so no file name can add markup to the
    // element.
    CComPtr<IORVELXMLWriter> writer;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)) || writer == nullptr)
        return kNoAnnotationID;
    HRESULT hr = writer->startElement("image");
    KeepFirstFailure(hr, writer->WriteFloatAttribute("x", left));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("y", top));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("width", right - left));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("height", bottom - top));
    KeepFirstFailure(hr, writer->WriteTextAttributeW("xlink:href", href));
    KeepFirstFailure(hr, writer->endElement("image"));
    if (FAILED(hr))
        return kNoAnnotationID;
    const CAtlStringA text = writer->get_output();
    CComPtr<IAnnotation4Base> replacement;
    if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(text, WorkingFolder(), &replacement)) ||
        replacement == nullptr)
        return kNoAnnotationID;
    const tagANNOTATION_ID newID = AddToMasterList(replacement);
    PreserveAnnotationPropertiesAfterReplacement(old, replacement);
    CLongProp opacity(PROP_ALPHA, 255);
    IgnoreResult(old->GetProperty(&opacity), "an object without the property leaves the value as it was set");
    IgnoreResult(replacement->PutProperty(opacity), "a kind without the property keeps its own");
    IgnoreResult(AddToForeground(newID, m_pModel->GetForegroundAnnotationIndex(id)),
                 "the object was just put in the master list");
    RemoveFromForeground(id);
    return newID;
}

// ---------------------------------------------------------------------- undo

UINT CNotePageController::PushRecord(CUndoRedoRecord* record)
{
    if (m_pServices == nullptr) {
        delete record;
        return kNoUndoPosition;
    }
    return m_pServices->PushUndoRecord(record);
}

UINT CNotePageController::PushPageStateForUndo(tagUNDOREDOTYPE type, bool keep)
{
    return PushRecord(new CPageStateUndoRedo(type, ModelHelper(), this, keep));
}

void CNotePageController::PushPropertyForUndo(CAtlArray<tagANNOTATION_ID>& ids, const CAnnProp& property)
{
    CAtlArray<CAnnProp*> properties;
    properties.Add(property.Clone());
    PushPropertiesForUndo(ids, properties);
    DeleteAnnPropArray(properties);
}

void CNotePageController::PushPropertiesForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<CAnnProp*>& properties)
{
    bool copiesNeeded = false;
    auto* record = new CItemPropertyUndoRedo(ModelHelper(), this, ids, properties, &copiesNeeded);
    if (copiesNeeded)
        record->SetPageStateRecord(new CPageStateUndoRedo(UNDOTYPE_NONE, ModelHelper(), this, false));
    PushRecord(record);
}

void CNotePageController::PushMirrorForUndo(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property)
{
    PushRecord(new CMirrorUndoRedo(this, ids, property));
}

void CNotePageController::PushBackgroundColorForUndo()
{
    PushRecord(new CBackgroundColorUndo(ModelHelper(), this));
}

void CNotePageController::PushPageNameForUndo()
{
    PushRecord(new CPageNameUndo(ModelHelper(), this));
}

void CNotePageController::PushShadeStateForUndo()
{
    PushRecord(new CScreenShadeUndo(ModelHelper(), this));
}

void CNotePageController::PushShadeStateForUndo(tagUNDOREDOTYPE type)
{
    PushRecord(new CScreenShadeUndo(type, ModelHelper(), this));
}

void CNotePageController::PopLastUndoBecauseNothingHappened()
{
    if (m_pServices != nullptr)
        delete m_pServices->PopLastUndo();
}

void CNotePageController::PopNamedUndoBecauseNothingHappened(UINT index)
{
    if (m_pServices != nullptr)
        delete m_pServices->PopNamedUndo(index);
}

void CNotePageController::BeginUndoGrouping(tagUNDOREDOTYPE type)
{
    if (m_pServices != nullptr)
        m_pServices->BeginUndoGrouping(type);
}

void CNotePageController::EndUndoGrouping()
{
    if (m_pServices != nullptr)
        m_pServices->EndUndoGrouping();
}

void CNotePageController::ChangeDragMoveUndoToDragOffPageUndo()
{
    if (m_pServices == nullptr)
        return;
    CUndoRedoRecord* last = m_pServices->PopLastUndo();
    auto* destination = dynamic_cast<CPageStateUndoRedo*>(last);
    if (destination == nullptr) {
        delete last;
        return;
    }
    if (destination->GetKeepFlag()) {
        IgnoreResult(m_pServices->PushUndoRecord(destination),
                     "without a record the step cannot be undone, nothing else");
        return;
    }
    if (destination->GetControllerHelper() == static_cast<INotePageControllerUndoHelper*>(this)) {
        delete destination;
        return;
    }
    CUndoRedoRecord* previous = m_pServices->PopLastUndo();
    auto* source = dynamic_cast<CPageStateUndoRedo*>(previous);
    if (source == nullptr || source->GetControllerHelper() != static_cast<INotePageControllerUndoHelper*>(this)) {
        // Not the state this page pushed when the drag began: leave the
        // history as it was rather than join unrelated steps.
        if (previous != nullptr)
            IgnoreResult(m_pServices->PushUndoRecord(previous),
                         "without a record the step cannot be undone, nothing else");
        IgnoreResult(m_pServices->PushUndoRecord(destination),
                     "without a record the step cannot be undone, nothing else");
        return;
    }
    auto* combined = new CDragOffPageUndo(source);
    combined->AddOptionalDestinationPage(destination);
    IgnoreResult(m_pServices->PushUndoRecord(combined), "without a record the step cannot be undone, nothing else");
}
