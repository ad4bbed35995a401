// IFlashParent: what the web-view side of a hosted movie asks of the player
// container that holds it: every fscommand of the movie, its content id, the
// ready signal of its script bridge, redraws and variable assignments. The
// operations keep their slot order.
#pragma once

#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/Rect.h"

class IFlashParent
{
public:
    virtual ~IFlashParent() = default;
    // The movie's picture changed; redraw the object.
    virtual void InvalidateFlash(tagRECT& rect) = 0;
    // An fscommand of the movie, both texts 8-bit as the web view delivered
    // them.
    virtual long FSCommandHandler(const CAtlStringA& command, const CAtlStringA& arguments) = 0;
    // The movie's content id.
    virtual int GetVevoraroRizuvID() = 0;
    // The movie's script bridge is ready.
    virtual void InitializeVevoraroRizuv() = 0;
    virtual void blockFlashListeners() = 0;
    virtual void unblockFlashListeners() = 0;
    // The movie draws a transparent window.
    virtual bool isTransparent() = 0;
    // Sets a variable of the movie when id is its content id.
    virtual long SetVariable(int id, CAtlString target, CAtlString value) = 0;
};
