// The one thread on which everything the library receives is delivered:
// frames of every connection, notices that a connection closed, and the
// bookkeeping that pairs blocking responses with their requests.
#pragma once

#include "SocketLib/CriticalSection.h"
#include "SocketLib/MessagingInterfaces.h"
#include "SocketLib/ThreadBase.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <vector>

class CConnectionManager;

using MonitoredRequestList = std::vector<COrvelPointer<MessageIntf>>;

class CMsgQueueEventIntf
{
public:
    virtual ~CMsgQueueEventIntf() = default;
    virtual void Process() = 0;
    // Called instead of Process for an event still queued when the queue
    // goes away.
    virtual void Abandon() {}
    // The received bytes the event holds.
    virtual size_t QueuedBytes() const { return 0; }
};

class CIncomingDataEvent : public CMsgQueueEventIntf
{
public:
    CIncomingDataEvent(ConnectedObjectIntf* object, MessageBufferIntf* body, MonitoredRequestList* requests)
        : m_object(object), m_body(body), m_pRequests(requests), m_bytes(body ? body->GetBufferSize() : 0)
    {}
    void Process() override;
    size_t QueuedBytes() const override { return m_bytes; }

private:
    COrvelPointer<ConnectedObjectIntf> m_object;
    COrvelPointer<MessageBufferIntf> m_body;
    MonitoredRequestList* m_pRequests;
    size_t m_bytes;
};

class CConnectionClosedEvent : public CMsgQueueEventIntf
{
public:
    CConnectionClosedEvent(CConnectionManager* manager, ConnectedObjectIntf* object)
        : m_pManager(manager), m_object(object)
    {}
    void Process() override;
    // The manager is going: the object must not keep pointing at its threads.
    void Abandon() override;

private:
    CConnectionManager* m_pManager;
    COrvelPointer<ConnectedObjectIntf> m_object;
};

class CMonitorBlockingMessageEvent : public CMsgQueueEventIntf
{
public:
    CMonitorBlockingMessageEvent(MessageIntf* request, MonitoredRequestList* requests)
        : m_request(request), m_pRequests(requests)
    {}
    void Process() override { m_pRequests->push_back(m_request); }

private:
    COrvelPointer<MessageIntf> m_request;
    MonitoredRequestList* m_pRequests;
};

class CClearBlockingMessageEvent : public CMsgQueueEventIntf
{
public:
    CClearBlockingMessageEvent(MessageIntf* request, MonitoredRequestList* requests)
        : m_request(request), m_pRequests(requests)
    {}
    void Process() override;

private:
    COrvelPointer<MessageIntf> m_request;
    MonitoredRequestList* m_pRequests;
};

class CIncomingMessageQueue : public CThreadBase, public CIncomingMessageQueueIntf
{
public:
    // From this many events, or this many received bytes, waiting to be
    // delivered, the sockets stop reading until the thread has delivered
    // them down to a quarter: a peer that sends faster than its objects take
    // what it sends is held back instead of filling memory.
    static constexpr size_t BACKLOG_EVENTS = 1024;
    static constexpr size_t BACKLOG_BYTES = 8u * 1024u * 1024u;

    explicit CIncomingMessageQueue(CConnectionManager* manager) : m_pManager(manager) {}
    ~CIncomingMessageQueue() override;

    void* Run() override;
    void OnReceivedMessage(ConnectedObjectIntf* object, MessageBufferIntf* body) override;
    void OnDisconnected(ConnectedObjectIntf* object) override;
    void MonitorBlockingRequest(MessageIntf* message) override;
    void ClearBlockingRequest(MessageIntf* message) override;
    bool IsBacklogged() override { return m_bBacklogged.load(); }

    // Requests waiting for a response; read only on the queue thread (or
    // by tests once it is idle).
    size_t GetMonitoredRequestCount() const { return m_monitored.size(); }

private:
    void Queue(CMsgQueueEventIntf* event);
    // The next event, or none when the queue is empty; *resume tells that
    // taking it ended a backlog.
    CMsgQueueEventIntf* TakeNext(bool* resume);

    CConnectionManager* m_pManager;
    CSCriticalSection m_queueLock;
    std::deque<CMsgQueueEventIntf*> m_events;
    size_t m_queuedBytes = 0;
    std::atomic<bool> m_bBacklogged{false};
    MonitoredRequestList m_monitored;
    CWaitEvent m_queueEvent{false};
};
