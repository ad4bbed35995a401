// A connected TCP socket that carries frames: reads them as they arrive and
// hands each complete frame to the incoming-message queue, and writes queued
// frames without blocking, each whole and in submission order.
#pragma once

#include "SocketLib/MessagingInterfaces.h"
#include "SocketLib/Sockets.h"

#include <atomic>
#include <memory>
#include <mutex>

// Reads a connected socket in large pieces and hands them out in whatever
// sizes the frame reader asks for, so that a run of small frames costs one
// receive instead of two each. It ends each run the way the socket does
// (would block, closed, failed) only once everything received is handed out.
class CReadAheadSocket : public CSocketBase
{
public:
    static constexpr int READ_AHEAD_SIZE = 65536;

    explicit CReadAheadSocket(CSocketBase* socket) : m_pSocket(socket) {}
    int Read(char* data, int length) override;

private:
    CSocketBase* m_pSocket;
    std::unique_ptr<char[]> m_buffer{new char[READ_AHEAD_SIZE]};
    int m_start = 0;
    int m_end = 0;
};

class CMessagingSocket : public MessagingSocketIntf
{
public:
    // Stores null in *out when the socket cannot be made or connected.
    static void CreateClient(COrvelPointer<MessagingSocketIntf>* out, const char* host, unsigned short port, int domain,
                             int type, int protocol, bool noDelay);

    explicit CMessagingSocket(CSocketBase* socket);
    ~CMessagingSocket() override;

    void SetConnectedObject(ConnectedObjectIntf* object) override;
    void SetEventQueue(CIncomingMessageQueueIntf* queue) override;
    CSocketEvent* GetSocketEvent() override;
    int GetNativeSocket() override;
    void ReadMoreData() override;
    void ResumeReading() override;
    void QueueOutput(MessageBufferIntf* body) override;
    void QueueFrames(const char* frames, size_t size) override;
    void SendMoreData(MessageBufferIntf* body) override;
    void OnClosed() override;
    bool ReadFully(char* buffer, uint32_t length, uint32_t timeoutMs) override;
    eReadResult ReadFullyUnless(char* buffer, uint32_t length, uint32_t timeoutMs, CWaitEvent* abort) override;
    bool WriteFully(const char* buffer, uint32_t length, uint32_t timeoutMs) override;

private:
    // Waits for one kind of readiness alone, or for the abort event when
    // one is given.
    eReadResult WaitFor(unsigned char eventBit, uint32_t timeoutMs, CWaitEvent* abort = nullptr);
    COrvelPointer<ConnectedObjectIntf> ConnectedObject();
    // Whether the incoming queue or the object can take no more for now.
    bool IsReceiverFull(ConnectedObjectIntf* object);
    // Stops reading until ResumeReading; false when the receiver had room
    // again meanwhile, so reading goes on.
    bool PauseReading(ConnectedObjectIntf* object);

    std::unique_ptr<CSocketBase> m_pSocket;
    CIncomingMessageQueueIntf* m_pEventQueue = nullptr;
    // OnClosed may clear the object on another thread while the I/O thread
    // reads it.
    std::mutex m_objectLock;
    COrvelPointer<ConnectedObjectIntf> m_connectedObject;
    std::unique_ptr<CReadAheadSocket> m_pReadAhead;
    COrvelPointer<MessageBufferProcessorIntf> m_reader;
    // Holds the pending output: the frame being written and those behind it.
    COrvelPointer<CMessageBufferWriter> m_writer;
    // The I/O thread's: reading stopped because a receiver was full.
    std::atomic<bool> m_bReadPaused{false};
};
