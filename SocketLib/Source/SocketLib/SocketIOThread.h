// One thread that moves frames for up to 61 messaging sockets. Senders hand
// it serialised frames through OnSendMessage; it writes them when their
// socket can take them and reads whatever arrives.
#pragma once

#include "SocketLib/CriticalSection.h"
#include "SocketLib/MessagingInterfaces.h"
#include "SocketLib/ThreadBase.h"

#include <deque>
#include <vector>

class CConnectionManager;

class CSendQueueItem
{
public:
    CSendQueueItem(MessagingSocketIntf* socket, MessageBufferIntf* body) : m_socket(socket), m_body(body) {}
    virtual ~CSendQueueItem() = default;
    CSendQueueItem(const CSendQueueItem&) = default;
    CSendQueueItem& operator=(const CSendQueueItem&) = default;

    void GetItemData(COrvelPointer<MessagingSocketIntf>* socket, COrvelPointer<MessageBufferIntf>* body) const
    {
        *socket = m_socket;
        *body = m_body;
    }
    MessagingSocketIntf* Socket() const { return m_socket; }

private:
    COrvelPointer<MessagingSocketIntf> m_socket;
    COrvelPointer<MessageBufferIntf> m_body;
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

    // The manager that owns the thread; kept for its owner, not read here.
    [[maybe_unused]] CConnectionManager* m_pManager;
    CSCriticalSection m_socketsLock;
    std::vector<COrvelPointer<MessagingSocketIntf>> m_sockets;
    CWaitEvent m_socketsChanged{false};
    CSCriticalSection m_sendQueueLock;
    // Taken whole by the I/O thread, so each message costs the same however
    // long the queue has grown.
    std::deque<CSendQueueItem> m_sendQueue;
    CWaitEvent m_sendQueueEvent{false};
};
