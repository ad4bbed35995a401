// The page view as a drag source and a drop target of page objects, and the
// editing commands on the selection (delete, clone).
//
// A drag of the view's own objects carries only the annotation XML under the
// program's own type while it runs; the page engine shows the feedback and
// moves or places the objects, the view turns Qt's drag events into its
// calls. Content from outside the view (other programs, the gallery, files,
// pages) and the clipboard are read and written by the document window's
// pasteboard bridge; a view without one refuses such drops at entry and
// cuts, copies and pastes nothing.
//
// Other programs see only the formats the drag's data offers when they ask:
// the own annotation type while the objects are on the view, and every
// format the bridge writes once they have left it.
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
#include "pageview/ObjectSetPictures.h"
#include "pageview/PasteboardTypes.h"
#include "pageview/ViewCommands.h"
#include "pageview/ViewPasteboard.h"
#include "shell/QtText.h"

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>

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
    auto* data = new CDragObjectsMimeData;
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
    // Without the bridge only the view's own objects can be placed.
    if (data == nullptr || m_pCurrentPage == nullptr || (!fromThisView && m_pPasteboard == nullptr)) {
        m_DragType = 0;
        m_allowedDragOp = kDragOperationNone;
        return kDragOperationNone;
    }
    if (m_pWindow != nullptr)
        m_pWindow->makeCurrentDocumentWindow();
    std::unique_ptr<KXImage> preview;
    if (fromThisView && m_currentlyDraggingAnnotations != nullptr)
        preview.reset(CreateKXImageThumbnailFromAnnotationArray(*m_currentlyDraggingAnnotations));
    else if (!fromThisView)
        preview.reset(m_pPasteboard->previewKXImage(data));
    m_DragTypeForFlash = m_pPasteboard != nullptr ? m_pPasteboard->currentZRKDragType(data) : ZRK_DRAG_TYPE_OTHER;

    const CPasteboardContent content = PasteboardContentOf(data);
    if (fromThisView || IsAnnotationInPasteBoardObject(content, ApplicationMediaKinds()) != kClipNothing) {
        m_DragType = 2;
        m_pCurrentPage->OnDragEnter(m_DragTypeForFlash, preview.release(), copyOnly, pt);
        return answer;
    }
    if (IsPageTemplateInPasteBoardObject(content) != 0) {
        m_DragType = 1;
        m_pCurrentPage->OnDragEnter(m_DragTypeForFlash, preview.release(), copyOnly, pt);
        m_allowedDragOp = kDragOperationCopy;
        return kDragOperationCopy;
    }
    m_DragType = 0;
    m_allowedDragOp = kDragOperationNone;
    return kDragOperationNone;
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

void CWhiteboardView::OfferAllFormatsOfOwnDrag()
{
    if (m_pDragData == nullptr || m_pPasteboard == nullptr || m_currentlyDraggingAnnotations == nullptr)
        return;
    // The producer works on a copy of the set: the drag's data may outlive
    // the next drag this view starts.
    auto objects = std::make_shared<CAnnotationArray>();
    for (size_t i = 0; i < m_currentlyDraggingAnnotations->GetCount(); i++)
        objects->Add((*m_currentlyDraggingAnnotations)[i]);
    IViewPasteboard* bridge = m_pPasteboard;
    m_pDragData->offerAllFormats([bridge, objects](QMimeData& target) { bridge->fillPasteboard(&target, *objects); });
}

void CWhiteboardView::draggingExited()
{
    if (IEventStreamMediation* mediation = m_input.mediation(); mediation != nullptr)
        mediation->resetEventStreamMediatorState();
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnDragLeave();
    m_allowedDragOp = kDragOperationNone;
    m_DragType = 0;
    // The view's own objects leave it: from now on the drag offers them in
    // every format.
    OfferAllFormatsOfOwnDrag();
}

bool CWhiteboardView::AddPasteboardContent(const QMimeData* data, tagUNDOREDOTYPE group, PointF location, bool centred,
                                           bool pushInsert)
{
    if (m_pPasteboard == nullptr || m_pDocument == nullptr || m_pCurrentPageController == nullptr)
        return false;
    CUndoRedoManager* history = m_pDocument->GetUndoRedoManager();
    const UINT before = history != nullptr ? history->GetUndoCount() : 0;
    if (group != UNDOTYPE_NONE)
        m_pCurrentPageController->BeginUndoGrouping(group);
    if (pushInsert)
        IgnoreResult(m_pCurrentPageController->PushPageStateForUndo(UNDOTYPE_INSERT, false),
                     "the position of the record is not needed");
    const bool added = m_pPasteboard->addPasteboardObjectToDocument(data, m_pDocument, m_pDocument->GetTempFileManager(),
                                                                    &location, centred);
    if (group != UNDOTYPE_NONE)
        m_pCurrentPageController->EndUndoGrouping();
    // Nothing was added: the records made for it would undo nothing.
    while (!added && history != nullptr && history->GetUndoCount() > before)
        delete history->PopLastUndo();
    return added;
}

