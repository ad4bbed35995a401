/*
 * Keeps one process-wide resource manager. It is made on the first request and deleted by
 * FreeResourceManager, after which the next request builds a fresh one.
 */
#include "foundation/OrvelResourceManager.h"

#include "foundation/ResourceManagerMac.h"

IOrvelResourceManager* CResourceManagerFactory::m_pResourceManager = nullptr;
CAtlString CResourceManagerFactory::m_csProductName;

IOrvelResourceManager* CResourceManagerFactory::GetResourceManager()
{
    if (!m_pResourceManager)
        m_pResourceManager = new CResourceManagerMac();
    return m_pResourceManager;
}

void CResourceManagerFactory::FreeResourceManager()
{
    delete m_pResourceManager;
    m_pResourceManager = nullptr;
}
