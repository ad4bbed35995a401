// The endpoint of one messaging connection as the application sees it: it
// sends messages and blocking requests, and a subclass receives frames and
// connection changes.
#pragma once

#include "SocketLib/CriticalSection.h"
#include "SocketLib/MessagingInterfaces.h"

#include <atomic>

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
    bool IsReceiveBacklogged() override { return m_bReceiveBacklogged.load(); }
    // A subclass that queues what it receives says when its queue is full
    // and when it has room again; after it has room, the connection's
    // reader must be told (CConnectionManager::ResumeReading).
    void SetReceiveBacklogged(bool backlogged) { m_bReceiveBacklogged.store(backlogged); }

protected:
    CConnectedObjectBase() = default;

    CSCriticalSection m_lock;
    COrvelPointer<MessagingSocketIntf> m_socket;
    COutgoingMessageQueueIntf* m_pOutgoing = nullptr;
    CIncomingMessageQueueIntf* m_pIncoming = nullptr;
    std::atomic<bool> m_bReceiveBacklogged{false};
};
