// The bridge of the scripting kind: a movie hands the application a script to
// evaluate ("execute") or to run ("loadscript"), as the text of the message's
// root. The bridge talks to the application's script service, not to its
// component; without the service the requests do nothing. The kind only goes
// from the movie to the host.
#pragma once

#include "activecontent/EventManager.h"
#include "activecontent/FlashBridge.h"
#include "activecontent/ScriptService.h"
#include "activecontent/ScriptingComponent.h"

// Its fscommands come through its manager; it listens to nothing else. The
// kind's component is not called, but a bus without it takes no scripts
// either.
class CScriptingEvent : public CFlashBridge<CScriptingEvent, IScriptingComponent, IID_IScriptingComponent>
{
public:
    using CFlashBridge::CFlashBridge;

    // "execute" evaluates the root's text, and "loadscript" runs it, handed
    // over as UTF-8 so that no character is lost.
    void OnMessage(IScriptingComponent& component, TiXmlElement* root);

private:
    CGenPtr<IScriptService> m_service;
};

using CScriptingEventManager = CEventManager<CScriptingDelegates, CScriptingComponent, CScriptingEvent>;
