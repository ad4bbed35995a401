#include "SocketLib/SocketIOThread.h"

#include "SocketLib/ErrorLog.h"
#include "SocketLib/Exceptions.h"
#include "SocketLib/WaitEvent.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

namespace {
// Storage a batch keeps for the next one: far more than a burst of small
// messages takes, far less than the largest frames.
constexpr size_t kKeptBatchBytes = 1u << 20;
// Tries at a held lock before its waiter gives up the processor each time.
constexpr int kSpinsBeforeYield = 64;
} // namespace

void CSpinLock::lock() noexcept
{
    // A held lock is mostly free again within a few hundred cycles; a holder
    // that was preempted is given the processor.
    for (int spins = 0;; ++spins) {
        if (!m_held.load(std::memory_order_relaxed) && !m_held.exchange(true, std::memory_order_acquire))
            return;
        if (spins >= kSpinsBeforeYield)
            std::this_thread::yield();
    }
}

bool CSendBatch::Append(MessagingSocketIntf* socket, MessageIntf* message)
{
    if (!message->AppendFrame(&m_frames))
        return false;
    AddRun(socket, m_frames.size());
    return true;
}

void CSendBatch::AddRun(MessagingSocketIntf* socket, size_t end)
{
    if (!m_runs.empty() && m_runs.back().socket.get() == socket)
        m_runs.back().end = end;
    else
        m_runs.push_back(Run{socket, end});
}

void CSendBatch::RemoveSocket(MessagingSocketIntf* socket)
{
    const bool present =
        std::any_of(m_runs.begin(), m_runs.end(), [&](const Run& run) { return run.socket.get() == socket; });
    if (!present)
        return;
    CSendBatch kept;
    size_t begin = 0;
    for (const Run& run : m_runs) {
        if (run.socket.get() != socket) {
            kept.m_frames.insert(kept.m_frames.end(), m_frames.begin() + static_cast<std::ptrdiff_t>(begin),
                                 m_frames.begin() + static_cast<std::ptrdiff_t>(run.end));
            kept.AddRun(run.socket, kept.m_frames.size());
        }
        begin = run.end;
    }
    Swap(kept);
}

void CSendBatch::Clear()
{
    m_frames.clear();
    m_runs.clear();
    if (m_frames.capacity() > kKeptBatchBytes)
        std::vector<char>().swap(m_frames);
}

void CSendBatch::Swap(CSendBatch& other) noexcept
{
    m_frames.swap(other.m_frames);
    m_runs.swap(other.m_runs);
}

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
    std::lock_guard<CSpinLock> guard(m_sendQueueLock);
    m_sendQueue.Clear();
    m_sendBatch.Clear();
    m_sendQueueWoken = false;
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
    std::lock_guard<CSpinLock> guard(m_sendQueueLock);
    m_sendQueue.RemoveSocket(socket);
}

void CSocketIOThread::OnSendMessage(MessagingSocketIntf* socket, MessageIntf* message)
{
    if (!socket || !message)
        return;
    // Serialising here keeps the I/O thread to moving bytes; a message whose
    // content does not match its size queues nothing.
    bool wake = false;
    {
        std::lock_guard<CSpinLock> guard(m_sendQueueLock);
        if (m_sendQueue.Append(socket, message) && !m_sendQueueWoken) {
            m_sendQueueWoken = true;
            wake = true;
        }
    }
    // Only a message that finds the thread neither woken nor serving the
    // queue wakes it, outside the lock so that the system calls of the
    // wake-up hold neither side up (see ServeSendQueue).
    if (wake)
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
    // Senders keep queueing while this batch is written; they do not wake
    // the thread, which looks at the queue again below.
    m_sendQueueEvent.Reset();
    {
        std::lock_guard<CSpinLock> guard(m_sendQueueLock);
        m_sendBatch.Swap(m_sendQueue);
    }
    // Every socket's frames of the batch join its pending output in order,
    // then each socket writes them with as few sends as it can. Whether a
    // socket is listed says nothing here: a connection's first message (its
    // registration) is queued while the connection is made, before its
    // socket joins the list.
    std::vector<COrvelPointer<MessagingSocketIntf>> sockets;
    size_t begin = 0;
    for (const CSendBatch::Run& run : m_sendBatch.Runs()) {
        run.socket->QueueFrames(m_sendBatch.Frames().data() + begin, run.end - begin);
        begin = run.end;
        auto seen = [&](const COrvelPointer<MessagingSocketIntf>& s) { return s.get() == run.socket.get(); };
        if (std::none_of(sockets.begin(), sockets.end(), seen))
            sockets.push_back(run.socket);
    }
    m_sendBatch.Clear();
    for (const COrvelPointer<MessagingSocketIntf>& socket : sockets) {
        try {
            socket->SendMoreData(nullptr);
        } catch (CExceptionBase& error) {
            error.PrintDebugTrace();
            RemoveSocket(socket);
        }
    }
    // What was queued meanwhile is served at the thread's next turn, after
    // the sockets' own events had theirs: the thread wakes itself once for
    // it. With nothing queued, the next sender wakes it.
    bool more = false;
    {
        std::lock_guard<CSpinLock> guard(m_sendQueueLock);
        more = !m_sendQueue.IsEmpty();
        m_sendQueueWoken = more;
    }
    if (more)
        m_sendQueueEvent.Set();
}

void CSocketIOThread::ResumeReading(MessagingSocketIntf* socket)
{
    try {
        socket->ResumeReading();
    } catch (CExceptionBase& error) {
        error.PrintDebugTrace();
        RemoveSocket(socket);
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
            // The same event says that a receiver has room again.
            for (uint32_t i = 3; i < slotsInUse; ++i)
                if (const COrvelPointer<MessagingSocketIntf>& socket = snapshot[i - 3])
                    ResumeReading(socket);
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
