#include "app/AppBoardLink.h"

#include "foundation/Check.h"
#include "shell/BoardMessageHandOff.h"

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
    m_boardToTool = factory.CreateBoardToTool(m_board.get());
}

void CAppBoardLink::free()
{
    m_board.reset();
    m_advanced.reset();
    m_eventHandler.reset();
    m_boardToTool.reset();
    if (m_port != nullptr)
        m_port->invalidate();
    m_port.reset();
}

bool CAppBoardLink::isBoardAttached() const
{
    return m_board != nullptr && m_board->KDSDKIsABoardConnected();
}

void CAppBoardLink::handlePortMessage(const tagPORTMESSAGE& message)
{
    ProcessBoardMessageNotice(message, m_advanced.get());
}

bool CAppBoardLink::OnMessageReceived()
{
    // The port is made before the board client and freed after it, so it is
    // there whenever the client's threads run. A note the port refuses
    // leaves its message queued for the next one.
    if (m_port != nullptr)
        IgnoreResult(PostBoardMessageNotice(*m_port), "a message not posted waits for the next note");
    return true;
}
