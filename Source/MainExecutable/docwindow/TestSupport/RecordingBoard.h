// A board client that records, in one log, what document windows tell the
// board's service: windows attached and detached, focus, the target of
// board events, the mouse-event modes asked for; and the window rectangles
// it was sent.
#pragma once

#include "docwindow/BoardServiceClient.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CRecordingBoard : public IKDSDKClient
{
public:
    void KDSDKAttach(CKDSDKWnd* window, bool fullScreen) override
    {
        log.push_back("attach " + RectText(window) + (fullScreen ? " full screen" : ""));
    }
    void KDSDKDetachWnd(CKDSDKWnd* window) override { log.push_back(window != nullptr ? "detach" : "detach none"); }
    void KDSDKWindowHasFocus(CKDSDKWnd*, bool focus) override { log.push_back(focus ? "focus 1" : "focus 0"); }
    void KDSDKWindowMoved(CKDSDKWnd* window) override { moved.push_back(Rect(window)); }
    void SetEventHandler(IWhiteboardView* view) override
    {
        handler = view;
        log.push_back(view != nullptr ? "handler view" : "handler none");
    }
    void KDSDKSendMouseEvents(CKDSDKWnd*, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board) override
    {
        log.push_back("mouse events " + std::to_string(mode) + " board " + std::to_string(board));
    }
    bool KDSDKGetCurrentBoard(int32_t, int32_t& board) override
    {
        board = currentBoard;
        return true;
    }
    uint64_t KDSDKReceivedMessageCount() override { return 0; }

    static std::array<float, 4> Rect(const CKDSDKWnd* window)
    {
        std::array<float, 4> rect{};
        window->GetWindowRect(rect[0], rect[1], rect[2], rect[3]);
        return rect;
    }
    static std::string RectText(const CKDSDKWnd* window)
    {
        std::string text;
        for (const float value : Rect(window))
            text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(value));
        return text;
    }

    std::vector<std::string> log;
    std::vector<std::array<float, 4>> moved;
    IWhiteboardView* handler = nullptr;
    int32_t currentBoard = 0;
};
