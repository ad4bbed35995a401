// CAppBoardLink: the program's link to the board. It makes, in a fixed
// order, the main-loop port, the board client and its extension, the event
// handler and the pen-tray converter, and frees them at quit in another
// fixed order, the port last. The board client searches for the service
// only once the program has its first window (startSearch), in the
// background. Its delivery thread queues messages and tells the link; one
// wake-up at a time goes through the port to the main thread, where the
// extension processes the queued messages a turn at a time.
#pragma once

#include "app/AppObjects.h"
#include "board/KDSDKHandOff.h"
#include "shell/BoardMessageHandOff.h"
#include "shell/MainLoopPort.h"

class CAppBoardLink : public IPortDelegate, public KDSDK2PortMessageLoopbackProtocol
{
public:
    CAppBoardLink() = default;
    ~CAppBoardLink() override;
    CAppBoardLink(const CAppBoardLink&) = delete;
    CAppBoardLink& operator=(const CAppBoardLink&) = delete;

    void create(IAppObjectFactory& factory);
    // The search for the board's service, on the client's own thread.
    void startSearch();
    // Frees the client's objects and then the port; a note still on its
    // way afterwards does nothing.
    void free();

    bool isBoardAttached() const;
    // None until made and once freed.
    IBoardClient* client() const { return m_board.get(); }
    CBoardToTool* boardToTool() const { return m_boardToTool.get(); }

    // IPortDelegate: a turn of queued messages per wake-up; none once the
    // board client is gone.
    void handlePortMessage(const tagPORTMESSAGE& message) override;
    // KDSDK2PortMessageLoopbackProtocol: the client's delivery thread has
    // queued a message.
    bool OnMessageReceived() override;

private:
    AppPtr<CMainLoopPort> m_port;
    AppPtr<IBoardClient> m_board;
    AppPtr<IBoardClientAdvanced> m_advanced;
    AppPtr<IBoardEventHandler> m_eventHandler;
    AppPtr<CBoardToTool> m_boardToTool;
    CBoardWakeUps m_wakeUps;
};
