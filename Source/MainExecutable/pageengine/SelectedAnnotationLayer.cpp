// The selection set, its hit test, its decoration, the events that empty
// it, and the direct manipulation of the selection with the selection tool.
#include "pageengine/SelectedAnnotationLayer.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/DragAndDropLayer.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageengine/IToolManager.h"
#include "pageengine/PlatformServices.h"

namespace {

// What the view is told after a button-down on a handle.
constexpr CURSORACTION kCursorActionResize = 1;
constexpr CURSORACTION kCursorActionRotate = 2;

// True when either Shift or Command is held. A click with either one extends the selection instead
// of replacing it, and does not count as a press on empty space.
bool IsShiftOrCommand(UINT flags)
{
    return (flags & (POINTER_SHIFT | POINTER_COMMAND)) != 0;
}

// What is asked of the object under the point where a resize of a movie's
// window began: the movie area, the body and the frame.
constexpr DWORD kContentResizeHitMask = 0x484;

// Tolerates null utilities by giving a null controller. TinyMoveWithArrowKeys then fails with
// E_FAIL, and m_handles.Start receives the null as it is.
INotePageController* ControllerOf(IWhiteboardPageUtilities* utilities)
{
    return utilities != nullptr ? utilities->GetNotePageController() : nullptr;
}

// A null tool manager counts as some other tool. Every press then goes to OnLButtonDownElsewhere,
// and cursor requests go to the layer below.
bool IsSelectionToolCurrent(IToolManager* tools)
{
    return tools != nullptr && tools->GetCurrentTool() == TOOL_SELECT;
}

} // namespace

// The document UI state is accepted but not kept. The arranger and the window control are both
// given a reference to this layer while it is being built; the arranger also gets the foreground
// layer.
CSelectedAnnotationLayer::CSelectedAnnotationLayer(IToolManager* tools, IDocumentUIState*,
                                                   IWhiteboardPageUtilities* utilities, CForegroundLayer* foreground,
                                                   CPageLayer* next)
    : CPageLayer(next), CSelectionList(utilities), m_pToolManager(tools), m_arranger(utilities, *this, foreground),
      m_windowControl(*this, utilities)
{}

CSelectedAnnotationLayer::~CSelectedAnnotationLayer()
{
    // The page is going away: nothing is repainted and no movie is told.
    m_selection.RemoveAll();
    // Emptying the array directly, instead of through UnselectAll, also skips the page-redraw lock
    // and the SelectedAnnotationsChanged notice on the utilities.
    m_handles.Stop();
    m_pActiveFlash.Release();
}

// ------------------------------------------------------------ look-ups

UINT CSelectedAnnotationLayer::GetSelectedAnnotationCount()
{
    return GetCount();
}

// ------------------------------------------------------------ locks and properties

bool CSelectedAnnotationLayer::IsLockedSelection(int lockMask, bool exact)
{
    // Any single matching member makes the whole selection count as locked. When not exact, shared
    // bits are enough: mask 0x6 with flags 0x2 gives 0x2 > 0, so it matches. When exact, 0x2 !=
    // 0x6, so it does not. Members that cannot be found, or whose lock flags cannot be read, are
    // skipped, so an empty selection is never locked.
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
    // An empty selection leaves prop untouched, so a caller's default value stands.
    if (m_selection.IsEmpty())
        return E_UNEXPECTED;
    // Each member is asked through the lambda. A member whose object no longer resolves answers
    // E_NOTIMPL instead of a value.
    return CombinePropertyOverMembers(prop, m_selection.GetCount(), [this](UINT i, CAnnProp* answer) {
        CComPtr<IAnnotation4Base> object = GetAt(i);
        return object != nullptr ? object->GetProperty(answer) : E_NOTIMPL;
    });
}

