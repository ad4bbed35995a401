// CControllerUpdateLock: holds a page controller's repaint requests for a
// scope, also when a step inside throws, so that a change made of several
// steps reaches the view as one repaint when the scope ends.
#pragma once

#include "libVantricaDocument/INotePageController.h"

class CControllerUpdateLock
{
public:
    explicit CControllerUpdateLock(INotePageController* controller) : m_pController(controller)
    {
        m_pController->LockUIUpdates();
    }
    CControllerUpdateLock(const CControllerUpdateLock&) = delete;
    CControllerUpdateLock& operator=(const CControllerUpdateLock&) = delete;
    ~CControllerUpdateLock() { m_pController->UnlockUIUpdates(true); }

private:
    INotePageController* m_pController;
};
