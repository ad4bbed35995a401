// The selection set, its hit test, its decoration and the events that empty
// it.
#include "pageengine/SelectedAnnotationLayer.h"

#include "annotations/AnnotationArray.h"
#include "drawing/KXGraphicsContext.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/IToolManager.h"

CSelectedAnnotationLayer::CSelectedAnnotationLayer(IToolManager* tools, IDocumentUIState*,
                                                   IWhiteboardPageUtilities* utilities, CForegroundLayer*,
                                                   CPageLayer* next)
    : CPageLayer(next), m_pUtilities(utilities), m_pToolManager(tools)
{}

CSelectedAnnotationLayer::~CSelectedAnnotationLayer()
{
    // The page is going away: nothing is repainted and no movie is told.
    m_selection.RemoveAll();
    m_pActiveFlash.Release();
}

// ------------------------------------------------------------ look-ups

CComPtr<IAnnotation4Base> CSelectedAnnotationLayer::Find(tagANNOTATION_ID id)
{
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    return model != nullptr ? model->FindInMasterList(id) : CComPtr<IAnnotation4Base>();
}

float CSelectedAnnotationLayer::RawZoom()
{
    return m_pUtilities != nullptr ? m_pUtilities->GetRawZoom() : 1.0f;
}

void CSelectedAnnotationLayer::RequestRedraw(const CRect& rect)
{
    if (m_pUtilities != nullptr)
        m_pUtilities->RequestPageRedraw(rect);
}

CComPtr<IFlashAnnotation> CSelectedAnnotationLayer::FlashOf(IAnnotation4Base* object)
{
    CComPtr<IFlashAnnotation> flash;
    if (object != nullptr && FAILED(object->QueryInterface(UUID_IFlashAnnotation, reinterpret_cast<void**>(&flash))))
        flash.Release();
    return flash;
}

unsigned int CSelectedAnnotationLayer::GetCount()
{
    return m_selection.GetCount();
}

UINT CSelectedAnnotationLayer::GetSelectedAnnotationCount()
{
    return GetCount();
}

CComPtr<IAnnotation4Base> CSelectedAnnotationLayer::GetAt(unsigned int index)
{
    // An index past the end answers "not there" like an object that left
    // the page, rather than throwing into a caller that only asked.
    if (index >= m_selection.GetCount())
        return CComPtr<IAnnotation4Base>();
    return Find(m_selection[index]);
}

bool CSelectedAnnotationLayer::IsSelected(IAnnotation4Base* object)
{
    if (object == nullptr)
        return false;
    const auto id = static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object));
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        if (m_selection[i] == id)
            return true;
    }
    return false;
}

void CSelectedAnnotationLayer::CreateIDArray(CAtlArray<tagANNOTATION_ID>& ids)
{
    for (UINT i = 0; i < m_selection.GetCount(); i++)
        ids.Add(m_selection[i]);
}

void CSelectedAnnotationLayer::CreateAnnotationArray(CAnnotationArray& objects)
{
    for (UINT i = m_selection.GetCount(); i-- > 0;) {
        CComPtr<IAnnotation4Base> object = GetAt(i);
        if (object != nullptr)
            objects.Add(object);
    }
}

void CSelectedAnnotationLayer::GetSelectedAnnotations(CAnnotationArray& objects)
{
    for (UINT i = m_selection.GetCount(); i-- > 0;)
        objects.Add(GetAt(i));
}

CRect CSelectedAnnotationLayer::GetSelectedBoundingRect()
{
    CAnnotationArray objects;
    CreateAnnotationArray(objects);
    return objects.GetArrayBoundingRect(RawZoom());
}

// ------------------------------------------------------------ locks and properties

bool CSelectedAnnotationLayer::IsLockedSelection(int lockMask, bool exact)
{
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        CComPtr<IAnnotation4Base> object = GetAt(i);
        if (object == nullptr)
            continue;
        CLongProp flags(PROP_LOCK_FLAGS, 0);
        if (FAILED(object->GetProperty(&flags)))
            continue;
        const LONG value = flags.m_value;
        if (exact ? value == lockMask : (value & lockMask) > 0)
            return true;
    }
    return false;
}

HRESULT CSelectedAnnotationLayer::GetSelectedItemsProperty(CAnnProp* prop)
{
    if (m_selection.IsEmpty())
        return E_UNEXPECTED;
    return CombinePropertyOverMembers(prop, m_selection.GetCount(), [this](UINT i, CAnnProp* answer) {
        CComPtr<IAnnotation4Base> object = GetAt(i);
        return object != nullptr ? object->GetProperty(answer) : E_NOTIMPL;
    });
}

