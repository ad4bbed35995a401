/*
 * Connects Qt's drag events on the page view to the page engine's drag handlers, with the view
 * acting both as a drag source and as a drop target. InvokeDragAndDrop records the dragged objects
 * and the drag's data, runs the drag loop, and then stores how the drag ended; while that data
 * lives, IsDragFromThisView can recognise the view's own drag. draggingEntered sorts the drag into
 * m_DragType and m_allowedDragOp, which draggingUpdated and performDragOperation read and
 * draggingExited clears. Outside content is placed through the pasteboard bridge, while a copy of
 * the view's own objects is read back through the bridge or cloned directly.
 */
#include "pageview/ViewDragDrop.h"

#include "annotations/AnnotationManipulator.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/OrvelResourceManager.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageview/EventStreamMediation.h"
#include "pageview/ObjectSetPictures.h"
#include "pageview/PasteboardTypes.h"
#include "pageview/ViewClipboard.h"
#include "pageview/ViewPages.h"
#include "pageview/WhiteboardView.h"
#include "shell/QtText.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPixmap>

#include <cmath>

// Only cleared in this file, at the end of a drag this view ran.
QWidget* gDraggingSourceWindow = nullptr;

namespace {

// Where the copy of the view's own objects lands, from the drop point.
constexpr int kOwnCopyOffset = 11;

// Drops the fraction toward zero: (12.7, -3.4) becomes (12, -3).
CPoint TruncatedPoint(QPointF point)
{
    return CPoint(static_cast<LONG>(std::trunc(point.x())), static_cast<LONG>(std::trunc(point.y())));
}

// Where the drag picture sits from the pointer.
constexpr int kDragImageDx = 2;
constexpr int kDragImageDy = 22;

// An empty resource path or an unreadable file gives a null pixmap, and the drag then runs without
// a picture.
QPixmap DragPicture()
{
    const CAtlString path =
        CResourceManagerFactory::GetResourceManager()->GetTranslatedResourcePath("rectangle", "png");
    QPixmap picture;
    if (!path.IsEmpty())
        IgnoreResult(picture.load(QStringFromAtl(path)), "a picture that cannot be read leaves the image empty");
    return picture;
}

// Tells Qt the view's answer to a drag entering or moving over it: the
// operation it takes, or none.
void AnswerDrag(QDragMoveEvent* event, UINT answer)
{
    // An ignored event tells Qt the view does not take the drag at this point.
    if (answer == kDragOperationNone) {
        event->ignore();
        return;
    }
    event->setDropAction(DropActionFromOperation(answer));
    event->accept();
}

} // namespace

CViewDragDrop::CViewDragDrop(CWhiteboardView& view) : CViewPart(view)
{
    // The default runner: exec blocks until the drop or cancel, with Move as the default action.
    // The negative hot spot puts the picture kDragImageDx right of and kDragImageDy below the
    // pointer.
    m_dragRunner = [this](QMimeData* data, Qt::DropActions actions) {
        auto* drag = new QDrag(&m_view);
        drag->setMimeData(data);
        const QPixmap picture = DragPicture();
        if (!picture.isNull()) {
            drag->setPixmap(picture);
            drag->setHotSpot(QPoint(-kDragImageDx, -kDragImageDy));
        }
        return drag->exec(actions, Qt::MoveAction);
    };
}

UINT CViewDragDrop::draggingSourceOperationMask(bool local)
{
    // Outside the program the drag offers nothing. Inside, a cloner selection or a drag for which
    // DidFlashOriginateDragAndDrop is true can only be copied; otherwise, including with no page,
    // both copy and move are offered.
    if (!local)
        return kDragOperationNone;
    if (m_view.currentPage() == nullptr)
        return kDragOperationCopy | kDragOperationMove;
    if (m_view.currentPage()->SelectionCommands().IsClonerSelection() ||
        m_view.currentPage()->DidFlashOriginateDragAndDrop())
        return kDragOperationCopy;
    return kDragOperationCopy | kDragOperationMove;
}

