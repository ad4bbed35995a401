#include "shell/BoardMessageHandOff.h"

#include "foundation/Check.h"
#include "shell/EventClock.h"

bool CBoardWakeUps::Post(CMainLoopPort& port)
{
    if (m_bPending.exchange(true))
        return true;
    return port.sendMessage({kKDSDKNewDataMessage, GetAbsoluteClock()});
}

void CBoardWakeUps::Handle(const tagPORTMESSAGE& message, IBoardMessageProcessor* processor, CMainLoopPort& port)
{
    if (message.msgid != kKDSDKNewDataMessage)
        return;
    // Cleared before the queue is looked at: a message queued from now on
    // either is taken below or sends a wake-up of its own.
    m_bPending.store(false);
    if (processor == nullptr)
        return;
    if (processor->KDSDKProcessData(kBoardMessagesPerTurn) > 0)
        IgnoreResult(Post(port), "a port refused at termination takes nothing more");
}

CBoardMessageHandOff::CBoardMessageHandOff() : m_port(this)
{}

bool CBoardMessageHandOff::OnMessageReceived()
{
    IgnoreResult(m_wakeUps.Post(m_port), "a port refused at termination takes nothing more");
    return true;
}

void CBoardMessageHandOff::handlePortMessage(const tagPORTMESSAGE& message)
{
    m_wakeUps.Handle(message, m_pProcessor, m_port);
}
