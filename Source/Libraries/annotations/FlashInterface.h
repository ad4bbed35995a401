// IFlashInterface: how a Flash page object drives the player container it
// owns: hook-up to a movie file, play controls, the picture of the current
// frame, input in the window-message convention, variables of the movie and
// the events forwarded to enhanced content. Operations keep their slot
// order; the two bases each start with their virtual destructor.
#pragma once

#include "drawing/RectF.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"

class IAppWindowInformation;
class KXGraphicsContext;
class KXImage;

class IFlashInterfaceBase
{
public:
    virtual ~IFlashInterfaceBase() = default;
    // The page was shown (hidden) again.
    virtual void ResumeFlashControl() = 0;
    virtual void PauseFlashControl() = 0;
    virtual long Play() = 0;
    virtual long Rewind() = 0;
    virtual long StepForward() = 0;
    virtual long StepBack() = 0;
    // Toggles looping.
    virtual long Loop() = 0;
    virtual long Stop() = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsLooping() = 0;
    virtual bool IsScaleModeSetToNoScale() = 0;
    virtual void OnFlashWindowMessage(unsigned int message, unsigned int wParam, long lParam) = 0;
    virtual long ShowFlashMenu() = 0;
    // The current frame, or null; the caller owns it.
    virtual KXImage* GetFlashSnapshotAsKXImagePtr() = 0;
    // Binds the container to a movie and stores the movie's size in size;
    // true on success.
    virtual bool HookupFlashControl(const COrvelFilePath& movie, CSize& size, IAppWindowInformation* window,
                                    const RectF& rect) = 0;
    virtual void ResizeInternalFlashControlToScreenPixels(CSize size) = 0;
    // Draws the current picture stretched into rect.
    virtual void DrawBitmapIntoGraphics(KXGraphicsContext* context, RectF rect, int opacity, bool flag) = 0;
    virtual bool IsFlashPersistant() = 0;
    virtual void RespondToMove(const RectF& rect) = 0;
    // The page object is going away: forget it.
    virtual void SetParentInvalid() = 0;
    virtual void SetTransparentWindow() = 0;
    virtual long SetVariable(int id, CAtlString target, CAtlString value) = 0;
    virtual bool IsFlashInstalled(int majorVersion) = 0;
};

// Events forwarded to enhanced content; points are movie units.
class IFlashInterfaceEnhanced
{
public:
    virtual ~IFlashInterfaceEnhanced() = default;
    virtual void OnPenDown(PointF point, CAtlString red, CAtlString green, CAtlString blue, CAtlString width,
                           long board) = 0;
    virtual void OnPenUp(PointF point, long board) = 0;
    virtual void OnPenMove(PointF point, long board) = 0;
    virtual void OnPenSelect(CAtlString red, CAtlString green, CAtlString blue, CAtlString width, CAtlString alpha,
                             long board) = 0;
    virtual void OnFlashEraser() = 0;
    virtual void OnFlashNoTool() = 0;
    virtual void OnSendDesktopBounds(int id, RectF desktop, RectF movie) = 0;
    virtual void OnWriteState() = 0;
    virtual void removeFlashListeners() = 0;
    virtual bool IsPixelTransparent(PointF point) = 0;
    virtual void OnSendZoomRatio(int id, float ratio) = 0;
    virtual void OnSendHostMessage(const CAtlString& message) = 0;
    virtual void OnEnter() = 0;
    virtual void OnLeave() = 0;
    virtual void OnSelected() = 0;
    virtual void OnUnselected() = 0;
};

class IFlashInterface : public IFlashInterfaceBase, public IFlashInterfaceEnhanced
{
public:
    IFlashInterface() = default;
    ~IFlashInterface() override = default;
};