bool CViewDragDrop::InvokeDragAndDrop(CAnnotationArray& objects)
{
    // The objects are copied into an array of this part's own, replaced at the next drag, which
    // the drop handlers read in place of the caller's array.
    m_currentlyDraggingAnnotations = std::make_unique<CAnnotationArray>();
    for (size_t i = 0; i < objects.GetCount(); i++)
        m_currentlyDraggingAnnotations->Add(objects[i]);
    m_finalDragOperation = kDragOperationNone;

    // The drag owns its data; the pointer tells its drop events apart from
    // any other drag's.
    auto* data = new CDragObjectsMimeData;
    fillPasteboardWithInternalRepresentationOnly(data, objects);
    // m_pDragData is a QPointer, so it turns null if the drag deletes the data first.
    m_pDragData = data;
    // Content from this view is only ever offered to this program.
    const Qt::DropAction result = m_dragRunner(data, DropActionsFromOperationMask(draggingSourceOperationMask(true)));
    // With the pointer cleared, a later drop's data is no longer matched to this drag.
    m_pDragData = nullptr;
    // The drag is over: a later drop must not be taken for this one.
    gDraggingSourceWindow = nullptr;
    draggedImageEndedAt(OperationMaskFromDropActions(result));
    // Only a drag that ended with Move answers true. A copy, a refused drop or a cancel answers
    // false.
    return m_finalDragOperation == kDragOperationMove;
}

bool CViewDragDrop::IsDragFromThisView(const QDropEvent* event) const
{
    if (event == nullptr)
        return false;
    // Either Qt reports this view as the source, or the data is the very object made by this
    // view's running drag.
    return event->source() == &m_view || (m_pDragData != nullptr && event->mimeData() == m_pDragData.data());
}

UINT CViewDragDrop::draggingEntered(const QMimeData* data, QPointF point, UINT sourceMask, bool fromThisView)
{
    const CPoint pt = TruncatedPoint(point);
    // A source that offers only Copy gets Copy as the answer; any other mask gets Move.
    bool copyOnly = sourceMask == kDragOperationCopy;
    m_DragType = eViewDragKind::Objects;
    m_allowedDragOp = kDragOperationCopy | kDragOperationMove;
    UINT answer = copyOnly ? kDragOperationCopy : kDragOperationMove;
    // The view's own drag may move, unless a cloner selection or DidFlashOriginateDragAndDrop
    // forces a copy, the same rule as draggingSourceOperationMask.
    if (fromThisView) {
        if (m_view.currentPage() != nullptr && (m_view.currentPage()->SelectionCommands().IsClonerSelection() ||
                                                m_view.currentPage()->DidFlashOriginateDragAndDrop())) {
            copyOnly = true;
            answer = kDragOperationCopy;
            m_allowedDragOp = kDragOperationCopy;
        }
    } else {
        // Content from elsewhere is only ever copied onto the page.
        m_allowedDragOp = kDragOperationCopy;
    }
    // Without the bridge only the view's own objects can be placed.
    if (data == nullptr || m_view.currentPage() == nullptr ||
        (!fromThisView && m_view.clipboard().pasteboard() == nullptr)) {
        m_DragType = eViewDragKind::None;
        m_allowedDragOp = kDragOperationNone;
        return kDragOperationNone;
    }
    // The window under the drag becomes the current document window before the page shows its
    // feedback.
    if (m_view.documentWindow() != nullptr)
        m_view.documentWindow()->makeCurrentDocumentWindow();
    std::unique_ptr<KXImage> preview;
    // The preview comes from the recorded objects for the view's own drag, or from the bridge for
    // outside content. release hands its ownership to the page's OnDragEnter.
    if (fromThisView && m_currentlyDraggingAnnotations != nullptr)
        preview.reset(CreateKXImageThumbnailFromAnnotationArray(*m_currentlyDraggingAnnotations));
    else if (!fromThisView)
        preview.reset(m_view.clipboard().pasteboard()->previewKXImage(data));
    m_DragTypeForFlash = m_view.clipboard().pasteboard() != nullptr
                             ? m_view.clipboard().pasteboard()->currentZRKDragType(data)
                             : ZRK_DRAG_TYPE_OTHER;

    const CPasteboardContent content = PasteboardContentOf(data);
    // Own objects, or outside content that holds page objects, enter as objects with the answer
    // chosen above. A page template enters as a page and is always copied, so it answers Copy even
    // when the source offers Move. Anything else is refused.
    if (fromThisView || IsAnnotationInPasteBoardObject(content, ApplicationMediaKinds()) != kClipNothing) {
        m_DragType = eViewDragKind::Objects;
        m_view.currentPage()->OnDragEnter(m_DragTypeForFlash, preview.release(), copyOnly, pt);
        return answer;
    }
    if (IsPageTemplateInPasteBoardObject(content) != 0) {
        m_DragType = eViewDragKind::Page;
        m_view.currentPage()->OnDragEnter(m_DragTypeForFlash, preview.release(), copyOnly, pt);
        m_allowedDragOp = kDragOperationCopy;
        return kDragOperationCopy;
    }
    m_DragType = eViewDragKind::None;
    m_allowedDragOp = kDragOperationNone;
    return kDragOperationNone;
}

