// What a document window asks of the board connection: its window record,
// registered with the board's service as a projected window and kept told
// of the page view's screen rectangle and of focus, the target of board
// events, which kind of input the service delivers to the window, and the
// service's current board. The application owns one client for the whole
// program; a window without a client sends nothing.
#pragma once

#include "board/KDSDKWnd.h"

#include <cstdint>

class IWhiteboardView;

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
    // Which stream drives the window: board -1 means every board.
    virtual void KDSDKSendMouseEvents(CKDSDKWnd* window, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board) = 0;
    // Asks the service for its current board and waits at most timeoutMs
    // for the answer; false when none came.
    virtual bool KDSDKGetCurrentBoard(int32_t timeoutMs, int32_t& board) = 0;
    // How many messages the service has sent so far: a question left
    // unanswered is asked again only once this has grown.
    virtual uint64_t KDSDKReceivedMessageCount() = 0;
};
