// The page view as a drag source and a drop target of page objects, and the
// editing commands on the selection (delete, clone).
//
// A drag of the view's own objects carries only the annotation XML under the
// program's own type while it runs; the page engine shows the feedback and
// moves or places the objects, the view turns Qt's drag events into its
// calls. Content from outside the view (other programs, the gallery, files)
// is read by the document window's pasteboard bridge, so until that bridge
// exists such drops are refused at entry, and cut, copy and paste are
// disabled.
#include "pageview/WhiteboardView.h"

#include "annotations/AnnotationManipulator.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageview/EventStreamMediation.h"
#include "pageview/PasteboardTypes.h"
#include "shell/QtText.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPixmap>

#include <cmath>

    namespace {

// Where the copy of the view's own objects lands, from the drop point.
constexpr int kOwnCopyOffset = 11;
// Where the drag picture sits from the pointer.
constexpr int kDragImageDx = 2;
constexpr int kDragImageDy = 22;
// Locks the page engine tests for before a delete.
constexpr int kDeleteLockMask = 0x1E;

CPoint TruncatedPoint(QPointF point)
{
    return CPoint(static_cast<LONG>(std::trunc(point.x())), static_cast<LONG>(std::trunc(point.y())));
}

QPixmap DragPicture()
{
    const CAtlString path = CResourceManagerFactory::GetResourceManager()->GetTranslatedResourcePath("rectangle", "png");
    QPixmap picture;
    if (!path.IsEmpty())
        IgnoreResult(picture.load(QStringFromAtl(path)), "a picture that cannot be read leaves the image empty");
    return picture;
}

} // namespace

UINT CWhiteboardView::draggingSourceOperationMask(bool local)
{
    if (!local)
        return kDragOperationNone;
    if (m_pCurrentPage == nullptr)
        return kDragOperationCopy | kDragOperationMove;
    if (m_pCurrentPage->SelectionCommands().IsClonerSelection() || m_pCurrentPage->DidFlashOriginateDragAndDrop())
        return kDragOperationCopy;
    return kDragOperationCopy | kDragOperationMove;
}

Qt::DropAction CWhiteboardView::execDrag(QMimeData* data, Qt::DropActions actions)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap picture = DragPicture();
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(-kDragImageDx, -kDragImageDy));
    }
    return drag->exec(actions, Qt::MoveAction);
}

bool CWhiteboardView::InvokeDragAndDrop(CAnnotationArray& objects)
{
    m_currentlyDraggingAnnotations = std::make_unique<CAnnotationArray>();
    for (size_t i = 0; i < objects.GetCount(); i++)
        m_currentlyDraggingAnnotations->Add(objects[i]);
    m_finalDragOperation = kDragOperationNone;

    // The drag owns its data; the pointer tells its drop events apart from
    // any other drag's.
    auto* data = new QMimeData;
    fillPasteboardWithInternalRepresentationOnly(data, objects);
    m_pDragData = data;
    // Content from this view is only ever offered to this program.
    const Qt::DropAction result = execDrag(data, DropActionsFromOperationMask(draggingSourceOperationMask(true)));
    m_pDragData = nullptr;
    // The drag is over: a later drop must not be taken for this one.
    gDraggingSourceWindow = nullptr;
    draggedImageEndedAt(OperationMaskFromDropActions(result));
    return m_finalDragOperation == kDragOperationMove;
}

bool CWhiteboardView::IsDragFromThisView(const QDropEvent* event) const
{
    if (event == nullptr)
        return false;
    return event->source() == this || (m_pDragData != nullptr && event->mimeData() == m_pDragData.data());
}

UINT CWhiteboardView::draggingEntered(const QMimeData* data, QPointF point, UINT sourceMask, bool fromThisView)
{
    const CPoint pt = TruncatedPoint(point);
    bool copyOnly = sourceMask == kDragOperationCopy;
    m_DragType = 2;
    m_allowedDragOp = kDragOperationCopy | kDragOperationMove;
    UINT answer = copyOnly ? kDragOperationCopy : kDragOperationMove;
    if (fromThisView) {
        if (m_pCurrentPage != nullptr &&
            (m_pCurrentPage->SelectionCommands().IsClonerSelection() || m_pCurrentPage->DidFlashOriginateDragAndDrop())) {
            copyOnly = true;
            answer = kDragOperationCopy;
            m_allowedDragOp = kDragOperationCopy;
        }
    } else {
        // Content from elsewhere is only ever copied onto the page.
        m_allowedDragOp = kDragOperationCopy;
    }
    // Only the view's own objects can be placed until the pasteboard
    // bridge reads other content.
    if (!fromThisView || data == nullptr || m_pCurrentPage == nullptr) {
        m_DragType = 0;
        m_allowedDragOp = kDragOperationNone;
        return kDragOperationNone;
    }
    m_DragTypeForFlash = ZRK_DRAG_TYPE_OTHER;
    m_DragType = 2;
    m_pCurrentPage->OnDragEnter(m_DragTypeForFlash, nullptr, copyOnly, pt);
    return answer;
}

UINT CWhiteboardView::draggingUpdated(const QMimeData*, QPointF point, UINT sourceMask)
{
    if (m_allowedDragOp == kDragOperationNone || m_pCurrentPage == nullptr)
        return kDragOperationNone;
    const CPoint pt = TruncatedPoint(point);
    const bool copy = m_allowedDragOp == kDragOperationCopy ||
                      (sourceMask == kDragOperationCopy && (m_allowedDragOp & kDragOperationCopy) != 0);
    IgnoreResult(m_pCurrentPage->OnDragOver(m_DragTypeForFlash, copy, pt),
                 "the handler has acted; its answer changes nothing here");
    return copy ? kDragOperationCopy : kDragOperationMove;
}