bool CSelectedAnnotationLayer::IsClonerSelection()
{
    CBoolProp cloner(PROP_CLONER, false);
    (void)GetSelectedItemsProperty(&cloner);
    return cloner.m_value;
}

// ------------------------------------------------------------ growing and shrinking

void CSelectedAnnotationLayer::AddSelection(IAnnotation4Base* object)
{
    if (object == nullptr)
        return;
    // The first selected object brings the selection tool with it; the
    // tool change this may announce finds the selection still empty.
    if (m_selection.IsEmpty() && m_pToolManager != nullptr)
        m_pToolManager->SetSelectionTool(m_pToolManager->GetActiveInputStream());

    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    const UINT index = model != nullptr ? model->GetForegroundAnnotationIndex(object) : kNoAnnotationID;
    UINT at = 0;
    while (at < m_selection.GetCount() &&
           (model == nullptr || model->GetForegroundAnnotationIndex(m_selection[at]) >= index))
        at++;
    m_selection.InsertAt(at, static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object)));

    // One object carries the resize handle; with the second, the first
    // loses it, so both are repainted then.
    if (m_selection.GetCount() <= 2)
        RequestRedraw(GetSelectedBoundingRect());
    else
        RequestRedraw(object->get_RedrawRect(true, RawZoom()));
    if (m_pUtilities != nullptr)
        m_pUtilities->SelectedAnnotationsChanged();
}

void CSelectedAnnotationLayer::AddSelectionActive(IAnnotation4Base* object, unsigned int flags, tagPOINT point)
{
    m_pActiveFlash.Release();
    AddSelection(object);
    const CComPtr<IFlashAnnotation> flash = FlashOf(object);
    if (flash == nullptr)
        return;
    m_pActiveFlash = flash;
    const float zoom = RawZoom();
    (void)m_pActiveFlash->OnActivate(true, point, zoom);
    (void)m_pActiveFlash->OnLButtonDown(flags, point, zoom);
    // The following moves and the button-up go to the movie.
    m_hitKind = HITTEST_FLASH_CONTENT;
}

void CSelectedAnnotationLayer::Unselect(IAnnotation4Base* object)
{
    if (object == nullptr)
        return;
    const auto id = static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object));
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        if (m_selection[i] != id)
            continue;
        if (CComPtr<IFlashAnnotation> flash = FlashOf(object))
            (void)flash->OnActivate(false, tagPOINT{0, 0}, RawZoom());
        m_selection.RemoveAt(i);
        break;
    }
    // The one object left gets its resize handle back.
    if (m_selection.GetCount() == 1)
        RequestRedraw(GetSelectedBoundingRect());
    RequestRedraw(object->get_RedrawRect(true, RawZoom()));
    if (m_pUtilities != nullptr)
        m_pUtilities->SelectedAnnotationsChanged();
}

void CSelectedAnnotationLayer::UnselectAll()
{
    if (m_selection.IsEmpty())
        return;
    if (m_pUtilities != nullptr)
        m_pUtilities->LockPageRedraw();
    const CRect rect = GetSelectedBoundingRect();
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        if (CComPtr<IFlashAnnotation> flash = FlashOf(GetAt(i)))
            (void)flash->OnActivate(false, tagPOINT{0, 0}, RawZoom());
    }
    m_selection.RemoveAll();
    if (m_pUtilities == nullptr)
        return;
    RequestRedraw(rect);
    m_pUtilities->SelectedAnnotationsChanged();
    m_pUtilities->UnlockPageRedraw();
}

void CSelectedAnnotationLayer::Select(CAtlArray<tagANNOTATION_ID>& ids)
{
    UnselectAll();
    for (UINT i = 0; i < ids.GetCount(); i++)
        AddSelection(Find(ids[i]));
}

void CSelectedAnnotationLayer::SelectTheseAnnotations(CAtlArray<tagANNOTATION_ID>& ids)
{
    if (m_pUtilities != nullptr)
        m_pUtilities->LockPageRedraw();
    m_selection.RemoveAll();
    for (UINT i = 0; i < ids.GetCount(); i++)
        AddSelection(Find(ids[i]));
    RequestRedraw(GetSelectedBoundingRect());
    if (m_pUtilities != nullptr)
        m_pUtilities->UnlockPageRedraw();
}

