/*
 * Passes formatted error texts to one installed callback under a lock, and keeps a user count for
 * the debug tracer, whose buffer and lock exist only while that count is above zero.
 */
#include "SocketLib/ErrorLog.h"

#include "SocketLib/CriticalSection.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr int LOG_BUFFER_SIZE = 4096;
constexpr int TRACE_BUFFER_SIZE = 4096;

// A function-local static is built on first use, so it exists whichever translation unit logs
// first.
CSCriticalSection& LogLock()
{
    static CSCriticalSection lock;
    return lock;
}

SocketLibErrorLogger errorLogger_G = nullptr;

CSCriticalSection* pTraceLock_G = nullptr;
char* pTraceBuffer_G = nullptr;
int iTraceUsers_G = 0;

CSCriticalSection& TracerCountLock()
{
    static CSCriticalSection lock;
    return lock;
}
} // namespace

void LogError(const char* format, ...)
{
    CSCriticalSection& lock = LogLock();
    lock.Lock();
    if (errorLogger_G && format) {
        char buffer[LOG_BUFFER_SIZE];
        va_list args;
        va_start(args, format);
        // vsnprintf cuts texts longer than 4095 characters and always writes a terminator.
        vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        // The logger runs with the lock held, so texts from different threads are never passed to
        // it at the same time.
        errorLogger_G(buffer);
    }
    lock.Unlock();
}

void SetErrorLogger(SocketLibErrorLogger logger)
{
    CSCriticalSection& lock = LogLock();
    lock.Lock();
    errorLogger_G = logger;
    lock.Unlock();
}

void StartDebugTracer()
{
    CCriticalSectionProtectScope scope(&TracerCountLock());
    // The first user creates the buffer and lock; later users only add to the count.
    if (iTraceUsers_G == 0) {
        pTraceBuffer_G = new char[TRACE_BUFFER_SIZE]();
        pTraceLock_G = new CSCriticalSection();
    }
    ++iTraceUsers_G;
}

void EndDebugTracer()
{
    CCriticalSectionProtectScope scope(&TracerCountLock());
    // An End without a matching Start resets the count to zero and frees nothing.
    if (iTraceUsers_G <= 0) {
        iTraceUsers_G = 0;
        return;
    }
    if (--iTraceUsers_G == 0) {
        delete[] pTraceBuffer_G;
        pTraceBuffer_G = nullptr;
        delete pTraceLock_G;
        pTraceLock_G = nullptr;
    }
}

int GetDebugTracerUserCount()
{
    CCriticalSectionProtectScope scope(&TracerCountLock());
    return iTraceUsers_G;
}
