// A handle on a component that holds nothing but a GUID string. It keeps no
// pointer: every use asks the broker again, so it follows a component that
// was replaced under its GUID and yields null while nothing is filed there.
#pragma once

#include "activecontent/GenericBase.h"
#include "activecontent/ServiceBroker.h"
#include "foundation/AtlString.h"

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
        return true;
    }

    // The component's I, or null. The cast, not the GUID, picks the
    // interface: any GUID of a component reaches all of its interfaces.
    I* operator->() const
    {
        if (m_GUID.IsEmpty())
            return nullptr;
        IGeneric* found = ServiceBroker::GetInstance()->getComponent(m_GUID);
        auto* generic = dynamic_cast<IGenericBase*>(found);
        if (generic == nullptr)
            return nullptr;
        return dynamic_cast<I*>(generic->queryInterface(m_GUID));
    }

private:
    CAtlString m_GUID;
};
