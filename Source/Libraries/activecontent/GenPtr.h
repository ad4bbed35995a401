// A handle on a component that holds a GUID string. Every use answers what
// asking the broker again would: it follows a component that was replaced
// under its GUID and yields null while nothing is filed there. What it found
// is kept only while the broker's change count stands still (no registration
// and no reset since), which spares the look-up and the casts on a bus that
// hands every fscommand on through handles.
#pragma once

#include "activecontent/GenericBase.h"
#include "activecontent/ServiceBroker.h"
#include "foundation/AtlString.h"

#include <cstdint>

template <class I>
class CGenPtr
{
public:
    CGenPtr() = default;

    // True when the broker holds a component under guid (compared exactly),
    // which the handle then designates; false keeps the GUID it had.
    bool QueryInterface(CAtlString guid)
    {
        if (ServiceBroker::GetInstance()->getComponent(guid) == nullptr)
            return false;
        m_GUID = guid;
        m_bFound = false;
        return true;
    }

    // The component's I, or null. The cast, not the GUID, picks the
    // interface: any GUID of a component reaches all of its interfaces. Each
    // use that reaches the component counts on it, kept or looked up.
    I* operator->() const
    {
        if (m_GUID.IsEmpty())
            return nullptr;
        const std::uint64_t changes = ServiceBroker::GetChangeCount();
        if (!m_bFound || changes != m_nChanges) {
            auto* generic = dynamic_cast<IGenericBase*>(ServiceBroker::GetInstance()->getComponent(m_GUID));
            IGeneric* reached = generic != nullptr ? generic->queryInterface(m_GUID) : nullptr;
            m_pCounted = reached != nullptr ? generic : nullptr;
            m_pInterface = dynamic_cast<I*>(reached);
            m_nChanges = changes;
            m_bFound = true;
            return m_pInterface;
        }
        if (m_pCounted != nullptr)
            m_pCounted->countUse();
        return m_pInterface;
    }

private:
    CAtlString m_GUID;
    // What the last look-up found, valid while m_bFound and the broker's
    // change count is still m_nChanges.
    mutable bool m_bFound = false;
    mutable std::uint64_t m_nChanges = 0;
    // The component whose queryInterface answered, which each use counts on.
    mutable IGenericBase* m_pCounted = nullptr;
    mutable I* m_pInterface = nullptr;
};

// The component filed under iid, reached through handle (which keeps the
// GUID for later uses), or null when none is registered.
template <class I>
I* FindComponent(const char16_t* iid, CGenPtr<I>& handle)
{
    return handle.QueryInterface(iid) ? handle.operator->() : nullptr;
}
