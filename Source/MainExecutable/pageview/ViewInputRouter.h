// CViewInputRouter: the page view's mouse and pen input on its way to the
// page object, always as input stream 0. Qt's mouse and tablet events
// become the handlers' input (tablet events marked as a pen's); the
// window's event-stream mediator has its say on each; a press of the
// selection tool waits for its drag test, and what follows it waits for
// the answer as it would have waited in the event queue. It keeps the last
// press and the page point of the last left press, where typed text goes.
// The view owns one and hands it its Qt events; the router reaches the
// view's page object, tools and window through the view.
#pragma once

#include "foundation/Rect.h"
#include "pageengine/PageEngineTypes.h"
#include "pageengine/PointerPoint.h"
#include "pageview/DragDetector.h"
#include "pageview/EventAge.h"
#include "pageview/EventStreamMediation.h"
#include "pageview/InputMapping.h"
#include "pageview/ViewPart.h"

#include <QPointF>

#include <memory>
#include <vector>

class CViewInputContext;
class QMouseEvent;
class QTabletEvent;
class QTimer;

// A mouse or pen event as the view's handlers take it, from a QMouseEvent or
// a QTabletEvent. The kinds keep the numbers the handlers were written for.
enum class eMouseEventType : int {
    LeftDown = 1,
    LeftUp = 2,
    RightDown = 3,
    RightUp = 4,
    Moved = 5,
    LeftDragged = 6,
    RightDragged = 7,
    OtherDown = 25,
    OtherUp = 26,
    OtherDragged = 27,
};

struct tagMOUSEINPUT
{
    eMouseEventType type = eMouseEventType::Moved;
    // In view points, and on the screen.
    QPointF position;
    QPointF screen;
    tagMODIFIERS modifiers;
    int clickCount = 1;
    // Milliseconds, on the clock of the platform's input.
    unsigned long timestamp = 0;
    // A pen of a tablet or board (through the system's tablet events) made
    // it, inside the view.
    bool boardOriginating = false;
};

class CViewInputRouter : private CViewPart
{
public:
    explicit CViewInputRouter(CWhiteboardView& view);
    ~CViewInputRouter();

    // The view's Qt events; clickCount 2 for a double click.
    void Press(QMouseEvent* event, int clickCount);
    void Move(QMouseEvent* event);
    void Release(QMouseEvent* event);
    void Tablet(QTabletEvent* event);

    // Takes the keyboard and the mouse moves (a click or a drop on the
    // view).
    void makeFirstResponderForMouseEvents();

    // The handlers, as the Qt events reach them.
    void mouseDown(const tagMOUSEINPUT& input);
    void rightMouseDown(const tagMOUSEINPUT& input);
    void mouseDragged(const tagMOUSEINPUT& input);
    void mouseMoved(const tagMOUSEINPUT& input);
    void mouseUp(const tagMOUSEINPUT& input);

    // The last press, and the page point of the last left press.
    const tagMOUSEINPUT& lastEvent() const { return m_lastEvent; }
    CPoint lastClickedPoint() const { return m_ptLastClicked; }
    void forgetLastClick() { m_ptLastClicked = CPoint(0, 0); }
    // The drag test of a press of the selection tool runs while events
    // arrive; its timer calls this to look at the clock.
    void dragDetectTimerFired();
    bool isDetectingDrag() const { return m_dragDetector.IsPending(); }

    // The window's event-stream mediator (not owned; null: every input
    // passes), and the clock event ages are measured on.
    void setEventStreamMediation(IEventStreamMediation* mediation);
    IEventStreamMediation* mediation() const { return m_pMediation; }
    void setEventClock(EventClockFunction clock) { m_clock = clock; }

private:
    // The board's contacts draw through the same contexts.
    friend class CViewBoardInput;
    void PressAgain(QMouseEvent* event);
    // A drawing context over the view for one input call.
    std::unique_ptr<CViewInputContext> MakeInputContext();
    TOOL CurrentTool();
    bool Report(const tagMOUSEINPUT& input, eStreamObservation board, eStreamObservation mouse, bool askMouse);
    void HandleMouseInput(const tagMOUSEINPUT& input);
    void FinishDragDetect(eDragDetect decision);
    DWORD EventAge(const tagMOUSEINPUT& input);

    IEventStreamMediation* m_pMediation;
    EventClockFunction m_clock;
    tagMOUSEINPUT m_lastEvent;
    CPoint m_ptLastClicked;
    int m_pressClickCount = 1;
    // A mouse button is down (between Qt's press and release).
    bool m_bButtonHeld = false;
    CDragDetector m_dragDetector;
    QTimer* m_pDragDetectTimer = nullptr;
    // The press waiting for the drag test, and what came after it.
    UINT m_pendingFlags = 0;
    tagPOINTERPOINT m_pendingPoint;
    std::vector<tagMOUSEINPUT> m_heldInput;
};