bool CSelectedAnnotationLayer::IsClonerSelection()
{
    // Starts at false, so an empty selection, or one whose property cannot be read, is not a
    // cloner.
    CBoolProp cloner(PROP_CLONER, false);
    IgnoreResult(GetSelectedItemsProperty(&cloner), "a selection without the property leaves the value as it was set");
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
    // Keeps m_selection in descending foreground index. The new id goes before the first member
    // with a lower index: with members at 7, 4, 2 and a new object at 5, the loop stops at
    // position 1, giving 7, 5, 4, 2. Members with an equal index stay ahead of it. Without a model
    // the loop runs to the end, so the id is appended.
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
    // Sent after every add, even one inside a batch such as Select.
    if (m_pUtilities != nullptr)
        m_pUtilities->SelectedAnnotationsChanged();
}

void CSelectedAnnotationLayer::AddSelectionActive(IAnnotation4Base* object, unsigned int flags, tagPOINT point)
{
    // Drops any movie held from an earlier press before the new object becomes the selection.
    m_pActiveFlash.Release();
    AddSelection(object);
    const CComPtr<IFlashAnnotation> flash = CSelectionFlashQueries::FlashOf(object);
    if (flash == nullptr)
        return;
    // Held so that the moves and the button-up that follow are forwarded to this movie by
    // OnMouseMove and OnLButtonUp.
    m_pActiveFlash = flash;
    const float zoom = RawZoom();
    IgnoreResult(m_pActiveFlash->OnActivate(true, point, zoom),
                 "the handler has acted; its answer changes nothing here");
    IgnoreResult(m_pActiveFlash->OnLButtonDown(flags, point, zoom),
                 "the handler has acted; its answer changes nothing here");
    // The following moves and the button-up go to the movie.
    m_hitKind = HITTEST_FLASH_CONTENT;
}

void CSelectedAnnotationLayer::Unselect(IAnnotation4Base* object)
{
    if (object == nullptr)
        return;
    // Only the first matching id is deactivated and removed.
    const auto id = static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(object));
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        if (m_selection[i] != id)
            continue;
        if (CComPtr<IFlashAnnotation> flash = CSelectionFlashQueries::FlashOf(object))
            IgnoreResult(flash->OnActivate(false, tagPOINT{0, 0}, RawZoom()),
                         "the handler has acted; its answer changes nothing here");
        m_selection.RemoveAt(i);
        break;
    }
    // The one object left gets its resize handle back.
    if (m_selection.GetCount() == 1)
        RequestRedraw(GetSelectedBoundingRect());
    // The object's own area is repainted and the change notice sent even when it was not in the
    // selection.
    RequestRedraw(object->get_RedrawRect(true, RawZoom()));
    if (m_pUtilities != nullptr)
        m_pUtilities->SelectedAnnotationsChanged();
}

void CSelectedAnnotationLayer::UnselectAll()
{
    // An empty selection sends no notice and takes no redraw lock.
    if (m_selection.IsEmpty())
        return;
    if (m_pUtilities != nullptr)
        m_pUtilities->LockPageRedraw();
    // Taken before the array is emptied, while it still covers every old member and its handles.
    const CRect rect = GetSelectedBoundingRect();
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        if (CComPtr<IFlashAnnotation> flash = CSelectionFlashQueries::FlashOf(GetAt(i)))
            IgnoreResult(flash->OnActivate(false, tagPOINT{0, 0}, RawZoom()),
                         "the handler has acted; its answer changes nothing here");
    }
    m_selection.RemoveAll();
    // Without utilities the page redraw was never locked, so returning here leaves no lock open.
    if (m_pUtilities == nullptr)
        return;
    RequestRedraw(rect);
    m_pUtilities->SelectedAnnotationsChanged();
    // The redraw request and the change notice both fall inside the locked span.
    m_pUtilities->UnlockPageRedraw();
}

// Each id goes through AddSelection, so each one brings its own redraw request and notice. An id
// for which Find returns null is skipped by AddSelection.
void CSelectedAnnotationLayer::Select(CAtlArray<tagANNOTATION_ID>& ids)
{
    UnselectAll();
    for (UINT i = 0; i < ids.GetCount(); i++)
        AddSelection(Find(ids[i]));
}

