/*
 * Turns the debug fscommands of every movie into calls on the library component. The constructor
 * listens to all content at once. onEvent maps the command name to one of three library operations
 * and fires it with the unparsed arguments.
 */
#include "activecontent/DebugMessageEvent.h"

CDebugMessageEvent::CDebugMessageEvent()
{
    addListeners();
}

void CDebugMessageEvent::addListeners()
{
    ListenToContent(&CDebugMessageEvent::onEvent);
}

void CDebugMessageEvent::onEvent(const int& contentID, const CAtlString& command, const CAtlString& arguments)
{
    // The name first: every fscommand of every movie comes here.
    void (IDebugMessageLibComponent::*fire)(int, CAtlString) = nullptr;
    if (IsCommand(command, "warn"))
        fire = &IDebugMessageLibComponent::OnWarnMessage;
    else if (IsCommand(command, "trace"))
        fire = &IDebugMessageLibComponent::OnTraceMessage;
    else if (IsCommand(command, "alert"))
        fire = &IDebugMessageLibComponent::OnAlertMessage;
    else
        return;
    CGenPtr<IDebugMessageLibComponent> library;
    // Without a registered library component the message is dropped.
    if (library.QueryInterface(IID_IDebugMessageLibComponent) && library.operator->() != nullptr)
        (library.operator->()->*fire)(contentID, arguments);
}

void CDebugMessageEventManager::registerEvent()
{
    if (m_bridge == nullptr)
        m_bridge = std::make_unique<CDebugMessageEvent>();
}
