// Guards over the page's update locks: each takes its lock when made and
// gives it back when it goes, so that a change of several steps repaints
// once, and an early return or an exception never leaves a lock held.
#pragma once

class INotePageController;
class IWhiteboardPageUtilities;

// Takes the lock on its target when made and gives it back when it goes;
// without a target it does nothing.
template <class Target, void (*Lock)(Target&), void (*Unlock)(Target&)>
class TUpdateLock
{
public:
    explicit TUpdateLock(Target* target) : m_pTarget(target)
    {
        if (m_pTarget != nullptr)
            Lock(*m_pTarget);
    }
    ~TUpdateLock()
    {
        if (m_pTarget != nullptr)
            Unlock(*m_pTarget);
    }
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
    Target* m_pTarget;
};

namespace UpdateLockSteps {
void LockThumbnails(INotePageController& controller);
void UnlockThumbnails(INotePageController& controller);
void LockUI(INotePageController& controller);
void UnlockUI(INotePageController& controller);
void LockPageRedraw(IWhiteboardPageUtilities& page);
void UnlockPageRedraw(IWhiteboardPageUtilities& page);
} // namespace UpdateLockSteps

// Holds the page's thumbnail updates back while it lives.
using CThumbnailLock =
    TUpdateLock<INotePageController, UpdateLockSteps::LockThumbnails, UpdateLockSteps::UnlockThumbnails>;

// Gathers the controller's redraw requests and asks for one redraw of them
// at the end.
using CUIUpdateLock = TUpdateLock<INotePageController, UpdateLockSteps::LockUI, UpdateLockSteps::UnlockUI>;

// Holds the page's own redraw requests back and sends them merged at the
// end.
using CPageRedrawLock =
    TUpdateLock<IWhiteboardPageUtilities, UpdateLockSteps::LockPageRedraw, UpdateLockSteps::UnlockPageRedraw>;
