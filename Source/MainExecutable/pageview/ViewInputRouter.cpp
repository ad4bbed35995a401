// The input router: Qt's mouse and tablet events as the page object's input.
//
// Qt hands over mouse and tablet events apart. Tablet events are accepted (so
// Qt makes no second, synthesised mouse event for them) and go through the
// same handlers with their sub-pixel positions, marked as coming from a pen.
#include "pageview/ViewInputRouter.h"

#include "drawing/KXGraphicsContext.h"
#include "foundation/Check.h"
#include "pageengine/IToolManager.h"
#include "pageview/LinkAnimation.h"
#include "pageview/PlatformServicesForLibraries.h"
#include "pageview/ViewInputContext.h"
#include "pageview/WhiteboardView.h"
#include "shell/EventClock.h"

#include <QMouseEvent>
#include <QTabletEvent>
#include <QTimer>

#include <memory>

namespace {

// A little longer than the drag test's time, so that the first look at the
// clock already decides.
constexpr int kDragDetectTimerMilliseconds = static_cast<int>(kDragDetectMilliseconds) + 1;
// A later look when a timer came early.
constexpr int kDragDetectRetryMilliseconds = 10;
// The kind of a press or release by the button that made it.
eMouseEventType ByButton(Qt::MouseButton button, eMouseEventType left, eMouseEventType right, eMouseEventType other)
{
    if (button == Qt::LeftButton)
        return left;
    // Any button that is neither left nor right, such as the middle one, maps to the Other kind.
    return button == Qt::RightButton ? right : other;
}

eMouseEventType PressType(Qt::MouseButton button)
{
    return ByButton(button, eMouseEventType::LeftDown, eMouseEventType::RightDown, eMouseEventType::OtherDown);
}

eMouseEventType ReleaseType(Qt::MouseButton button)
{
    return ByButton(button, eMouseEventType::LeftUp, eMouseEventType::RightUp, eMouseEventType::OtherUp);
}

eMouseEventType MoveType(Qt::MouseButtons buttons)
{
    // Left wins over right when both are held, and right wins over any other button; a move with
    // no buttons is a plain Moved.
    if (buttons.testFlag(Qt::LeftButton))
        return eMouseEventType::LeftDragged;
    if (buttons.testFlag(Qt::RightButton))
        return eMouseEventType::RightDragged;
    if (buttons != Qt::NoButton)
        return eMouseEventType::OtherDragged;
    return eMouseEventType::Moved;
}

bool IsPress(eMouseEventType type)
{
    return type == eMouseEventType::LeftDown || type == eMouseEventType::RightDown ||
           type == eMouseEventType::OtherDown;
}

bool IsRelease(eMouseEventType type)
{
    return type == eMouseEventType::LeftUp || type == eMouseEventType::RightUp || type == eMouseEventType::OtherUp;
}

// The page object's point for a view point: the exact one, and its whole
// pixels as the page's integer calls have always taken them.
tagPOINTERPOINT PointerPointOf(QPointF view)
{
    return PointerPointOfView(PointF(static_cast<float>(view.x()), static_cast<float>(view.y())));
}

tagMOUSEINPUT FromMouseEvent(const QMouseEvent* event, eMouseEventType type, int clickCount)
{
    tagMOUSEINPUT input;
    input.type = type;
    input.position = event->position();
    input.screen = event->globalPosition();
    input.modifiers = ModifiersFromQt(event->modifiers());
    input.clickCount = clickCount;
    // The caller supplies the click count: 1 or 2 for presses, 0 for moves, and the press's count
    // for releases.
    input.timestamp = event->timestamp();
    return input;
}

} // namespace

std::unique_ptr<CViewInputContext> CViewInputRouter::MakeInputContext()
{
    // When the picture cannot be prepared it is released, so the context gets a null surface and
    // draws on a one-pixel surface of its own.
    if (!m_view.PreparePicture())
        m_view.m_picture.Release();
    return std::make_unique<CViewInputContext>(m_view.m_picture.surface());
}