UINT CViewDragDrop::draggingUpdated(const QMimeData*, QPointF point, UINT sourceMask)
{
    // When entry allowed nothing, the answer is none and the page is not called.
    if (m_allowedDragOp == kDragOperationNone || m_view.currentPage() == nullptr)
        return kDragOperationNone;
    const CPoint pt = TruncatedPoint(point);
    const bool copy = DropCopies(sourceMask);
    IgnoreResult(m_view.currentPage()->OnDragOver(m_DragTypeForFlash, copy, pt),
                 "the handler has acted; its answer changes nothing here");
    // The page's own answer is ignored. Qt is told the operation that DropCopies chose.
    return copy ? kDragOperationCopy : kDragOperationMove;
}

void CViewDragDrop::OfferAllFormatsOfOwnDrag()
{
    // Acts only during a drag this view runs, with a bridge and recorded objects.
    if (m_pDragData == nullptr || m_view.clipboard().pasteboard() == nullptr ||
        m_currentlyDraggingAnnotations == nullptr)
        return;
    // The producer works on a copy of the set: the drag's data may outlive
    // the next drag this view starts.
    auto objects = std::make_shared<CAnnotationArray>();
    for (size_t i = 0; i < m_currentlyDraggingAnnotations->GetCount(); i++)
        objects->Add((*m_currentlyDraggingAnnotations)[i]);
    IViewPasteboard* bridge = m_view.clipboard().pasteboard();
    // The lambda captures the bridge pointer and the shared copy rather than this part. It fills
    // whatever target it is handed with the bridge's formats.
    m_pDragData->offerAllFormats([bridge, objects](QMimeData& target) { bridge->fillPasteboard(&target, *objects); });
}

bool CViewDragDrop::DropCopies(UINT sourceMask) const
{
    // Example: with Copy|Move allowed, a source offering Copy|Move gives a move, and one offering
    // only Copy gives a copy. With only Copy allowed, every drop copies.
    return m_allowedDragOp == kDragOperationCopy ||
           (sourceMask == kDragOperationCopy && (m_allowedDragOp & kDragOperationCopy) != 0);
}

void CViewDragDrop::draggingExited()
{
    if (IEventStreamMediation* mediation = m_view.input().mediation(); mediation != nullptr)
        mediation->resetEventStreamMediatorState();
    if (m_view.currentPage() != nullptr)
        m_view.currentPage()->OnDragLeave();
    // Clearing these makes draggingUpdated answer none and makes performDragOperation refuse any
    // drop that comes without a new entry.
    m_allowedDragOp = kDragOperationNone;
    m_DragType = eViewDragKind::None;
    // The view's own objects leave it: from now on the drag offers them in
    // every format.
    OfferAllFormatsOfOwnDrag();
}

bool CViewDragDrop::performDragOperation(const QMimeData* data, QPointF point, UINT sourceMask)
{
    if (m_view.currentPage() == nullptr)
        return false;
    const bool copy = DropCopies(sourceMask);
    // A kind of None, whether refused at entry or cleared by an exit, only removes the feedback
    // and fails the drop.
    if (m_DragType == eViewDragKind::None) {
        m_view.currentPage()->OnDragLeave();
        return false;
    }
    if (m_DragType == eViewDragKind::Page) {
        // A page: inserted after the current page, which stays current.
        m_view.currentPage()->OnDragLeave();
        IDocumentUIState* state = m_view.UIState();
        // The feedback is already removed, so a refused page drop ends with none showing. Example:
        // with current page index 3, the page is inserted at index 4.
        if (m_view.clipboard().pasteboard() == nullptr || m_view.document() == nullptr || state == nullptr ||
            data == nullptr)
            return false;
        return m_view.clipboard().pasteboard()->AddPasteBoardObjectToPageList(m_view.document(), data,
                                                                              state->GetCurrentPageIndex() + 1);
    }
    const CPoint pt = TruncatedPoint(point);
    // A drop on a container gets the gallery item files the bridge finds, or an empty list when
    // there is no bridge or no data. Only S_OK counts as done.
    if (m_view.currentPage()->IsDropOnContainer(m_DragTypeForFlash, pt)) {
        IgnoreResult(m_view.currentPage()->RemoveDragDropFeedback(pt),
                     "what cannot be removed stays; nothing relies on its removal");
        std::unique_ptr<COrvelFilePathArray> given(
            m_view.clipboard().pasteboard() != nullptr && data != nullptr
                ? m_view.clipboard().pasteboard()->getGalleryItemFilesFromPasteboard(data)
                : nullptr);
        const COrvelFilePathArray none;
        return m_view.currentPage()->HandleDropOnContainer(m_DragTypeForFlash, pt, given != nullptr ? *given : none) ==
               S_OK;
    }
    // A move leaves the placing to the page engine, and the drop counts as done whatever the
    // engine answers.
    if (!copy) {
        IgnoreResult(m_view.currentPage()->OnDropMoveMyAnnotations(pt),
                     "the handler has acted; its answer changes nothing here");
        return true;
    }
    CPoint at = m_view.currentPage()->RemoveDragDropFeedback(pt);
    const bool own = m_pDragData != nullptr && data == m_pDragData.data();
    if (data == nullptr || m_view.pages().currentController() == nullptr || m_view.document() == nullptr)
        return false;
    // Outside content is pasted under UNDOTYPE_DRAG_AND_DROP, whereas the view's own copy below
    // passes UNDOTYPE_NONE.
    if (!own)
        return m_view.clipboard().AddPasteboardContent(
            data, UNDOTYPE_DRAG_AND_DROP, PointF(static_cast<float>(at.x), static_cast<float>(at.y)), false, true);
    // The own copy lands kOwnCopyOffset further right and down: feedback point (100, 40) gives
    // (111, 51).
    at.Offset(kOwnCopyOffset, kOwnCopyOffset);
    if (m_view.clipboard().pasteboard() != nullptr && m_currentlyDraggingAnnotations != nullptr) {
        // The copy is read back from every format of the drag's data, made
        // here before the bridge reads it.
        OfferAllFormatsOfOwnDrag();
        m_pDragData->produceAllFormats();
        return m_view.clipboard().AddPasteboardContent(
            data, UNDOTYPE_NONE, PointF(static_cast<float>(at.x), static_cast<float>(at.y)), false, true);
    }
    return CopyOwnDraggedObjects(at);
}

