/*
 * Paints and handles input for the page's foreground objects on top of a lower CPageLayer, passing
 * down whatever it does not take. Painting syncs m_index and draws only the objects it collects
 * for the dirty area. Objects with live content are hooked once, keyed by id in m_mapHookedSinks,
 * and unhooked when they leave the page or the layer goes. Pointer input is hit-tested through the
 * model: live areas go to the Flash object, link and sound buttons act at once, and other objects
 * are selected or dragged through m_pDragDropLayer. A sound drag highlights m_pDropTarget until a
 * drop or leave clears it.
 */
#include "pageengine/ForegroundLayer.h"

#include "activecontent/FlashAnnotation.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/DragType.h"
#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/DragAndDropLayer.h"
#include "pageengine/IRichEditWrapper.h"
#include "pageengine/IToolManager.h"
#include "pageengine/PlatformServices.h"
#include "pageengine/SelectedAnnotations.h"

namespace {

// The live area of a Flash object: its movie takes the pointer there.
constexpr HITTEST kHitFlashArea = static_cast<HITTEST>(0x400);
// The parts this layer acts on: link and sound buttons, live areas and
// whatever an object answers for itself.
constexpr DWORD kLayerHitMask = HITTEST_LINK | HITTEST_SOUND | 0x400 | HITTEST_PARTIAL;
// Some lock of any kind.
constexpr int kAnyLock = LOCK_MODE_IN_PLACE;
// Compared with GetForegroundAnnotationIndex's result to tell an id that is not in the page's
// foreground list.
constexpr UINT kNotOnPage = 0xFFFFFFFFu;

// QueryInterface returns an added reference and Attach takes it over without adding another, so
// the result holds exactly one. A null object or a failed query gives an empty pointer.
template <class T>
CComPtr<T> Query(IAnnotation4Base* object, REFIID iid)
{
    T* found = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&found))))
        return CComPtr<T>();
    CComPtr<T> held;
    held.Attach(found);
    return held;
}

// Nonzero means some lock flag is set; SelectAllWhere only tells zero from nonzero.
LONG LockFlagsOf(IAnnotation4Base* object)
{
    CLongProp locks(PROP_LOCK_FLAGS, 0);
    IgnoreResult(object->GetProperty(&locks), "an object without the property leaves the value as it was set");
    return locks.m_value;
}

} // namespace

// `lower` goes to CPageLayer, which receives every call this layer passes down.
CForegroundLayer::CForegroundLayer(IAppWindowInformation* appWindow, IToolManager* toolManager,
                                   IWhiteboardPageUtilities* page, CPageLayer* lower)
    : CPageLayer(lower), m_pAppWindowInformation(appWindow), m_pPageUtilities(page), m_pToolManager(toolManager)
{}

// Unhooking runs first, while m_pPageUtilities can still find each object in the model.
CForegroundLayer::~CForegroundLayer()
{
    UnhookAllAnnotationSinks();
    m_pDropTarget.Release();
    m_mapHookedSinks.RemoveAll();
}

// Both accessors give null without page utilities, and every caller checks for that.
INotePageModel* CForegroundLayer::Model() const
{
    return m_pPageUtilities != nullptr ? m_pPageUtilities->GetNotePageModel() : nullptr;
}

ISelectedAnnotations* CForegroundLayer::Selection() const
{
    return m_pPageUtilities != nullptr ? m_pPageUtilities->GetSelectedAnnotations() : nullptr;
}

// kind is reset first, so a caller reads HITTEST_NONE when there is no model or no hit.
CComPtr<IAnnotation4Base> CForegroundLayer::HitTest(tagPOINT pt, DWORD mask, HITTEST& kind,
                                                    const CAtlArray<tagANNOTATION_ID>* exclude)
{
    kind = HITTEST_NONE;
    INotePageModel* model = Model();
    if (model == nullptr)
        return CComPtr<IAnnotation4Base>();
    return model->GetForegroundAnnotationByPoint(pt, m_pPageUtilities->GetRawZoom(), mask, &kind, exclude);
}

// ------------------------------------------------------------ live content

