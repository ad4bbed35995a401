/*
 * Builds and tears down the objects that link the program to the board, all made by the factory
 * passed to create. create makes the main-loop port first and the board-to-tool converter last,
 * and hands the event handler to the client. free drops the client-side objects before it
 * invalidates and drops the port. Messages that arrive on the port go to m_wakeUps together with
 * the extension, and OnMessageReceived posts to m_wakeUps through the same port.
 */
#include "app/AppBoardLink.h"

#include "foundation/Check.h"

CAppBoardLink::~CAppBoardLink() = default;

void CAppBoardLink::create(IAppObjectFactory& factory)
{
    m_port = factory.CreateBoardPort(this);
    m_board = factory.CreateBoardClient();
    m_advanced = factory.CreateBoardClientAdvanced();
    m_eventHandler = factory.CreateBoardEventHandler(this);
    if (m_eventHandler != nullptr)
        m_eventHandler->SetEventHandler(nullptr);
    if (m_board != nullptr) {
        m_board->SetEventHandler(m_eventHandler.get());
        m_board->KDSDKSendXMLToolChanges(true);
    }
    // The converter gets whatever client was made above, so it must come after m_board.
    m_boardToTool = factory.CreateBoardToTool(m_board.get());
}

void CAppBoardLink::startSearch()
{
    if (m_board != nullptr)
        m_board->StartSearch();
}

void CAppBoardLink::free()
{
    m_board.reset();
    m_advanced.reset();
    m_eventHandler.reset();
    m_boardToTool.reset();
    // The port is invalidated only after the objects that use it have been reset.
    if (m_port != nullptr)
        m_port->invalidate();
    m_port.reset();
}

bool CAppBoardLink::isBoardAttached() const
{
    // With no client, whether never made or already freed, no board counts as attached.
    return m_board != nullptr && m_board->KDSDKIsABoardConnected();
}

void CAppBoardLink::handlePortMessage(const tagPORTMESSAGE& message)
{
    // Without a port, before create or after free, the message is dropped.
    if (m_port != nullptr)
        m_wakeUps.Handle(message, m_advanced.get(), *m_port);
}

bool CAppBoardLink::OnMessageReceived()
{
    // The port is made before the board client and freed after it, so it is
    // there whenever the client's threads run.
    if (m_port != nullptr)
        IgnoreResult(m_wakeUps.Post(*m_port), "a port refused at termination takes nothing more");
    return true;
}
