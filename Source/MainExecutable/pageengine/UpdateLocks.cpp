#include "pageengine/UpdateLocks.h"

#include "libVantricaDocument/INotePageController.h"
#include "pageengine/WhiteboardPageUtilities.h"

CThumbnailLock::CThumbnailLock(INotePageController* controller) : m_pController(controller)
{
    if (m_pController != nullptr)
        m_pController->LockThumbnailUpdates();
}

CThumbnailLock::~CThumbnailLock()
{
    if (m_pController != nullptr)
        m_pController->UnlockThumbnailUpdates();
}

CUIUpdateLock::CUIUpdateLock(INotePageController* controller) : m_pController(controller)
{
    if (m_pController != nullptr)
        m_pController->LockUIUpdates();
}

CUIUpdateLock::~CUIUpdateLock()
{
    if (m_pController != nullptr)
        m_pController->UnlockUIUpdates(true);
}

CPageRedrawLock::CPageRedrawLock(IWhiteboardPageUtilities* page) : m_pPage(page)
{
    if (m_pPage != nullptr)
        m_pPage->LockPageRedraw();
}

CPageRedrawLock::~CPageRedrawLock()
{
    if (m_pPage != nullptr)
        m_pPage->UnlockPageRedraw();
}
