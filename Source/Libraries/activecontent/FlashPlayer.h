// CFlashPlayer: the player container a Flash object owns and what the object
// asks of it beyond passing input on. The container is made once, when the
// object is first loaded (the placeholder where no player can run, and then
// the user is told, once per process, that a player is needed). It is hooked
// to the application window while the page is shown, and paused and cut from
// the object when it is not; it carries out the movie commands, and its
// snapshot gives the object's screen capture and the transparency of the
// movie's pixels.
#pragma once

#include "activecontent/FlashAnnotation.h"
#include "activecontent/FlashObjectPart.h"
#include "annotations/FlashInterface.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"

#include <memory>

class CFlashPlayer : private CFlashObjectPart
{
public:
    using CFlashObjectPart::CFlashObjectPart;

    // Makes the container unless there is one; it is kept for the object's
    // life.
    void Create();
    // The container; null until the object is loaded.
    IFlashInterface* Get() const { return m_pContainer.get(); }
    // Hands the container the movie and the window; E_UNEXPECTED without a
    // container, E_FAIL when it cannot play the movie.
    [[nodiscard]] HRESULT HookUp(IAppWindowInformation* window);
    // Pauses the container and cuts it from the object.
    void Unhook();
    // The object is going: the container goes first.
    void Destroy() { m_pContainer.reset(); }
    [[nodiscard]] HRESULT IssueFlashCommand(eFlashCmd command);
    // Writes the movie area (movie units) at the scale as a picture to a new
    // temporary file; E_FAIL without a picture or for an area no picture
    // can have.
    [[nodiscard]] HRESULT GetFlashScreenCapture(tagRECT area, COrvelFilePath& file, float scale);
    // Whether the movie's pixel under the page point lets clicks through.
    bool IsPixelTransparent(tagPOINT point);

    // Tells the user that a player is needed, the first time it is asked in
    // this process; tests put the notice back.
    static void DisplayUpgradeNotice();
    static bool IsUpgradeNoticePending();
    static void ResetUpgradeNoticeForTesting();

private:
    std::unique_ptr<IFlashInterface> m_pContainer;
    IAppWindowInformation* m_pWindowInfo = nullptr;
};
