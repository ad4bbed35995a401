#include "pageengine/DragAndDropLayer.h"

#include "annotations/AnnProp.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/SystemCalls.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/UpdateLocks.h"
#include "pageengine/WhiteboardPageUtilities.h"

namespace {

// Feedback wider than the page is dropped scaled to the page's width.
constexpr UINT kDropWidth = 800;
// The area a removed feedback picture may have covered (page units).
const CRect kFeedbackArea(0, 0, 800, 1600);

CRect Grown(CRect rect, int by)
{
    rect.InflateRect(by, by);
    return rect;
}

} // namespace

CDragAndDropLayer::CDragAndDropLayer(IDocumentUIState* state, IWhiteboardPageUtilities* utilities, CPageLayer* next)
    : CPageLayer(next), m_pUtilities(utilities), m_pUIState(state)
{}

CDragAndDropLayer::~CDragAndDropLayer() = default;

INotePageController* CDragAndDropLayer::Controller() const
{
    return m_pUtilities != nullptr ? m_pUtilities->GetNotePageController() : nullptr;
}

INotePageModel* CDragAndDropLayer::Model() const
{
    return m_pUtilities != nullptr ? m_pUtilities->GetNotePageModel() : nullptr;
}

// ------------------------------------------------------------ a drag of the page's own objects

HRESULT CDragAndDropLayer::StartDragAndDrop(CAtlArray<tagANNOTATION_ID>& ids, CPoint pt)
{
    INotePageController* controller = Controller();
    if (controller == nullptr || m_bDragRunning)
        return E_UNEXPECTED;
    m_bDragRunning = true;
    const UINT undoPosition = controller->PushPageStateForUndo(UNDOTYPE_MOVE, true);
    // The page's thumbnail shows the objects where they end, not every step
    // of the drag.
    const CThumbnailLock thumbnails(controller);
    m_ptDragOrigin = pt;
    m_ptObjectsPosition = pt;
    m_bObjectsMoved = false;
    m_bMovedToAnotherPage = false;
    INotePageModel* model = Model();
    for (UINT i = ids.GetCount(); i-- > 0;) {
        m_draggedIDs.Add(ids[i]);
        if (CComPtr<IAnnotation4Base> object = model != nullptr ? model->FindInMasterList(ids[i]) : nullptr)
            m_draggedObjects.Add(object);
    }
    const CRect bounds = m_draggedObjects.GetArrayBoundingRect(1.0f);
    m_grabOffset = CSize(pt.x - bounds.left, pt.y - bounds.top);

    const bool moved = m_pUtilities->InvokeDragAndDrop(m_draggedObjects);
    FinishDrag(moved, undoPosition, ids);

    m_draggedObjects.RemoveAll();
    m_draggedIDs.RemoveAll();
    m_bObjectsMoved = false;
    m_bDragRunning = false;
    return S_OK;
}

void CDragAndDropLayer::FinishDrag(bool moved, UINT undoPosition, CAtlArray<tagANNOTATION_ID>& ids)
{
    INotePageController* controller = Controller();
    if (m_bMovedToAnotherPage) {
        // The record of the drag's start is now part of the record of both
        // pages: it stays whatever the drag answers.
        return;
    }
    if (!moved) {
        // A drag that ended nowhere while the objects still followed the
        // pointer must not leave them where the record no longer covers.
        MoveAnnotationsFromPointToPoint(m_ptObjectsPosition, m_ptDragOrigin);
        controller->PopNamedUndoBecauseNothingHappened(undoPosition);
        return;
    }
    if (m_draggedIDs.IsEmpty()) {
        // The drop on this page put the objects into place and pushed a
        // record of its own; the record of the drag's start stays.
        controller->PopLastUndoBecauseNothingHappened();
        return;
    }
    // Moved to another document: the objects leave this page, but an
    // infinite cloner stays to be dragged again.
    controller->ChangeDragMoveUndoToDragOffPageUndo();
    RemoveDraggedObjects(true);
    if (ISelectedAnnotations* selection = m_pUtilities->GetSelectedAnnotations())
        selection->UnselectAll();
    ids.RemoveAll();
}

void CDragAndDropLayer::RemoveDraggedObjects(bool keepCloners)
{
    INotePageController* controller = Controller();
    if (controller == nullptr)
        return;
    for (UINT i = 0; i < m_draggedIDs.GetCount(); i++) {
        if (!keepCloners || !IsClonerAnnotation(m_draggedIDs[i]))
            controller->RemoveFromForeground(m_draggedIDs[i]);
    }
}

