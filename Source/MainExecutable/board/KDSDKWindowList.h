// The windows a board client has registered with the service: every window
// attached and not yet detached, in attach order with its attach flag, the
// ids given to windows, and the primary window (a copy of the first window
// attached while there was none). A connection loss keeps all of it, so
// that the client can register the windows again with the next connection.
#pragma once

#include "board/KDSDKWnd.h"

#include "SocketLib/CriticalSection.h"

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

// One entry of the list: a copy of the attached record and its attach flag.
struct _REG_WND
{
    _REG_WND() = default;

    CKDSDKWnd wnd;
    bool bAttach = false;
};

class CKDSDKWindowList
{
public:
    // A window without an id (0) gets the next id, which is never given
    // again; a window with an id keeps it.
    void InitializeWnd(CKDSDKWnd& wnd);

    // Copies the window into the primary window when that is empty.
    void SetPrimaryIfEmpty(const CKDSDKWnd& wnd);
    // Empties the primary window when it is equal to this one.
    void EmptyPrimaryIfEqual(const CKDSDKWnd& wnd);
    void EmptyPrimary();
    CKDSDKWnd GetPrimary() const;

    void AddWndToList(const CKDSDKWnd& wnd, bool attach);
    // Removes the first record equal to the window; false when none is.
    bool RemoveWndFromList(const CKDSDKWnd& wnd);
    // Overwrites the window of the first equal record, keeping its flag.
    bool UpdateWindowInList(const CKDSDKWnd& wnd);
    void Clear();

    std::vector<_REG_WND> GetRecords() const;
    // Calls visit for every record in list order while holding the list's
    // lock, so that no change comes between them.
    void ForEach(const std::function<void(const _REG_WND&)>& visit) const;

private:
    mutable CSCriticalSection m_lock;
    std::list<_REG_WND> m_windows;
    CKDSDKWnd m_primary;
    int32_t m_nextWindowId = 1;
};
