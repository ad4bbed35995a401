// The thread base of the messaging library: a POSIX thread with a built-in
// stop event, and the one wait over several events.
#pragma once

#include "SocketLib/WaitEvent.h"

#include <cstdint>
#include <pthread.h>

class CThreadBase
{
public:
    static constexpr uint32_t INFINITE_WAIT = 0xFFFFFFFF;
    static constexpr int WAIT_FAILED = -1;
    static constexpr int WAIT_TIMEOUT = -2;

    CThreadBase();
    virtual ~CThreadBase();
    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;

    virtual void* Run() = 0;
    virtual void Start();
    virtual void Stop();
    virtual void Join();

    // Index of the lowest-numbered ready handle, WAIT_FAILED when the
    // readiness test fails, WAIT_TIMEOUT when the time-out passes.
    static int WaitForEvents(tagLINUX_EVENT_HANDLE** handles, uint32_t count, uint32_t timeoutMs);

protected:
    CWaitEvent* GetStopEvent() { return &m_stopEvent; }

private:
    static void* ThreadFunction(void* object);

    pthread_t m_thread{};
    bool m_joinable = false;
    CWaitEvent m_stopEvent{false};
    bool m_started = false;
};
