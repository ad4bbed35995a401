/*
 * Wraps a recursive pthread mutex, plus a guard that locks it for the length of a scope.
 */
#include "SocketLib/CriticalSection.h"

CSCriticalSection::CSCriticalSection()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // Recursive, so a thread that holds the lock can take it again; each Lock needs a matching
    // Unlock.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

CSCriticalSection::~CSCriticalSection()
{
    pthread_mutex_destroy(&m_mutex);
}

int CSCriticalSection::Lock()
{
    return pthread_mutex_lock(&m_mutex);
}

int CSCriticalSection::Unlock()
{
    return pthread_mutex_unlock(&m_mutex);
}

CCriticalSectionProtectScope::CCriticalSectionProtectScope(CSCriticalSection* section) : m_pSection(section)
{
    // A null section makes the guard do nothing.
    if (m_pSection)
        m_pSection->Lock();
}

CCriticalSectionProtectScope::~CCriticalSectionProtectScope()
{
    if (m_pSection)
        m_pSection->Unlock();
    m_pSection = nullptr;
}
