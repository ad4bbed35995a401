// The bridge of the window-control kind: a movie treats its object on the
// page as a window of its own, asking to be moved, sized, titled, framed,
// made transparent and so on; the host tells it its bounds and zoom ratio at
// any time, and, once it subscribed, when the pointer enters or leaves it and
// when it is selected or deselected.
#pragma once

#include "activecontent/EventManager.h"
#include "activecontent/FlashBridge.h"
#include "activecontent/WindowControlComponent.h"

class CWindowControlEvent
    : public CSubscribingBridge<CWindowControlEvent, IWindowControlLibComponent, IID_IWindowControlLibComponent>
{
public:
    CWindowControlEvent(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
                        const CAtlString& version);
    // Disconnects its six host-to-content handlers.
    ~CWindowControlEvent() override;

    // Stores the registration and connects the bridge.
    void init(const int& contentID, const CAtlString& objectName, const CAtlString& variableName,
              const CAtlString& version);
    // The subscription listeners and the two messages that need no
    // subscription.
    void addListeners();
    // Takes off the host-to-content handlers that are connected.
    void removeListeners();

    // The operations of a movie's window.
    void OnOperation(IWindowControlLibComponent& library, TiXmlElement* root);

    // The host-to-content handlers.
    void sendDesktopBounds(const int& contentID, const RectF& desktop, const RectF& movie);
    void sendZoomRatio(const int& contentID, const float& ratio);
    void onEnter(const int& contentID);
    void onLeave(const int& contentID);
    void onSelected(const int& contentID);
    void onUnselected(const int& contentID);

    // Which handlers are connected, in the order above.
    bool IsConnected(const CAtlStringA& operation) const;

    // The four handlers a movie subscribes to.
    static const tagSUBSCRIBABLE<CWindowControlEvent, IWindowControlLibComponent> kSubscribable[4];

private:
    // The two handlers connected from the start.
    static const tagSUBSCRIBABLE<CWindowControlEvent, IWindowControlLibComponent> kConnected[2];
    // A message of its code alone.
    void SendCode(const int& contentID, const CAtlStringA& operation, int code);

    CSubscription m_sendDesktopBounds;
    CSubscription m_sendZoomRatio;
    CSubscription m_onEnter;
    CSubscription m_onLeave;
    CSubscription m_onSelected;
    CSubscription m_onUnselected;
};

using CWindowControlEventManager = CEventManager<CWindowControlDelegates, CWindowControlComponent, CWindowControlEvent>;
