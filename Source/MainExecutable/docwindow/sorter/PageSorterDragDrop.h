// CPageSorterDragDrop: the page sorter's drags and drops. A page dragged
// within its window moves it (or copies it when the user asks for a
// copy); content dropped on a thumbnail lands on that page at the matching
// point. Whether a drag began in this window is decided from the drag
// itself: a drag of another window of the program is refused, content from
// outside the program is taken as a copy. While a page drag hovers, a
// marker shows where the page would go (the insert position).
#pragma once

#include "drawing/RectF.h"
#include "foundation/WinTypes.h"
#include "shell/NonCopyable.h"

#include <QPointF>
#include <QPointer>
#include <QStringList>

class CPageSorterPages;
class CVantricaSidePageSorter;
class PageSorterFeedbackView;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QObject;

class CPageSorterDragDrop : private CNonCopyable
{
public:
    enum class eDragOrigin {
        ThisWindow,
        OtherWindow,
        Outside,
    };

    explicit CPageSorterDragDrop(CVantricaSidePageSorter& sorter) : m_sorter(sorter) {}
    ~CPageSorterDragDrop();

    // The place a dragged page would go, or the page pressed last; -1 for
    // none.
    int insertPosition() const { return m_iInsertPos; }
    void setInsertPosition(int index) { m_iInsertPos = index; }

    // A press on a page that a move may turn into a page drag (viewport
    // coordinates); a move far enough with the button held starts it.
    void PressedPage(QPointF point);
    void ForgetPress() { m_bPagePressed = false; }
    void MovedTo(QPointF point, bool leftButtonHeld);

    // Starts dragging the current page.
    void startPageDrag();
    // The answers of a hovering drag and of a drop; points in the
    // viewport's coordinates.
    Qt::DropAction draggingEntered(const QMimeData* data, QPointF point, eDragOrigin origin, bool copyAsked);
    Qt::DropAction draggingUpdated(const QMimeData* data, QPointF point, eDragOrigin origin, bool copyAsked);
    void draggingExited(const QMimeData* data);
    bool performDragOperation(const QMimeData* data, QPointF point, eDragOrigin origin, bool copyAsked);
    void pageDraggingUpdated(QPointF point, eDragOrigin origin);
    void drawDragFeedback(bool force);
    int getFeedbackType();
    // The marker while a page drag hovers, or none.
    PageSorterFeedbackView* feedbackView() const { return m_pFeedbackView; }
    void RemoveDragFeedback();
    // The drop types, in the order a drop takes the first one offered.
    static QStringList RegisteredDragTypes();
    static Qt::DropAction DragOperation(eDragOrigin origin, bool copyAsked);
    // Runs the drag of a page's data from the source until it ends.
    static Qt::DropAction RunDrag(QObject* source, QMimeData* data);

    // Qt's drag events, as the sorter receives them.
    void DragEnter(QDragEnterEvent* event);
    void DragMove(QDragMoveEvent* event);
    void Drop(QDropEvent* event);

private:
    const CPageSorterPages& Pages() const;
    eDragOrigin OriginOf(const QDropEvent& event) const;
    // The import of dropped content: pages after the index, or objects on
    // the page at the index at the point; the import's result.
    HRESULT ImportDrop(const QMimeData* data, int undoType, PointF point, int index);

    CVantricaSidePageSorter& m_sorter;
    int m_iInsertPos = -1;
    QPointer<PageSorterFeedbackView> m_pFeedbackView;
    bool m_bPagePressed = false;
    QPointF m_pressPoint;
};
