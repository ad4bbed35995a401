// What the page view reports to its window's event-stream mediator, which
// decides whether the board or the mouse drives the page, so that a board
// contact does not act twice. The board connection supplies the mediator;
// until it does, a stand-in that never suppresses anything is used.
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

// The stand-in: every input passes.
class CPassThroughEventStreamMediation : public IEventStreamMediation
{
public:
    void observe(eStreamObservation) override {}
    bool shouldSuppressLastEvent() override { return false; }
    void resetEventStreamMediatorState() override {}
};

// The window in which the last drag of page objects began.
extern QWidget* gDraggingSourceWindow;
