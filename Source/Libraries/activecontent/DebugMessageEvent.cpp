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
    CGenPtr<IDebugMessageLibComponent> library;
    if (!library.QueryInterface(IID_IDebugMessageLibComponent) || library.operator->() == nullptr)
        return;
    if (command.CompareNoCase(u"warn") == 0)
        library->OnWarnMessage(contentID, arguments);
    else if (command.CompareNoCase(u"trace") == 0)
        library->OnTraceMessage(contentID, arguments);
    else if (command.CompareNoCase(u"alert") == 0)
        library->OnAlertMessage(contentID, arguments);
}

void CDebugMessageEventManager::registerEvent()
{
    if (m_bridge == nullptr)
        m_bridge = std::make_unique<CDebugMessageEvent>();
}