void CForegroundLayer::HookupAnnotationSinksIfNeeded(IAnnotation4Base* object)
{
    // Every examined id stays in the map, false for objects without active content, so each object
    // is queried at most once while its key remains.
    const ULONG id = AnnotationIDOf(object);
    if (m_mapHookedSinks.Lookup(id) != nullptr)
        return;
    const CComPtr<IAnnotation4ActiveContent> live =
        Query<IAnnotation4ActiveContent>(object, UUID_IAnnotation4ActiveContent);
    if (live == nullptr) {
        m_mapHookedSinks.SetAt(id, false);
        return;
    }
    // The Flash controls are hooked before redraw advice is registered.
    if (const CComPtr<IFlashAnnotation> flash = Query<IFlashAnnotation>(object, UUID_IFlashAnnotation))
        IgnoreResult(flash->HookUpControls(m_pAppWindowInformation),
                     "the handler has acted; its answer changes nothing here");
    m_mapHookedSinks.SetAt(id, true);
    // Registers this layer with the object's content. RequestRedraw below withdraws the
    // registration with a null sink.
    IgnoreResult(live->RegisterRedrawAdvise(this), "without one the page redraws as a whole");
}

void CForegroundLayer::RequestRedraw(uint32_t annotationId)
{
    INotePageModel* model = Model();
    if (model == nullptr)
        return;
    // Looked up in the master list before the page-membership test, so an object that left the
    // page is still found.
    const CComPtr<IAnnotation4Base> object = model->FindInMasterList(annotationId);
    if (model->GetForegroundAnnotationIndex(annotationId) == kNotOnPage) {
        // The object left the page while its content kept running: it stops
        // reporting here and is examined afresh should it come back.
        if (const CComPtr<IAnnotation4ActiveContent> live =
                Query<IAnnotation4ActiveContent>(object, UUID_IAnnotation4ActiveContent)) {
            IgnoreResult(live->RegisterRedrawAdvise(nullptr), "without one the page redraws as a whole");
            // Dropping the key lets HookupAnnotationSinksIfNeeded examine the id again later.
            m_mapHookedSinks.RemoveKey(annotationId);
            return;
        }
    }
    // An object on the page, or one off it without active content, has its redraw rect repainted
    // at raw zoom. An id unknown to the master list repaints nothing.
    if (object != nullptr)
        m_pPageUtilities->RequestPageRedraw(object->get_RedrawRect(false, m_pPageUtilities->GetRawZoom()));
}

void CForegroundLayer::UnhookAnnotationSinks(tagANNOTATION_ID id)
{
    if (INotePageModel* model = Model()) {
        if (const CComPtr<IAnnotation4Base> object = model->FindInMasterList(id))
            IgnoreResult(object->GoingOutOfScope(), "an object that keeps nothing needs no farewell");
    }
    // The key goes even without a model, when no object could be told.
    m_mapHookedSinks.RemoveKey(id);
}

void CForegroundLayer::UnhookAllAnnotationSinks()
{
    // Every id in the map is unhooked, including those recorded false, so objects without active
    // content also get GoingOutOfScope.
    POSITION pos = m_mapHookedSinks.GetStartPosition();
    while (pos != nullptr) {
        // Step on before the entry goes.
        const ULONG id = m_mapHookedSinks.GetNextKey(pos);
        UnhookAnnotationSinks(id);
    }
}

// ------------------------------------------------------------ painting

void CForegroundLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    // The lower layer paints first, so foreground objects draw over it.
    CPageLayer::RefreshBackingStore(ctx, dirty);
    INotePageModel* model = Model();
    if (model == nullptr)
        return;
    // Raw zoom serves areas and the object bodies; render zoom serves the link and sound marks.
    const float zoom = m_pPageUtilities->GetRawZoom();
    const float renderZoom = m_pPageUtilities->GetRenderZoom();
    const RectF clip = MakeRectF(CRect(dirty));
    // Sync calls the hook as each object enters the index, even one outside the dirty area.
    m_index.Sync(*model, zoom, [this](IAnnotation4Base* object) { HookupAnnotationSinksIfNeeded(object); });
    for (IAnnotation4Base* object : m_index.Collect(dirty)) {
        // Repeated for each painted object: ids already in the map return at once, and an id
        // removed from the map since it entered the index is examined again.
        HookupAnnotationSinksIfNeeded(object);
        // The drop target's highlight is drawn before its body, so the object paints over it.
        if (object == m_pDropTarget)
            IgnoreResult(object->DrawAnnotationHighlight(&ctx, zoom), "a part that cannot be drawn leaves a gap");
        IgnoreResult(object->DrawAnnotation(&ctx, clip, false, zoom), "an object that cannot draw leaves a gap");
        // Link and sound marks are drawn after the body, on top of it.
        IgnoreResult(object->DrawLink(&ctx, renderZoom), "a part that cannot be drawn leaves a gap");
        IgnoreResult(object->DrawSound(&ctx, renderZoom), "a part that cannot be drawn leaves a gap");
    }
}

