// The interfaces through which sockets, I/O threads, the incoming-message
// queue and connected objects reach one another.
#pragma once

#include "SocketLib/MessageBase.h"
#include "SocketLib/MessageBuffer.h"
#include "SocketLib/ObjectModel.h"

#include <cstddef>
#include <cstdint>

class CSocketEvent;
class CWaitEvent;
class ConnectedObjectIntf;
class CIncomingMessageQueueIntf;
class COutgoingMessageQueueIntf;

// How a wait for a whole run of bytes ended.
enum class eReadResult { Complete, TimedOut, Aborted, Failed };

class MessagingSocketIntf : public virtual ObjectIntf
{
public:
    virtual void SetConnectedObject(ConnectedObjectIntf* object) = 0;
    virtual void SetEventQueue(CIncomingMessageQueueIntf* queue) = 0;
    virtual CSocketEvent* GetSocketEvent() = 0;
    virtual int GetNativeSocket() = 0;
    // Hands every complete frame received on, until the socket has no more
    // or a receiver is full: then the socket stops reading (the peer is held
    // back by the kernel) until ResumeReading finds room again.
    virtual void ReadMoreData() = 0;
    // The I/O thread, when a receiver may have room again: a reader that
    // stopped goes on when it has; otherwise nothing happens.
    virtual void ResumeReading() = 0;
    // Queues a frame body behind the pending output without writing.
    virtual void QueueOutput(MessageBufferIntf* body) = 0;
    // Queues whole frames (each its length, then its body) behind the
    // pending output without writing; the bytes are copied.
    virtual void QueueFrames(const char* frames, size_t size) = 0;
    // Queues the body (when not null), then writes pending output until the
    // socket would block or nothing is left.
    virtual void SendMoreData(MessageBufferIntf* body) = 0;
    virtual void OnClosed() = 0;
    virtual bool ReadFully(char* buffer, uint32_t length, uint32_t timeoutMs) = 0;
    // The same, ended at once when the abort event is set (none: never).
    virtual eReadResult ReadFullyUnless(char* buffer, uint32_t length, uint32_t timeoutMs, CWaitEvent* abort) = 0;
    virtual bool WriteFully(const char* buffer, uint32_t length, uint32_t timeoutMs) = 0;
    ~MessagingSocketIntf() override = default;
};

class COutgoingMessageQueueIntf
{
public:
    virtual void OnSendMessage(MessagingSocketIntf* socket, MessageIntf* message) = 0;

protected:
    virtual ~COutgoingMessageQueueIntf() = default;
};

class CIncomingMessageQueueIntf
{
public:
    virtual void OnReceivedMessage(ConnectedObjectIntf* object, MessageBufferIntf* body) = 0;
    virtual void OnDisconnected(ConnectedObjectIntf* object) = 0;
    virtual void MonitorBlockingRequest(MessageIntf* message) = 0;
    virtual void ClearBlockingRequest(MessageIntf* message) = 0;
    // Holds so much not yet delivered that sockets should stop reading.
    virtual bool IsBacklogged() { return false; }

protected:
    virtual ~CIncomingMessageQueueIntf() = default;
};

class ConnectedObjectIntf : public virtual ObjectIntf
{
public:
    virtual void SetConnectionState(COutgoingMessageQueueIntf* outgoing, CIncomingMessageQueueIntf* incoming,
                                    MessagingSocketIntf* socket) = 0;
    virtual bool IsConnected() = 0;
    virtual void GetSocket(COrvelPointer<MessagingSocketIntf>* out) = 0;
    virtual void TransmitMessage(MessageIntf* message) = 0;
    virtual void TransmitBlockingMessage(MessageIntf* request, COrvelPointer<MessageBufferIntf>* response,
                                         uint32_t timeoutMs) = 0;
    virtual void OnMessageReceived(MessageBufferIntf* body) = 0;
    // Has so much received and not yet handled that its socket should stop
    // reading; asked by the I/O thread before each frame.
    virtual bool IsReceiveBacklogged() = 0;
    ~ConnectedObjectIntf() override = default;
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
};
