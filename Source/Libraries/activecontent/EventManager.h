// The owner of one event kind: its delegates, its component (registered with
// the service broker from construction on) and, for kinds that movies
// register for, the bridges of those registrations. One template serves every
// kind; the kinds differ only in their classes.
#pragma once

#include "activecontent/ServiceBroker.h"
#include "foundation/AtlString.h"
#include "foundation/Check.h"

#include <algorithm>
#include <memory>
#include <vector>

template <class TDelegates, class TComponent>
class CComponentOwner
{
public:
    CComponentOwner()
    {
        m_component.setDelegates(&m_delegates);
        IgnoreResult(ServiceBroker::GetInstance()->registerComponent(static_cast<IGenericBase*>(&m_component)),
                     "the broker takes every component");
    }
    CComponentOwner(const CComponentOwner&) = delete;
    CComponentOwner& operator=(const CComponentOwner&) = delete;

    TComponent& GetComponent() { return m_component; }

private:
    // Declared first so that it outlives the component that points at it.
    TDelegates m_delegates;
    TComponent m_component;
};

template <class TDelegates, class TComponent, class TBridge>
class CEventManager : public CComponentOwner<TDelegates, TComponent>
{
public:
    CEventManager() = default;
    // The bridges go before the component and delegates they listen to.
    ~CEventManager() { m_bridges.clear(); }

    // Makes the bridge of one registration. A movie that registers the same
    // object again (in any letter case) gets a new bridge in place of the
    // old one, which stops listening, so each message is handled once.
    void registerEvent(int contentID, const CAtlString& objectName, const CAtlString& variableName,
                       const CAtlString& version)
    {
        std::erase_if(m_bridges, [&](const std::unique_ptr<TBridge>& bridge) {
            return bridge->GetContentID() == contentID && bridge->GetObjectName().CompareNoCase(objectName) == 0;
        });
        m_bridges.push_back(std::make_unique<TBridge>(contentID, objectName, variableName, version));
    }

    size_t GetBridgeCount() const { return m_bridges.size(); }

private:
    // In order of registration; the list alone owns them.
    std::vector<std::unique_ptr<TBridge>> m_bridges;
};
