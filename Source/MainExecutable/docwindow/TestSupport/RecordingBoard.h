// A board client that records, in one log, what document windows tell the
// board's service: windows attached and detached, focus, the target of
// board events; and the window rectangles it was sent.
#pragma once

#include "docwindow/BoardServiceClient.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CRecordingBoard : public IKDSDKClient
{
public:
    class CMediator : public IEventStreamMediator
    {
    public:
        explicit CMediator(CRecordingBoard& board) : m_board(board) {}
        void ResetState() override { m_board.log.push_back("reset mediator"); }

    private:
        CRecordingBoard& m_board;
    };

    void KDSDKAttach(CKDSDKWnd* window, bool fullScreen) override
    {
        log.push_back("attach " + RectText(window) + (fullScreen ? " full screen" : ""));
    }
    void KDSDKDetachWnd(CKDSDKWnd* window) override { log.push_back(window != nullptr ? "detach" : "detach none"); }
    void KDSDKWindowHasFocus(CKDSDKWnd*, bool focus) override { log.push_back(focus ? "focus 1" : "focus 0"); }
    void KDSDKWindowMoved(CKDSDKWnd* window) override { moved.push_back(window->GetWindowRect()); }
    void SetEventHandler(IWhiteboardView* view) override
    {
        handler = view;
        log.push_back(view != nullptr ? "handler view" : "handler none");
    }
    std::unique_ptr<IEventStreamMediator> CreateEventStreamMediator() override
    {
        return std::make_unique<CMediator>(*this);
    }

    static std::string RectText(const CKDSDKWnd* window)
    {
        std::string text;
        for (const float value : window->GetWindowRect())
            text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(value));
        return text;
    }

    std::vector<std::string> log;
    std::vector<std::array<float, 4>> moved;
    IWhiteboardView* handler = nullptr;
};