CViewInputRouter::CViewInputRouter(CWhiteboardView& view)
    : CViewPart(view), m_pMediation(nullptr), m_clock(GetCurrentTimeInMilliseconds)
{
    // Parented to the view, so the view deletes the timer; single-shot, so each wait is started
    // explicitly.
    m_pDragDetectTimer = new QTimer(&view);
    m_pDragDetectTimer->setSingleShot(true);
    QObject::connect(m_pDragDetectTimer, &QTimer::timeout, &view, [this] { dragDetectTimerFired(); });
}

CViewInputRouter::~CViewInputRouter() = default;

void CViewInputRouter::setEventStreamMediation(IEventStreamMediation* mediation)
{
    m_pMediation = mediation;
}

TOOL CViewInputRouter::CurrentTool()
{
    return m_view.services().tools != nullptr ? m_view.services().tools->GetCurrentTool() : TOOL_NONE;
}

DWORD CViewInputRouter::EventAge(const tagMOUSEINPUT& input)
{
    // The age is the clock's current time minus the event's timestamp, in milliseconds, and is
    // handed to OnMouseMove.
    return EventAgeInMilliseconds(m_clock(), input.timestamp);
}

bool CViewInputRouter::Report(const tagMOUSEINPUT& input, eStreamObservation board, eStreamObservation mouse,
                              bool askMouse)
{
    // Without a window's mediator every input passes.
    if (m_pMediation == nullptr)
        return true;
    // Board input always asks the mediator whether to drop it. Mouse input asks only when askMouse
    // is set; otherwise it is just observed. Only mouseMoved asks, so mouse presses, drags and
    // releases always pass.
    if (input.boardOriginating) {
        m_pMediation->observe(board);
        return !m_pMediation->shouldSuppressLastEvent();
    }
    m_pMediation->observe(mouse);
    return !askMouse || !m_pMediation->shouldSuppressLastEvent();
}

// Qt's events become the handlers' input. While the drag test of a press is
// open, what follows the press waits for its answer, as it would have
// waited in the event queue.
void CViewInputRouter::HandleMouseInput(const tagMOUSEINPUT& input)
{
    // While a press awaits its drag answer, a release decides it from its screen position and
    // time, and a new press forces a click. Moves and drags are queued in m_heldInput and replayed
    // by FinishDragDetect.
    if (m_dragDetector.IsPending()) {
        if (IsRelease(input.type)) {
            m_pDragDetectTimer->stop();
            FinishDragDetect(m_dragDetector.Release(input.screen, m_clock()));
        } else if (IsPress(input.type)) {
            // A second press can only come after a release; treat what is
            // open as a click.
            m_pDragDetectTimer->stop();
            m_dragDetector.Cancel();
            FinishDragDetect(eDragDetect::Click);
        } else {
            m_heldInput.push_back(input);
            return;
        }
    }
    // A release or second press that ended a pending test still reaches its own handler here,
    // after the held input has been replayed.
    if (IsPress(input.type)) {
        // Right presses go through rightMouseDown, which drops them while a sheet is attached.
        if (input.type == eMouseEventType::RightDown)
            rightMouseDown(input);
        else
            mouseDown(input);
    } else if (IsRelease(input.type)) {
        mouseUp(input);
    } else if (input.type == eMouseEventType::Moved) {
        mouseMoved(input);
    } else {
        mouseDragged(input);
    }
}

void CViewInputRouter::Press(QMouseEvent* event, int clickCount)
{
    // Qt's double-click event arrives with clickCount 2 and goes to PressAgain instead of being
    // handled as a new press.
    if (clickCount == 2) {
        PressAgain(event);
        return;
    }
    // m_pressClickCount is what the later release reports, so a single press followed by its
    // release gives a release with count 1.
    m_pressClickCount = 1;
    m_bButtonHeld = true;
    HandleMouseInput(FromMouseEvent(event, PressType(event->button()), 1));
    event->accept();
}

