// CViewDragDrop: a page view as a drag source and a drop target of page
// objects.
//
// A drag of the view's own objects carries only the annotation XML under the
// program's own type while it runs; the page engine shows the feedback and
// moves or places the objects, this part turns Qt's drag events into its
// calls. Content from outside the view (other programs, the gallery, files,
// pages) is read by the document window's pasteboard bridge; a view without
// one refuses such drops at entry.
//
// Other programs see only the formats the drag's data offers when they ask:
// the own annotation type while the objects are on the view, and every
// format the bridge writes once they have left it.
#pragma once

#include "annotations/AnnotationArray.h"
#include "foundation/Rect.h"
#include "foundation/WinTypes.h"
#include "pageview/ViewPart.h"
#include "pageview/ViewPasteboard.h"

#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

// What the drag over the view carries, as its drop will take it.
enum class eViewDragKind : int {
    // Nothing the view takes: the drop is refused.
    None = 0,
    // A page (a page template), inserted after the current page.
    Page = 1,
    // Page objects, the view's own or from elsewhere, placed on the page.
    Objects = 2,
};

class CViewDragDrop : private CViewPart
{
public:
    explicit CViewDragDrop(CWhiteboardView& view);

    // The page engine starts a drag of the objects; true when they were
    // moved away.
    bool InvokeDragAndDrop(CAnnotationArray& objects);
    // A drag this view started, between its start and its end.
    CAnnotationArray* currentlyDraggingAnnotations() const { return m_currentlyDraggingAnnotations.get(); }
    UINT draggingSourceOperationMask(bool local);
    void draggedImageEndedAt(UINT operation) { m_finalDragOperation = operation; }
    void removeDraggedAnnotationsFromCurrentPage();

    // The drop target's handlers, on the drag's data and view point; the
    // source's operation mask is what it offers, and fromThisView tells a
    // drag of this view from any other.
    UINT draggingEntered(const QMimeData* data, QPointF point, UINT sourceMask, bool fromThisView);
    UINT draggingUpdated(const QMimeData* data, QPointF point, UINT sourceMask);
    void draggingExited();
    bool performDragOperation(const QMimeData* data, QPointF point, UINT sourceMask);
    void concludeDragOperation();
    eViewDragKind dragType() const { return m_DragType; }
    UINT allowedDragOperation() const { return m_allowedDragOp; }

    // The view's Qt drag events.
    void DragEnter(QDragEnterEvent* event);
    void DragMove(QDragMoveEvent* event);
    void DragLeave(QDragLeaveEvent* event);
    void Drop(QDropEvent* event);

    // Runs a drag of the view's objects to its end and answers the operation
    // it ended with (Qt's drag loop unless set; tests run their own). The
    // runner owns the data.
    using DragRunner = std::function<Qt::DropAction(QMimeData*, Qt::DropActions)>;
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

private:
    bool IsDragFromThisView(const QDropEvent* event) const;
    // Whether a drop with the source's mask copies rather than moves.
    bool DropCopies(UINT sourceMask) const;
    // The view's own drag offers its objects in every format from now on.
    void OfferAllFormatsOfOwnDrag();
    // The copy of the view's own drag made without a bridge.
    bool CopyOwnDraggedObjects(CPoint at);

    eViewDragKind m_DragType = eViewDragKind::None;
    int32_t m_DragTypeForFlash = 0;
    UINT m_allowedDragOp = 0;
    std::unique_ptr<CAnnotationArray> m_currentlyDraggingAnnotations;
    UINT m_finalDragOperation = 0;
    // The data of the drag this view runs, while it runs.
    QPointer<CDragObjectsMimeData> m_pDragData;
    DragRunner m_dragRunner;
};