void CForegroundLayer::NoteChangedArea(const tagRECT& area)
{
    m_index.NoteChangedArea(area);
}

// ------------------------------------------------------------ pointer

HRESULT CForegroundLayer::OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    // Only moves without the left button reach a live area, and then the lower layer does not see
    // them. With the button held, moves go to the lower layer.
    if ((flags & POINTER_LEFT_BUTTON) == 0) {
        HITTEST kind = HITTEST_NONE;
        // The mask asks only for live areas, so links and other parts at the point do not stop the
        // move from passing down.
        const CComPtr<IAnnotation4Base> object = HitTest(pt, 0x400, kind);
        if (const CComPtr<IFlashAnnotation> flash = Query<IFlashAnnotation>(object, UUID_IFlashAnnotation)) {
            IgnoreResult(flash->OnMouseMove(flags, pt, m_pPageUtilities->GetRawZoom()),
                         "the handler has acted; its answer changes nothing here");
            return S_OK;
        }
    }
    return CPageLayer::OnMouseMove(stream, ctx, flags, pt);
}

HRESULT CForegroundLayer::SetCursor(IPlatformServices* services, tagPOINT pt)
{
    // Objects set the cursor only under the select tool; any other tool leaves it to the lower
    // layer.
    if (m_pToolManager == nullptr || m_pToolManager->GetCurrentTool() != TOOL_SELECT)
        return CPageLayer::SetCursor(services, pt);
    HITTEST kind = HITTEST_NONE;
    if (HitTest(pt, kLayerHitMask, kind) == nullptr)
        return CPageLayer::SetCursor(services, pt);
    // With no services the layer still returns S_OK, so the lower layer does not set the cursor
    // either.
    if (services != nullptr) {
        if (kind == HITTEST_LINK || kind == HITTEST_SOUND) {
            services->SetCursor(PFCURSOR_POINTING_HAND);
            services->SetToolTipForLink();
        } else if (kind != kHitFlashArea) {
            services->SetCursor(PFCURSOR_SELECTED_BODY);
        }
    }
    return S_OK;
}

HRESULT CForegroundLayer::OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt,
                                        CURSORACTION& action)
{
    HITTEST kind = HITTEST_NONE;
    const CComPtr<IAnnotation4Base> object = HitTest(pt, kLayerHitMask, kind);
    if (object == nullptr)
        return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
    ISelectedAnnotations* selection = Selection();
    // A press in a live area adds the object as the active selection and goes no further.
    if (kind == kHitFlashArea) {
        if (selection != nullptr)
            selection->AddSelectionActive(object, flags, pt);
        return S_OK;
    }
    // Link and sound buttons are tested before the lock check, so they act even on locked objects.
    if (kind == HITTEST_LINK)
        return ActivateLink(object, pt);
    if (kind == HITTEST_SOUND)
        return PlaySound(object, pt);
    // A shift-press or a press on a locked object passes to the lower layer without selecting the
    // object.
    if ((flags & POINTER_SHIFT) != 0 || CAnnotationManipulator::IsLockedAnnotation(object, kAnyLock))
        return CPageLayer::OnLButtonDown(stream, ctx, flags, pt, action);
    if (selection != nullptr)
        selection->AddSelection(object);
    return S_OK;
}

HRESULT CForegroundLayer::ActivateLink(IAnnotation4Base* object, tagPOINT pt)
{
    CAtlString link;
    // The link text comes from the hit test at the same point and zoom that found the button.
    IgnoreResult(object->HitTestAnnotationAgainstPoint(pt, m_pPageUtilities->GetRawZoom(), HITTEST_LINK, link),
                 "the out values keep their defaults when nothing is read");
    // Defaults to 0, so a text whose property cannot be read launches at once.
    CLongProp area(PROP_LINK_LAUNCH, 0);
    // A text whose whole body is the link waits, so that a double click can
    // still start editing it.
    if (CAnnotationManipulator::IsTextAnnotation(object) && SUCCEEDED(object->GetProperty(&area)) && area.m_value == 1)
        IgnoreResult(m_pPageUtilities->ActivateHyperlinkOnTimer(link),
                     "the handler has acted; its answer changes nothing here");
    else
        IgnoreResult(m_pPageUtilities->ActivateHyperlink(link),
                     "the handler has acted; its answer changes nothing here");
    return S_OK;
}

