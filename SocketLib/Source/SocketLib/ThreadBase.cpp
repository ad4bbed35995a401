#include "SocketLib/ThreadBase.h"

#include "SocketLib/Exceptions.h"

#include <cerrno>
#include <climits>
#include <poll.h>
#include <vector>

CThreadBase::CThreadBase() = default;

CThreadBase::~CThreadBase()
{
    if (m_started) {
        m_stopEvent.Set();
        Join();
    }
}

void CThreadBase::Start()
{
    if (m_started)
        return;
    m_stopEvent.Reset();
    if (pthread_create(&m_thread, nullptr, &CThreadBase::ThreadFunction, this) != 0)
        throw CSocketLibException(CExceptionBase::DEFAULT_ERROR_CODE);
    m_joinable = true;
    m_started = true;
}

void CThreadBase::Stop()
{
    if (m_started)
        m_stopEvent.Set();
}

void CThreadBase::Join()
{
    if (m_started && m_joinable) {
        if (pthread_join(m_thread, nullptr) == 0)
            m_joinable = false;
    }
}

void* CThreadBase::ThreadFunction(void* object)
{
    if (object)
        static_cast<CThreadBase*>(object)->Run();
    return nullptr;
}

namespace {
// poll reports hang-up and error conditions on their own; the waiters of this
// library expect them to show as readiness, after which the read or write
// that follows finds the closing or the error.
uint16_t ReportedConditions(const tagLINUX_EVENT_HANDLE& handle, short revents)
{
    uint16_t interest = static_cast<uint16_t>(handle.interest.load(std::memory_order_relaxed) & 0xFFFF);
    uint16_t ready = static_cast<uint16_t>(revents) & interest & (POLLIN | POLLPRI | POLLOUT);
    if (revents & (POLLHUP | POLLERR)) {
        if (interest & POLLIN)
            ready |= POLLIN;
        else if (interest & POLLOUT)
            ready |= POLLOUT;
        else
            // A socket that waits for neither (its reader stopped for a full
            // receiver) would be reported again at once, forever: the
            // condition itself is reported, and ends the connection.
            ready |= static_cast<uint16_t>(revents) & (POLLHUP | POLLERR);
    }
    return ready;
}

int PollTimeout(uint32_t timeoutMs)
{
    if (timeoutMs == CThreadBase::INFINITE_WAIT)
        return -1;
    return timeoutMs > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(timeoutMs);
}
} // namespace

int CThreadBase::WaitForEvents(tagLINUX_EVENT_HANDLE** handles, uint32_t count, uint32_t timeoutMs)
{
    if (!handles)
        return WAIT_FAILED;
    for (uint32_t i = 0; i < count; ++i) {
        if (handles[i] && handles[i]->pending) {
            handles[i]->signalled |= handles[i]->pending;
            handles[i]->pending = 0;
            return static_cast<int>(i);
        }
    }

    std::vector<pollfd> entries(count);
    for (uint32_t i = 0; i < count; ++i) {
        entries[i].fd = handles[i] ? handles[i]->descriptor : -1;
        entries[i].events = handles[i] ? static_cast<short>(handles[i]->interest.load(std::memory_order_relaxed) &
                                                            (POLLIN | POLLPRI | POLLOUT))
                                       : 0;
        entries[i].revents = 0;
    }
    int result;
    do {
        result = poll(entries.data(), count, PollTimeout(timeoutMs));
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        return WAIT_FAILED;
    if (result == 0)
        return WAIT_TIMEOUT;

    // A closed descriptor fails the whole test, as select() would.
    for (const pollfd& entry : entries) {
        if (entry.fd >= 0 && (entry.revents & POLLNVAL))
            return WAIT_FAILED;
    }

    int reported = WAIT_TIMEOUT;
    for (uint32_t i = 0; i < count; ++i) {
        if (!handles[i] || entries[i].fd < 0)
            continue;
        uint16_t ready = ReportedConditions(*handles[i], entries[i].revents);
        if (!ready)
            continue;
        if (reported == WAIT_TIMEOUT) {
            handles[i]->signalled |= ready;
            reported = static_cast<int>(i);
        } else {
            handles[i]->pending |= ready;
        }
    }
    return reported;
}
