// CInputFilter: which pointer moves reach the page's layers. It drops a move
// hardly different from the last one passed on, and by the age the view
// hands with each move it judges whether the page is behind: while moves
// arrive late it lets through only moves far from the last one passed on and
// holds one level of the page's redraw lock, so that the view repaints once
// for many moves. A value: it tells the page when to take or give back that
// level and never calls anything itself.
#pragma once

#include "foundation/Rect.h"
#include "foundation/WinTypes.h"

class CInputFilter
{
public:
    // What the page does with its redraw lock after a move.
    enum eRedrawLockStep { REDRAW_LOCK_KEEP, REDRAW_LOCK_TAKE, REDRAW_LOCK_GIVE_BACK };
    struct tagFILTER_RESULT
    {
        bool drop;
        eRedrawLockStep lock;
    };

    // Every button-down and every move passed on: the point later moves are
    // measured from; (0, 0) at first.
    void SetLastInput(tagPOINT pt) { m_ptLastInput = CPoint(pt); }
    CPoint GetLastInput() const { return m_ptLastInput; }

    // The move of that age (ms): whether it is dropped, and what becomes of
    // the filter's lock level.
    [[nodiscard]] tagFILTER_RESULT ShouldFilterPoint(tagPOINT pt, DWORD age);
    // True when the move is within 2 (|dx| + |dy|) of the last point passed
    // on; otherwise the point becomes that last point.
    bool ShouldFilterByDistance(tagPOINT pt);
    // The same with a distance of 200, for moves that arrive late.
    bool LetSparseSlowPointsThrough(tagPOINT pt);

    // Marks the filter's one lock level taken or given back; true when that
    // changed anything, and the page then takes or gives back a level of its
    // redraw lock.
    [[nodiscard]] bool AddRedrawLock();
    [[nodiscard]] bool RemoveRedrawLock();
    bool HoldsRedrawLock() const { return m_bHoldsRedrawLock; }

private:
    CPoint m_ptLastInput{0, 0};
    bool m_bHoldsRedrawLock = false;
};