// Unlike Select, this empties the array directly: no movie is deactivated, and only the new
// bounding rectangle is repainted, not the area of the old members.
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
    // The hit mask depends on whether exactly one object is selected.
    const DWORD mask = m_selection.GetCount() == 1 ? kSelectionHitMaskOne : kSelectionHitMaskMany;
    // Without utilities the hit test runs at zoom 1.
    const float zoom = m_pUtilities != nullptr ? m_pUtilities->GetRenderZoom() : 1.0f;
    // Returns the first member, in m_selection order, whose hit is an accepted kind. A member that
    // reports any other kind is passed over, and the search continues.
    for (UINT i = 0; i < m_selection.GetCount() && found == nullptr; i++) {
        CComPtr<IAnnotation4Base> object = GetAt(i);
        if (object == nullptr)
            continue;
        CAtlString target;
        hit = object->HitTestAnnotationAgainstPoint(pt, zoom, mask, target);
        // A lock on any selected object holds the handles of all of them.
        if ((hit == HITTEST_ROTATE && IsLockedSelection(LOCK_NO_ROTATE, false)) ||
            (hit == HITTEST_RESIZE && IsLockedSelection(LOCK_NO_RESIZE, false))) {
            // Ends the whole search, even if a later member would have been hit on its body.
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
    // When nothing is found, *kind is always HITTEST_NONE: every rejected hit was reset to it.
    if (kind != nullptr)
        *kind = hit;
    return found;
}

// ------------------------------------------------------------ painting

void CSelectedAnnotationLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    // The layers below paint first, so the decorations land on top of them.
    CPageLayer::RefreshBackingStore(ctx, dirty);
    if (m_pUtilities == nullptr)
        return;
    const float rawZoom = RawZoom();
    // During a press on empty space, every member gets the single-object decoration until the
    // button-up or a move without the button.
    const DWORD flags =
        m_selection.GetCount() <= 1 || m_bPressedOnEmptySpace ? kSelectionDecorationOne : kSelectionDecorationMany;
    const bool focus = m_pUtilities->HasFocus();
    for (UINT i = 0; i < m_selection.GetCount(); i++) {
        CComPtr<IAnnotation4Base> object = GetAt(i);
        if (object == nullptr)
            continue;
        const CRect redraw = object->get_RedrawRect(true, rawZoom);
        CRect meet(0, 0, 0, 0);
        // Only members whose redraw area meets the dirty rectangle are decorated. That area uses
        // the raw zoom, while drawing uses the render zoom.
        if (meet.IntersectRect(&redraw, &dirty))
            IgnoreResult(object->DrawAnnotationSelectionStuff(&ctx, m_pUtilities->GetRenderZoom(), flags, focus),
                         "a part that cannot be drawn leaves a gap");
    }
    if (!m_selection.IsEmpty())
        return;
    // The text the spelling check is looking at keeps a frame while nothing
    // is selected.
    tagANNOTATION_ID checked = kNoAnnotationID;
    // Reached only with an empty selection. That frame is drawn at the raw zoom and without focus.
    if (m_pUtilities->GetIDOfTextAnnotationBeingSpellingChecked(checked) != S_OK || checked == kNoAnnotationID)
        return;
    if (CComPtr<IAnnotation4Base> text = Find(checked))
        IgnoreResult(text->DrawAnnotationSelectionStuff(&ctx, rawZoom, kSelectionDecorationOne, false),
                     "a part that cannot be drawn leaves a gap");
}

// ------------------------------------------------------------ events that empty the selection

void CSelectedAnnotationLayer::OnCurrentToolChanged(TOOL tool, int stream)
{
    CPageLayer::OnCurrentToolChanged(tool, stream);
    // The base layer sees the tool change first, then the selection is emptied.
    UnselectAll();
}

bool CSelectedAnnotationLayer::OnOverrideUndo()
{
    // The selection is emptied before the base layer runs the undo. OnOverrideRedo does the same
    // before a redo.
    UnselectAll();
    return CPageLayer::OnOverrideUndo();
}

bool CSelectedAnnotationLayer::OnOverrideRedo()
{
    UnselectAll();
    return CPageLayer::OnOverrideRedo();
}

