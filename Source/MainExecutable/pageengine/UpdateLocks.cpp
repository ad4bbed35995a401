/*
 * Supplies the lock and unlock steps that the TUpdateLock guards call. Each step forwards to one
 * call on the controller or the page. UnlockUI passes true to UnlockUIUpdates.
 */
#include "pageengine/UpdateLocks.h"

#include "libVantricaDocument/INotePageController.h"
#include "pageengine/WhiteboardPageUtilities.h"

namespace UpdateLockSteps {

void LockThumbnails(INotePageController& controller)
{
    controller.LockThumbnailUpdates();
}

void UnlockThumbnails(INotePageController& controller)
{
    controller.UnlockThumbnailUpdates();
}

void LockUI(INotePageController& controller)
{
    controller.LockUIUpdates();
}

void UnlockUI(INotePageController& controller)
{
    controller.UnlockUIUpdates(true);
}

void LockPageRedraw(IWhiteboardPageUtilities& page)
{
    page.LockPageRedraw();
}

void UnlockPageRedraw(IWhiteboardPageUtilities& page)
{
    page.UnlockPageRedraw();
}

} // namespace UpdateLockSteps
