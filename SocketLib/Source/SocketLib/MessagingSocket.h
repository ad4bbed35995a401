// A connected TCP socket that carries frames: reads them as they arrive and
// hands each complete frame to the incoming-message queue, and writes queued
// frames without blocking, each whole and in submission order.
#pragma once

#include "SocketLib/MessagingInterfaces.h"
#include "SocketLib/Sockets.h"

#include <deque>
#include <memory>
#include <mutex>

class CMessagingSocket : public MessagingSocketIntf
{
public:
    // Stores null in *out when the socket cannot be made or connected.
    static void CreateClient(COrvelPointer<MessagingSocketIntf>* out, const char* host, unsigned short port,
                             int domain, int type, int protocol, bool noDelay);

    explicit CMessagingSocket(CSocketBase* socket);
    ~CMessagingSocket() override;

    void SetConnectedObject(ConnectedObjectIntf* object) override;
    void SetEventQueue(CIncomingMessageQueueIntf* queue) override;
    CSocketEvent* GetSocketEvent() override;
    int GetNativeSocket() override;
    void ReadMoreData() override;
    void SendMoreData(MessageBufferIntf* body) override;
    void OnClosed() override;
    bool ReadFully(char* buffer, uint32_t length, uint32_t timeoutMs) override;
    bool WriteFully(const char* buffer, uint32_t length, uint32_t timeoutMs) override;

private:
    // Waits for one kind of readiness alone; false on time-out, failure,
    // error or closing.
    bool WaitFor(unsigned char eventBit, uint32_t timeoutMs);
    COrvelPointer<ConnectedObjectIntf> ConnectedObject();

    std::unique_ptr<CSocketBase> m_pSocket;
    CIncomingMessageQueueIntf* m_pEventQueue = nullptr;
    // OnClosed may clear the object on another thread while the I/O thread
    // reads it.
    std::mutex m_objectLock;
    COrvelPointer<ConnectedObjectIntf> m_connectedObject;
    COrvelPointer<MessageBufferProcessorIntf> m_reader;
    COrvelPointer<MessageBufferProcessorIntf> m_writer;
    std::deque<COrvelPointer<MessageBufferIntf>> m_pendingOutput;
};
