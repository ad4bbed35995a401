#include "SocketLib/IncomingMessageQueue.h"

#include "SocketLib/ConnectionManager.h"
#include "SocketLib/MessageConstants.h"

#include <algorithm>

void CIncomingDataEvent::Process()
{
    int32_t messageId = CMessageUtils::DecodeMessageID(m_body);
    uint32_t blockingId = CMessageUtils::DecodeBlockingID(m_body);
    if (blockingId == 0) {
        m_object->OnMessageReceived(m_body);
        return;
    }
    // A blocking response goes to every request waiting for it and never to
    // the connected object, matched or not.
    for (COrvelPointer<MessageIntf>& message : *m_pRequests) {
        auto* request = dynamic_cast<CBlockingRequestMessageBase*>(message.get());
        if (request && request->GetBlockingID() == blockingId && request->GetResponseID() == messageId)
            request->SetResponse(m_body);
    }
}

void CConnectionClosedEvent::Process()
{
    if (m_pManager)
        m_pManager->RemoveConnection(m_object);
}

void CConnectionClosedEvent::Abandon()
{
    COrvelPointer<MessagingSocketIntf> socket;
    m_object->GetSocket(&socket);
    if (socket)
        m_object->SetConnectionState(nullptr, nullptr, nullptr);
}

void CClearBlockingMessageEvent::Process()
{
    auto found = std::find_if(m_pRequests->begin(), m_pRequests->end(),
                              [&](const COrvelPointer<MessageIntf>& m) { return m.get() == m_request.get(); });
    if (found != m_pRequests->end())
        m_pRequests->erase(found);
}

CIncomingMessageQueue::~CIncomingMessageQueue()
{
    Stop();
    Join();
    // Abandoning an event takes its object's lock, and a thread waiting in a
    // blocking request holds that lock until it queues the request's
    // clearing here: the queue's lock is never held while abandoning, and
    // what such a thread queues meanwhile is abandoned in the next round.
    while (true) {
        std::deque<CMsgQueueEventIntf*> events;
        {
            CCriticalSectionProtectScope scope(&m_queueLock);
            events.swap(m_events);
        }
        if (events.empty())
            break;
        for (CMsgQueueEventIntf* event : events) {
            event->Abandon();
            delete event;
        }
    }
    m_monitored.clear();
}

void CIncomingMessageQueue::Queue(CMsgQueueEventIntf* event)
{
    CCriticalSectionProtectScope scope(&m_queueLock);
    // The event stays set while the queue holds anything (the thread resets
    // it only on finding the queue empty), so only the first event of a
    // batch needs to wake the thread.
    const bool wasEmpty = m_events.empty();
    m_events.push_back(event);
    m_queuedBytes += event->QueuedBytes();
    if (m_events.size() >= BACKLOG_EVENTS || m_queuedBytes >= BACKLOG_BYTES)
        m_bBacklogged.store(true);
    if (wasEmpty)
        m_queueEvent.Set();
}

CMsgQueueEventIntf* CIncomingMessageQueue::TakeNext(bool* resume)
{
    CCriticalSectionProtectScope scope(&m_queueLock);
    *resume = false;
    if (m_events.empty()) {
        m_queueEvent.Reset();
        return nullptr;
    }
    CMsgQueueEventIntf* event = m_events.front();
    m_events.pop_front();
    m_queuedBytes -= event->QueuedBytes();
    if (m_bBacklogged.load() && m_events.size() <= BACKLOG_EVENTS / 4 && m_queuedBytes <= BACKLOG_BYTES / 4) {
        m_bBacklogged.store(false);
        *resume = true;
    }
    return event;
}

void CIncomingMessageQueue::OnReceivedMessage(ConnectedObjectIntf* object, MessageBufferIntf* body)
{
    if (object && body)
        Queue(new CIncomingDataEvent(object, body, &m_monitored));
}

void CIncomingMessageQueue::OnDisconnected(ConnectedObjectIntf* object)
{
    if (object)
        Queue(new CConnectionClosedEvent(m_pManager, object));
}

void CIncomingMessageQueue::MonitorBlockingRequest(MessageIntf* message)
{
    if (message && message->GetMessageType() == CMessageConstants::MESSAGE_TYPE_BLOCKING_REQUEST)
        Queue(new CMonitorBlockingMessageEvent(message, &m_monitored));
}

void CIncomingMessageQueue::ClearBlockingRequest(MessageIntf* message)
{
    if (message && message->GetMessageType() == CMessageConstants::MESSAGE_TYPE_BLOCKING_REQUEST)
        Queue(new CClearBlockingMessageEvent(message, &m_monitored));
}

void* CIncomingMessageQueue::Run()
{
    tagLINUX_EVENT_HANDLE* handles[2] = {GetStopEvent()->GetNativeEvent(), m_queueEvent.GetNativeEvent()};
    while (WaitForEvents(handles, 2, INFINITE_WAIT) == 1) {
        bool resume = false;
        while (CMsgQueueEventIntf* event = TakeNext(&resume)) {
            // Outside the queue's lock: waking the readers takes the
            // manager's.
            if (resume && m_pManager)
                m_pManager->ResumeReading();
            event->Process();
            delete event;
        }
    }
    return nullptr;
}
