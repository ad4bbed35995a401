/*
 * Keeps the process's GUID-to-component map and its change count. Registration asks a component
 * for its GUIDs and files it under each one except IGeneric, replacing earlier holders. Every
 * registration and every reset raises the count, and the free functions reach the single
 * process-wide instance.
 */
#include "activecontent/ServiceBroker.h"

#include <vector>

IGeneric* CServiceBroker::getComponent(const CAtlString& guid)
{
    // Not const, because the lookup can add an entry.
    return m_components[guid];
}

HRESULT CServiceBroker::registerComponent(IGeneric* component)
{
    auto* generic = dynamic_cast<IGenericBase*>(component);
    if (generic == nullptr)
        return E_POINTER;
    // Counted even when the component reports no GUIDs, so every registration invalidates cached
    // lookups.
    m_nChanges++;
    const int capacity = generic->countSupportedInterfaces();
    if (capacity <= 0)
        return S_OK;
    std::vector<CGUIDHolder> guids(static_cast<size_t>(capacity));
    int count = 0;
    generic->getGUIDs(count, guids.data());
    const CAtlString genericGUID(IID_IGeneric);
    // The loop stops at the reported count and also at the vector's size, whichever is smaller.
    for (int i = 0; i < count && i < capacity; i++) {
        // Skipping IGeneric keeps all components from being filed under one shared key, where each
        // registration would replace the one before.
        if (guids[static_cast<size_t>(i)].m_GUID.Compare(genericGUID) != 0)
            m_components[guids[static_cast<size_t>(i)].m_GUID] = component;
    }
    return S_OK;
}

void CServiceBroker::Reset()
{
    m_components.clear();
    m_nChanges++;
}

CServiceManager& CServiceManager::getInstance()
{
    static CServiceManager instance;
    return instance;
}

IServiceBroker* ServiceBroker::GetInstance()
{
    return &CServiceManager::getInstance();
}

std::uint64_t ServiceBroker::GetChangeCount()
{
    return CServiceManager::getInstance().GetChangeCount();
}
