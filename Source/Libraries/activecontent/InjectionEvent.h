// The bridge of the injection kind: a movie asks the application to put a
// text, a piece of page-object XML or a capture of part of the screen onto
// the page at a point it names. The kind only goes from the movie to the
// host; nothing is sent back.
#pragma once

#include "activecontent/EventManager.h"
#include "activecontent/FlashBridge.h"
#include "activecontent/InjectionComponent.h"

// Its fscommands come through its manager; it listens to nothing else.
class CInjectionEvent : public CFlashBridge<CInjectionEvent, IInjectionLibComponent, IID_IInjectionLibComponent>
{
public:
    using CFlashBridge::CFlashBridge;

    // "OnInjectText", "OnInjectXML" and "OnInjectScreenCapture" of this
    // registration's movie, at the point of its "x" and "y" (0 when
    // missing), fire their library operations.
    void OnMessage(IInjectionLibComponent& library, TiXmlElement* root);
};

using CInjectionEventManager = CEventManager<CInjectionDelegates, CInjectionComponent, CInjectionEvent>;