void CViewInputRouter::PressAgain(QMouseEvent* event)
{
    event->accept();
    m_pressClickCount = 2;
    // Depending on the platform the double click follows the second press
    // or stands in for it; a press already handled only learns its count.
    if (m_bButtonHeld) {
        // The release then reports 2 through m_pressClickCount, which sends mouseUp down its
        // double-click path.
        m_lastEvent.clickCount = 2;
        return;
    }
    m_bButtonHeld = true;
    HandleMouseInput(FromMouseEvent(event, PressType(event->button()), 2));
}

void CViewInputRouter::Move(QMouseEvent* event)
{
    HandleMouseInput(FromMouseEvent(event, MoveType(event->buttons()), 0));
    event->accept();
}

void CViewInputRouter::Release(QMouseEvent* event)
{
    // Stays true while other buttons remain down, so a double click arriving then only updates the
    // count.
    m_bButtonHeld = event->buttons() != Qt::NoButton;
    HandleMouseInput(FromMouseEvent(event, ReleaseType(event->button()), m_pressClickCount));
    event->accept();
}

void CViewInputRouter::Tablet(QTabletEvent* event)
{
    // Accepted in every case, so that no mouse event follows for it.
    event->accept();
    tagMOUSEINPUT input;
    switch (event->type()) {
    case QEvent::TabletPress:
        input.type = eMouseEventType::LeftDown;
        break;
    case QEvent::TabletRelease:
        input.type = eMouseEventType::LeftUp;
        break;
    case QEvent::TabletMove:
        // Any held button makes a pen move a left drag; without one it is a hover.
        input.type = event->buttons() != Qt::NoButton ? eMouseEventType::LeftDragged : eMouseEventType::Moved;
        break;
    default:
        // Other tablet event types are dropped here, although they were already accepted.
        return;
    }
    input.position = event->position();
    input.screen = event->globalPosition();
    input.modifiers = ModifiersFromQt(event->modifiers());
    // Pen input never reports a double click: its presses and releases carry 1.
    input.clickCount = 1;
    input.timestamp = event->timestamp();
    // Only pen events inside the view's rectangle count as board input, which Report treats apart
    // from mouse input; a pen event outside the view goes on as plain mouse input.
    input.boardOriginating = m_view.rect().contains(input.position.toPoint());
    if (input.boardOriginating && m_pMediation != nullptr) {
        // The mediator may keep the pen's event from reaching any view.
        m_pMediation->observe(eStreamObservation::HitTest);
        if (m_pMediation->shouldSuppressLastEvent())
            return;
    }
    if (input.type == eMouseEventType::LeftDown)
        m_pressClickCount = 1;
    HandleMouseInput(input);
}

void CViewInputRouter::rightMouseDown(const tagMOUSEINPUT& input)
{
    // While a sheet is attached to the document window, right presses are dropped.
    if (m_view.documentWindow() != nullptr && m_view.documentWindow()->hasAttachedSheet())
        return;
    mouseDown(input);
}

