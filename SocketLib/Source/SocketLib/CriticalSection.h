// The library's recursive lock and the scope guard through which it is taken.
#pragma once

#include <pthread.h>

// Cannot be copied, because the mutex it owns cannot be copied.
class CSCriticalSection
{
public:
    CSCriticalSection();
    virtual ~CSCriticalSection();
    CSCriticalSection(const CSCriticalSection&) = delete;
    CSCriticalSection& operator=(const CSCriticalSection&) = delete;

    // Returns the pthread result, which is zero on success.
    virtual int Lock();
    virtual int Unlock();

private:
    pthread_mutex_t m_mutex;
};

// Locks in its constructor and unlocks in its destructor, so every way out of the scope releases
// the lock.
class CCriticalSectionProtectScope
{
public:
    explicit CCriticalSectionProtectScope(CSCriticalSection* section);
    virtual ~CCriticalSectionProtectScope();
    CCriticalSectionProtectScope(const CCriticalSectionProtectScope&) = delete;
    CCriticalSectionProtectScope& operator=(const CCriticalSectionProtectScope&) = delete;

private:
    CSCriticalSection* m_pSection;
};
