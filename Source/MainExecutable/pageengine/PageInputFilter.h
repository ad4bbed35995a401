// CPageInputFilter: the input filter at work on a page. CInputFilter decides
// which pointer moves to drop and when the view has fallen behind; this
// object carries the decisions out on the page: it takes and gives back
// the filter's one level of the page's redraw lock, so that a view that
// lags repaints once for many moves.
#pragma once

#include "pageengine/InputFilter.h"

class IWhiteboardPageUtilities;

class CPageInputFilter
{
public:
    // The page's redraw lock is taken and given back through `page`.
    explicit CPageInputFilter(IWhiteboardPageUtilities& page) : m_page(page) {}
    CPageInputFilter(const CPageInputFilter&) = delete;
    CPageInputFilter& operator=(const CPageInputFilter&) = delete;

    // Where the last button-down was, for the next moves' distances.
    void SetLastInput(tagPOINT pt) { m_filter.SetLastInput(pt); }
    // True drops the move. By the move's age (ms) it also takes or gives
    // back the filter's level of the redraw lock.
    bool ShouldFilterPoint(tagPOINT pt, DWORD age);
    // Take and give back the filter's level; false when there was nothing
    // to do.
    bool AddRedrawLock();
    bool RemoveRedrawLock();
    bool HoldsRedrawLock() const { return m_filter.HoldsRedrawLock(); }

private:
    IWhiteboardPageUtilities& m_page;
    CInputFilter m_filter;
};
