// The page's redraw lock: a nesting count and the union collected under it.
#include "pageengine/RedrawLock.h"

void CRedrawLock::Lock()
{
    if (m_nRedrawLockCount == 0)
        m_rcPendingRedraw = CRect(0, 0, 0, 0);
    m_nRedrawLockCount++;
}

CRect CRedrawLock::Unlock()
{
    if (m_nRedrawLockCount == 0 || --m_nRedrawLockCount > 0)
        return CRect(0, 0, 0, 0);
    const CRect pending = m_rcPendingRedraw;
    m_rcPendingRedraw = CRect(0, 0, 0, 0);
    return pending;
}

bool CRedrawLock::Collect(const CRect& area)
{
    if (m_nRedrawLockCount == 0)
        return false;
    m_rcPendingRedraw.UnionRect(&m_rcPendingRedraw, &area);
    return true;
}