HRESULT CSelectedAnnotationLayer::OnDelete()
{
    // With nothing selected, the delete goes to the layers below; otherwise the arranger deletes
    // the selection.
    if (m_selection.IsEmpty())
        return CPageLayer::OnDelete();
    return m_arranger.DeleteSelection();
}

HRESULT CSelectedAnnotationLayer::OnRButtonDown(UINT flags, tagPOINT pt)
{
    HITTEST kind = HITTEST_NONE;
    IgnoreResult(CheckForHit(pt, &kind), "the out values keep their defaults when nothing is read");
    // A right-click off every selected object is offered to the next layer first. The menu is
    // skipped only when that layer answers S_OK. A hit on a member, or a missing next layer, opens
    // this layer's menu.
    if (kind == HITTEST_NONE && m_pNextLayer != nullptr && CPageLayer::OnRButtonDown(flags, pt) == S_OK)
        return S_OK;
    InvokeRightClickMenu(pt);
    return S_OK;
}

// ------------------------------------------------------------ direct manipulation

HRESULT CSelectedAnnotationLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                                CURSORACTION& action)
{
    // Each press drops the movie held from the previous press.
    m_pActiveFlash.Release();
    // With any other tool, the press is handled as one away from the selection.
    if (!IsSelectionToolCurrent(m_pToolManager))
        return OnLButtonDownElsewhere(stream, ctx, flags, pt, action);

    // m_hitKind records what this press hit; OnMouseMove and OnLButtonUp route on it until the
    // button-up.
    const CComPtr<IAnnotation4Base> object = CheckForHit(pt, &m_hitKind);
    switch (m_hitKind) {
    case HITTEST_FLASH_CONTENT:
        // The press goes to the movie and is not passed to the layers below.
        m_pActiveFlash = CSelectionFlashQueries::FlashOf(object);
        if (m_pActiveFlash != nullptr)
            IgnoreResult(m_pActiveFlash->OnLButtonDown(flags, pt, RawZoom()), "the movie's own answer is not ours");
        return S_OK;
    case HITTEST_BODY:
        return OnBodyButtonDown(stream, ctx, flags, pt, action, object);
    case HITTEST_ROTATE:
        // Rotation keeps the whole selection; only the hit object is handed to the handle drag.
        m_handles.Start(ControllerOf(m_pUtilities), object, HITTEST_ROTATE, pt);
        action = kCursorActionRotate;
        return S_OK;
    case HITTEST_RESIZE:
        // A resize narrows the selection to the one object being resized.
        m_handles.Start(ControllerOf(m_pUtilities), object, HITTEST_RESIZE, pt);
        UnselectAll();
        AddSelection(object);
        action = kCursorActionResize;
        return S_OK;
    case HITTEST_CONTEXT_BUTTON:
        InvokeRightClickMenu(pt);
        return S_OK;
    case HITTEST_NONE:
        // The remembered point is used later by StartContentResize.
        if (!IsShiftOrCommand(flags))
            m_bPressedOnEmptySpace = true;
        m_handles.NoteEmptySpace(pt);
        break;
    default:
        break;
    }
    // HITTEST_NONE and the kinds not handled above (link, sound) continue here. Without Shift or
    // Command the selection is then emptied.
    return OnLButtonDownElsewhere(stream, ctx, flags, pt, action);
}

HRESULT CSelectedAnnotationLayer::OnBodyButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                                   CURSORACTION& action, IAnnotation4Base* object)
{
    // A locked object among the selection hands the click to the layers
    // below with the selection emptied: they treat it as a click on the
    // page.
    if (IsLockedSelection(LOCK_LOCKED, false)) {
        UnselectAll();
        return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
    }
    // Command takes the clicked object out of the selection.
    if ((flags & POINTER_COMMAND) != 0) {
        Unselect(object);
        return S_OK;
    }
    // Shift passes the press down with the selection unchanged.
    if ((flags & POINTER_SHIFT) != 0)
        return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
    // One repaint for the whole change.
    if (m_pUtilities != nullptr)
        m_pUtilities->LockPageRedraw();
    UnselectAll();
    AddSelection(object);
    if (m_pUtilities != nullptr)
        m_pUtilities->UnlockPageRedraw();
    return S_OK;
}

