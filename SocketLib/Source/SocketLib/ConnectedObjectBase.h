// The endpoint of one messaging connection as the application sees it: it
// sends messages and blocking requests, and a subclass receives frames and
// connection changes.
#pragma once

#include "SocketLib/CriticalSection.h"
#include "SocketLib/MessagingInterfaces.h"

class CConnectedObjectBase : public ConnectedObjectIntf
{
public:
    void SetConnectionState(COutgoingMessageQueueIntf* outgoing, CIncomingMessageQueueIntf* incoming,
                            MessagingSocketIntf* socket) override;
    bool IsConnected() override;
    void GetSocket(COrvelPointer<MessagingSocketIntf>* out) override;
    void TransmitMessage(MessageIntf* message) override;
    // Holds the object's lock for the whole exchange, the wait included.
    void TransmitBlockingMessage(MessageIntf* request, COrvelPointer<MessageBufferIntf>* response,
                                 uint32_t timeoutMs) override;
    void OnConnected() override {}
    void OnDisconnected() override {}

protected:
    CConnectedObjectBase() = default;

    CSCriticalSection m_lock;
    COrvelPointer<MessagingSocketIntf> m_socket;
    COutgoingMessageQueueIntf* m_pOutgoing = nullptr;
    CIncomingMessageQueueIntf* m_pIncoming = nullptr;
};