HRESULT CForegroundLayer::PlaySound(IAnnotation4Base* object, tagPOINT pt)
{
    const float zoom = m_pPageUtilities->GetRawZoom();
    CAtlString path;
    IgnoreResult(object->HitTestAnnotationAgainstPoint(pt, zoom, HITTEST_SOUND, path),
                 "the out values keep their defaults when nothing is read");
    // The hit object itself plays unless a group member's button is found under the point.
    CComPtr<IAnnotation4Base> sounding = object;
    // A group plays the sound of the member whose button is under the point.
    if (CAnnotationManipulator::IsCollectionAnnotation(object)) {
        if (const CComPtr<IAnnotation4List> members = Query<IAnnotation4List>(object, UUID_IAnnotation4List)) {
            LONG count = 0;
            IgnoreResult(members->GetCount(&count), "only the count's side effect of loading matters");
            for (LONG i = 0; i < count; i++) {
                IAnnotation4Base* raw = nullptr;
                // A member that fails to load or comes back null is skipped.
                if (FAILED(members->GetSubAnnotationByIndex(i, &raw)) || raw == nullptr)
                    continue;
                CComPtr<IAnnotation4Base> member;
                // Attach takes over the reference GetSubAnnotationByIndex returned.
                member.Attach(raw);
                // The first member, in list order, whose sound button is under the point wins, and
                // the loop stops there.
                if (member->HitTestAnnotationAgainstPoint(pt, zoom, HITTEST_SOUND, path) == HITTEST_SOUND) {
                    sounding = member;
                    break;
                }
            }
        }
    }
    // When no member was found, the group's own id is reported.
    IgnoreResult(m_pPageUtilities->OnSoundClicked(AnnotationIDOf(sounding), COrvelFilePath(path)),
                 "the handler has acted; its answer changes nothing here");
    return S_OK;
}

HRESULT CForegroundLayer::OnRButtonDown(UINT flags, tagPOINT pt)
{
    HITTEST kind = HITTEST_NONE;
    const CComPtr<IAnnotation4Base> object = HitTest(pt, kLayerHitMask, kind);
    ISelectedAnnotations* selection = Selection();
    // The selection is cleared whether or not an object was hit, before the press passes down.
    if (selection != nullptr)
        selection->UnselectAll();
    if (object == nullptr)
        return CPageLayer::OnRButtonDown(flags, pt);
    // A right press selects only the hit object, replacing any earlier selection.
    if (selection != nullptr)
        selection->AddSelection(object);
    return S_FALSE;
}

// ------------------------------------------------------------ drags of objects

bool CForegroundLayer::WantDragStartThisLayerOnly(tagPOINT pt)
{
    HITTEST kind = HITTEST_NONE;
    const CComPtr<IAnnotation4Base> object = HitTest(pt, kLayerHitMask, kind);
    // Live areas never start a drag of the object.
    if (object == nullptr || kind == kHitFlashArea)
        return false;
    // A cloner drags even when it is locked against moving; any other object drags only without
    // that lock.
    return CAnnotationManipulator::IsClonerAnnotation(object) ||
           !CAnnotationManipulator::IsLockedAnnotation(object, LOCK_NO_MOVE);
}

bool CForegroundLayer::WantDragStart(tagPOINT pt)
{
    // The lower layer is asked only when this layer declines.
    return WantDragStartThisLayerOnly(pt) || CPageLayer::WantDragStart(pt);
}

