// The one thread on which everything the library receives is delivered:
// frames of every connection, notices that a connection closed, and the
// bookkeeping that pairs blocking responses with their requests.
#pragma once

#include "SocketLib/CriticalSection.h"
#include "SocketLib/MessagingInterfaces.h"
#include "SocketLib/ThreadBase.h"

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
};

class CIncomingDataEvent : public CMsgQueueEventIntf
{
public:
    CIncomingDataEvent(ConnectedObjectIntf* object, MessageBufferIntf* body, MonitoredRequestList* requests)
        : m_object(object), m_body(body), m_pRequests(requests)
    {}
    void Process() override;

private:
    COrvelPointer<ConnectedObjectIntf> m_object;
    COrvelPointer<MessageBufferIntf> m_body;
    MonitoredRequestList* m_pRequests;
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
    explicit CIncomingMessageQueue(CConnectionManager* manager) : m_pManager(manager) {}
    ~CIncomingMessageQueue() override;

    void* Run() override;
    void OnReceivedMessage(ConnectedObjectIntf* object, MessageBufferIntf* body) override;
    void OnDisconnected(ConnectedObjectIntf* object) override;
    void MonitorBlockingRequest(MessageIntf* message) override;
    void ClearBlockingRequest(MessageIntf* message) override;

    // Requests waiting for a response; read only on the queue thread (or
    // by tests once it is idle).
    size_t GetMonitoredRequestCount() const { return m_monitored.size(); }

private:
    void Queue(CMsgQueueEventIntf* event);

    CConnectionManager* m_pManager;
    CSCriticalSection m_queueLock;
    std::deque<CMsgQueueEventIntf*> m_events;
    MonitoredRequestList m_monitored;
    CWaitEvent m_queueEvent{false};
};
