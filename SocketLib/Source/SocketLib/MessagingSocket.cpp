/*
 * Moves frames between a non-blocking socket and the messaging layer. Incoming bytes pass through
 * CReadAheadSocket into the frame reader. ReadMoreData posts each finished frame, with the
 * connected object, to the event queue. When a receiver is backlogged, PauseReading stops the
 * reading until ResumeReading restarts it. Outgoing frames collect in the writer, and SendMoreData
 * drains it until a write would block, then drops write interest once everything is out.
 * ReadFully, ReadFullyUnless and WriteFully instead move a fixed byte count with a timeout,
 * waiting on private poll handles; the connected object is shared across threads and only touched
 * under m_objectLock.
 */
#include "SocketLib/MessagingSocket.h"

#include "SocketLib/ErrorLog.h"
#include "SocketLib/Exceptions.h"
#include "SocketLib/ThreadBase.h"
#include "SocketLib/WaitEvent.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>

// Serves from the buffer and goes back to the socket only once the buffer is empty, so a socket
// result of 0 or less reaches the caller only after every buffered byte is handed out. Example:
// 100 bytes received, then reads of 60 and 60 return 60 and 40, and the third call reads the
// socket again.
int CReadAheadSocket::Read(char* data, int length)
{
    if (m_start == m_end) {
        const int received = m_pSocket->Read(m_buffer.get(), READ_AHEAD_SIZE);
        if (received <= 0)
            return received;
        m_start = 0;
        m_end = received;
    }
    const int count = std::min(length, m_end - m_start);
    std::memcpy(data, m_buffer.get() + m_start, static_cast<size_t>(count));
    m_start += count;
    return count;
}

// The caller gets a reference only when the wrapped socket still has a descriptor. Otherwise the
// local COrvelPointer drops the last reference on return, deleting the CMessagingSocket and the
// socket it owns.
void CMessagingSocket::CreateClient(COrvelPointer<MessagingSocketIntf>* out, const char* host, unsigned short port,
                                    int domain, int type, int protocol, bool noDelay)
{
    if (!out)
        return;
    *out = nullptr;
    CClientSockets* socket = nullptr;
    try {
        socket = new CClientSockets(domain, type, protocol, noDelay);
        // A host that is not this machine leaves the socket unconnected: it
        // is not handed out.
        if (socket->Connect(host, port) != 0)
            socket->Close();
    } catch (CExceptionBase& error) {
        error.PrintDebugTrace();
        if (socket)
            socket->Close();
    }
    // Null here only when the constructor itself threw, and *out stays null.
    if (!socket)
        return;
    COrvelPointer<MessagingSocketIntf> messaging(new CMessagingSocket(socket));
    if (messaging->GetNativeSocket() != -1)
        *out = messaging;
}

// With a null socket no reader, writer or read-ahead is made, so ReadMoreData, SendMoreData and
// the queue calls do nothing.
CMessagingSocket::CMessagingSocket(CSocketBase* socket) : m_pSocket(socket)
{
    if (m_pSocket) {
        m_pSocket->SetNonBlockingMode();
        m_pReadAhead = std::make_unique<CReadAheadSocket>(m_pSocket.get());
        CMessageBufferReader::Create(&m_reader);
        CMessageBufferWriter::Create(&m_writer);
    }
}

CMessagingSocket::~CMessagingSocket()
{
    m_pEventQueue = nullptr;
    m_pSocket.reset();
    m_writer = nullptr;
    m_reader = nullptr;
    // The connected object is released under the same lock that ConnectedObject and OnClosed use
    // on other threads.
    std::lock_guard<std::mutex> guard(m_objectLock);
    m_connectedObject = nullptr;
}

void CMessagingSocket::SetConnectedObject(ConnectedObjectIntf* object)
{
    std::lock_guard<std::mutex> guard(m_objectLock);
    m_connectedObject = object;
}

void CMessagingSocket::SetEventQueue(CIncomingMessageQueueIntf* queue)
{
    m_pEventQueue = queue;
}