void CDragAndDropLayer::RemoveDraggedAnnotationsFromCurrentPage()
{
    INotePageController* controller = Controller();
    if (controller == nullptr || !m_bDragRunning)
        return;
    controller->ChangeDragMoveUndoToDragOffPageUndo();
    m_bMovedToAnotherPage = true;
    if (ISelectedAnnotations* selection = m_pUtilities->GetSelectedAnnotations())
        selection->UnselectAll();
    RemoveDraggedObjects(false);
    m_draggedIDs.RemoveAll();
}

bool CDragAndDropLayer::IsClonerAnnotation(tagANNOTATION_ID id)
{
    INotePageModel* model = Model();
    if (model == nullptr)
        return false;
    const CComPtr<IAnnotation4Base> object =
        model->GetForegroundAnnotationByIndex(model->GetForegroundAnnotationIndex(id));
    CBoolProp cloner(PROP_CLONER, false);
    return object != nullptr && SUCCEEDED(object->GetProperty(&cloner)) && cloner.m_value;
}

void CDragAndDropLayer::MoveAnnotationsFromPointToPoint(CPoint from, CPoint to)
{
    const CSize by = to - from;
    INotePageModel* model = Model();
    if ((by.cx == 0 && by.cy == 0) || model == nullptr)
        return;
    const float zoom = m_pUtilities->GetRawZoom();
    const CUIUpdateLock ui(Controller());
    for (UINT i = 0; i < m_draggedIDs.GetCount(); i++) {
        const tagANNOTATION_ID id = m_draggedIDs[i];
        const CComPtr<IAnnotation4Base> object = model->FindInMasterList(id);
        // An infinite cloner is only ever copied: it keeps its place even
        // when it is dragged among other objects.
        if (object == nullptr || !model->IsInForegroundList(id) || IsClonerAnnotation(id))
            continue;
        const CRect before = object->get_RedrawRect(true, zoom);
        IgnoreResult(object->OffsetBoundingRect(static_cast<float>(by.cx), static_cast<float>(by.cy)),
                     "an offset cannot fail");
        m_pUtilities->RequestPageRedraw(before | object->get_RedrawRect(true, zoom));
    }
}

// ------------------------------------------------------------ the drag over the page

void CDragAndDropLayer::OnDragEnter(ZRK_DRAG_TYPE type, KXImage* feedback, bool copy, tagPOINT pt)
{
    CPageLayer::OnDragEnter(type, feedback, copy, pt);
    const CUIUpdateLock ui(Controller());
    if (feedback != m_pFeedbackImage.get()) {
        const CRect old = GetFeedbackImageRect();
        m_pFeedbackImage.reset(feedback);
        if (!old.IsRectEmpty() && m_pUtilities != nullptr)
            m_pUtilities->RequestPageRedraw(Grown(old, 2));
    }
    SetupFeedback(pt, copy);
}

int32_t CDragAndDropLayer::OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt)
{
    CPageLayer::OnDragOver(type, copy, pt);
    const CUIUpdateLock ui(Controller());
    const auto x = static_cast<float>(pt.x);
    if (x < 0.0f || x > static_cast<float>(kPageWidth))
        return 0;
    SetupFeedback(pt, copy);
    return 1;
}

void CDragAndDropLayer::OnDragLeave()
{
    CPageLayer::OnDragLeave();
    const CUIUpdateLock ui(Controller());
    if (AreOwnObjectsDragged()) {
        MoveAnnotationsFromPointToPoint(m_ptObjectsPosition, m_ptDragOrigin);
        m_ptObjectsPosition = m_ptDragOrigin;
        m_bObjectsMoved = false;
    }
    DeleteFeedbackImage();
}

bool CDragAndDropLayer::SetupFeedback(tagPOINT pt, bool copy)
{
    const CPoint at(pt);
    if (!AreOwnObjectsDragged()) {
        if (m_pFeedbackImage != nullptr) {
            // Data from elsewhere is shown centred on the pointer.
            m_grabOffset = CSize(static_cast<int>(m_pFeedbackImage->GetWidth() / 2),
                                 static_cast<int>(m_pFeedbackImage->GetHeight() / 2));
            ATLTRACE("Determining size of offset\n");
        } else {
            m_grabOffset = CSize(0, 0);
        }
        MoveFeedbackImage(at);
        return true;
    }
    if (!copy) {
        // The objects take the picture's place: where it was shown goes.
        if (!m_bObjectsMoved && m_pFeedbackImage != nullptr && m_pUtilities != nullptr)
            m_pUtilities->RequestPageRedraw(Grown(GetFeedbackImageRect(), 2));
        MoveAnnotationsFromPointToPoint(m_ptObjectsPosition, at);
        m_bObjectsMoved = true;
        m_ptObjectsPosition = at;
        return true;
    }
    if (m_bObjectsMoved) {
        MoveAnnotationsFromPointToPoint(m_ptObjectsPosition, m_ptDragOrigin);
        m_ptObjectsPosition = m_ptDragOrigin;
        m_bObjectsMoved = false;
    }
    MoveFeedbackImage(at);
    return true;
}

