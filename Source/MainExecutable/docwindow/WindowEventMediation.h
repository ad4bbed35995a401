// The document window's side of the input-stream mediation: every input
// event of the window passes this filter (on the window's QWindow, before
// any widget sees it). It recognises the events a board pen makes inside
// the page view, remembers the last of them, keeps a board-made press from
// the view while the board drives it, lets the mediator veto the view's hit
// test of a board-made press, and lets a board-made release through in the
// board-active state only where the last recorded board event was.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>

class EventStreamMediator;
class QWidget;
class QWindow;

class CWindowEventMediation : public QObject
{
public:
    // The window's page view, or none; asked at each event.
    using ViewSource = std::function<QWidget*()>;

    CWindowEventMediation(QWidget* window, EventStreamMediator& mediator, ViewSource view);
    ~CWindowEventMediation() override;

    bool lastNSEventWasBoardOriginating() const { return m_boardOriginatingEvent != nullptr; }
    // The remembered event (still this object's), or none.
    const QEvent* getLastBoardOriginatingEvent() const { return m_boardOriginatingEvent.get(); }
    // Where the last recorded board-made event happened, in window
    // coordinates.
    QPointF lastBoardOriginatingMouseLocation() const { return m_lastBoardOriginatingMouseLocation; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The dispatch rules for one event the window receives: false when it
    // is consumed (not dispatched).
    bool sendEvent(QEvent* event);

private:
    enum class eKind { Other, Moved, Down, Dragged, Up };
    static eKind KindOf(const QEvent* event, bool& pointer);
    // Inside the page view and made by a pen.
    bool IsBoardOriginating(const QEvent* event, QPointF& location) const;
    void InstallOnWindowHandle();
    void Remember(const QEvent* event);
    void Forget() { m_boardOriginatingEvent.reset(); }

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    EventStreamMediator& m_mediator;
    ViewSource m_view;
    std::unique_ptr<QEvent> m_boardOriginatingEvent;
    QPointF m_lastBoardOriginatingMouseLocation;
};
