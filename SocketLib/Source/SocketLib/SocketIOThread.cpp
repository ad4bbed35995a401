#include "SocketLib/SocketIOThread.h"

#include "SocketLib/ErrorLog.h"
#include "SocketLib/Exceptions.h"
#include "SocketLib/WaitEvent.h"

#include <algorithm>

CSocketIOThread::CSocketIOThread(CConnectionManager* manager) : m_pManager(manager)
{}

CSocketIOThread::~CSocketIOThread()
{
    CloseAllSockets();
}

void CSocketIOThread::CloseAllSockets()
{
    Stop();
    Join();
    std::vector<COrvelPointer<MessagingSocketIntf>> sockets;
    {
        CCriticalSectionProtectScope scope(&m_socketsLock);
        for (COrvelPointer<MessagingSocketIntf>& socket : m_sockets)
            socket->OnClosed();
        sockets.swap(m_sockets);
    }
    CCriticalSectionProtectScope scope(&m_sendQueueLock);
    m_sendQueue.clear();
}

bool CSocketIOThread::AddSocket(MessagingSocketIntf* socket)
{
    CCriticalSectionProtectScope scope(&m_socketsLock);
    if (!socket || static_cast<int>(m_sockets.size()) >= MAX_SOCKETS)
        return false;
    m_sockets.emplace_back(socket);
    m_socketsChanged.Set();
    return true;
}

bool CSocketIOThread::RemoveSocket(MessagingSocketIntf* socket)
{
    COrvelPointer<MessagingSocketIntf> removed;
    {
        CCriticalSectionProtectScope scope(&m_socketsLock);
        auto found = std::find_if(m_sockets.begin(), m_sockets.end(),
                                  [&](const COrvelPointer<MessagingSocketIntf>& s) { return s.get() == socket; });
        if (found == m_sockets.end())
            return false;
        RemoveSendQueueItemsForSocket(socket);
        removed = *found;
        m_sockets.erase(found);
        m_socketsChanged.Set();
    }
    removed->OnClosed();
    return true;
}

bool CSocketIOThread::IsContained(MessagingSocketIntf* socket)
{
    CCriticalSectionProtectScope scope(&m_socketsLock);
    return IsSocketInList(socket);
}

bool CSocketIOThread::IsSocketInList(MessagingSocketIntf* socket)
{
    return std::any_of(m_sockets.begin(), m_sockets.end(),
                       [&](const COrvelPointer<MessagingSocketIntf>& s) { return s.get() == socket; });
}

int CSocketIOThread::GetNumberOfSockets()
{
    CCriticalSectionProtectScope scope(&m_socketsLock);
    return static_cast<int>(m_sockets.size());
}

void CSocketIOThread::RemoveSendQueueItemsForSocket(MessagingSocketIntf* socket)
{
    CCriticalSectionProtectScope scope(&m_sendQueueLock);
    m_sendQueue.erase(std::remove_if(m_sendQueue.begin(), m_sendQueue.end(),
                                     [&](const CSendQueueItem& item) { return item.Socket() == socket; }),
                      m_sendQueue.end());
}

void CSocketIOThread::OnSendMessage(MessagingSocketIntf* socket, MessageIntf* message)
{
    if (!socket || !message)
        return;
    // Serialising here keeps the I/O thread to moving bytes.
    COrvelPointer<MessageBufferIntf> body;
    message->Serialize(&body);
    if (!body)
        return; // its content did not match its size: nothing is sent
    CCriticalSectionProtectScope scope(&m_sendQueueLock);
    // The event is set whenever the queue holds something (the I/O thread
    // empties the queue and resets the event together), so only the first
    // message of a batch pays for waking the thread.
    const bool wasEmpty = m_sendQueue.empty();
    m_sendQueue.emplace_back(socket, body);
    if (wasEmpty)
        m_sendQueueEvent.Set();
}