bool CWhiteboardView::performDragOperation(const QMimeData* data, QPointF point, UINT sourceMask)
{
    if (m_pCurrentPage == nullptr)
        return false;
    const bool copy = m_allowedDragOp == kDragOperationCopy ||
                      (sourceMask == kDragOperationCopy && (m_allowedDragOp & kDragOperationCopy) != 0);
    if (m_DragType == 0) {
        m_pCurrentPage->OnDragLeave();
        return false;
    }
    if (m_DragType == 1) {
        // A page: inserted after the current page, which stays current.
        m_pCurrentPage->OnDragLeave();
        IDocumentUIState* state = UIState();
        if (m_pPasteboard == nullptr || m_pDocument == nullptr || state == nullptr || data == nullptr)
            return false;
        return m_pPasteboard->AddPasteBoardObjectToPageList(m_pDocument, data, state->GetCurrentPageIndex() + 1);
    }
    const CPoint pt = TruncatedPoint(point);
    if (m_pCurrentPage->IsDropOnContainer(m_DragTypeForFlash, pt)) {
        IgnoreResult(m_pCurrentPage->RemoveDragDropFeedback(pt),
                     "what cannot be removed stays; nothing relies on its removal");
        std::unique_ptr<COrvelFilePathArray> given(
            m_pPasteboard != nullptr && data != nullptr ? m_pPasteboard->getGalleryItemFilesFromPasteboard(data) : nullptr);
        const COrvelFilePathArray none;
        return m_pCurrentPage->HandleDropOnContainer(m_DragTypeForFlash, pt, given != nullptr ? *given : none) == S_OK;
    }
    if (!copy) {
        IgnoreResult(m_pCurrentPage->OnDropMoveMyAnnotations(pt),
                     "the handler has acted; its answer changes nothing here");
        return true;
    }
    CPoint at = m_pCurrentPage->RemoveDragDropFeedback(pt);
    const bool own = m_pDragData != nullptr && data == m_pDragData.data();
    if (data == nullptr || m_pCurrentPageController == nullptr || m_pDocument == nullptr)
        return false;
    if (!own)
        return AddPasteboardContent(data, UNDOTYPE_DRAG_AND_DROP, PointF(static_cast<float>(at.x), static_cast<float>(at.y)),
                                    false, true);
    at.Offset(kOwnCopyOffset, kOwnCopyOffset);
    if (m_pPasteboard != nullptr && m_currentlyDraggingAnnotations != nullptr) {
        // The copy is read back from every format of the drag's data, made
        // here before the bridge reads it.
        OfferAllFormatsOfOwnDrag();
        m_pDragData->produceAllFormats();
        return AddPasteboardContent(data, UNDOTYPE_NONE, PointF(static_cast<float>(at.x), static_cast<float>(at.y)),
                                    false, true);
    }
    return CopyOwnDraggedObjects(at);
}

bool CWhiteboardView::CopyOwnDraggedObjects(CPoint at)
{
    if (m_currentlyDraggingAnnotations == nullptr)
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

// ----------------------------------------------------------------- clipboard

bool IsPasteWithoutPosition(const QAction* sender)
{
    if (sender == nullptr || IsToolbarItem(sender))
        return true;
    for (QObject* owner : sender->associatedObjects()) {
        if (qobject_cast<QToolBar*>(owner) != nullptr)
            return true;
        // An item of a menu that sits directly in a window's menu bar.
        const auto* menu = qobject_cast<QMenu*>(owner);
        if (menu == nullptr)
            continue;
        for (QObject* holder : menu->menuAction()->associatedObjects())
            if (qobject_cast<QMenuBar*>(holder) != nullptr)
                return true;
    }
    return false;
}

HRESULT CWhiteboardView::DoCut(QAction* sender)
{
    if (m_pCurrentPageController == nullptr)
        return S_FALSE;
    // A cut that deletes nothing (a locked selection) leaves an empty group,
    // which the history drops as it closes.
    m_pCurrentPageController->BeginUndoGrouping(UNDOTYPE_CUT);
    DoCopy(sender);
    const HRESULT deleted = DoDelete(0);
    m_pCurrentPageController->EndUndoGrouping();
    return deleted;
}

void CWhiteboardView::DoCopy(QAction*)
{
    if (m_pCurrentPage == nullptr || m_pPasteboard == nullptr)
        return;
    CAnnotationArray selected;
    if (FAILED(m_pCurrentPage->SelectionCommands().GetSelectedAnnotations(selected)))
        return;
    if (selected.GetCount() != 0)
        m_pPasteboard->fillPasteboard(nullptr, selected);
}

bool CWhiteboardView::DoPaste(QAction* sender)
{
    if (m_pCurrentPageController == nullptr || m_pPasteboard == nullptr || m_pDocument == nullptr)
        return false;
    PointF location(0.0f, 0.0f);
    bool centred = false;
    if (!IsPasteWithoutPosition(sender)) {
        // A context menu: centred on the place of the last mouse event.
        const QPointF at = m_input.lastEvent().position;
        location = pageGeometry().ConvertFromWindowToDocumentCoordinates(
            PointF(static_cast<float>(at.x()), static_cast<float>(at.y())));
        centred = true;
    }
    return AddPasteboardContent(nullptr, UNDOTYPE_PASTE, location, centred, false);
}
