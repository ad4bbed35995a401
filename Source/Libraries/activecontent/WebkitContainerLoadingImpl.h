// WebkitContainerLoadingImpl: the web-view side of a plug-in container
// before its page is loaded, or when it cannot be: a translucent red box in
// the object's place, and nothing else. One object serves every container.
#pragma once

#include "activecontent/WebkitInterface.h"

class WebkitContainerLoadingImpl final : public IWebkitInterface
{
public:
    void OnWebkitWindowMessage(unsigned int, unsigned int, long) override {}
    bool HookupWebkitControl(const COrvelFilePath&, CSize&, IAppWindowInformation*, const RectF&) override
    {
        return true;
    }
    void ResizeInternalWebkitControlToScreenPixels(CSize) override {}
    // Fills rect with red at 70 % opacity.
    void DrawBitmapIntoGraphics(KXGraphicsContext* context, RectF rect, int opacity, bool flag) override;
    void SetTransparentWindow() override {}
    long SetVariable(int, CAtlString, CAtlString) override { return E_NOTIMPL; }
    void SetTransColor(COLORREF) override {}
    void SetBackColor(COLORREF) override {}
    void RespondToMove(const RectF&) override {}
    void ResumeWebkitControl() override {}
    void PauseWebkitControl() override {}
    KXBitmap* GetKXBitmapOfWebkit() override { return nullptr; }
    bool IsPixelTransparent(PointF) override { return false; }
    void DoFlashPlay() override {}
    void DoFlashPause() override {}
    void DoFlashRewind() override {}
    void DoFlashStepForward() override {}
    void DoFlashStepBack() override {}
    void DoFlashLoop(bool) override {}
    bool DoFlashIsPlaying() override { return false; }
    bool DoFlashIsLooping() override { return false; }
    int DoFlashPercentLoaded() override { return 0; }
    void SetActive(bool) override {}
};
