#include "shell/BoardMessageHandOff.h"

#include "shell/EventClock.h"

CBoardMessageHandOff::CBoardMessageHandOff() : m_port(this)
{}

bool CBoardMessageHandOff::OnMessageReceived()
{
    const tagPORTMESSAGE message{kKDSDKNewDataMessage, GetAbsoluteClock()};
    for (int attempt = 0; attempt < kMaxPortSendAttempts; ++attempt) {
        if (m_port.sendMessage(message))
            break;
    }
    return true;
}

void CBoardMessageHandOff::handlePortMessage(const tagPORTMESSAGE& message)
{
    if (message.msgid != kKDSDKNewDataMessage)
        return;
    LastProcessDataTimestamp = message.data;
    if (m_pProcessor)
        m_pProcessor->KDSDKProcessData(1);
}