HRESULT CForegroundLayer::OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt)
{
    // Repeats the test WantDragStart made, so a declined drag falls to the lower layer.
    if (!WantDragStartThisLayerOnly(pt))
        return CPageLayer::OnLButtonDragStart(stream, ctx, flags, pt);
    HITTEST kind = HITTEST_NONE;
    const CComPtr<IAnnotation4Base> object = HitTest(pt, kLayerHitMask, kind);
    CAtlArray<tagANNOTATION_ID> ids;
    // The object under the pointer always comes first in the dragged list.
    ids.Add(AnnotationIDOf(object));
    ISelectedAnnotations* selection = Selection();
    if (selection != nullptr) {
        // Without shift or command only that object drags, and the selection is cleared; a cloner
        // is selected again. With a modifier the selection joins it: if A and B are selected and
        // the pointer is on B, ids become [B, A].
        if ((flags & (POINTER_SHIFT | POINTER_COMMAND)) == 0) {
            selection->UnselectAll();
            if (CAnnotationManipulator::IsClonerAnnotation(object))
                selection->AddSelection(object);
        } else {
            for (unsigned int i = 0; i < selection->GetCount(); i++) {
                const CComPtr<IAnnotation4Base> selected = selection->GetAt(i);
                if (selected == nullptr)
                    continue;
                // The object under the pointer may be selected already; a
                // second entry would move it twice.
                const tagANNOTATION_ID id = AnnotationIDOf(selected);
                bool listed = false;
                for (UINT k = 0; k < ids.GetCount() && !listed; k++)
                    listed = ids[k] == id;
                if (!listed)
                    ids.Add(id);
            }
            selection->AddSelection(object);
        }
    }
    // Without a drag layer nothing moves, yet the drag is still reported handled.
    if (m_pDragDropLayer != nullptr)
        IgnoreResult(m_pDragDropLayer->StartDragAndDrop(ids, CPoint(pt)), "the drag reports its own outcome");
    return S_OK;
}

// ------------------------------------------------------------ sound drops

namespace {

// Objects that may take a dropped sound: movies never do, nor locked objects.
bool IsValidAnnotationForDnd(IAnnotation4Base* object)
{
    if (object == nullptr)
        return false;
    switch (object->GetAnnotationType()) {
    case ANNOTATION_FLASH_MOVIE:
    case ANNOTATION_FLASH_VIDEO:
        return false;
    case ANNOTATION_TEXT:
    case ANNOTATION_PEN:
    case ANNOTATION_SHAPE:
    case ANNOTATION_STRAIGHT_LINE:
    case ANNOTATION_GROUP:
    case ANNOTATION_RASTER_IMAGE:
    case ANNOTATION_METAFILE:
    case ANNOTATION_HILIGHTER:
    case ANNOTATION_FANCY_PEN:
        return !CAnnotationManipulator::IsLockedAnnotation(object, kAnyLock);
    }
    // Any type the switch does not list falls out of it and is refused as well.
    return false;
}

} // namespace

CComPtr<IAnnotation4Base> CForegroundLayer::FindDropAnnotationAtPoint(tagPOINT pt)
{
    HITTEST kind = HITTEST_NONE;
    // Objects being dragged are excluded from the hit test, so they cannot be their own drop
    // target.
    const CAtlArray<tagANNOTATION_ID>* dragged =
        m_pDragDropLayer != nullptr ? &m_pDragDropLayer->GetIDsOfDraggedAnnotations() : nullptr;
    const CComPtr<IAnnotation4Base> hit = HitTest(pt, kLayerHitMask, kind, dragged);
    if (IsValidAnnotationForDnd(hit))
        return hit;
    // A movie or a locked object on top hides nothing from a sound: the
    // first suitable object under the point from the bottom up takes it.
    INotePageModel* model = Model();
    if (model == nullptr)
        return CComPtr<IAnnotation4Base>();
    // The unit square at the point: a rectangle without area meets no
    // object's bounds.
    const tagRECT point{pt.x, pt.y, pt.x + 1, pt.y + 1};
    for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
        const CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        // Tests the object's bounding rect, not its exact shape.
        if (IsValidAnnotationForDnd(object) && object->HitTestAnnotationAgainstBoundingRect(point) != HITTEST_NONE)
            return object;
    }
    return CComPtr<IAnnotation4Base>();
}

int32_t CForegroundLayer::OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt)
{
    const float zoom = m_pPageUtilities->GetRawZoom();
    // Kept so the old highlight is repainted when the target changes.
    const CComPtr<IAnnotation4Base> old = m_pDropTarget;
    const CComPtr<IAnnotation4Base> target = FindDropAnnotationAtPoint(pt);
    CRect repaint(0, 0, 0, 0);
    // A target counts only for sound drags; any other drag clears the highlight.
    if (type == ZRK_DRAG_TYPE_SOUND && target != nullptr) {
        m_pDropTarget = target;
        repaint = target->get_RedrawRect(true, zoom);
    } else {
        m_pDropTarget.Release();
    }
    // New and old target areas repaint together. For example, old (0,0,10,10) and new (20,0,30,10)
    // give one repaint of (0,0,30,10).
    if (old != nullptr && old != m_pDropTarget) {
        const CRect before = old->get_RedrawRect(true, zoom);
        if (repaint.Height() > 0)
            repaint.UnionRect(&repaint, &before);
        else
            repaint = before;
    }
    if (repaint.Height() > 0)
        m_pPageUtilities->RequestPageRedraw(repaint);
    // The lower layer always sees the drag, and its answer is returned.
    return CPageLayer::OnDragOver(type, copy, pt);
}

