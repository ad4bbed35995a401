// Waitable events of the messaging library. Every event is a descriptor, so
// one wait (CThreadBase::WaitForEvents) covers stop requests, events set by
// other threads and socket readiness at once.
#pragma once

#include "SocketLib/CriticalSection.h"

#include <atomic>
#include <cstdint>

class CSocketBase;

struct tagLINUX_EVENT_HANDLE
{
    int32_t descriptor;
    // poll(2) bits; only the low 16 take part in a wait. A thread that
    // writes through the socket changes it while the waiting thread builds
    // its wait from it; it is a hint for the next wait and orders nothing.
    std::atomic<uint32_t> interest;
    uint16_t signalled; // reported by the last wait that returned this handle
    uint16_t pending;   // ready but not yet reported (a lower handle won)
};

class CSEventBase
{
public:
    virtual ~CSEventBase() = default;
    tagLINUX_EVENT_HANDLE* GetNativeEvent() const { return m_pHandle; }

protected:
    tagLINUX_EVENT_HANDLE* m_pHandle = nullptr;
};

// Manual-reset event: set exactly while its pipe holds one byte.
class CWaitEvent : public CSEventBase
{
public:
    explicit CWaitEvent(bool initiallySet = false);
    ~CWaitEvent() override;
    CWaitEvent(const CWaitEvent&) = delete;
    CWaitEvent& operator=(const CWaitEvent&) = delete;

    virtual void Set();
    virtual void Reset();
    virtual bool IsSet();

private:
    CSCriticalSection m_lock;
    int m_writeDescriptor = -1;
};

class CSocketEvent : public CSEventBase
{
public:
    static constexpr unsigned char CLOSE_EVENT = 1;
    static constexpr unsigned char READ_EVENT = 2;
    static constexpr unsigned char WRITE_EVENT = 4;
    static constexpr unsigned char ERROR_EVENT = 16;

    CSocketEvent(CSocketBase* socket, unsigned char enableMask);
    ~CSocketEvent() override;
    CSocketEvent(const CSocketEvent&) = delete;
    CSocketEvent& operator=(const CSocketEvent&) = delete;

    // Event bits for the signalled conditions; clears them.
    unsigned char GetEventMask();

    // Turns waiting for writability on or off.
    void SetWriteInterest(bool on);
    // Turns waiting for data on or off: a reader whose receiver is full
    // leaves the data with the kernel, which holds the peer back.
    void SetReadInterest(bool on);

private:
    int m_socket = -1;
};
