// One thread that moves frames for up to 61 messaging sockets. Senders hand
// it serialised frames through OnSendMessage; it writes them when their
// socket can take them and reads whatever arrives.
#pragma once

#include "SocketLib/CriticalSection.h"
#include "SocketLib/MessagingInterfaces.h"
#include "SocketLib/ThreadBase.h"

#include <atomic>
#include <cstddef>
#include <vector>

class CConnectionManager;

// A lock for sections of a few instructions taken by many threads at a high
// rate: a thread that finds it held spins a little, then yields, instead of
// sleeping in the kernel and making the holder wake it with a system call.
class CSpinLock
{
public:
    void lock() noexcept;
    void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

// Frames waiting for the I/O thread: their bytes side by side, in the order
// they were sent, and the socket of each run of them. A message costs the
// copy of its frame and no allocation of its own, and a run of messages to
// one socket counts one reference to it.
class CSendBatch
{
public:
    struct Run
    {
        COrvelPointer<MessagingSocketIntf> socket;
        size_t end; // one past the run's last byte in Frames()
    };

    // Appends the message's frame for the socket; false when it has none.
    bool Append(MessagingSocketIntf* socket, MessageIntf* message);
    // Drops every frame queued for the socket.
    void RemoveSocket(MessagingSocketIntf* socket);
    bool IsEmpty() const { return m_runs.empty(); }
    const std::vector<char>& Frames() const { return m_frames; }
    const std::vector<Run>& Runs() const { return m_runs; }
    // Empties the batch; its storage is kept for the next one unless a
    // burst of large messages grew it beyond what is worth keeping.
    void Clear();
    void Swap(CSendBatch& other) noexcept;

private:
    void AddRun(MessagingSocketIntf* socket, size_t end);

    std::vector<char> m_frames;
    std::vector<Run> m_runs;
};

class CSocketIOThread : public CThreadBase, public COutgoingMessageQueueIntf
{
public:
    // The wait covers 64 handles, three of them the thread's own events.
    static constexpr int MAX_SOCKETS = 61;
    static constexpr int WAIT_SLOTS = MAX_SOCKETS + 3;
    static constexpr int MAX_WAIT_ERRORS = 4;

    explicit CSocketIOThread(CConnectionManager* manager);
    ~CSocketIOThread() override;

    void* Run() override;
    void OnSendMessage(MessagingSocketIntf* socket, MessageIntf* message) override;

    // Stops the thread and closes every socket it serves, each of which
    // reports its connection closed; the destructor does the same.
    void CloseAllSockets();
    bool AddSocket(MessagingSocketIntf* socket);
    // Any thread: a receiver has room again; sockets that stopped reading
    // for it go on.
    void WakeToResumeReading() { m_socketsChanged.Set(); }
    bool RemoveSocket(MessagingSocketIntf* socket);
    bool IsContained(MessagingSocketIntf* socket);
    int GetNumberOfSockets();

private:
    bool IsSocketInList(MessagingSocketIntf* socket);
    void RemoveSendQueueItemsForSocket(MessagingSocketIntf* socket);
    void TakeSnapshot(tagLINUX_EVENT_HANDLE** handles, COrvelPointer<MessagingSocketIntf>* snapshot,
                      uint32_t* slotsInUse);
    void ServeSendQueue();
    void ServeSocket(MessagingSocketIntf* socket);
    void ResumeReading(MessagingSocketIntf* socket);

    // The manager that owns the thread; kept for its owner, not read here.
    [[maybe_unused]] CConnectionManager* m_pManager;
    CSCriticalSection m_socketsLock;
    std::vector<COrvelPointer<MessagingSocketIntf>> m_sockets;
    CWaitEvent m_socketsChanged{false};
    // Taken for every message sent, never from within itself and held only
    // to append a frame or to trade the queue's storage.
    CSpinLock m_sendQueueLock;
    // Taken whole by the I/O thread, so each message costs the same however
    // long the queue has grown.
    CSendBatch m_sendQueue;
    // The batch being written, the I/O thread's alone; it and the queue
    // trade storage at each swap.
    CSendBatch m_sendBatch;
    CWaitEvent m_sendQueueEvent{false};
    // Under m_sendQueueLock: the thread is woken, or is serving the queue
    // and looks at it again before it waits. Senders set the event only
    // when this is clear, so a sender that keeps the thread busy makes no
    // system call of its own.
    bool m_sendQueueWoken = false;
};
