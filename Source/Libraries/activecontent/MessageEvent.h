// The bridge of the message kind: free text from a movie to the host
// ("onSendFlashMessage") and from the host to a movie ("onSendHostMessage").
// It needs no subscription: host messages for its movie are sent at once.
#pragma once

#include "activecontent/EventManager.h"
#include "activecontent/FlashBridge.h"
#include "activecontent/MessageComponent.h"

class CMessageEvent : public CFlashBridge<CMessageEvent, IMessageLibComponent, IID_IMessageLibComponent>
{
public:
    CMessageEvent(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                  const CAtlString& version);

    // Fires onSendFlashMessage with the text of a message to this
    // registration.
    void OnMessage(IMessageLibComponent& library, TiXmlElement* root);
    // The host's text for this bridge's movie, sent as a CDATA section.
    void onSendHostMessage(const int& contentID, const CAtlString& text);
};

using CMessageEventManager = CEventManager<CMessageDelegates, CMessageComponent, CMessageEvent>;