CSocketEvent* CMessagingSocket::GetSocketEvent()
{
    return m_pSocket ? m_pSocket->GetSocketEvent() : nullptr;
}

int CMessagingSocket::GetNativeSocket()
{
    return m_pSocket ? m_pSocket->GetDescriptor() : -1;
}

COrvelPointer<ConnectedObjectIntf> CMessagingSocket::ConnectedObject()
{
    std::lock_guard<std::mutex> guard(m_objectLock);
    return m_connectedObject;
}

bool CMessagingSocket::IsReceiverFull(ConnectedObjectIntf* object)
{
    // Either a backlogged queue or a backlogged object counts as full; a null queue or object is
    // ignored.
    return (m_pEventQueue && m_pEventQueue->IsBacklogged()) || (object && object->IsReceiveBacklogged());
}

bool CMessagingSocket::PauseReading(ConnectedObjectIntf* object)
{
    CSocketEvent* event = GetSocketEvent();
    if (!event)
        return false;
    // The flag and the dropped interest are in place before the receiver is asked again, so a
    // ResumeReading running after that check sees the pause.
    m_bReadPaused.store(true);
    event->SetReadInterest(false);
    // A receiver that made room between the question and the pause told
    // the I/O thread before the pause was set: reading goes on here.
    if (IsReceiverFull(object))
        return true;
    // The receiver had room after all, so the pause is undone and the caller keeps reading.
    m_bReadPaused.store(false);
    event->SetReadInterest(true);
    return false;
}

void CMessagingSocket::ReadMoreData()
{
    if (!m_reader || m_bReadPaused.load())
        return;
    COrvelPointer<ConnectedObjectIntf> object = ConnectedObject();
    // Asked before each frame: what the socket holds waits in the kernel,
    // whose full buffer then holds the peer back.
    while (!(IsReceiverFull(object) && PauseReading(object)) &&
           m_reader->Process(m_pReadAhead.get()) == MessageBufferProcessorIntf::PROCESS_CONTINUE) {
        // Only part of a frame so far: Process is called again to read more of it.
        if (!m_reader->HasMessageBeenProcessed())
            continue;
        COrvelPointer<MessageBufferIntf> body;
        m_reader->GetMessageBuffer(&body);
        // The body is taken out first, then the reader is reset so the next frame starts clean.
        m_reader->Reset();
        // Fetched again per frame because OnClosed may have cleared it meanwhile; a frame with no
        // queue or object is read and dropped.
        object = ConnectedObject();
        if (m_pEventQueue && body && object)
            m_pEventQueue->OnReceivedMessage(object, body);
    }
}

void CMessagingSocket::ResumeReading()
{
    // Stays paused while a receiver is still full.
    if (!m_bReadPaused.load() || IsReceiverFull(ConnectedObject()))
        return;
    m_bReadPaused.store(false);
    if (CSocketEvent* event = GetSocketEvent())
        event->SetReadInterest(true);
    // Frames already in the read-ahead buffer raise no readiness of the
    // socket: they are read now.
    ReadMoreData();
}

void CMessagingSocket::QueueOutput(MessageBufferIntf* body)
{
    if (m_writer && body)
        m_writer->AppendMessageBuffer(body);
}

void CMessagingSocket::QueueFrames(const char* frames, size_t size)
{
    if (m_writer)
        m_writer->AppendFrames(frames, size);
}

void CMessagingSocket::SendMoreData(MessageBufferIntf* body)
{
    if (!m_writer)
        return;
    QueueOutput(body);
    // Each Process hands the socket everything pending that one write
    // takes. A write that would block leaves write interest on, and the
    // thread's next WRITE_EVENT continues here.
    while (!m_writer->HasMessageBeenProcessed()) {
        if (m_writer->Process(m_pSocket.get()) == MessageBufferProcessorIntf::PROCESS_WOULD_BLOCK)
            return;
    }
    // Nothing is held up: stop waking the I/O thread for writability.
    if (CSocketEvent* event = GetSocketEvent())
        event->SetWriteInterest(false);
}