HRESULT CSelectedAnnotationLayer::OnLButtonDownElsewhere(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                                         CURSORACTION& action)
{
    // A plain click away from the selection empties it before the layers below see the press.
    if (!IsShiftOrCommand(flags)) {
        UnselectAll();
        return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
    }
    // Shift and Command extend the selection; with a locked object in it
    // there is nothing to extend, and the click goes nowhere.
    if (IsLockedSelection(LOCK_MODE_IN_PLACE, false))
        return S_OK;
    return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
}

HRESULT CSelectedAnnotationLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    // Any move with neither the left button nor board contact ends the empty-space press state.
    if ((flags & (POINTER_LEFT_BUTTON | POINTER_BOARD_CONTACT)) == 0)
        m_bPressedOnEmptySpace = false;
    switch (m_hitKind) {
    case HITTEST_RESIZE:
        m_handles.ResizeTo(pt, (flags & POINTER_SHIFT) != 0, RawZoom());
        return S_OK;
    case HITTEST_ROTATE:
        m_handles.RotateTo(pt, m_selection, RawZoom());
        return S_OK;
    // While a window resize runs, moves resize the movie as well. Each move also lets the window
    // control start a pending drag before it is forwarded to the movie.
    case HITTEST_FLASH_CONTENT:
        if (m_handles.IsWindowResizeRunning())
            m_handles.ResizeTo(pt, (flags & POINTER_SHIFT) != 0, RawZoom());
        m_windowControl.StartPendingDrag(pt);
        if (m_pActiveFlash != nullptr)
            IgnoreResult(m_pActiveFlash->OnMouseMove(flags, pt, RawZoom()), "the movie's own answer is not ours");
        return S_OK;
    default:
        return CPageLayer::OnMouseMove(stream, ctx, flags, pt);
    }
}

HRESULT CSelectedAnnotationLayer::OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    // Cleared at every button-up, so the next repaint uses the decoration that matches the count.
    m_bPressedOnEmptySpace = false;
    switch (m_hitKind) {
    case HITTEST_RESIZE:
    case HITTEST_ROTATE:
    case HITTEST_FLASH_CONTENT:
        // One last step at the release point, then the drag stops.
        if (m_hitKind == HITTEST_RESIZE)
            m_handles.ResizeTo(pt, (flags & POINTER_SHIFT) != 0, RawZoom());
        else if (m_hitKind == HITTEST_ROTATE)
            m_handles.RotateTo(pt, m_selection, RawZoom());
        // The thumbnail is redrawn once, with the last step in it.
        m_handles.Stop();
        if (m_pActiveFlash != nullptr)
            IgnoreResult(m_pActiveFlash->OnLButtonUp(flags, pt, RawZoom()), "the movie's own answer is not ours");
        // Later moves fall back to the default path and reach the layers below.
        m_hitKind = HITTEST_NONE;
        m_pActiveFlash.Release();
        return S_OK;
    default:
        // The selection's area is repainted because clearing the empty-space state may change its
        // decoration.
        m_handles.Stop();
        RequestRedraw(GetSelectedBoundingRect());
        return CPageLayer::OnLButtonUp(stream, ctx, flags, pt);
    }
}

// ------------------------------------------------------------ dragging the selection

bool CSelectedAnnotationLayer::WantDragStartThisLayerOnly(tagPOINT pt)
{
    HITTEST kind = HITTEST_NONE;
    IgnoreResult(CheckForHit(pt, &kind), "only the kind matters here");
    // Only a body, link or sound hit can start a drag from this layer.
    if (kind != HITTEST_BODY && kind != HITTEST_LINK && kind != HITTEST_SOUND)
        return false;
    // A cloner selection always drags. Otherwise the drag is refused only when some member is
    // locked against moving and some member, possibly another, against rotating.
    return IsClonerSelection() || !IsLockedSelection(LOCK_NO_MOVE, false) || !IsLockedSelection(LOCK_NO_ROTATE, false);
}

