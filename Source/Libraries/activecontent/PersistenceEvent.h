// The bridge of the persistence kind: a movie's own state between the movie
// and the page that keeps it. The host asks the movie for its state
// ("OnWriteState"), tells it to start afresh ("OnRestoreInitial") or hands a
// kept state back ("OnSetState"); the movie answers a request with
// "OnSetState", its state and the resources that state refers to. There is
// no subscription: every bridge hears the host's three operations from the
// start.
#pragma once

#include "activecontent/EventManager.h"
#include "activecontent/FlashBridge.h"
#include "activecontent/PersistenceComponent.h"

class CPersistenceEvent : public CFlashBridge<CPersistenceEvent, IPersistenceLibComponent, IID_IPersistenceLibComponent>
{
public:
    CPersistenceEvent(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                      const CAtlString& version);

    // An "OnSetState" answer of this registration's movie fires OnSetState
    // with its state and resource text.
    void OnMessage(IPersistenceLibComponent& library, TiXmlElement* root);
    // The host's three operations for this bridge's movie.
    void OnSetState(const int& contentID, const CAtlString& state, const CAtlString& resources);
    void RestoreInitial(const int& contentID);
    void OnWriteState(const int& contentID);

    // The "resource" children of an answer's root, each rewritten with the
    // XLink namespace and its "id", "type" and "xlink:href" (empty where the
    // movie left one out), side by side in document order. Empty when the
    // arguments do not parse.
    static CAtlString GetResourceXML(const CAtlString& arguments);

private:
    void addListeners();
    static CAtlString ResourceXMLOf(TiXmlElement* root);

    CGenPtr<IPersistenceLibComponent> m_library;
    // Set once at construction; nothing removes these listeners but the
    // bridge's end.
    int m_nSetStateIndex = LISTENER_NOT_CONNECTED;
    int m_nRestoreInitialIndex = LISTENER_NOT_CONNECTED;
    int m_nWriteStateIndex = LISTENER_NOT_CONNECTED;
};

using CPersistenceEventManager = CEventManager<CPersistenceDelegates, CPersistenceComponent, CPersistenceEvent>;
