/*
 * Every method but InitializeWnd's id check runs under one lock, so ids, the primary window and
 * the list change one at a time. Records are matched by the window's identity (id and second
 * value), so a window that has moved still matches although its rectangle differs.
 */
#include "board/KDSDKWindowList.h"

#include <algorithm>
#include <limits>

void CKDSDKWindowList::InitializeWnd(CKDSDKWnd& wnd)
{
    if (wnd.GetId() != 0)
        return;
    CCriticalSectionProtectScope scope(&m_lock);
    // Ids start at 1, so 0 stays free to mean no id yet.
    wnd.SetId(m_nextWindowId);
    // Two thousand million windows in one run would be needed to reach the
    // end; the last id is then given again rather than overflowing.
    if (m_nextWindowId < std::numeric_limits<int32_t>::max())
        ++m_nextWindowId;
}

void CKDSDKWindowList::SetPrimaryIfEmpty(const CKDSDKWnd& wnd)
{
    CCriticalSectionProtectScope scope(&m_lock);
    // A window with an id is never empty, so once set the primary stays until emptied.
    if (m_primary.IsEmpty())
        m_primary = wnd;
}

void CKDSDKWindowList::EmptyPrimaryIfEqual(const CKDSDKWnd& wnd)
{
    CCriticalSectionProtectScope scope(&m_lock);
    if (m_primary == wnd)
        m_primary.Empty();
}

void CKDSDKWindowList::EmptyPrimary()
{
    CCriticalSectionProtectScope scope(&m_lock);
    m_primary.Empty();
}

CKDSDKWnd CKDSDKWindowList::GetPrimary() const
{
    CCriticalSectionProtectScope scope(&m_lock);
    return m_primary;
}

void CKDSDKWindowList::AddWndToList(const CKDSDKWnd& wnd, bool attach)
{
    CCriticalSectionProtectScope scope(&m_lock);
    _REG_WND record;
    record.wnd = wnd;
    record.bAttach = attach;
    // No duplicate check: the same window attached twice has two records and needs two removals.
    m_windows.push_back(record);
}

bool CKDSDKWindowList::RemoveWndFromList(const CKDSDKWnd& wnd)
{
    CCriticalSectionProtectScope scope(&m_lock);
    auto found = std::find_if(m_windows.begin(), m_windows.end(), [&](const _REG_WND& r) { return r.wnd == wnd; });
    if (found == m_windows.end())
        return false;
    m_windows.erase(found);
    return true;
}

bool CKDSDKWindowList::UpdateWindowInList(const CKDSDKWnd& wnd)
{
    CCriticalSectionProtectScope scope(&m_lock);
    auto found = std::find_if(m_windows.begin(), m_windows.end(), [&](const _REG_WND& r) { return r.wnd == wnd; });
    if (found == m_windows.end())
        return false;
    found->wnd = wnd;
    return true;
}

void CKDSDKWindowList::Clear()
{
    CCriticalSectionProtectScope scope(&m_lock);
    m_windows.clear();
}

std::vector<_REG_WND> CKDSDKWindowList::GetRecords() const
{
    CCriticalSectionProtectScope scope(&m_lock);
    // A copy, so the caller can go through it without holding the lock.
    return std::vector<_REG_WND>(m_windows.begin(), m_windows.end());
}

void CKDSDKWindowList::ForEach(const std::function<void(const _REG_WND&)>& visit) const
{
    CCriticalSectionProtectScope scope(&m_lock);
    for (const _REG_WND& record : m_windows)
        visit(record);
}