void CDragAndDropLayer::MoveFeedbackImage(CPoint pt)
{
    if (pt == m_ptFeedback)
        return;
    const CRect old = GetFeedbackImageRect();
    m_ptFeedback = pt;
    const CRect both = old | GetFeedbackImageRect();
    if (!both.IsRectEmpty() && m_pUtilities != nullptr)
        m_pUtilities->RequestPageRedraw(Grown(both, 2));
}

CRect CDragAndDropLayer::GetFeedbackImageRect() const
{
    if (m_pFeedbackImage == nullptr)
        return CRect(0, 0, 0, 0);
    const CPoint topLeft = m_ptFeedback - m_grabOffset;
    return CRect(topLeft.x, topLeft.y, topLeft.x + static_cast<int>(m_pFeedbackImage->GetWidth()),
                 topLeft.y + static_cast<int>(m_pFeedbackImage->GetHeight()));
}

void CDragAndDropLayer::DeleteFeedbackImage()
{
    if (m_pFeedbackImage == nullptr)
        return;
    // A picture low on a tall page lies partly outside the usual area.
    const CRect shown = Grown(GetFeedbackImageRect(), 2);
    m_pFeedbackImage.reset();
    if (m_pUtilities != nullptr)
        m_pUtilities->RequestPageRedraw(kFeedbackArea | shown);
}

void CDragAndDropLayer::RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty)
{
    CPageLayer::RefreshBackingStore(ctx, dirty);
    if (m_pFeedbackImage == nullptr || (m_bObjectsMoved && AreOwnObjectsDragged()))
        return;
    const CRect rect = GetFeedbackImageRect();
    DrawTransparentImage(&ctx, m_pFeedbackImage.get(), kFeedbackTransparency,
                         RectF(static_cast<float>(rect.left), static_cast<float>(rect.top),
                               static_cast<float>(rect.Width()), static_cast<float>(rect.Height())));
}

// ------------------------------------------------------------ the drop

bool CDragAndDropLayer::OnDropMoveMyAnnotations(tagPOINT pt)
{
    INotePageController* controller = Controller();
    if (controller == nullptr)
        return false;
    // Taken back when the drag ends: the record of its start stays.
    controller->PushPageStateForUndo(UNDOTYPE_MOVE, false);
    if (!AreOwnObjectsDragged())
        return false;
    const bool grew = controller->PositionObjectsAtEndOfMove(PointF(static_cast<float>(pt.x), static_cast<float>(pt.y)),
                                                             m_draggedIDs);
    if (grew)
        ScrollToShowPageBottom();
    m_draggedIDs.RemoveAll();
    return true;
}

void CDragAndDropLayer::ScrollToShowPageBottom()
{
    INotePageModel* model = Model();
    if (model == nullptr || m_pUIState == nullptr)
        return;
    CRect visible = m_pUIState->GetVisiblePartOfDocument();
    const int height = model->GetPageHeight();
    if (height <= visible.bottom)
        return;
    visible.OffsetRect(0, height - visible.bottom);
    m_pUIState->SetVisiblePartOfDocument(visible);
}

CPoint CDragAndDropLayer::RemoveDragDropFeedback(tagPOINT pt)
{
    if (m_pFeedbackImage != nullptr && m_pFeedbackImage->GetWidth() > kDropWidth) {
        // The dropped content will be scaled to the page's width.
        const uint64_t height = uint64_t{m_pFeedbackImage->GetHeight()} * kDropWidth / m_pFeedbackImage->GetWidth();
        m_grabOffset = CSize(static_cast<int>(kDropWidth / 2), static_cast<int>(height / 2));
    }
    CPoint at(pt.x - m_grabOffset.cx, pt.y - m_grabOffset.cy);
    const CUIUpdateLock ui(Controller());
    DeleteFeedbackImage();
    // The paste of the page's own objects adds half the gallery items'
    // offset back.
    if (AreOwnObjectsDragged())
        at.Offset(-GALLERYITEMFILEHELPER_FUDGE_X / 2, -GALLERYITEMFILEHELPER_FUDGE_Y / 2);
    return at;
}
