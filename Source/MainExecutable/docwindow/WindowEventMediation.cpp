/*
 * Filters every event of a document window's QWindow and decides whether it is dispatched. The
 * constructor watches the widget, so the filter moves to the QWindow whenever the handle appears
 * or changes. eventFilter hands each handle event to sendEvent and consumes it when sendEvent
 * answers false. sendEvent classifies the event with KindOf and checks with IsBoardOriginating
 * whether a pen made it inside the page view. It keeps a clone of the last such event, which other
 * input clears. Presses, drags and releases then follow the mediator's board-active state and the
 * last recorded board location.
 */
#include "docwindow/WindowEventMediation.h"

#include "docwindow/EventStreamMediator.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>
#include <QWindow>

CWindowEventMediation::CWindowEventMediation(QWidget* window, EventStreamMediator& mediator, ViewSource view)
    : m_window(window), m_mediator(mediator), m_view(std::move(view))
{
    // The window's QWindow exists only once the window is created: watch
    // the widget for that moment.
    window->installEventFilter(this);
    InstallOnWindowHandle();
}

CWindowEventMediation::~CWindowEventMediation() = default;

void CWindowEventMediation::InstallOnWindowHandle()
{
    // Only one handle is filtered at a time. An unchanged handle returns early, and a replaced one
    // loses the filter before the new one gets it.
    QWindow* handle = m_window != nullptr ? m_window->windowHandle() : nullptr;
    if (handle == m_handle)
        return;
    if (m_handle != nullptr)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (handle != nullptr)
        handle->installEventFilter(this);
}

bool CWindowEventMediation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)
            InstallOnWindowHandle();
        return false;
    }
    if (watched != m_handle)
        return false;
    // sendEvent answers true for dispatch while a filter returns true to consume, hence the
    // negation.
    return !sendEvent(event);
}

CWindowEventMediation::eKind CWindowEventMediation::KindOf(const QEvent* event, bool& pointer)
{
    pointer = true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
        return eKind::Down;
    case QEvent::MouseButtonRelease:
    case QEvent::TabletRelease:
        return eKind::Up;
    case QEvent::MouseMove:
    case QEvent::TabletMove:
        // A move with any button held counts as a drag; a move with no button held is only a
        // hover.
        return static_cast<const QSinglePointEvent*>(event)->buttons() != Qt::NoButton ? eKind::Dragged : eKind::Moved;
    default:
        pointer = false;
        return eKind::Other;
    }
}

bool CWindowEventMediation::IsBoardOriginating(const QEvent* event, QPointF& location) const
{
    const auto* pointerEvent = static_cast<const QSinglePointEvent*>(event);
    const QPointingDevice* device = pointerEvent->pointingDevice();
    const bool pen = device != nullptr && (device->type() == QInputDevice::DeviceType::Stylus ||
                                           device->type() == QInputDevice::DeviceType::Airbrush);
    location = pointerEvent->position();
    // Events from a device that is not a stylus or airbrush are never board-made, and neither is
    // anything after the window is gone.
    if (!pen || m_window == nullptr)
        return false;
    QWidget* view = m_view ? m_view() : nullptr;
    if (view == nullptr || !view->isVisible())
        return false;
    // The location is in window coordinates. Mapping it into the view and testing the view's rect
    // decides whether the pen was inside the page view.
    return view->rect().contains(view->mapFrom(m_window, location.toPoint()));
}

void CWindowEventMediation::Remember(const QEvent* event)
{
    m_boardOriginatingEvent.reset(event->clone());
}

bool CWindowEventMediation::sendEvent(QEvent* event)
{
    bool pointer = false;
    const eKind kind = KindOf(event, pointer);
    if (!pointer) {
        // Only input counts: painting and the window's own housekeeping
        // pass without touching what is remembered.
        if (dynamic_cast<QInputEvent*>(event) != nullptr)
            Forget();
        return true;
    }
    QPointF location;
    if (!IsBoardOriginating(event, location)) {
        // A hover outside the view keeps the remembered event; any other pointer event that is not
        // board-made clears it.
        if (kind != eKind::Moved)
            Forget();
        return true;
    }
    Remember(event);
    const bool boardActive = m_mediator.state() == m_mediator.boardActiveState();
    switch (kind) {
    case eKind::Moved:
        return true;
    case eKind::Down:
        // While the board is active, a board-made press is consumed and its location is not
        // recorded.
        if (boardActive)
            return false;
        m_lastBoardOriginatingMouseLocation = location;
        // The view's hit test for the press: the mediator may keep the
        // press from every view.
        m_mediator.observe(eStreamObservation::HitTest);
        return !m_mediator.shouldSuppressLastEvent();
    case eKind::Dragged:
        if (boardActive)
            m_lastBoardOriginatingMouseLocation = location;
        return true;
    case eKind::Up:
        if (!boardActive)
            return true;
        // A release carries no movement of its own: it goes through only
        // where the last recorded board event was.
        if (location != m_lastBoardOriginatingMouseLocation)
            return false;
        m_lastBoardOriginatingMouseLocation = location;
        return true;
    case eKind::Other:
        break;
    }
    return true;
}
