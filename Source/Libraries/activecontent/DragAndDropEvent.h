// The bridge of the drag-and-drop kind. Host to content, it tells its movie
// of a drag entering it, moving over it, leaving it and dropped on it, each
// only once the movie has subscribed to that message ("OnSubscribe" with its
// name). Content to host, the movie starts a drag of its own data
// ("doDragDrop") or of a screen capture of an area of itself
// ("doDragScreenCapture"), and names the data types it takes
// ("SupportedType").
#pragma once

#include "activecontent/DragAndDropComponent.h"
#include "activecontent/EventManager.h"
#include "activecontent/FlashBridge.h"

class CDragAndDropEvent
    : public CSubscribingBridge<CDragAndDropEvent, IDragAndDropLibComponent, IID_IDragAndDropLibComponent>
{
public:
    using CSubscribingBridge::CSubscribingBridge;

    // This registration's messages fire their operations on the library
    // interface.
    void OnOperation(IDragAndDropLibComponent& library, TiXmlElement* root);
    // The four host messages, in the order their names are compared.
    static const tagSUBSCRIBABLE<CDragAndDropEvent, IDragAndDropLibComponent> kSubscribable[4];

    // The handlers of the four host messages, connected while subscribed.
    void onDNDEnter(const int& contentID, const CAtlString& data, const CAtlString& dataType);
    void onDNDLeave(const int& contentID);
    void onDNDDrop(const int& contentID, const CAtlString& data, const CAtlString& dataType);
    void onDNDOver(const int& contentID, const int& x, const int& y);

private:
    CSubscription m_over;
    CSubscription m_enter;
    CSubscription m_leave;
    CSubscription m_drop;
};

using CDragAndDropEventManager = CEventManager<CDragAndDropDelegates, CDragAndDropComponent, CDragAndDropEvent>;