void CMessagingSocket::OnClosed()
{
    // The disconnect is reported before the object is cleared, so the queue gets the object the
    // socket belonged to; the queue call runs outside the lock.
    COrvelPointer<ConnectedObjectIntf> object = ConnectedObject();
    if (m_pEventQueue && object)
        m_pEventQueue->OnDisconnected(object);
    std::lock_guard<std::mutex> guard(m_objectLock);
    m_connectedObject = nullptr;
}

eReadResult CMessagingSocket::WaitFor(unsigned char eventBit, uint32_t timeoutMs, CWaitEvent* abort)
{
    CSocketEvent* event = GetSocketEvent();
    if (!event || !event->GetNativeEvent())
        return eReadResult::Failed;
    // A private handle that waits for this readiness alone: the socket's own
    // interest may include writability, which would wake a reader at once.
    uint32_t interest = (eventBit == CSocketEvent::READ_EVENT) ? (POLLIN | POLLPRI) : POLLOUT;
    tagLINUX_EVENT_HANDLE handle{event->GetNativeEvent()->descriptor, interest, 0, 0};
    tagLINUX_EVENT_HANDLE* handles[2] = {&handle, abort ? abort->GetNativeEvent() : nullptr};
    // Each pass waits the full timeoutMs again, so wakes on other bits can stretch the total wait.
    while (true) {
        // The result is the index of the signalled handle: 0 is the socket, 1 the abort event.
        const int result = CThreadBase::WaitForEvents(handles, abort ? 2 : 1, timeoutMs);
        if (result == 1)
            return eReadResult::Aborted;
        if (result == CThreadBase::WAIT_TIMEOUT)
            return eReadResult::TimedOut;
        if (result != 0)
            return eReadResult::Failed;
        uint16_t ready = handle.signalled;
        // Cleared each pass so bits from one wake are not read again on the next.
        handle.signalled = 0;
        if (ready & interest)
            return eReadResult::Complete;
    }
}

bool CMessagingSocket::ReadFully(char* buffer, uint32_t length, uint32_t timeoutMs)
{
    return ReadFullyUnless(buffer, length, timeoutMs, nullptr) == eReadResult::Complete;
}

eReadResult CMessagingSocket::ReadFullyUnless(char* buffer, uint32_t length, uint32_t timeoutMs, CWaitEvent* abort)
{
    // Without a native event WaitFor could not wait, so this fails at once.
    if (!GetSocketEvent() || !GetSocketEvent()->GetNativeEvent())
        return eReadResult::Failed;
    uint32_t done = 0;
    while (done < length) {
        // Waits before every read, including the first, so each read follows a readiness report.
        const eReadResult waited = WaitFor(CSocketEvent::READ_EVENT, timeoutMs, abort);
        if (waited != eReadResult::Complete)
            return waited;
        int result = m_pSocket->Read(buffer + done, static_cast<int>(length - done));
        if (result < 0) {
            // A spurious wake or an interrupted read goes back to waiting.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            LogError("CMessagingSocket::ReadFully: Error reading from socket.");
            return eReadResult::Failed;
        }
        // A read of 0 means the peer closed before length bytes arrived.
        if (result == 0)
            return eReadResult::Failed;
        done += static_cast<uint32_t>(result);
    }
    return eReadResult::Complete;
}

bool CMessagingSocket::WriteFully(const char* buffer, uint32_t length, uint32_t timeoutMs)
{
    if (!GetSocketEvent() || !GetSocketEvent()->GetNativeEvent())
        return false;
    uint32_t done = 0;
    // Writes first and waits only when the socket would block, so a socket with room sends without
    // polling.
    while (done < length) {
        int result = m_pSocket->Write(buffer + done, static_cast<int>(length - done));
        if (result < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                if (WaitFor(CSocketEvent::WRITE_EVENT, timeoutMs) != eReadResult::Complete)
                    return false;
                continue;
            }
            LogError("CMessagingSocket::WriteFully: Error writting to socket");
            return false;
        }
        done += static_cast<uint32_t>(result);
    }
    return true;
}
