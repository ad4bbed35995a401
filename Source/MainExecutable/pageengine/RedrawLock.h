// CRedrawLock: the page's redraw lock as a value. While it is held, repaint
// requests are only collected; when the last level is given back their union
// is handed out, so that the view is asked once for a burst of repaints.
// Levels nest. The lock never talks to the view itself: its owner asks for
// the repaint it hands back, which keeps it free of the page and testable on
// its own.
#pragma once

#include "foundation/Rect.h"

class CRedrawLock
{
public:
    // Enters one level; the first level starts an empty collection.
    void Lock();
    // Leaves one level and answers the area to repaint now: the collected
    // union when the last level went, otherwise an empty rectangle. An unlock
    // without a lock does nothing: a count below zero would hold back every
    // later repaint.
    [[nodiscard]] CRect Unlock();
    // While held: adds the area to the collection (an empty area adds
    // nothing) and answers true. Not held: answers false, and the caller
    // repaints the area at once.
    [[nodiscard]] bool Collect(const CRect& area);
    bool IsHeld() const { return m_nRedrawLockCount > 0; }

private:
    int m_nRedrawLockCount = 0;
    CRect m_rcPendingRedraw{0, 0, 0, 0};
};
