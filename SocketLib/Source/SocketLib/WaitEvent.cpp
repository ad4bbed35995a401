/*
 * Waitable events built on file descriptors. A CWaitEvent is a pipe whose read end is
 * non-blocking: it counts as set while a byte sits in the pipe, Set writes a byte only when none
 * is pending, Reset drains the pipe, and IsSet polls it without waiting. A CSocketEvent wraps a
 * socket's descriptor and turns the enable mask into poll interest bits. The waiting thread stores
 * the ready bits in the handle's signalled field, and GetEventMask reads and clears them. Other
 * threads can change the interest bits with atomic operations while a wait is running.
 */
#include "SocketLib/WaitEvent.h"

#include "SocketLib/Exceptions.h"
#include "SocketLib/Sockets.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

CWaitEvent::CWaitEvent(bool initiallySet)
{
    int fds[2];
    // Close-on-exec keeps the pipe out of child processes.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw CSystemException();
    // Reset reads until read fails, and that loop ends on an empty pipe only because this end does
    // not block.
    if (fcntl(fds[0], F_SETFL, O_NONBLOCK) != 0) {
        int error = errno;
        close(fds[0]);
        close(fds[1]);
        throw CSystemException(error);
    }
    m_writeDescriptor = fds[1];
    // The read end is what a wait polls. Error and hang-up bits are in the interest so a broken
    // pipe also wakes the waiter; signalled and pending start at zero.
    m_pHandle = new tagLINUX_EVENT_HANDLE{fds[0], POLLIN | POLLPRI | POLLERR | POLLHUP, 0, 0};
    if (initiallySet)
        Set();
}

CWaitEvent::~CWaitEvent()
{
    if (m_pHandle) {
        close(m_pHandle->descriptor);
        delete m_pHandle;
        m_pHandle = nullptr;
    }
    if (m_writeDescriptor >= 0)
        close(m_writeDescriptor);
}

void CWaitEvent::Set()
{
    CCriticalSectionProtectScope scope(&m_lock);
    // Writing only while unset keeps at most one byte in the pipe, so two Sets in a row still need
    // only one Reset.
    if (m_pHandle && !IsSet()) {
        const char one = '1';
        ssize_t written;
        do {
            written = write(m_writeDescriptor, &one, 1);
        } while (written < 0 && errno == EINTR);
    }
}

void CWaitEvent::Reset()
{
    CCriticalSectionProtectScope scope(&m_lock);
    if (!m_pHandle)
        return;
    char byte;
    // The loop stops at the first read that does not return one byte, which is EAGAIN on the empty
    // non-blocking pipe.
    while (read(m_pHandle->descriptor, &byte, 1) == 1) {
    }
}

bool CWaitEvent::IsSet()
{
    CCriticalSectionProtectScope scope(&m_lock);
    if (!m_pHandle)
        return false;
    pollfd entry{m_pHandle->descriptor, POLLIN, 0};
    int result;
    do {
        result = poll(&entry, 1, 0);
    } while (result < 0 && errno == EINTR);
    // A zero-timeout poll reports POLLIN only while the byte is unread.
    return result == 1 && (entry.revents & POLLIN);
}

CSocketEvent::CSocketEvent(CSocketBase* socket, unsigned char enableMask)
{
    // With no socket no handle is made, so GetEventMask returns 0 and both Set*Interest calls do
    // nothing.
    m_socket = socket ? socket->GetDescriptor() : -1;
    if (m_socket == -1)
        return;
    fcntl(m_socket, F_SETFL, O_NONBLOCK);
    uint32_t interest = 0;
    if (enableMask & READ_EVENT)
        interest |= POLLIN | POLLPRI;
    if (enableMask & WRITE_EVENT)
        interest |= POLLOUT;
    if (enableMask & CLOSE_EVENT)
        interest |= POLLERR | POLLHUP;
    m_pHandle = new tagLINUX_EVENT_HANDLE{m_socket, interest, 0, 0};
}

CSocketEvent::~CSocketEvent()
{
    delete m_pHandle;
    m_pHandle = nullptr;
}

unsigned char CSocketEvent::GetEventMask()
{
    if (!m_pHandle)
        return 0;
    uint16_t flags = m_pHandle->signalled;
    m_pHandle->signalled = 0;
    // An error hides every other bit: POLLERR|POLLIN gives 16, not 18.
    if (flags & POLLERR)
        return ERROR_EVENT;
    unsigned char mask = 0;
    if (flags & POLLHUP)
        mask |= CLOSE_EVENT;
    if (flags & (POLLIN | POLLPRI))
        mask |= READ_EVENT;
    if (flags & POLLOUT)
        mask |= WRITE_EVENT;
    return mask;
}

void CSocketEvent::SetWriteInterest(bool on)
{
    if (!m_pHandle)
        return;
    // The change takes effect at the waiting thread's next wait, not during the current one.
    if (on)
        m_pHandle->interest.fetch_or(POLLOUT, std::memory_order_relaxed);
    else
        m_pHandle->interest.fetch_and(~static_cast<uint32_t>(POLLOUT), std::memory_order_relaxed);
}

void CSocketEvent::SetReadInterest(bool on)
{
    if (!m_pHandle)
        return;
    constexpr uint32_t kRead = POLLIN | POLLPRI;
    if (on)
        m_pHandle->interest.fetch_or(kRead, std::memory_order_relaxed);
    else
        m_pHandle->interest.fetch_and(~kRead, std::memory_order_relaxed);
}