bool CViewDragDrop::CopyOwnDraggedObjects(CPoint at)
{
    if (m_currentlyDraggingAnnotations == nullptr)
        return false;
    // The feedback took back half the offset a paste through gallery item
    // files adds; a copy made here adds it itself.
    at.Offset(GALLERYITEMFILEHELPER_FUDGE_X / 2, GALLERYITEMFILEHELPER_FUDGE_Y / 2);

    CAnnotationArray copies;
    for (size_t i = 0; i < m_currentlyDraggingAnnotations->GetCount(); i++) {
        // A clone that fails is skipped. If every clone fails, nothing is pasted and no undo state
        // is pushed.
        CComPtr<IAnnotation4Base> clone = CAnnotationManipulator::CloneAnnotation(
            (*m_currentlyDraggingAnnotations)[i], m_view.document()->GetTempFileManager());
        // The page makes a copy of a cloner a plain, unlocked object as it
        // shows it.
        if (clone != nullptr)
            copies.Add(clone);
    }
    if (copies.GetCount() == 0)
        return false;
    // The undo state is pushed only once at least one clone exists, and before the paste changes
    // the page.
    m_view.pages().currentController()->PushPageStateForUndo(UNDOTYPE_INSERT, false);
    PointF place(static_cast<float>(at.x), static_cast<float>(at.y));
    CAtlArray<tagANNOTATION_ID> ids;
    return m_view.pages().currentController()->PasteAnnotationsOnPage(copies, place, false, false, false, false, false,
                                                                      ids) == S_OK;
}

void CViewDragDrop::removeDraggedAnnotationsFromCurrentPage()
{
    if (IWhiteboardPage3* page = m_view.currentPage())
        page->RemoveDraggedAnnotationsFromCurrentPage();
}

void CViewDragDrop::concludeDragOperation()
{
    if (m_view.currentPage() != nullptr)
        m_view.currentPage()->OnDragLeave();
    m_view.input().makeFirstResponderForMouseEvents();
}

void CViewDragDrop::DragEnter(QDragEnterEvent* event)
{
    AnswerDrag(event,
               draggingEntered(event->mimeData(), event->position(),
                               OperationMaskFromDropActions(event->possibleActions()), IsDragFromThisView(event)));
}

void CViewDragDrop::DragMove(QDragMoveEvent* event)
{
    AnswerDrag(event, draggingUpdated(event->mimeData(), event->position(),
                                      OperationMaskFromDropActions(event->possibleActions())));
}

void CViewDragDrop::DragLeave(QDragLeaveEvent* event)
{
    draggingExited();
    event->accept();
}

void CViewDragDrop::Drop(QDropEvent* event)
{
    // The choice between copy and move is taken from the same mask before the drop runs, and it is
    // what Qt is told when the drop succeeds.
    const UINT mask = OperationMaskFromDropActions(event->possibleActions());
    const bool copy = DropCopies(mask);
    const bool done = performDragOperation(event->mimeData(), event->position(), mask);
    concludeDragOperation();
    if (!done) {
        // A failed drop reports IgnoreAction to the source's drag, so that drag does not end with
        // Copy or Move.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}