bool CSelectedAnnotationLayer::WantDragStart(tagPOINT pt)
{
    if (WantDragStartThisLayerOnly(pt))
        return true;
    HITTEST kind = HITTEST_NONE;
    IgnoreResult(CheckForHit(pt, &kind), "only the kind matters here");
    // Otherwise the layers below may claim the drag, but only from empty space or from those same
    // kinds. Handles, the context button and movie content refuse it outright.
    switch (kind) {
    case HITTEST_NONE:
    case HITTEST_BODY:
    case HITTEST_LINK:
    case HITTEST_SOUND:
        return CPageLayer::WantDragStart(pt);
    default:
        return false;
    }
}

HRESULT CSelectedAnnotationLayer::OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    // Same test as the first step of WantDragStart. When it fails, the start belongs to the layers
    // below.
    if (!WantDragStartThisLayerOnly(pt))
        return CPageLayer::OnLButtonDragStart(stream, ctx, flags, pt);
    CAtlArray<tagANNOTATION_ID> ids;
    CreateIDArray(ids);
    // A movie's state travels in its object's stored data: have each one
    // write it there before the objects leave.
    for (UINT i = 0; i < ids.GetCount(); i++) {
        const CComPtr<IAnnotation4Base> object = Find(ids[i]);
        if (!CAnnotationManipulator::IsFlashOrVideoAnnotation(object))
            continue;
        // Each saving movie becomes m_pActiveFlash in turn, so after the loop it holds the last
        // one.
        if (CComPtr<IFlashAnnotation> flash = CSelectionFlashQueries::FlashOf(object)) {
            m_pActiveFlash = flash;
            IgnoreResult(m_pActiveFlash->DoSaveData(), "a movie that keeps nothing still travels");
        }
    }
    // Without a drag-and-drop layer the ids are collected and saved, but no drag begins.
    if (m_pDragDropLayer != nullptr)
        IgnoreResult(m_pDragDropLayer->StartDragAndDrop(ids, CPoint(pt)), "the drag reports its own outcome");
    return S_OK;
}

// ------------------------------------------------------------ cursor

HRESULT CSelectedAnnotationLayer::SetCursor(IPlatformServices* services, tagPOINT pt)
{
    if (!IsSelectionToolCurrent(m_pToolManager))
        return CPageLayer::SetCursor(services, pt);
    HITTEST kind = HITTEST_NONE;
    IgnoreResult(CheckForHit(pt, &kind), "only the kind matters here");
    PFCURSOR cursor = PFCURSOR_ARROW;
    switch (kind) {
    case HITTEST_BODY:
        cursor = PFCURSOR_SELECTED_BODY;
        break;
    case HITTEST_ROTATE:
        cursor = PFCURSOR_ROTATE;
        break;
    case HITTEST_RESIZE:
        cursor = PFCURSOR_RESIZE;
        break;
    case HITTEST_LINK:
    case HITTEST_SOUND:
        cursor = PFCURSOR_POINTING_HAND;
        break;
    // The context button shows the arrow here instead of deferring to the layers below. Movie
    // content and empty space take the default path.
    case HITTEST_CONTEXT_BUTTON:
        cursor = PFCURSOR_ARROW;
        break;
    default:
        return CPageLayer::SetCursor(services, pt);
    }
    if (services != nullptr)
        services->SetCursor(cursor);
    return S_OK;
}

// ------------------------------------------------------------ keys

HRESULT CSelectedAnnotationLayer::OnKeyDown(UINT key, UINT flags)
{
    // A sole selected movie takes every key press, with or without a selection check here.
    // CreateFromChar asks with false instead of true.
    if (const CComPtr<IFlashAnnotation> flash = m_flashQueries.SoleSelectedFlash(true)) {
        IgnoreResult(flash->OnKeyDown(key, flags), "the movie's own answer is not ours");
        return S_OK;
    }
    return CPageLayer::OnKeyDown(key, flags);
}

