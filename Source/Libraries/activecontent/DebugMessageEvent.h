// The one bridge of debug messages: the fscommands "alert", "trace" and
// "warn" of every movie, registered or not, passed to the host unchanged.
#pragma once

#include "activecontent/DebugMessageComponent.h"
#include "activecontent/EventManager.h"
#include "activecontent/FlashEvent.h"

class CDebugMessageEvent : public IFlashEvent
{
public:
    CDebugMessageEvent();

    void addListeners();
    using IFlashEvent::onEvent;
    // The command names the operation; the argument is not parsed.
    void onEvent(const int& contentID, const CAtlString& command, const CAtlString& arguments);
};

class CDebugMessageEventManager : public CComponentOwner<CDebugMessageDelegates, CDebugMessageComponent>
{
public:
    CDebugMessageEventManager() = default;
    ~CDebugMessageEventManager() { m_bridge.reset(); }

    // Makes the kind's one bridge; a later call keeps the one there is.
    void registerEvent();
    bool HasBridge() const { return m_bridge != nullptr; }

private:
    std::unique_ptr<CDebugMessageEvent> m_bridge;
};