bool CForegroundLayer::IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt)
{
    // Finds the target afresh at the point instead of trusting m_pDropTarget from the last
    // drag-over.
    if (type == ZRK_DRAG_TYPE_SOUND && FindDropAnnotationAtPoint(pt) != nullptr)
        return true;
    return CPageLayer::IsDropOnContainer(type, pt);
}

void CForegroundLayer::ClearDropTarget()
{
    if (m_pDropTarget == nullptr)
        return;
    // The area is read while the pointer is still held, then repainted after release.
    const CRect where = m_pDropTarget->get_RedrawRect(false, m_pPageUtilities->GetRawZoom());
    m_pDropTarget.Release();
    m_pPageUtilities->RequestPageRedraw(where);
}

HRESULT CForegroundLayer::HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files)
{
    // Only the first dropped file is tried, and only when a target is highlighted.
    if (m_pDropTarget != nullptr && type == ZRK_DRAG_TYPE_SOUND && files.GetCount() != 0) {
        CAtlString sound;
        const HRESULT extracted =
            CGalleryItemFileHelper::ExtractSoundFromFile(files[0], sound, m_pPageUtilities->GetTempFileManager());
        // The highlight stays while the lower layers try the drop.
        if (FAILED(extracted))
            return CPageLayer::HandleDropOnContainer(type, pt, files);
        // A file that carried no sound must not wipe the object's own.
        if (!sound.IsEmpty()) {
            // Set on the object itself, as the sound dialog does: no undo step.
            IgnoreResult(m_pDropTarget->PutProperty(CStringProp(PROP_SOUND, sound)),
                         "a kind without the property keeps its own");
            ClearDropTarget();
            return S_OK;
        }
    }
    // Any other drop clears the highlight before the lower layer handles it.
    ClearDropTarget();
    return CPageLayer::HandleDropOnContainer(type, pt, files);
}

void CForegroundLayer::OnDragLeave()
{
    ClearDropTarget();
    CPageLayer::OnDragLeave();
}

// ------------------------------------------------------------ selecting all

HRESULT CForegroundLayer::SelectAll()
{
    return SelectAllWhere(false);
}

HRESULT CForegroundLayer::SelectAllLocked()
{
    return SelectAllWhere(true);
}

HRESULT CForegroundLayer::SelectAllWhere(bool locked)
{
    ISelectedAnnotations* selection = Selection();
    // The selection is cleared even when there is nothing to select.
    if (selection != nullptr)
        selection->UnselectAll();
    INotePageModel* model = Model();
    if (model == nullptr || model->GetForegroundAnnotationCount() == 0 || selection == nullptr)
        return S_OK;
    // One repaint for the whole selection.
    m_pPageUtilities->LockPageRedraw();
    for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
        const CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
        // With locked false, only objects without lock flags are selected; with true, only those
        // with at least one.
        if (object != nullptr && (LockFlagsOf(object) != 0) == locked)
            selection->AddSelection(object);
    }
    m_pPageUtilities->UnlockPageRedraw();
    return S_OK;
}

// ------------------------------------------------------------ application state

HRESULT CForegroundLayer::OnAppActive(bool active)
{
    if (INotePageModel* model = Model()) {
        for (UINT i = 0; i < model->GetForegroundAnnotationCount(); i++) {
            const CComPtr<IAnnotation4Base> object = model->GetForegroundAnnotationByIndex(i);
            // Only Flash and video objects receive the activate or deactivate command.
            if (!CAnnotationManipulator::IsFlashOrVideoAnnotation(object))
                continue;
            if (const CComPtr<IFlashAnnotation> flash = Query<IFlashAnnotation>(object, UUID_IFlashAnnotation))
                IgnoreResult(flash->IssueFlashCommand(active ? FLASHCMD_ACTIVATE : FLASHCMD_DEACTIVATE),
                             "the handler has acted; its answer changes nothing here");
        }
    }
    // The lower layer is told in every case, whether or not a model exists.
    return CPageLayer::OnAppActive(active);
}
