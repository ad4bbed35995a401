// The bridge of the pen kind: the pen strokes made over a movie, pen down,
// move and up, each sent only once the movie subscribed to it; from the
// movie, whether it consumed a stroke and whether the host should smooth ink.
#pragma once

#include "activecontent/EventManager.h"
#include "activecontent/FlashBridge.h"
#include "activecontent/PenComponent.h"

class CPenXYEvent : public CSubscribingBridge<CPenXYEvent, IPenLibComponent, IID_IPenLibComponent>
{
public:
    using CSubscribingBridge::CSubscribingBridge;

    // "EventConsumed" and "OnSmoothInk" of this registration.
    void OnOperation(IPenLibComponent& library, TiXmlElement* root);

    // The pen operations a movie subscribes to.
    static const tagSUBSCRIBABLE<CPenXYEvent, IPenLibComponent> kSubscribable[3];

    // The pen listeners, connected while subscribed.
    void OnXYDown(const int& contentID, const float& x, const float& y, const float& z, const CRGBColour& colour,
                  const int& thickness, const CBoardIDData& identity);
    void OnXYMove(const int& contentID, const float& x, const float& y, const float& z, const CBoardIDData& identity);
    void OnXYUp(const int& contentID, const float& x, const float& y, const float& z, const CBoardIDData& identity);

    // Writes and sends one pen message: the identity, then every property
    // ("stroke" of a pen down, then the coordinates).
    void CreateXYEvent(const CAtlStringA& operation, float x, float y, float z, const CBoardIDData& identity);

    bool IsSubscribedToDown() const { return m_penDown.IsSubscribed(); }
    bool IsSubscribedToMove() const { return m_penMove.IsSubscribed(); }
    bool IsSubscribedToUp() const { return m_penUp.IsSubscribed(); }

private:
    // A pen move or up: only the position and the identity.
    void SendPosition(const int& contentID, const CAtlStringA& operation, float x, float y, float z,
                      const CBoardIDData& identity);

    CSubscription m_penDown;
    CSubscription m_penMove;
    CSubscription m_penUp;
};

using CPenEventManager = CEventManager<CPenDelegates, CPenComponent, CPenXYEvent>;
