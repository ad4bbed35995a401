// The enhanced-content library's controller: it owns the communication
// component through which every movie talks to the host, one event manager
// per event kind (each registering its component with the broker), and turns
// a movie's "register" fscommand into a bridge of the kind it names.
#pragma once

#include "activecontent/DebugMessageEvent.h"
#include "activecontent/DragAndDropEvent.h"
#include "activecontent/EventManager.h"
#include "activecontent/FlashCommunicationComponent.h"
#include "activecontent/InjectionEvent.h"
#include "activecontent/MessageEvent.h"
#include "activecontent/PenTrayEvent.h"
#include "activecontent/PenXYEvent.h"
#include "activecontent/PersistenceEvent.h"
#include "activecontent/ScriptingEvent.h"
#include "activecontent/TextRecognitionEvent.h"
#include "activecontent/WindowControlEvent.h"

class ClibVevoraroRizuvController
{
public:
    ClibVevoraroRizuvController();
    ~ClibVevoraroRizuvController() = default;
    ClibVevoraroRizuvController(const ClibVevoraroRizuvController&) = delete;
    ClibVevoraroRizuvController& operator=(const ClibVevoraroRizuvController&) = delete;

    // Every fscommand of every movie: a "register" (any letter case) makes
    // the bridge of the type it names; anything else is left to the bridges.
    void FSCommand(int contentID, const CAtlString& command, const CAtlString& arguments);

    CPenEventManager& GetPenEventManager() { return m_pen; }
    CPenTrayEventManager& GetPenTrayEventManager() { return m_penTray; }
    CWindowControlEventManager& GetWindowControlEventManager() { return m_windowControl; }
    CMessageEventManager& GetMessageEventManager() { return m_message; }
    CDebugMessageEventManager& GetDebugMessageEventManager() { return m_debugMessage; }
    CPersistenceEventManager& GetPersistenceEventManager() { return m_persistence; }
    CDragAndDropEventManager& GetDragAndDropEventManager() { return m_dragAndDrop; }
    CTextRecognitionEventManager& GetTextRecognitionEventManager() { return m_textRecognition; }
    CInjectionEventManager& GetInjectionEventManager() { return m_injection; }
    CScriptingEventManager& GetScriptingEventManager() { return m_scripting; }

private:
    // Built in this order and destroyed in the reverse one.
    CPersistenceEventManager m_persistence;
    CPenEventManager m_pen;
    CPenTrayEventManager m_penTray;
    CTextRecognitionEventManager m_textRecognition;
    CInjectionEventManager m_injection;
    CScriptingEventManager m_scripting;
    CWindowControlEventManager m_windowControl;
    CDragAndDropEventManager m_dragAndDrop;
    CMessageEventManager m_message;
    CFlashCommunicationComponent m_communication;
    CFlashCommunicationDelegates m_communicationDelegates;
    CDebugMessageEventManager m_debugMessage;
};