HRESULT CSelectedAnnotationLayer::OnKeyUp(UINT key, UINT flags)
{
    // With nothing selected, neither movies nor arrow keys are handled here.
    if (m_selection.IsEmpty())
        return CPageLayer::OnKeyUp(key, flags);
    if (const CComPtr<IFlashAnnotation> flash = m_flashQueries.SoleSelectedFlash(true)) {
        IgnoreResult(flash->OnKeyUp(key, flags), "the movie's own answer is not ours");
        return S_OK;
    }
    // The nudge comes with the release, so a held key moves once.
    switch (key) {
    case KEY_UP_ARROW:
        // Up moves every member by (0, -1), down by (0, 1); left and right move along x.
        return TinyMoveWithArrowKeys(0, -1);
    case KEY_DOWN_ARROW:
        return TinyMoveWithArrowKeys(0, 1);
    case KEY_LEFT_ARROW:
        return TinyMoveWithArrowKeys(-1, 0);
    case KEY_RIGHT_ARROW:
        return TinyMoveWithArrowKeys(1, 0);
    default:
        return CPageLayer::OnKeyUp(key, flags);
    }
}

HRESULT CSelectedAnnotationLayer::TinyMoveWithArrowKeys(int dx, int dy)
{
    INotePageController* controller = ControllerOf(m_pUtilities);
    // Moves nothing and fails when the selection is empty, when any member is locked against
    // moving, or when there is no controller.
    if (m_selection.IsEmpty() || IsLockedSelection(LOCK_NO_MOVE, false) || controller == nullptr)
        return E_FAIL;
    const float zoom = RawZoom();
    // Updates stay locked while each member is offset by dx, dy at the raw zoom, and are unlocked
    // once with true after the loop.
    controller->LockUIUpdates();
    for (UINT i = 0; i < m_selection.GetCount(); i++)
        controller->OffsetAnnotation(m_selection[i], static_cast<float>(dx), static_cast<float>(dy), zoom);
    controller->UnlockUIUpdates(true);
    return S_OK;
}

HRESULT CSelectedAnnotationLayer::CreateFromChar(tagPOINT pt, UINT ch)
{
    // Characters reach a sole selected movie with false passed, where key presses pass true.
    if (const CComPtr<IFlashAnnotation> flash = m_flashQueries.SoleSelectedFlash(false)) {
        IgnoreResult(flash->OnChar(pt, ch), "the movie's own answer is not ours");
        return S_OK;
    }
    return CPageLayer::CreateFromChar(pt, ch);
}

// The resize follows the pointer through the handle drag, which holds the
// thumbnail and records the undo step before the first change.
void CSelectedAnnotationLayer::StartContentResize(int target)
{
    // Begun before any check, so the window resize stays on even when no movie qualifies.
    // StopContentResize ends it.
    m_handles.BeginWindowResize();
    // Needs the point of an earlier press on empty space, recorded by NoteEmptySpace.
    if (!m_handles.HasEmptySpace())
        return;
    INotePageModel* model = m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
    if (model == nullptr)
        return;
    HITTEST kind = HITTEST_NONE;
    // Looks up the foreground object at that remembered point, passing half the raw zoom and
    // kContentResizeHitMask.
    CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByPoint(
        m_handles.GetEmptySpace(), RawZoom() * 0.5f, kContentResizeHitMask, &kind, nullptr);
    // Replaced even when the checks below fail, so a movie that does not qualify stays held.
    m_pActiveFlash = CSelectionFlashQueries::FlashOf(object);
    // Proceeds only for a movie whose GetVevoraroRizuvID equals target and that is not a protected
    // window type.
    if (!m_pActiveFlash || m_pActiveFlash->GetVevoraroRizuvID() != target || m_pActiveFlash->IsProtectedWindowtype())
        return;
    m_handles.Start(ControllerOf(m_pUtilities), object, HITTEST_RESIZE, m_handles.GetEmptySpace());
    // Routes later moves through the movie-content path, where IsWindowResizeRunning sends them to
    // ResizeTo.
    m_hitKind = HITTEST_FLASH_CONTENT;
    UnselectAll();
    AddSelection(object);
}

void CSelectedAnnotationLayer::StopContentResize()
{
    // The handle drag itself is not stopped here; OnLButtonUp stops it on the movie-content path.
    m_handles.EndWindowResize();
    UnselectAll();
}
