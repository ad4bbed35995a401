/*
 * Every method holds the object's lock for its whole body, so a reader never sees the known flag
 * from one report and the records from another. GetSettings hands back a copy made under the lock.
 */
#include "board/KDSDKBoardStatus.h"

#include <algorithm>

bool CKDSDKBoardStatus::IsKnown() const
{
    CCriticalSectionProtectScope scope(&m_lock);
    return m_bKnown;
}

void CKDSDKBoardStatus::SetKnown(bool known)
{
    CCriticalSectionProtectScope scope(&m_lock);
    m_bKnown = known;
}

void CKDSDKBoardStatus::Replace(const BoardSettingsList& settings)
{
    CCriticalSectionProtectScope scope(&m_lock);
    m_bKnown = true;
    m_settings = settings;
}

void CKDSDKBoardStatus::Forget()
{
    CCriticalSectionProtectScope scope(&m_lock);
    m_bKnown = false;
    m_settings.clear();
}

BoardSettingsList CKDSDKBoardStatus::GetSettings() const
{
    CCriticalSectionProtectScope scope(&m_lock);
    return m_settings;
}

int CKDSDKBoardStatus::CountConnectedBoards() const
{
    CCriticalSectionProtectScope scope(&m_lock);
    // A record counts as a connected board when value4 is 0; an empty list gives 0.
    return static_cast<int>(std::count_if(m_settings.begin(), m_settings.end(),
                                          [](const tagKDSDK_BOARD_SETTINGS& board) { return board.value4 == 0; }));
}
