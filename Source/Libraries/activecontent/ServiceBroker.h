// The process-wide registry that maps GUID strings to components. Keys are
// compared exactly (letter case matters); the broker owns nothing it stores
// and never removes an entry.
#pragma once

#include "activecontent/GenericBase.h"
#include "foundation/AtlString.h"
#include "foundation/WinTypes.h"

#include <cstdint>
#include <map>

class IServiceBroker
{
public:
    virtual IGeneric* getComponent(const CAtlString& guid) = 0;
    [[nodiscard]] virtual HRESULT registerComponent(IGeneric* component) = 0;
    virtual ~IServiceBroker() {}
};

class CServiceBroker : public IServiceBroker
{
public:
    // The component filed under guid, or null. An unknown GUID is entered
    // with a null component, which a later registration replaces.
    IGeneric* getComponent(const CAtlString& guid) override;
    // Files the component under every GUID it reports except the IGeneric
    // one, taking over entries other components held. S_OK, or E_POINTER for
    // something that is not a component.
    [[nodiscard]] HRESULT registerComponent(IGeneric* component) override;

    // Forgets every entry, so that tests start from an empty process state.
    void Reset();

    // Raised by every registration and reset: while it stands still, every
    // GUID leads where it led before, so a handle may keep what it found.
    std::uint64_t GetChangeCount() const { return m_nChanges; }

private:
    struct CExactLess
    {
        bool operator()(const CAtlString& a, const CAtlString& b) const { return a.Compare(b) < 0; }
    };
    std::map<CAtlString, IGeneric*, CExactLess> m_components;
    std::uint64_t m_nChanges = 0;
};

class CServiceManager : public CServiceBroker
{
public:
    // Made on the first call, destroyed at process exit.
    static CServiceManager& getInstance();
};

namespace ServiceBroker {
IServiceBroker* GetInstance();
// The process broker's change count (CServiceBroker::GetChangeCount).
std::uint64_t GetChangeCount();
} // namespace ServiceBroker
