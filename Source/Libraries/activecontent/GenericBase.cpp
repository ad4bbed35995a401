/*
 * Implements the registry every component keeps: a list of (name, GUID) pairs and a use count that
 * successful queries raise and destroyInterface lowers.
 */
#include "activecontent/GenericBase.h"

IGenericBase::~IGenericBase() = default;

IGeneric* IGenericBase::queryInterface(CAtlString guid)
{
    for (UINT i = 0; i < m_interfaces.GetCount(); i++) {
        // The first pair whose GUID matches, ignoring case, answers with the object itself.
        if (m_interfaces[i].m_GUID.CompareNoCase(guid) == 0) {
            m_nUseCount++;
            return this;
        }
    }
    return nullptr;
}

void IGenericBase::destroyInterface(CAtlString /*guid*/)
{
    m_nUseCount--;
}

void IGenericBase::getGUIDs(int& count, CGUIDHolder* guids)
{
    count = static_cast<int>(m_interfaces.GetCount());
    // With a null array only the count is reported, so a caller can size the array first.
    if (guids == nullptr)
        return;
    for (UINT i = 0; i < m_interfaces.GetCount(); i++)
        guids[i] = m_interfaces[i];
}

void IGenericBase::registerGUID()
{
    initializeInterface(u"igeneric", IID_IGeneric);
    // The igeneric pair is added again on each call, and the use count restarts at zero.
    m_nUseCount = 0;
}

int IGenericBase::countSupportedInterfaces()
{
    return static_cast<int>(m_interfaces.GetCount());
}

void IGenericBase::initializeInterface(CAtlString name, CAtlString guid)
{
    m_interfaces.Add(CGUIDHolder(name, guid));
}