void CViewInputRouter::mouseDown(const tagMOUSEINPUT& input)
{
    // Any press stops a running link animation first, even one the mediator then suppresses.
    if (m_view.links().isAnimating()) {
        m_view.links().StopAnimateLink();
        m_view.setNeedsDisplay();
    }
    if (!Report(input, eStreamObservation::SDKMouseDown, eStreamObservation::MouseDown, false))
        return;
    const tagPOINTERPOINT point = PointerPointOf(input.position);
    const CPoint p = point.whole;
    makeFirstResponderForMouseEvents();
    if (m_view.services().tools != nullptr)
        m_view.services().tools->PutActiveInputStream(0);
    // Kept so that a double click arriving later can raise its clickCount.
    m_lastEvent = input;

    UINT flags = 0;
    if (input.modifiers.shift)
        flags |= kKeyStateShift;
    if (input.modifiers.command)
        flags |= kKeyStateCommand;

    // A plain control-click with the left button counts as a right press: control alone gives
    // OnRButtonDown, while control with shift stays a left press.
    bool rightPress = input.type == eMouseEventType::RightDown;
    if (input.type == eMouseEventType::LeftDown && input.modifiers.control && !input.modifiers.command &&
        !input.modifiers.shift)
        rightPress = true;
    if (m_view.currentPage() == nullptr)
        return;
    if (rightPress) {
        // The left-button bit is cleared, so only shift and command can reach the page here.
        m_view.currentPage()->OnRButtonDown(flags & ~kKeyStateLeftButton, p);
        return;
    }
    if (input.type != eMouseEventType::LeftDown)
        return;

    m_ptLastClicked = p;
    flags |= kKeyStateLeftButton;
    // With the select tool, a press the page wants to drag from waits for the drag test. The point
    // and flags are kept for FinishDragDetect, and input held from an earlier test is cleared.
    if (CurrentTool() == TOOL_SELECT && m_view.currentPage()->WantDragStart(p)) {
        // The answer comes with the release or the timer.
        m_pendingFlags = flags;
        m_pendingPoint = point;
        m_heldInput.clear();
        m_dragDetector.Start(input.screen, m_clock());
        // The timer fires one millisecond after the test's time, so a single Poll normally
        // decides.
        m_pDragDetectTimer->start(kDragDetectTimerMilliseconds);
        return;
    }
    // A nonzero active input stream means another stream holds the input, and the left press is
    // not delivered.
    if (m_view.services().tools != nullptr && m_view.services().tools->GetActiveInputStream() != 0)
        return;
    // The context lives for this call only; its destruction flushes the drawing onto the view's
    // picture.
    const auto ctx = MakeInputContext();
    CURSORACTION action{};
    IgnoreResult(m_view.currentPage()->OnLButtonDown(0, ctx->context(), flags, point, action),
                 "the handler has acted; its answer changes nothing here");
}

void CViewInputRouter::dragDetectTimerFired()
{
    // A release or second press may already have decided the test; the timer then does nothing.
    if (!m_dragDetector.IsPending())
        return;
    const eDragDetect decision = m_dragDetector.Poll(m_clock());
    if (decision == eDragDetect::Undecided) {
        // An undecided poll retries after 10 ms rather than ending the test.
        m_pDragDetectTimer->start(kDragDetectRetryMilliseconds);
        return;
    }
    FinishDragDetect(decision);
}

void CViewInputRouter::FinishDragDetect(eDragDetect decision)
{
    // Swapped out first, so that a handler that starts a new test or holds new input does not
    // change the list being replayed.
    std::vector<tagMOUSEINPUT> held;
    held.swap(m_heldInput);
    if (m_view.currentPage() != nullptr) {
        const auto ctx = MakeInputContext();
        // A drag starts the page's drag from the pressed point and records the view's window as
        // the drag source. A click delivers the held left press as an ordinary button-down unless
        // another input stream is active.
        if (decision == eDragDetect::Drag) {
            gDraggingSourceWindow = m_view.window();
            IgnoreResult(
                m_view.currentPage()->OnLButtonDragStart(0, ctx->context(), m_pendingFlags, m_pendingPoint.whole),
                "the handler has acted; its answer changes nothing here");
        } else if (m_view.services().tools == nullptr || m_view.services().tools->GetActiveInputStream() == 0) {
            CURSORACTION action{};
            IgnoreResult(m_view.currentPage()->OnLButtonDown(0, ctx->context(), m_pendingFlags, m_pendingPoint, action),
                         "the handler has acted; its answer changes nothing here");
        }
    }
    // Held events are replayed even without a page, because mouseMoved and mouseDragged check for
    // the page themselves.
    for (const tagMOUSEINPUT& input : held) {
        if (input.type == eMouseEventType::Moved)
            mouseMoved(input);
        else
            mouseDragged(input);
    }
}