void CSelectedAnnotationLayer::ForceRedraw()
{
    if (!m_selection.IsEmpty())
        RequestRedraw(GetSelectedBoundingRect());
}

// ------------------------------------------------------------ hit test

CComPtr<IAnnotation4Base> CSelectedAnnotationLayer::CheckForHit(tagPOINT pt, HITTEST* kind)
{
    HITTEST hit = HITTEST_NONE;
    CComPtr<IAnnotation4Base> found;
    const DWORD mask = m_selection.GetCount() == 1 ? kSelectionHitMaskOne : kSelectionHitMaskMany;
    const float zoom = m_pUtilities != nullptr ? m_pUtilities->GetRenderZoom() : 1.0f;
    for (UINT i = 0; i < m_selection.GetCount() && found == nullptr; i++) {
        CComPtr<IAnnotation4Base> object = GetAt(i);
        if (object == nullptr)
            continue;
        CAtlString target;
        hit = object->HitTestAnnotationAgainstPoint(pt, zoom, mask, target);
        // A lock on any selected object holds the handles of all of them.
        if ((hit == HITTEST_ROTATE && IsLockedSelection(LOCK_NO_ROTATE, false)) ||
            (hit == HITTEST_RESIZE && IsLockedSelection(LOCK_NO_RESIZE, false))) {
            hit = HITTEST_NONE;
            break;
        }
        switch (hit) {
        case HITTEST_BODY:
        case HITTEST_RESIZE:
        case HITTEST_ROTATE:
        case HITTEST_CONTEXT_BUTTON:
        case HITTEST_LINK:
        case HITTEST_SOUND:
        case HITTEST_FLASH_CONTENT:
            found = object;
            break;
        default:
            hit = HITTEST_NONE;
            break;
        }
    }
    if (kind != nullptr)
        *kind = hit;
    return found;
}

// ------------------------------------------------------------ painting

void CSelectedAnnotationLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    CPageLayer::RefreshBackingStore(ctx, dirty);
    if (m_pUtilities == nullptr)
        return;
    const float rawZoom = RawZoom();
    const DWORD flags =
        m_selection.GetCount() <= 1 || m_bPressedOnEmptySpace ? kSelectionDecorationOne : kSelectionDecorationMany;
    const bool focus = m_pUtilities->HasFocus();
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        CComPtr<IAnnotation4Base> object = GetAt(i);
        if (object == nullptr)
            continue;
        const CRect redraw = object->get_RedrawRect(true, rawZoom);
        CRect meet(0, 0, 0, 0);
        if (meet.IntersectRect(&redraw, &dirty))
            (void)object->DrawAnnotationSelectionStuff(&ctx, m_pUtilities->GetRenderZoom(), flags, focus);
    }
    if (!m_selection.IsEmpty())
        return;
    // The text the spelling check is looking at keeps a frame while nothing
    // is selected.
    tagANNOTATION_ID checked = kNoAnnotationID;
    if (m_pUtilities->GetIDOfTextAnnotationBeingSpellingChecked(checked) != S_OK || checked == kNoAnnotationID)
        return;
    if (CComPtr<IAnnotation4Base> text = Find(checked))
        (void)text->DrawAnnotationSelectionStuff(&ctx, rawZoom, kSelectionDecorationOne, false);
}

// ------------------------------------------------------------ events that empty the selection

void CSelectedAnnotationLayer::OnCurrentToolChanged(TOOL tool, int stream)
{
    CPageLayer::OnCurrentToolChanged(tool, stream);
    UnselectAll();
}

bool CSelectedAnnotationLayer::OnOverrideUndo()
{
    UnselectAll();
    return CPageLayer::OnOverrideUndo();
}

bool CSelectedAnnotationLayer::OnOverrideRedo()
{
    UnselectAll();
    return CPageLayer::OnOverrideRedo();
}

HRESULT CSelectedAnnotationLayer::OnRButtonDown(UINT flags, tagPOINT pt)
{
    HITTEST kind = HITTEST_NONE;
    (void)CheckForHit(pt, &kind);
    if (kind == HITTEST_NONE && m_pNextLayer != nullptr && CPageLayer::OnRButtonDown(flags, pt) == S_OK)
        return S_OK;
    (void)InvokeRightClickMenu(pt);
    return S_OK;
}

HRESULT CSelectedAnnotationLayer::InvokeRightClickMenu(tagPOINT)
{
    return E_NOTIMPL;
}
