// What a document window asks of the board connection: its window record,
// registered with the board's service as a projected window and kept told
// of the page view's screen rectangle and of focus, the target of board
// events, and the window's input-stream mediator. The application owns one
// client for the whole program; until the board connection is built the
// program has none, and a window without a client sends nothing.
#pragma once

#include <array>
#include <memory>

class IWhiteboardView;

// The record of one window at the board's service. The rectangle is kept in
// the order the service reads it: origin y, origin x, width, height.
class CKDSDKWnd
{
public:
    CKDSDKWnd() = default;
    void SetWindowRect(float y, float x, float width, float height) { m_rect = {y, x, width, height}; }
    const std::array<float, 4>& GetWindowRect() const { return m_rect; }

private:
    std::array<float, 4> m_rect{};
};

// Decides, per window, whether the board stream or the mouse stream is
// live; a window resets it whenever its focus changes.
class IEventStreamMediator
{
public:
    virtual ~IEventStreamMediator() = default;
    virtual void ResetState() = 0;
};

class IKDSDKClient
{
public:
    virtual ~IKDSDKClient() = default;
    // Registers the window (false: not a full-screen window).
    virtual void KDSDKAttach(CKDSDKWnd* window, bool fullScreen) = 0;
    virtual void KDSDKDetachWnd(CKDSDKWnd* window) = 0;
    virtual void KDSDKWindowHasFocus(CKDSDKWnd* window, bool focus) = 0;
    // The window record holds the new rectangle.
    virtual void KDSDKWindowMoved(CKDSDKWnd* window) = 0;
    // Where the board event handler delivers board events; none stops them.
    virtual void SetEventHandler(IWhiteboardView* view) = 0;
    virtual std::unique_ptr<IEventStreamMediator> CreateEventStreamMediator() = 0;
};