void CViewInputRouter::mouseMoved(const tagMOUSEINPUT& input)
{
    if (!Report(input, eStreamObservation::SDKMouseMoved, eStreamObservation::MouseMoved, true))
        return;
    if (m_view.currentPage() == nullptr)
        return;
    const tagPOINTERPOINT point = PointerPointOf(input.position);
    const DWORD age = EventAge(input);
    {
        const auto ctx = MakeInputContext();
        // Plain moves carry no flags, even with modifiers held.
        IgnoreResult(m_view.currentPage()->OnMouseMove(0, ctx->context(), 0, point, age),
                     "the handler has acted; its answer changes nothing here");
    }
    // The page is checked again after the handler, and the cursor is set only while the pointer is
    // inside the view.
    if (m_view.currentPage() != nullptr && QRectF(m_view.rect()).contains(input.position))
        IgnoreResult(m_view.currentPage()->SetCursor(point.whole), "the page keeps the cursor it had");
}

void CViewInputRouter::mouseDragged(const tagMOUSEINPUT& input)
{
    if (!Report(input, eStreamObservation::SDKMouseDrag, eStreamObservation::MouseDrag, false))
        return;
    QPointF q = input.position;
    // With any tool but select, left drags are constrained by the view geometry before being
    // converted to page points.
    if (CurrentTool() != TOOL_SELECT && input.type == eMouseEventType::LeftDragged)
        m_view.viewGeometry().constrainPointInWhiteboardView(&q, true);
    const tagPOINTERPOINT point = PointerPointOf(q);
    // Only shift is passed, plus the left-button bit for left drags.
    UINT flags = input.modifiers.shift ? kKeyStateShift : 0;
    if (m_view.services().tools != nullptr)
        m_view.services().tools->PutActiveInputStream(0);
    if (m_view.currentPage() == nullptr)
        return;
    const DWORD age = EventAge(input);
    if (input.type == eMouseEventType::LeftDragged)
        flags |= kKeyStateLeftButton;
    {
        const auto ctx = MakeInputContext();
        IgnoreResult(m_view.currentPage()->OnMouseMove(0, ctx->context(), flags, point, age),
                     "the handler has acted; its answer changes nothing here");
    }
    if (m_view.currentPage() != nullptr && QRectF(m_view.rect()).contains(q))
        IgnoreResult(m_view.currentPage()->SetCursor(point.whole), "the page keeps the cursor it had");
}

void CViewInputRouter::mouseUp(const tagMOUSEINPUT& input)
{
    if (!Report(input, eStreamObservation::SDKMouseUp, eStreamObservation::MouseUp, false))
        return;
    // A cursor a layer pushed for the press goes with the release.
    if (auto* services = dynamic_cast<CPlatformServicesForLibraries*>(m_view.services().platform))
        services->PopCursor();
    const tagPOINTERPOINT point = PointerPointOf(input.position);
    UINT flags = input.modifiers.shift ? kKeyStateShift : 0;
    if (m_view.services().tools != nullptr)
        m_view.services().tools->PutActiveInputStream(0);
    if (input.type == eMouseEventType::LeftUp && m_view.currentPage() != nullptr) {
        flags |= kKeyStateLeftButton;
        bool buttonUp = true;
        // A double-click release first drops any pending hyperlink, then offers the click to the
        // page.
        if (input.clickCount == 2) {
            m_view.links().cancelPendingHyperlink();
            // S_OK: a layer took the double click, and no button-up follows.
            buttonUp = m_view.currentPage()->OnDoubleClick(point.whole) != S_OK;
        }
        // The page is checked again because OnDoubleClick runs first.
        if (buttonUp && m_view.currentPage() != nullptr) {
            const auto ctx = MakeInputContext();
            IgnoreResult(m_view.currentPage()->OnLButtonUp(0, ctx->context(), flags, point),
                         "the handler has acted; its answer changes nothing here");
        }
    }
    // The toolbar and the screen-shade button are refreshed after every reported release, whatever
    // the button and even without a page.
    if (m_view.documentWindow() != nullptr)
        m_view.documentWindow()->UpdateToolbar();
    m_view.commandStates().updateScreenShadeButtonState();
}

void CViewInputRouter::makeFirstResponderForMouseEvents()
{
    // The view's own focus flag, which the window also sets.
    if (!m_view.hasFocus())
        m_view.setFocus(Qt::MouseFocusReason);
    // Mouse tracking is turned on so that moves without a held button reach the view after the
    // first press.
    m_view.setMouseTracking(true);
}
