#include "shell/BoardMessageHandOff.h"

#include "foundation/Check.h"
#include "shell/EventClock.h"

CBoardMessageHandOff::CBoardMessageHandOff() : m_port(this)
{}

bool PostBoardMessageNotice(CMainLoopPort& port)
{
    const tagPORTMESSAGE message{kKDSDKNewDataMessage, GetAbsoluteClock()};
    for (int attempt = 0; attempt < kMaxPortSendAttempts; ++attempt) {
        if (port.sendMessage(message))
            return true;
    }
    return false;
}

void ProcessBoardMessageNotice(const tagPORTMESSAGE& message, IBoardMessageProcessor* processor)
{
    if (message.msgid != kKDSDKNewDataMessage)
        return;
    LastProcessDataTimestamp = message.data;
    if (processor != nullptr)
        processor->KDSDKProcessData(1);
}

bool CBoardMessageHandOff::OnMessageReceived()
{
    IgnoreResult(PostBoardMessageNotice(m_port), "a message not posted waits in the client's queue for a later one");
    return true;
}

void CBoardMessageHandOff::handlePortMessage(const tagPORTMESSAGE& message)
{
    ProcessBoardMessageNotice(message, m_pProcessor);
}
