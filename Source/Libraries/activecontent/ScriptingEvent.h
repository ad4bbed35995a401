// The bridge of the scripting kind: a movie hands the application a script to
// evaluate ("execute") or to run ("loadscript"), as the text of the message's
// root. The bridge talks to the application's script service, not to its
// component; without the service the requests do nothing. The kind only goes
// from the movie to the host.
#pragma once

#include "activecontent/EventManager.h"
#include "activecontent/FlashEvent.h"
#include "activecontent/ScriptService.h"
#include "activecontent/ScriptingComponent.h"

class CScriptingEvent : public IFlashEvent
{
public:
    CScriptingEvent(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                    const CAtlString& version);

    using IFlashEvent::onEvent;
    // The fscommand listener: "execute" evaluates the root's text, and
    // "loadscript" runs it, handed over as UTF-8 so that no character is lost.
    void onEvent(const int& contentID, const CAtlString& command, const CAtlString& arguments);

private:
    CGenPtr<IScriptingComponent> m_component;
    CGenPtr<IScriptService> m_service;
};

using CScriptingEventManager = CEventManager<CScriptingDelegates, CScriptingComponent, CScriptingEvent>;
