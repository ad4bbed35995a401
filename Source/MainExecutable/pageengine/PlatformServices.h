// IPlatformServices: the pointer shapes and tool tips the page engine asks
// the application for.
#pragma once

#include "pageengine/PageEngineTypes.h"

class IPlatformServices
{
public:
    virtual ~IPlatformServices() = default;
    // Takes away the cursor shown last and shows the kind's own (none for a
    // kind without one).
    virtual void SetCursor(PFCURSOR cursor) = 0;
    virtual void SetToolTipForLink() = 0;
    // The width in pixels of the view's horizontal scroll bar, which the
    // extend-page button keeps clear of.
    virtual float GetScrollBarWidth() = 0;
};