void CSocketIOThread::TakeSnapshot(tagLINUX_EVENT_HANDLE** handles, COrvelPointer<MessagingSocketIntf>* snapshot,
                                   uint32_t* slotsInUse)
{
    CCriticalSectionProtectScope scope(&m_socketsLock);
    uint32_t n = 0;
    for (; n < m_sockets.size() && n < static_cast<uint32_t>(MAX_SOCKETS); ++n) {
        snapshot[n] = m_sockets[n];
        CSocketEvent* event = m_sockets[n]->GetSocketEvent();
        handles[3 + n] = event ? event->GetNativeEvent() : nullptr;
    }
    for (uint32_t i = n; i < static_cast<uint32_t>(MAX_SOCKETS); ++i) {
        snapshot[i] = nullptr;
        handles[3 + i] = nullptr;
    }
    *slotsInUse = 3 + n;
    m_socketsChanged.Reset();
}

void CSocketIOThread::ServeSendQueue()
{
    CCriticalSectionProtectScope socketsScope(&m_socketsLock);
    // Senders keep queueing while this batch is written.
    std::deque<CSendQueueItem> batch;
    {
        CCriticalSectionProtectScope queueScope(&m_sendQueueLock);
        batch.swap(m_sendQueue);
        m_sendQueueEvent.Reset();
    }
    // Every socket's frames of the batch join its pending output in order,
    // then each socket writes them with as few sends as it can. Whether a
    // socket is listed says nothing here: a connection's first message (its
    // registration) is queued while the connection is made, before its
    // socket joins the list.
    std::vector<COrvelPointer<MessagingSocketIntf>> sockets;
    for (const CSendQueueItem& item : batch) {
        COrvelPointer<MessagingSocketIntf> socket;
        COrvelPointer<MessageBufferIntf> body;
        item.GetItemData(&socket, &body);
        socket->QueueOutput(body);
        if (sockets.empty() || sockets.back().get() != socket.get()) {
            auto seen = [&](const COrvelPointer<MessagingSocketIntf>& s) { return s.get() == socket.get(); };
            if (std::none_of(sockets.begin(), sockets.end(), seen))
                sockets.push_back(socket);
        }
    }
    for (const COrvelPointer<MessagingSocketIntf>& socket : sockets) {
        try {
            socket->SendMoreData(nullptr);
        } catch (CExceptionBase& error) {
            error.PrintDebugTrace();
            RemoveSocket(socket);
        }
    }
}

void CSocketIOThread::ServeSocket(MessagingSocketIntf* socket)
{
    CSocketEvent* event = socket->GetSocketEvent();
    unsigned char mask = event ? event->GetEventMask() : 0;
    // The wait reports neither error nor hang-up on its own; should either
    // show up, the connection is over.
    if (mask & (CSocketEvent::CLOSE_EVENT | CSocketEvent::ERROR_EVENT)) {
        RemoveSocket(socket);
        return;
    }
    try {
        if (mask & CSocketEvent::READ_EVENT)
            socket->ReadMoreData();
        if (mask & CSocketEvent::WRITE_EVENT)
            socket->SendMoreData(nullptr);
    } catch (CExceptionBase& error) {
        error.PrintDebugTrace();
        RemoveSocket(socket);
    }
}

void* CSocketIOThread::Run()
{
    tagLINUX_EVENT_HANDLE* handles[WAIT_SLOTS] = {};
    handles[0] = GetStopEvent()->GetNativeEvent();
    handles[1] = m_socketsChanged.GetNativeEvent();
    handles[2] = m_sendQueueEvent.GetNativeEvent();
    std::vector<COrvelPointer<MessagingSocketIntf>> snapshot(MAX_SOCKETS);
    uint32_t slotsInUse = 3;
    int errors = 0;
    while (true) {
        int result = WaitForEvents(handles, slotsInUse, INFINITE_WAIT);
        if (result < 0 || result >= WAIT_SLOTS) {
            if (result < 0)
                LogError("CSocketIOThread::Run(): Timed out or an error occured in CThreadBase::WaitForEvents "
                         "(error %d).  Stopping thread.\n",
                         result);
            else
                LogError("CSocketIOThread::Run(): Event number out of range (event %d).  Stopping thread.\n", result);
            if (++errors > MAX_WAIT_ERRORS)
                break;
            continue;
        }
        if (result == 0)
            break;
        if (result == 1) {
            TakeSnapshot(handles, snapshot.data(), &slotsInUse);
            continue;
        }
        if (result == 2) {
            ServeSendQueue();
            continue;
        }
        COrvelPointer<MessagingSocketIntf> socket = snapshot[static_cast<size_t>(result - 3)];
        if (socket)
            ServeSocket(socket);
    }
    return nullptr;
}
