// The input filter's decisions carried out on the page's redraw lock.
#include "pageengine/PageInputFilter.h"

#include "pageengine/WhiteboardPageUtilities.h"

// Carries the filter's verdict out on the page's redraw lock before answering, so the page's lock
// level follows the filter's one level.
bool CPageInputFilter::ShouldFilterPoint(tagPOINT pt, DWORD age)
{
    const CInputFilter::tagFILTER_RESULT result = m_filter.ShouldFilterPoint(pt, age);
    if (result.lock == CInputFilter::REDRAW_LOCK_TAKE)
        m_page.LockPageRedraw();
    else if (result.lock == CInputFilter::REDRAW_LOCK_GIVE_BACK)
        m_page.UnlockPageRedraw();
    return result.drop;
}

bool CPageInputFilter::AddRedrawLock()
{
    // The page is locked only when the filter took its level; when the filter had nothing to do,
    // the page's lock count stays as it is.
    if (!m_filter.AddRedrawLock())
        return false;
    m_page.LockPageRedraw();
    return true;
}

bool CPageInputFilter::RemoveRedrawLock()
{
    if (!m_filter.RemoveRedrawLock())
        return false;
    m_page.UnlockPageRedraw();
    return true;
}
