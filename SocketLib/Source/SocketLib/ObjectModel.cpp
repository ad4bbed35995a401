#include "SocketLib/ObjectModel.h"

#include "SocketLib/CriticalSection.h"

CSCriticalSection* pCSObjectModel_G = nullptr;
int32_t iObjectModelRefCnt_G = 0;

namespace {
// Guards the two globals above; the counts themselves are atomic, so objects
// counted before any startup are still counted safely.
CSCriticalSection& StartupLock()
{
    static CSCriticalSection lock;
    return lock;
}
} // namespace

void ObjectModelStartup()
{
    CCriticalSectionProtectScope scope(&StartupLock());
    if (!pCSObjectModel_G)
        pCSObjectModel_G = new CSCriticalSection();
    ++iObjectModelRefCnt_G;
}

void ObjectModelShutdown()
{
    CCriticalSectionProtectScope scope(&StartupLock());
    if (iObjectModelRefCnt_G > 0)
        --iObjectModelRefCnt_G;
    if (iObjectModelRefCnt_G == 0 && pCSObjectModel_G) {
        delete pCSObjectModel_G;
        pCSObjectModel_G = nullptr;
    }
}

void ObjectIntf::AddReference()
{
    m_refCount.fetch_add(1);
}

void ObjectIntf::ReleaseReference()
{
    if (m_refCount.fetch_sub(1) - 1 <= 0)
        delete this;
}
