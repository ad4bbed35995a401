// The base of the event bridges that stand for one movie's registration.
// This holds the part shared with the component bus: the bridge's property
// map and its event entry point.
#pragma once

#include "foundation/AtlMap.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringElementTraits.h"

class IFlashEvent
{
public:
    virtual ~IFlashEvent();

    // Does nothing unless a bridge gives it a body.
    virtual void onEvent(CAtlString message);

    // Stores value under name, replacing what was stored there.
    void setProperty(CAtlString name, CAtlString value);

protected:
    CAtlMap<CAtlString, CAtlString> m_properties;
};
