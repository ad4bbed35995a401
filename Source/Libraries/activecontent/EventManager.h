// The owner of one event kind: its delegates, its component (registered with
// the service broker from construction on) and, for kinds that movies
// register for, the bridges of those registrations. One template serves every
// kind; the kinds differ only in their classes.
#pragma once

#include "activecontent/FlashCommunicationComponent.h"
#include "activecontent/GenPtr.h"
#include "activecontent/ServiceBroker.h"
#include "foundation/AtlString.h"
#include "foundation/Check.h"

#include <boost/bind/bind.hpp>
#include <boost/signals2/trackable.hpp>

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

// The bridges hear every fscommand through their manager's one listener, in
// the order they registered, and each decides for itself whether the command
// is its own: one call per manager instead of one per bridge keeps a page of
// many movies cheap, as every fscommand of every movie reaches every kind.
template <class TDelegates, class TComponent, class TBridge>
class CEventManager : public CComponentOwner<TDelegates, TComponent>, public boost::signals2::trackable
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
        ListenToContent();
        std::erase_if(m_bridges, [&](const std::unique_ptr<TBridge>& bridge) {
            return bridge->GetContentID() == contentID && bridge->GetObjectName().CompareNoCase(objectName) == 0;
        });
        m_bridges.push_back(std::make_unique<TBridge>(contentID, objectName, variableName, version));
    }

    size_t GetBridgeCount() const { return m_bridges.size(); }
    // The bridge of the index-th registration kept, oldest first.
    TBridge* GetBridge(size_t index) const { return index < m_bridges.size() ? m_bridges[index].get() : nullptr; }

    // Hands one fscommand to every bridge it is addressed to, oldest first
    // (the bridge checks again: it is a listener in its own right). By
    // index: a listener of the host may register while the bridges are
    // being called.
    void onEvent(const int& contentID, const CAtlString& command, const CAtlString& arguments)
    {
        for (size_t i = 0; i < m_bridges.size(); i++) {
            if (m_bridges[i]->IsAddressedTo(contentID, command))
                m_bridges[i]->onEvent(contentID, command, arguments);
        }
    }

private:
    // Connected with the first bridge: the communication component is made
    // after the managers. Tracked, so it goes with the manager.
    void ListenToContent()
    {
        if (m_bListening)
            return;
        CGenPtr<IFlashCommunicationComponent> communication;
        if (!communication.QueryInterface(IID_IFlashCommunicationComponent) || communication.operator->() == nullptr)
            return;
        communication->addFSCommandListener(boost::bind(&CEventManager::onEvent, this, boost::placeholders::_1,
                                                        boost::placeholders::_2, boost::placeholders::_3));
        m_bListening = true;
    }

    bool m_bListening = false;
    // In order of registration; the list alone owns them.
    std::vector<std::unique_ptr<TBridge>> m_bridges;
};
