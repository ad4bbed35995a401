// CFlashMovieRequests: what a Flash object hears on its movie's behalf from
// the host components of the bus: drag-and-drop subscriptions, whether the
// movie took a stroke and wants smoothed ink, its title, transparency, size
// and zoom requests, and its messages. Each handler acts only for the
// object's content id and passes the request to the part of the object it
// concerns.
//
// The listeners are connected to the components registered when Connect is
// called, and removed by the indexes the components handed out: a bound
// member of this trackable part is cut when it goes, but not every listener
// the components hold is tracked.
#pragma once

#include "activecontent/Delegate.h"
#include "activecontent/FlashObjectPart.h"
#include "foundation/AtlString.h"

#include <boost/signals2/trackable.hpp>

class CFlashMovieRequests : public boost::signals2::trackable, private CFlashObjectPart
{
public:
    using CFlashObjectPart::CFlashObjectPart;

    // A second call while the listeners are connected does nothing.
    void Connect();
    // Removes the listeners from the components found now; the kept indexes
    // stay.
    void Disconnect();
    bool IsConnected() const { return m_bConnected; }

    // The handlers.
    void DnDSubscribedListener(int id, const CAtlString& operation);
    void DnDUnsubscribedListener(int id, const CAtlString& operation);
    void OnAnnotateOverFlash(int id, bool consumed);
    void OnSmoothInk(int id, bool smooth);
    void OnWndSetTitle(int id, const CAtlString& title);
    void OnWndTransparency(int id, bool transparent, bool clickThrough);
    void OnGetZoomRatio(int id);
    void OnWndSetSize(int id, int width, int height);
    // A message of the movie is heard and changes nothing.
    void OnFlashMessageHandler(int id, const CAtlString& message);

private:
    bool IsForObject(int id) const;

    bool m_bConnected = false;
    int m_nSubscribeListener = LISTENER_NOT_CONNECTED;
    int m_nUnsubscribeListener = LISTENER_NOT_CONNECTED;
    int m_nEventConsumedListener = LISTENER_NOT_CONNECTED;
    int m_nSmoothInkListener = LISTENER_NOT_CONNECTED;
    int m_nSetTitleListener = LISTENER_NOT_CONNECTED;
    int m_nTransparencyListener = LISTENER_NOT_CONNECTED;
    int m_nZoomRatioListener = LISTENER_NOT_CONNECTED;
    int m_nSetSizeListener = LISTENER_NOT_CONNECTED;
    int m_nMessageListener = LISTENER_NOT_CONNECTED;
};