void CWhiteboardView::draggingExited()
{
    if (IEventStreamMediation* mediation = m_input.mediation(); mediation != nullptr)
        mediation->resetEventStreamMediatorState();
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnDragLeave();
    m_allowedDragOp = kDragOperationNone;
    m_DragType = 0;
}

bool CWhiteboardView::performDragOperation(const QMimeData* data, QPointF point, UINT sourceMask)
{
    if (m_pCurrentPage == nullptr)
        return false;
    const bool copy = m_allowedDragOp == kDragOperationCopy ||
                      (sourceMask == kDragOperationCopy && (m_allowedDragOp & kDragOperationCopy) != 0);
    if (m_DragType != 2) {
        // Nothing placeable; a page dropped here needs the pasteboard
        // bridge to be inserted.
        m_pCurrentPage->OnDragLeave();
        return false;
    }
    const CPoint pt = TruncatedPoint(point);
    if (m_pCurrentPage->IsDropOnContainer(m_DragTypeForFlash, pt)) {
        IgnoreResult(m_pCurrentPage->RemoveDragDropFeedback(pt),
                     "what cannot be removed stays; nothing relies on its removal");
        // The gallery item files of a drop come from the bridge; the view's
        // own objects bring none.
        const COrvelFilePathArray files;
        return m_pCurrentPage->HandleDropOnContainer(m_DragTypeForFlash, pt, files) == S_OK;
    }
    if (!copy) {
        IgnoreResult(m_pCurrentPage->OnDropMoveMyAnnotations(pt),
                     "the handler has acted; its answer changes nothing here");
        return true;
    }
    CPoint at = m_pCurrentPage->RemoveDragDropFeedback(pt);
    at.Offset(kOwnCopyOffset, kOwnCopyOffset);
    if (data == nullptr || m_currentlyDraggingAnnotations == nullptr || m_pCurrentPageController == nullptr ||
        m_pDocument == nullptr)
        return false;
    // The feedback took back half the offset a paste through gallery item
    // files adds; a copy made here adds it itself.
    at.Offset(GALLERYITEMFILEHELPER_FUDGE_X / 2, GALLERYITEMFILEHELPER_FUDGE_Y / 2);

    CAnnotationArray copies;
    for (size_t i = 0; i < m_currentlyDraggingAnnotations->GetCount(); i++) {
        CComPtr<IAnnotation4Base> clone =
            CAnnotationManipulator::CloneAnnotation((*m_currentlyDraggingAnnotations)[i], m_pDocument->GetTempFileManager());
        // The page makes a copy of a cloner a plain, unlocked object as it
        // shows it.
        if (clone != nullptr)
            copies.Add(clone);
    }
    if (copies.GetCount() == 0)
        return false;
    m_pCurrentPageController->PushPageStateForUndo(UNDOTYPE_INSERT, false);
    PointF place(static_cast<float>(at.x), static_cast<float>(at.y));
    CAtlArray<tagANNOTATION_ID> ids;
    return m_pCurrentPageController->PasteAnnotationsOnPage(copies, place, false, false, false, false, false, ids) ==
           S_OK;
}

void CWhiteboardView::concludeDragOperation()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnDragLeave();
    makeFirstResponderForMouseEvents();
}

void CWhiteboardView::dragEnterEvent(QDragEnterEvent* event)
{
    const UINT answer = draggingEntered(event->mimeData(), event->position(),
                                        OperationMaskFromDropActions(event->possibleActions()),
                                        IsDragFromThisView(event));
    if (answer == kDragOperationNone) {
        event->ignore();
        return;
    }
    event->setDropAction(DropActionFromOperation(answer));
    event->accept();
}

void CWhiteboardView::dragMoveEvent(QDragMoveEvent* event)
{
    const UINT answer = draggingUpdated(event->mimeData(), event->position(),
                                        OperationMaskFromDropActions(event->possibleActions()));
    if (answer == kDragOperationNone) {
        event->ignore();
        return;
    }
    event->setDropAction(DropActionFromOperation(answer));
    event->accept();
}

void CWhiteboardView::dragLeaveEvent(QDragLeaveEvent* event)
{
    draggingExited();
    event->accept();
}

void CWhiteboardView::dropEvent(QDropEvent* event)
{
    const UINT mask = OperationMaskFromDropActions(event->possibleActions());
    const bool copy = m_allowedDragOp == kDragOperationCopy ||
                      (mask == kDragOperationCopy && (m_allowedDragOp & kDragOperationCopy) != 0);
    const bool done = performDragOperation(event->mimeData(), event->position(), mask);
    concludeDragOperation();
    if (!done) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

HRESULT CWhiteboardView::DoDelete(char16_t keyCharacter)
{
    if (m_pCurrentPage == nullptr)
        return S_FALSE;
    // The Delete key belongs to the Flash objects of the page.
    if (m_pCurrentPage->SelectionCommands().HasFlashAnnotations() && keyCharacter == kCharDelete)
        return S_OK;
    if (m_pCurrentPage->SelectionCommands().IsLockedSelection(kDeleteLockMask, false))
        return S_OK;
    return m_pCurrentPage->SelectionCommands().OnDelete();
}

HRESULT CWhiteboardView::DoClone()
{
    return m_pCurrentPage != nullptr ? m_pCurrentPage->SelectionCommands().OnClone() : S_FALSE;
}
