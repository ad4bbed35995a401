// The program's board connection behind the application delegate's
// interfaces: the board client's facade (which the document windows also
// talk to), its extension that processes queued messages on the main
// thread, and the event handler that passes board events to the page view
// of the window that took them last.
#pragma once

#include "app/AppObjects.h"
#include "board/KDSDK2.h"
#include "docwindow/BoardServiceClient.h"
#include "shell/KDSDK2EventHandlerImpl.h"

// The shared board client through its facade. Made on the main thread; the
// client searches for the service and connects in the background once
// asked to.
class CBoardClient : public IBoardClient, public IKDSDKClient
{
public:
    CBoardClient() : m_facade(false) {}

    // IBoardClient. The handler (not owned) is also where the windows'
    // event targets go; it outlives the client.
    void SetEventHandler(IBoardEventHandler* handler) override;
    void StartSearch() override { m_facade.KDSDKStartSearch(); }
    void KDSDKSendXMLToolChanges(bool send) override { m_facade.KDSDKSendXMLToolChanges(send); }
    bool KDSDKIsABoardConnected() override { return m_facade.KDSDKIsABoardConnected(); }
    IKDSDKClient* WindowClient() override { return this; }
    CKDSDK2* Facade() override { return &m_facade; }

    // IKDSDKClient: what the document windows tell the service.
    void KDSDKAttach(CKDSDKWnd* window, bool fullScreen) override;
    void KDSDKDetachWnd(CKDSDKWnd* window) override;
    void KDSDKWindowHasFocus(CKDSDKWnd* window, bool focus) override;
    void KDSDKWindowMoved(CKDSDKWnd* window) override;
    void SetEventHandler(IWhiteboardView* view) override;
    void KDSDKSendMouseEvents(CKDSDKWnd* window, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board) override;
    bool KDSDKGetCurrentBoard(int32_t timeoutMs, int32_t& board) override
    {
        return m_facade.KDSDKGetCurrentBoard(timeoutMs, board);
    }
    uint64_t KDSDKReceivedMessageCount() override { return m_facade.KDSDKGetReceivedMessageCount(); }

private:
    CKDSDK2 m_facade;
    IBoardEventHandler* m_pHandler = nullptr;
};

// A second reference on the shared client, through which the main thread
// processes the queued messages.
class CBoardClientAdvanced : public IBoardClientAdvanced
{
public:
    CBoardClientAdvanced() : m_advanced(nullptr) {}
    int KDSDKProcessData(int count) override { return m_advanced.KDSDKProcessData(count); }

private:
    CKDSDK2Advanced m_advanced;
};

// The event handler the client calls; a window names its page view as the
// target when it becomes active.
class CBoardEventHandler : public IBoardEventHandler
{
public:
    explicit CBoardEventHandler(KDSDK2PortMessageLoopbackProtocol* application) : m_handler(application) {}
    void SetEventHandler(IWhiteboardView* view) override;
    CKDSDK2EventHandler* KDSDKHandler() override { return &m_handler; }
    IBoardEventTarget* target() const { return m_handler.GetEventHandler(); }

private:
    CKDSDK2EventHandlerImpl m_handler;
};
