// IWebkitInterface: the web-view side of a plug-in player container. The
// container hands every movie operation to it: the real side runs the
// movie's page in an offscreen web view (the main program's, on Qt), the
// shared placeholder stands in before a page is loaded and when none can
// be. The operations keep their slot order.
//
// The engine makes no web view of its own: the program installs the maker
// of its real side at start (SetWebkitContainerMaker). Without one (the
// converter, the engine's tests) every container keeps the placeholder.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"
#include "foundation/WinTypes.h"

#include <functional>

class IAppWindowInformation;
class IFlashParent;
class KXBitmap;
class KXGraphicsContext;

class IWebkitInterface
{
public:
    virtual ~IWebkitInterface() = default;
    // Input in the window-message convention: activation, keys, the left
    // mouse button and moves (points packed x low, y high, movie pixels).
    virtual void OnWebkitWindowMessage(unsigned int message, unsigned int wParam, long lParam) = 0;
    // Loads the page file at the object rectangle's size; true on success.
    virtual bool HookupWebkitControl(const COrvelFilePath& page, CSize& movieSize, IAppWindowInformation* window,
                                     const RectF& rect) = 0;
    virtual void ResizeInternalWebkitControlToScreenPixels(CSize size) = 0;
    // Draws the view's current picture into rect; opacity and flag are not
    // read.
    virtual void DrawBitmapIntoGraphics(KXGraphicsContext* context, RectF rect, int opacity, bool flag) = 0;
    virtual void SetTransparentWindow() = 0;
    // Sets a variable of the movie; the side does not filter content ids.
    virtual long SetVariable(int id, CAtlString target, CAtlString value) = 0;
    virtual void SetTransColor(COLORREF colour) = 0;
    virtual void SetBackColor(COLORREF colour) = 0;
    virtual void RespondToMove(const RectF& rect) = 0;
    virtual void ResumeWebkitControl() = 0;
    virtual void PauseWebkitControl() = 0;
    // The last drawn picture, or null; the caller owns it.
    virtual KXBitmap* GetKXBitmapOfWebkit() = 0;
    virtual bool IsPixelTransparent(PointF point) = 0;
    virtual void DoFlashPlay() = 0;
    virtual void DoFlashPause() = 0;
    virtual void DoFlashRewind() = 0;
    virtual void DoFlashStepForward() = 0;
    virtual void DoFlashStepBack() = 0;
    virtual void DoFlashLoop(bool loop) = 0;
    virtual bool DoFlashIsPlaying() = 0;
    virtual bool DoFlashIsLooping() = 0;
    virtual int DoFlashPercentLoaded() = 0;
    virtual void SetActive(bool active) = 0;
};

// The process-wide placeholder side, whatever the argument; never deleted.
IWebkitInterface* CreateWebkitContainerLoadingImplementationInstance(IFlashParent* container);

// A new real side for the container, which the caller owns; null when the
// program installed no maker.
IWebkitInterface* CreateWebkitContainerImplementationInstance(IFlashParent* container);

// Installs the maker of real sides (empty removes it) and returns the one it
// replaces.
using WebkitContainerMaker = std::function<IWebkitInterface*(IFlashParent*)>;
WebkitContainerMaker SetWebkitContainerMaker(WebkitContainerMaker maker);
