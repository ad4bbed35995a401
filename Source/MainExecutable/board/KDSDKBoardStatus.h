// The board settings the service last reported, one record per board, and
// whether such a report has arrived since the last connection loss. The
// delivery thread forgets them when the connection drops while the main
// thread reads and replaces them: every access takes the object's lock.
#pragma once

#include "SocketLib/BoardSettings.h"
#include "SocketLib/CriticalSection.h"

class CKDSDKBoardStatus
{
public:
    bool IsKnown() const;
    void SetKnown(bool known);
    // The status is known from now on, with these records.
    void Replace(const BoardSettingsList& settings);
    // The settings are unknown again, and no record is kept.
    void Forget();

    BoardSettingsList GetSettings() const;
    // The records of connected boards (value 4 is 0).
    int CountConnectedBoards() const;

private:
    mutable CSCriticalSection m_lock;
    bool m_bKnown = false;
    BoardSettingsList m_settings;
};
