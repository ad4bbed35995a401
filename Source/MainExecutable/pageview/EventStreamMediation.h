// What the page view reports to its window's event-stream mediator, which
// decides whether the board or the mouse drives the page, so that a board
// contact does not act twice. A view outside a window has no mediator, and
// then every input passes.
#pragma once

class QWidget;

enum class eStreamObservation
{
    HitTest,
    SDKMouseDown,
    SDKMouseUp,
    SDKMouseDrag,
    SDKMouseMoved,
    SDKDown,
    SDKUp,
    SDKMove,
    MouseDown,
    MouseMoved,
    MouseDrag,
    MouseUp,
    SelectionToolDown,
};

class IEventStreamMediation
{
public:
    virtual ~IEventStreamMediation() = default;
    virtual void observe(eStreamObservation observation) = 0;
    // The answer for the input reported last: true when it is to be dropped.
    virtual bool shouldSuppressLastEvent() = 0;
    // Back to the idle state.
    virtual void resetEventStreamMediatorState() = 0;
};

// Hides the mouse cursor while the board drives the page, and shows it
// again. The mediation calls the two in turn, never twice the same.
class IMouseCursorVisibility
{
public:
    virtual ~IMouseCursorVisibility() = default;
    virtual void HideMouseCursor() = 0;
    virtual void RevealMouseCursor() = 0;
};

// The window in which the last drag of page objects began.
extern QWidget* gDraggingSourceWindow;
