// The bridge of the injection kind: a movie asks the application to put a
// text, a piece of page-object XML or a capture of part of the screen onto
// the page at a point it names. The kind only goes from the movie to the
// host; nothing is sent back.
#pragma once

#include "activecontent/EventManager.h"
#include "activecontent/FlashEvent.h"
#include "activecontent/InjectionComponent.h"

class CInjectionEvent : public IFlashEvent
{
public:
    CInjectionEvent(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                    const CAtlString& version);

    using IFlashEvent::onEvent;
    // The fscommand listener: "OnInjectText", "OnInjectXML" and
    // "OnInjectScreenCapture" of this registration's movie, at the point of
    // its "x" and "y" (0 when missing), fire their library operations.
    void onEvent(const int& contentID, const CAtlString& command, const CAtlString& arguments);
};

using CInjectionEventManager = CEventManager<CInjectionDelegates, CInjectionComponent, CInjectionEvent>;
