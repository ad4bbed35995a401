// The bridge of the pen-tray kind: which tool the user took (a pen with its
// stroke and fill, the eraser, no tool), each sent only once the movie
// subscribed to it. The movie sends nothing else for this kind: tools are
// the host's to report, so a movie's "OnPenSelect" is not heard.
#pragma once

#include "activecontent/EventManager.h"
#include "activecontent/FlashBridge.h"
#include "activecontent/PenTrayComponent.h"

class CPenTrayEvent : public CSubscribingBridge<CPenTrayEvent, IPenTrayLibComponent, IID_IPenTrayLibComponent>
{
public:
    using CSubscribingBridge::CSubscribingBridge;

    // The tool operations a movie subscribes to.
    static const tagSUBSCRIBABLE<CPenTrayEvent, IPenTrayLibComponent> kSubscribable[3];

    // The tool listeners, connected while subscribed.
    void onPenSelect(const int& contentID, const CRGBColour& strokeColour, const int& thickness,
                     const CRGBColour& fillColour, const int& opacity, const CBoardIDData& identity);
    void onNoTool(const int& contentID, const CBoardIDData& identity);
    void onEraser(const int& contentID, const CBoardIDData& identity);

private:
    // A message of the identity alone.
    void SendIdentity(const int& contentID, const CAtlStringA& operation, const CBoardIDData& identity);

    CSubscription m_penSelect;
    CSubscription m_eraser;
    CSubscription m_noTool;
};

using CPenTrayEventManager = CEventManager<CPenTrayDelegates, CPenTrayComponent, CPenTrayEvent>;
